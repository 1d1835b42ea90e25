#include "assets/cook/naming_rules.h"

#include <array>

namespace vantrel::cook {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

struct TownRect {
  std::string_view code;
  uint32_t xMin, xMax, yMin, yMax;
};

// The four towns of the world as the game data names them, with their
// inclusive rectangles of region cells.
constexpr std::array<TownRect, 4> kTowns = {{
    {"jangan", 163, 174, 93, 101},
    {"donwhang", 150, 157, 100, 106},
    {"hotan", 132, 139, 89, 96},
    {"samarkand", 104, 111, 104, 111},
}};

}  // namespace

uint8_t modelKindOf(std::string_view characterCode) {
  if (startsWith(characterCode, "CHAR_")) return 0;
  if (startsWith(characterCode, "NPC_")) return 2;
  return 1;
}

bool jobMonsterClass(std::string_view characterCode, bool& hunter, bool& european) {
  european = startsWith(characterCode, "MOB_EU_");
  hunter = startsWith(characterCode, european ? "MOB_EU_HUNTER_NPC_" : "MOB_HUNTER_NPC_");
  if (hunter) return true;
  return startsWith(characterCode, european ? "MOB_EU_THIEF_NPC_" : "MOB_THIEF_NPC_");
}

bool regionInTown(std::string_view townCode, uint32_t regionId) {
  const uint32_t x = regionId & 0xFFu;
  const uint32_t y = regionId >> 8;
  for (const TownRect& town : kTowns) {
    if (town.code == townCode) return x >= town.xMin && x <= town.xMax && y >= town.yMin && y <= town.yMax;
  }
  return false;
}

}  // namespace vantrel::cook
