// Process-wide feeds through which windows reach the world scene: the imbue
// window's list, choice and hooks, and the weapon swap's character key. Each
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
};

ImbueFeed& imbueFeed();
WeaponSwapFeed& weaponSwapFeed();

}  // namespace vantrel::ui
