// Desktop mouse cursors: what a click will do (attack, talk, pick up, ...),
// each in a normal and a pressed look, drawn from the pictures that
// `cursors.json` in <program folder>/uiboot/pc/cursors describes. The world
// scene picks the kind every frame through `cursorHook`; the shell creates each
// cursor on first use and sets it while the pointer is over the window.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::desktop {

struct CursorImage {
  std::string file;  // relative to the cursor folder
  int32_t w = 0;     // as the file says; the picture's own size is used
  int32_t h = 0;
  int32_t hotspotX = 0;
  int32_t hotspotY = 0;
};

struct CursorStates {
  std::string normal;   // group of the normal look
  std::string pressed;  // group of the pressed look
};

struct CursorTable {
  std::map<std::string, std::vector<CursorImage>> groups;
  std::map<std::string, CursorStates> states;

  // Reads the file; true when both maps came out non-empty. A file that
  // cannot be read or parsed leaves both empty.
  bool load(const std::string& path);
  // The same from the file's text. A picture whose file name would leave the
  // cursor folder (absolute, or with a ".." step) is skipped like one without
  // a name.
  bool parse(std::string_view text);
  // The picture for a kind (0-7) and state (0 normal, 1 pressed), or null.
  const CursorImage* find(uint8_t kind, int state) const;
};

// "normal", "attack", "force-attack", "talk", "pick", "teleport", "repair",
// "use-item"; "normal" for any other kind.
const char* cursorKindName(uint8_t kind);

// True when a picture's file name stays inside the cursor folder: not empty,
// not absolute, no NUL and no ".." step.
bool cursorFileNameAllowed(std::string_view file);

// Pictures larger than this on either side are refused from their header,
// before anything is decompressed: far above any pointer a desktop shows.
inline constexpr int kMaxCursorSide = 256;
inline constexpr size_t kMaxCursorFileBytes = size_t{64} << 20;

// A decoded cursor picture: RGBA rows top-down and the hotspot (negative
// values become 0). Empty pixels when the file cannot be read or decoded, its
// name leaves the folder, or its header gives a side above kMaxCursorSide.
struct CursorPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotspotX = 0;
  int32_t hotspotY = 0;
  std::vector<uint8_t> rgba;
};
CursorPicture decodeCursorPicture(const std::string& folder, const CursorImage& image);
// The same from the file's bytes.
CursorPicture decodeCursorBytes(std::string_view bytes, const CursorImage& image);

// The process-wide hook the scene calls with (kind, pressed); empty until the
// process entry installs it in desktop mode.
std::function<void(uint8_t, bool)>& cursorHook();

// The hook's target: loads the table on the first call (once per run), makes
// the kind's cursor current and shows it at once when the pointer is over the
// main window; otherwise the window shows it when the pointer comes back.
void setCursorKind(uint8_t kind, int state);
// Shows the current cursor (the pointer came over the window).
void applyCurrentCursor();
// Whether the current cursor is one of ours (false: the system arrow).
bool customCursorCurrent();

// Tests only: the cursor folder (default <program folder>/uiboot/pc/cursors)
// and a fresh start (table not loaded, no cursors created).
void setCursorFolderForTesting(const std::string& folder);
void resetCursorsForTesting();

}  // namespace vantrel::desktop
