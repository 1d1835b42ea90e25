// Gameplay tips: one random line of the UI language's tip file that suits the
// character's kind and level.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace vantrel_app {

// A language code a tip file may be named after: 1 to 16 letters, digits,
// "_" or "-". Any other reads as "en".
bool isTipLanguageCode(std::string_view language);

// A random line of uiDir + "/startup/msgtips_" + language + ".txt" (tab
// separated: kind, minimum level, maximum level, text) whose kind is 3 or
// `kind` and whose level range holds max(level, 1); empty when none.
std::string msgTip(const std::string& uiDir, const std::string& language, int level, int kind,
                   std::mt19937& rng);

}  // namespace vantrel_app
