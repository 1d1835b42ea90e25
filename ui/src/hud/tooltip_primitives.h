// The pieces every HUD tooltip is made of: lines of a class, the gap between
// blocks of lines, the duration words of the host's language and the test for
// the keys of time-limited services.
#pragma once

#include <string>
#include <string_view>

#include "game/text/formatting.h"

namespace vantrel::ui {

struct WindowHost;

// The gap between two blocks of tooltip lines (one empty line high).
inline constexpr std::string_view kTipGap = "<div class=\"bt-gap\"></div>";

// The text split at every "\n", each piece (an empty one too) one div of the
// class, escaped for RML; an empty text gives one empty line.
std::string tipLines(const std::string& text, const char* className);
// Empty for an empty text, else tipLines(text, "bt-l").
std::string tipLine(const std::string& text);

// The day, hour, minute, second and gap words of the host's string table
// ("dur.day" ... "dur.gap"), or "d", "h", "m", "s" and an empty gap.
game::DurationUnits durationWords(const WindowHost& host);

// A time-limited service among the HUD buffs: "TIME_SERVICE:" and the item
// code name (the prefix alone counts).
bool isTimeServiceKey(std::string_view key);

}  // namespace vantrel::ui
