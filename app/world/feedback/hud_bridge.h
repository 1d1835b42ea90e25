// The HUD bridge: turns the game state into the data the HUD shows, keeps its
// per-world caches and the HUD notices. Held by the world scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel_app {

class HudBridge {
 public:
  struct Notice {
    std::string text;
    int32_t colour = -1;  // 24-bit RGB, -1 for the default colour
  };
  static constexpr size_t kNoticesKept = 7;

  // Clears the per-world caches and bumps the change counter.
  void reset() { ++changeCounter; }
  // Appends a HUD notice; the oldest go beyond the last seven.
  void pushNotice(const std::string& text, int32_t colour) {
    notices.push_back({text, colour});
    if (notices.size() > kNoticesKept) notices.erase(notices.begin());
  }

  std::vector<Notice> notices;
  uint32_t changeCounter = 0;
};

}  // namespace vantrel_app
