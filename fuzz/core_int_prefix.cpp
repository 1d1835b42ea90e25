// Fuzz target: the saturating prefix integer reader that numbers from markup,
// verbs and settings go through, and the code-point text functions the text
// fields use. The reader must never step past the text, must agree with a
// plain 64-bit reading clamped to the int32 range, and the code-point
// functions must round trip valid UTF-8 and keep positions in range.
// fuzz-links: vantrel_core
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vantrel::PrefixInt got = vantrel::parseIntPrefix(text);
  if (got.end > text.size()) std::abort();
  if (!got.found && got.value != 0) std::abort();
  if (got.found) {
    // Re-read the digits with a wide accumulator that stops growing once far
    // beyond the range, then clamp: the answer must match.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t wide = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (wide < (int64_t{1} << 40)) wide = wide * 10 + (text[i] - '0');
    if (i != got.end) std::abort();
    if (negative) wide = -wide;
    const int64_t clamped = wide < INT32_MIN ? INT32_MIN : wide > INT32_MAX ? INT32_MAX : wide;
    if (got.value != clamped) std::abort();
  }

  const std::u32string points = vantrel::utf8ToU32String(text);
  for (char32_t c : points)
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();
  if (vantrel::utf8ToU32String(vantrel::u32ToUtf8(points)) != points) std::abort();
  for (size_t pos = 0; pos <= points.size() + 1; ++pos) {
    const size_t start = vantrel::graphemeBoundaryBefore(points, pos);
    if (start > pos || start > points.size() || vantrel::isInsideGrapheme(points, start)) std::abort();
  }
  return 0;
}
