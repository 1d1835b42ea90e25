// Where the field world map draws a fortress's emblem box: one box picture
// sized for one or two emblems, with its emblem slots inside it.
#pragma once

#include <string_view>

namespace vantrel::game {

struct FortressIconBox {
  std::string_view picture;                        // skin picture of the box
  float left = 0, top = 0, width = 0, height = 0;  // dp
  int slots = 0;                                   // emblems drawn, at most 2
  float slotX[2] = {0, 0};
  float slotY[2] = {0, 0};
};

// The box for `emblems` emblems whose top-centre is (x, y) in dp: 28 x 32 for
// one (also for none), 44 x 32 for two or more; slots 6 dp inside, 16 dp apart.
FortressIconBox fortressIconBoxLayout(float x, float y, int emblems);

}  // namespace vantrel::game
