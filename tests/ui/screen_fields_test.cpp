// Word bounds for double-press selection and the one-to-three press counter.
#include "ui/src/framework/screen_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::ui::test {
namespace {

TEST(ScreenFieldWords, WordRangeAroundAnIndex) {
  struct WordCase {
    const char* what;
    std::u32string text;
    size_t index;
    size_t start, end;
  };
  const WordCase cases[] = {
      {"empty text", U"", 3, 0, 0},
      {"inside a word", U"hello world", 2, 0, 5},
      {"on the space run", U"ab   cd", 3, 2, 5},
      {"beyond the end clamps to the last word", U"ab cd", 99, 3, 5},
      {"underscore and digits are word", U"x a_1b y", 3, 2, 6},
      {"a mark on punctuation is carried by the end", U".\u0301a", 0, 0, 2},
      {"a flag pair after punctuation", std::u32string{U'.', 0x1F1E9, 0x1F1EA}, 0, 0, 1},
  };
  for (const WordCase& c : cases) {
    size_t start = 77, end = 77;
    wordRangeAt(c.text, c.index, start, end);
    EXPECT_EQ(start, c.start) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
  }
}

TEST(ScreenFieldWords, ClickCounterRunsOneTwoThree) {
  ClickCounter counter;
  int windowA = 0, windowB = 0;
  const auto* a = reinterpret_cast<const Window*>(&windowA);
  const auto* b = reinterpret_cast<const Window*>(&windowB);
  struct PressCase {
    const Window* window;
    float x, y;
    double at;
    int expect;
  };
  const PressCase presses[] = {
      {a, 10, 10, 1000, 1}, {a, 16, 4, 1500, 2},  // within 6 on each axis and 500 ms
      {a, 16, 4, 2000, 3},  {a, 16, 4, 2100, 1},  // after three the row starts again
      {a, 16, 4, 2200, 2},  {a, 23, 4, 2300, 1},  // 7 away: a new row
      {a, 23, 4, 2801, 1},                        // 501 ms later
      {b, 23, 4, 2900, 1},                        // another window
  };
  for (const PressCase& p : presses)
    EXPECT_EQ(counter.press(p.window, p.x, p.y, p.at, 6, 500), p.expect) << p.at;
}

}  // namespace
}  // namespace vantrel::ui::test
