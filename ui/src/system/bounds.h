// A rectangle accumulator: the first rectangle is taken as it is, each further
// one widens the bounds to the smallest rectangle holding both.
#pragma once

#include <algorithm>

namespace vantrel::ui {

struct Bounds {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  bool valid = false;

  void add(float ax, float ay, float aw, float ah) {
    if (!valid) {
      x = ax, y = ay, w = aw, h = ah;
      valid = true;
      return;
    }
    const float right = std::max(x + w, ax + aw);
    const float bottom = std::max(y + h, ay + ah);
    x = std::min(x, ax);
    y = std::min(y, ay);
    w = right - x;
    h = bottom - y;
  }
};

}  // namespace vantrel::ui
