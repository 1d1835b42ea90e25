// The font fallback table: six groups of candidate font files, one per script
// class of the font fallback engine (1 CJK and Hangul, 2 symbols, 3 Arabic,
// 4 Hebrew, 5 Thai, 6 emoji), the second symbols list and the program's own
// CJK and Arabic faces. Built before main; afterwards only the groups'
// `tried` flags and the extra paths change, on the main thread.
#pragma once

#include <string>
#include <vector>

namespace vantrel::ui {

struct FontFallbackGroup {
  int id;                          // 1 to 6, the script class
  const char* name;                // "vantrel-fb-cjk", ...
  std::vector<std::string> files;  // candidate font files, tried in order
  bool tried;                      // the class has been attempted
  bool colour;                     // the face must carry colour bitmaps; only emoji
};

// The six groups in id order: CJK, symbols, Arabic, Hebrew, Thai, emoji. Each
// lists the phone and Windows font files first, then the files of Debian's font
// packages (fonts-noto-cjk, fonts-noto-core, fonts-noto-color-emoji,
// fonts-dejavu-core), which are the ones that open on Linux.
std::vector<FontFallbackGroup>& fontFallbackGroups();

// The group with that id, or null.
FontFallbackGroup* fontFallbackGroup(int id);

// Tried after the symbols group's own files, whatever they gave: the phone
// files, then Debian's faces for the same ranges.
const std::vector<std::string>& secondSymbolFiles();

// The program's own faces in the data folder ("fonts/NotoSansSC-Vantrel.ttf",
// "fonts/NotoSansArabic-Vantrel.ttf"), tried when no candidate of their group
// loaded; empty until the UI start-up sets them.
std::string& cjkExtraFontPath();
std::string& arabicExtraFontPath();

}  // namespace vantrel::ui
