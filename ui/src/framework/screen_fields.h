// The editable text fields of the pre-game screens: plain boxes carrying
// `data-field` that the screen layer fills with its own markup (placeholder,
// text before, caret, selection, text after) and redraws from one record per
// field, while the platform text input owns typing. Also the pieces other
// text boxes reuse: the caret index under a point, the word around an index
// (double-press selection) and the counting of one to three presses in a row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::rml {
class Element;
}

namespace vantrel::ui {

class Window;

// One field's state, positions in code points of `text`.
struct ScreenField {
  std::string text;  // UTF-8
  int caret = 0;
  int anchor = -1;  // other end of the selection; -1 none
};

// The caret index (0..n) closest to the context point (x, y) for text laid
// out from the left edge of the element's content box in its font; never
// inside a grapheme cluster. 0 without an element or text.
int caretIndexAt(const rml::Element* element, std::u32string_view text, float x, float y);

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
