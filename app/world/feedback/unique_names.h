// Display names of the unique monsters whose tables give no name, for the
// HUD's unique tracker. The game data this client ships with names none, so
// the table is empty; the tracker falls back to the code name.
#pragma once

#include <array>
#include <string_view>

namespace vantrel_app {

struct UniqueMonsterName {
  std::string_view code;
  std::string_view name;
};

inline constexpr std::array<UniqueMonsterName, 0> kUniqueMonsterNames{};

}  // namespace vantrel_app
