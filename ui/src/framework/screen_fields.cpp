#include "ui/src/framework/screen_fields.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace vantrel::ui {

void wordRangeAt(std::u32string_view text, size_t index, size_t& start, size_t& end) {
  const size_t n = text.size();
  if (n == 0) {
    start = end = 0;
    return;
  }
  const size_t i = std::min(index, n - 1);
  const bool word = isWordCodepoint(text[i]);
  start = i;
  while (start > 0 && isWordCodepoint(text[start - 1]) == word) --start;
  end = i + 1;
  while (end < n && isWordCodepoint(text[end]) == word) ++end;
  // A word ends after its last cluster, never inside one.
  while (isInsideGrapheme(text, end)) ++end;
  start = graphemeBoundaryBefore(text, start);
}

int ClickCounter::press(const Window* window, float x, float y, double nowMs, float slop, double intervalMs) {
  const bool inRow = window == lastWindow && std::fabs(x - lastX) <= slop && std::fabs(y - lastY) <= slop &&
                     nowMs - lastTime <= intervalMs;
  const int result = inRow ? (count >= 3 ? 1 : count + 1) : 1;
  lastTime = nowMs;
  lastX = x;
  lastY = y;
  lastWindow = window;
  count = result;
  return result;
}

}  // namespace vantrel::ui
