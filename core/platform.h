// Desktop platform services: folders, program location and the other facts that
// the phone build gets from its platform.
#pragma once

#include <string>

namespace vantrel {

// $XDG_DATA_HOME/Vantrel (default ~/.local/share/Vantrel), created when missing;
// "./Vantrel" when no home can be found. Computed on every call.
std::string appDataFolder();

}  // namespace vantrel
