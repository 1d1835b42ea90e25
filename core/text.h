// Small text and number helpers shared by every layer: UTF-8 safe cuts and
// saturating conversions from floating point to integers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace vantrel {

// Length of the longest prefix of `text` (of `length` bytes) that is at most
// `maxBytes` long and does not end inside a UTF-8 sequence. A cut never splits a
// code point: bytes of an unfinished sequence at the cut are dropped.
size_t utf8CutLength(const char* text, size_t length, size_t maxBytes) noexcept;

inline std::string_view utf8Cut(std::string_view text, size_t maxBytes) noexcept {
  return text.substr(0, utf8CutLength(text.data(), text.size(), maxBytes));
}

// Copies `src` into `dst` (capacity `dstSize`, including the terminator), cut at
// a code-point boundary, always NUL-terminated when dstSize > 0. Returns the
// number of bytes copied. Async-signal-safe.
size_t utf8CopyBounded(char* dst, size_t dstSize, const char* src) noexcept;

// `text` with the ASCII letters A-Z lower-cased; every other byte (UTF-8
// included) stays as it is, whatever the process locale.
std::string asciiLower(std::string_view text);

// `text` without leading and trailing spaces and tabs.
std::string_view trimBlanks(std::string_view text) noexcept;

// `text` without leading and trailing ASCII white space (space, \t, \n, \v,
// \f, \r), the set C's isspace knows in the "C" locale.
std::string_view trimAsciiSpace(std::string_view text) noexcept;

// Appends code point `c` as UTF-8. Surrogates and values above U+10FFFF are
// not characters: they are written as U+FFFD, so the output is always valid.
void appendUtf8(std::string& out, char32_t c);

// Decodes the code point of UTF-8 that starts at `i` and advances `i` past it.
// Strict: a well-formed two-, three- or four-byte sequence advances by its
// length and gives U+FFFD when its value is overlong, a surrogate or above
// U+10FFFF; a stray continuation byte, a lead byte of 0xF8 or more, or a
// sequence cut short by the end or by a byte that is no continuation gives
// U+FFFD and advances one byte. `i` must be below text.size().
char32_t decodeUtf8(std::string_view text, size_t& i) noexcept;

// Converts a double to an integer type: NaN gives 0, values beyond the range
// give the nearest limit, everything else is truncated toward zero.
template <typename Int>
constexpr Int saturatingCast(double value) noexcept {
  static_assert(std::is_integral_v<Int>);
  if (std::isnan(value)) return 0;
  // The limits as doubles: max() may round up to 2^N, so compare with >=.
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// A number at the start of a text, read as atoi reads it: leading blanks
// (space, \t, \n, \v, \f, \r), an optional sign, then decimal digits up to
// the first non-digit. `found` is false (value 0) when no digit follows;
// `end` is the position after the last digit read. Unlike atoi, a value out
// of the int32 range saturates instead of overflowing.
struct PrefixInt {
  int32_t value = 0;
  bool found = false;
  size_t end = 0;
};
PrefixInt parseIntPrefix(std::string_view text) noexcept;
// atoi's meaning with saturation: 0 when the text does not start with a number.
inline int32_t atoiSaturating(std::string_view text) noexcept {
  return parseIntPrefix(text).value;
}

// ---- Code-point text (positions and lengths in code points) ----

// Well-formed UTF-8 to code points. Every ill-formed piece (a stray
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF, a
// sequence cut short) becomes one U+FFFD per maximal invalid subpart, so the
// result never holds a surrogate or a value above U+10FFFF.
std::u32string utf8ToU32String(std::string_view text);
// Standard UTF-8; elements that are not Unicode scalar values give U+FFFD.
std::string u32ToUtf8(std::u32string_view text);
// Whether `index` (0 < index < size) lies inside a grapheme cluster: after a
// zero-width joiner, before a combining mark (U+0300..U+036F), a joiner, a
// variation selector, a skin-tone modifier or a tag character, or on the
// second regional indicator of a flag pair.
bool isInsideGrapheme(std::u32string_view text, size_t index);
// `pos` (clamped to the size) moved back to the start of its cluster.
size_t graphemeBoundaryBefore(std::u32string_view text, size_t pos);
// 0 space (tab, space, no-break and typographic spaces), 1 word, 2 punctuation.
int wordClass(uint32_t codepoint);
// Whether a code point belongs to a word for word-wise moves and selection.
bool isWordCodepoint(uint32_t codepoint);

}  // namespace vantrel
