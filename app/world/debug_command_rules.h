// The pure parts of the debug command channel: splitting a line into verb and
// argument, the window words of "open", the pick grid's size, the operation
// id of a flag registration, and the path limits of "gmf" and "pickgrid".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel_app::debugcmd {

// A command holds at most 91 characters (the property buffer's size).
inline constexpr size_t kMaxCommandChars = 91;

struct Split {
  std::string verb;  // at most 31 characters
  std::string arg;   // at most 31 characters
  int n = 0;         // atoi of the argument
};
// "%31s %31s" of the line.
Split split(std::string_view line);

// The text after the first `count` characters ("bot ", "fl ", "gm "); empty
// when the line is not longer.
std::string restAfter(std::string_view line, size_t count);

// What "open" does with a window word: a window id to open, the overlay menu,
// "none" (close the usual windows and the menu), or nothing.
struct WindowWord {
  enum Kind { Nothing, Open, OpenShop, Menu, CloseAll } kind = Nothing;
  int window = -1;
};
WindowWord windowWord(const std::string& word);

// Cells of 32 pixels: (int)(W * 0.03125) columns, (int)(H * 0.03125) rows.
void gridSize(float width, float height, int& cols, int& rows);

// "00000000-0000-4000-8000-%012d" of the counter.
std::string flagOperationId(int counter);

// A name "pickgrid" may write in the logs folder: a plain file name (no
// folder part, not "." or "..", no control characters, at most 128 bytes).
bool isPlainFileName(std::string_view name);

}  // namespace vantrel_app::debugcmd
