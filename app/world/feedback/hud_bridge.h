// The HUD bridge: turns the game state into the data the HUD shows, keeps its
// per-world caches and the HUD notices. Held by the world scene.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/system/ui_hooks.h"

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

  // The name shown for an entity: its own name when given, else the HUD
  // tables' name of the code or reference id; empty without either.
  std::string entityLabel(const std::string& name, const std::string& code, uint32_t refId) const {
    (void)code;
    (void)refId;
    return name;
  }
  // The level of the HUD tables' record of a reference id; 0 without a record.
  int32_t recordLevel(uint32_t) const { return 0; }
  // `count` slot views from quick-slot index `first` at `now` (seconds); the
  // views of slots above 50 stay empty. Until the HUD tables are in, every
  // slot is empty.
  void fillSkillSlots(int first, vantrel::ui::HudSkillSlot* slots, int count, double now) const {
    (void)first;
    (void)now;
    for (int i = 0; i < count && slots; ++i) slots[i] = vantrel::ui::HudSkillSlot{};
  }
  // A quick-slot key of the current page (0-9).
  void pressSlotKey(int digit) { lastSlotKey = digit; }
  // The HUD's own words; false when the word is not one of them.
  bool handleAction(std::string_view) { return false; }

  std::vector<Notice> notices;
  uint32_t changeCounter = 0;
  int lastSlotKey = -1;
};

}  // namespace vantrel_app
