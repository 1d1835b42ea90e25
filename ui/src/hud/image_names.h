// Picture names as the HUD and the skin art use them.
#pragma once

#include <string_view>

namespace vantrel::ui {

// The name without a trailing ".ddj" or ".png" (the game's file extensions of
// pictures); names of 4 characters or fewer stay as they are.
std::string_view stripImageExtension(std::string_view name);

}  // namespace vantrel::ui
