// The buff text data ("/bufftext_en.json" of the UI data folder): what the HUD
// and its tooltips know of a buff beyond its code.
#pragma once

#include <string>

namespace vantrel::ui {

// The full length of a buff in seconds, 0 when the buff text data has no
// entry for the key. Until the buff text data is read, no buff has an entry.
float buffDurationSeconds(const std::string& dataDir, const std::string& key);

}  // namespace vantrel::ui
