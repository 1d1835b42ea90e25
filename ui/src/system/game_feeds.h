// Process-wide feeds through which windows reach the world scene: the imbue
// window's list, choice and hooks, the weapon swap's character key and the
// character preview's turning, which the doll renderer applies. Each
// is created on first use; the scene fills the hooks once the game windows
// are attached and empties them when it goes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vantrel::ui {

struct ImbueFeed {
  std::vector<std::string> skills;  // imbue skill code names of the character
  std::string chosen;
  std::function<void()> refresh;
  std::function<void(const std::string&)> choose;
};

struct WeaponSwapFeed {
  // The current character key, "*" while none is selected.
  std::function<std::string()> characterKey;
  // The weapon set slot (0..3) the weapon swap window was opened for; -1 none.
  int pendingSlot = -1;
  // The text the weapon swap window shows; installed by the scene. An empty
  // hook reads as an empty text (`describeText`).
  std::function<std::string()> describe;
  // Stores a slot of 0..3 and says so; any other slot is never stored and the
  // window is not opened for it.
  bool setPendingSlot(int slot) {
    if (slot < 0 || slot > 3) return false;
    pendingSlot = slot;
    return true;
  }
  std::string describeText() const { return describe ? describe() : std::string(); }
};

// The off-screen preview of the own character: the press engine and the
// desktop hooks turn it, the doll renderer reads it every frame.
struct DollPreviewState {
  float angle = 0;      // radians, in (-pi, pi]
  float spinSpeed = 0;  // radians per second; the renderer keeps turning by it
  bool dragging = false;
  int rotateDirection = 0;  // -1, 0, +1 while a rotate button is held
};

ImbueFeed& imbueFeed();
DollPreviewState& dollPreviewState();
WeaponSwapFeed& weaponSwapFeed();

}  // namespace vantrel::ui
