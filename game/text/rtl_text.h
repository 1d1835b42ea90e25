// UTF-8 encoding and decoding for the interface, and right-to-left text
// (Arabic and Hebrew): the bidirectional class table, Arabic contextual
// shaping and a simplified reordering into the visual order the font engine
// draws from left to right. All functions are pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace vantrel::game {

// Bidirectional classes of bidiClass.
enum BidiClass : uint8_t {
  kBidiL = 0,    // left-to-right letter
  kBidiR = 1,    // right-to-left letter (Hebrew and Arabic alike)
  kBidiEN = 2,   // digit
  kBidiES = 3,   // plus and minus
  kBidiET = 4,   // number terminator (per-mille, currency, degree ...)
  kBidiCS = 5,   // number separator (comma, full stop, slash, colon)
  kBidiWS = 6,   // white space
  kBidiON = 7,   // other neutral
  kBidiNSM = 8,  // non-spacing mark
};

// Appends one code point as UTF-8 (the program's one encoder: surrogates and
// values above U+10FFFF are written as U+FFFD). Both argument orders.
using vantrel::appendUtf8;
inline void appendUtf8(char32_t cp, std::string& out) {
  vantrel::appendUtf8(out, cp);
}

// Strict decoding: U+FFFD for every malformed sequence (overlong forms,
// surrogates, values above U+10FFFF, stray or missing continuation bytes).
std::vector<uint32_t> utf8ToCodepoints(std::string_view text);

// Lenient decoding for the right-to-left functions: the lead byte alone
// decides the length and continuation bytes are not checked; a bad lead byte
// gives U+FFFD, a sequence cut short by the end gives one U+FFFD and ends.
std::u32string decodeUtf8Lenient(std::string_view text);

uint8_t bidiClass(uint32_t cp);
// The Arabic marks that shaping looks through.
bool isArabicMark(uint32_t cp);
// Whether the UTF-8 text holds right-to-left material, by a byte scan alone.
bool containsRtl(std::string_view text);
// Contextual presentation forms and lam-alef ligatures.
std::u32string shapeArabic(const std::u32string& text);
// The display form of a text: unchanged without right-to-left material;
// otherwise shaped, reordered as one paragraph and one line, mirrored, with
// the direction marks and U+200C dropped.
std::string toVisualOrder(std::string_view text);
// A text that begins left-to-right, wrapped in LEFT-TO-RIGHT MARKs.
std::string isolateLtr(std::string_view text);
// A non-empty text with a RIGHT-TO-LEFT MARK in front.
std::string prefixRlm(std::string_view text);

}  // namespace vantrel::game
