#include "core/text.h"

#include <algorithm>

namespace vantrel {

size_t utf8CutLength(const char* text, size_t length, size_t maxBytes) noexcept {
  if (length <= maxBytes) return length;
  size_t cut = maxBytes;
  // Step back over continuation bytes to the lead byte of the sequence that the
  // cut falls into (at most three steps for well-formed text).
  size_t back = 0;
  while (cut > 0 && back < 4 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
    ++back;
  }
  if (back == 4) return maxBytes;  // not UTF-8 here: plain byte cut
  return cut;
}

size_t utf8CopyBounded(char* dst, size_t dstSize, const char* src) noexcept {
  if (dstSize == 0) return 0;
  if (!src) src = "";
  size_t len = 0;
  while (len < dstSize && src[len] != '\0') ++len;
  size_t n = utf8CutLength(src, len, dstSize - 1);
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  dst[n] = '\0';
  return n;
}

namespace {

std::string_view trimSet(std::string_view text, std::string_view set) noexcept {
  size_t b = text.find_first_not_of(set);
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(set) - b + 1);
}

}  // namespace

std::string_view trimBlanks(std::string_view text) noexcept {
  return trimSet(text, " \t");
}

std::string_view trimAsciiSpace(std::string_view text) noexcept {
  return trimSet(text, " \t\n\v\f\r");
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char32_t decodeUtf8(std::string_view text, size_t& i) noexcept {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || text.size() - i <= size_t(extra)) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  i += size_t(extra) + 1;
  static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

PrefixInt parseIntPrefix(std::string_view text) noexcept {
  PrefixInt out;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated as a magnitude in 64 bits, capped just past the int32 range.
  constexpr int64_t kCap = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  int64_t magnitude = 0;
  const size_t digitsAt = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    magnitude = std::min<int64_t>(kCap, magnitude * 10 + (text[i] - '0'));
    ++i;
  }
  if (i == digitsAt) return out;
  out.found = true;
  out.end = i;
  const int64_t value = negative ? -magnitude : magnitude;
  out.value = static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return out;
}

}  // namespace vantrel
