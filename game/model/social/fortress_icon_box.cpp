#include "game/model/social/fortress_icon_box.h"

#include <algorithm>

namespace vantrel::game {

FortressIconBox fortressIconBoxLayout(float x, float y, int emblems) {
  FortressIconBox box;
  const bool two = emblems >= 2;
  box.picture =
      two ? "interface/worldmap/map/fort_worldmap_iconbox2" : "interface/worldmap/map/fort_worldmap_iconbox1";
  box.width = two ? 44 : 28;
  box.height = 32;
  box.left = x - box.width / 2;
  box.top = y;
  box.slots = std::clamp(emblems, 0, 2);
  for (int i = 0; i < 2; ++i) {
    box.slotX[i] = box.left + 6 + 16.0f * i;
    box.slotY[i] = box.top + 6;
  }
  return box;
}

}  // namespace vantrel::game
