// The part of the client settings record the desktop shell reads at start-up
// from settings.cfg (the game state core owns the whole record).
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::game {

struct Settings {
  std::string touchLayout = "auto";  // "desktop" or "touch" choose the layout
  double desktopUiScale = 1.0;
  int32_t windowMode = 0;  // 1 fullscreen
  int32_t windowWidth = 0;  // 0: not set
  int32_t windowHeight = 0;
};

// Resets the record, then reads "key=value" lines (line feeds; trailing CR and
// spaces removed; empty and '#' lines skipped; unknown keys ignored). Bad
// numbers leave the default. Never fails.
void parseSettings(Settings& settings, const std::string& text);

}  // namespace vantrel::game
