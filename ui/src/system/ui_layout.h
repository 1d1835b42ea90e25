// The HUD control options the relayout reads from the settings, and the dp
// text every style write uses.
#pragma once

#include <string>

namespace vantrel::game {
struct Settings;
}

namespace vantrel::ui {

struct HudLayoutOptions {
  float hudScale = 0;        // "hudScale" / 100
  float controlInset = 0;    // "controlInset"
  float joystickFactor = 1;  // "joystickSize" 0, 1, 2 → 1.0, 1.15, 1.3
  float actionFactor = 1;    // "actionSize" 0, 1, 2 → 1.0, 1.1, 1.2
  float uiScaleSetting = 0;  // "uiScale" read as a number
  bool flag = false;
  friend bool operator==(const HudLayoutOptions&, const HudLayoutOptions&) = default;
};

HudLayoutOptions hudControlMetrics(const game::Settings& settings, bool flag);

// "%.3fdp", locale-independent.
std::string dpText(float value);

// The UI language codes, in the order they are compared; "en" for any other.
bool isSupportedLanguage(const std::string& code);

}  // namespace vantrel::ui
