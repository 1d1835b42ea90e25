// Player-visible text on its way into documents: rmlSafeTextView is the one
// way text from the game or from players enters RML. It makes sure the
// fallback faces for its scripts are loaded, drops emoji while no colour emoji
// face is (telling the font fallback engine, which reports when one arrives),
// drops the zero-width joiner and the variation selectors, and escapes what
// RML would read as markup.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::ui {

std::string rmlSafeTextView(std::string_view text);

// Script class of a code point: 0 none, 1 CJK and Hangul, 2 symbols, 3 Arabic,
// 4 Hebrew, 5 Thai, 6 emoji.
int scriptClass(char32_t codePoint);

// The text without its emoji (code points of class 6); every other byte stays.
std::string stripEmoji(std::string_view text);

}  // namespace vantrel::ui
