// Pieces of the screens' text fields that other text boxes reuse: the word
// around an index (double-press selection) and the counting of one to three
// presses in a row.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel::ui {

class Window;

// The word (or run of non-word code points) around `index`, with the end
// carried over cluster continuations and the start moved back to its
// cluster's start. An empty text gives 0, 0.
void wordRangeAt(std::u32string_view text, size_t index, size_t& start, size_t& end);

// Counts presses in a row: 1, 2, 3, then 1 again.
struct ClickCounter {
  double lastTime = 0;  // ms
  float lastX = 0;
  float lastY = 0;
  int count = 0;
  const Window* lastWindow = nullptr;

  // A press continues the row when it is on the same window, within `slop` of
  // the last press on each axis and at most `intervalMs` after it.
  int press(const Window* window, float x, float y, double nowMs, float slop, double intervalMs);
};

}  // namespace vantrel::ui
