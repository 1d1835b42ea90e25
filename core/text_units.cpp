// Code-point text functions shared by the desktop text input and the UI's
// own text fields: UTF-8 to code points and back, cluster boundaries and the
// word classes that word-wise moves and word selection rest on.
#include <algorithm>

#include "core/text.h"

namespace vantrel {

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

bool isRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

}  // namespace

std::u32string utf8ToU32String(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int need = 0;
    uint32_t cp = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;  // no overlong forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;  // no overlong forms
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      out.push_back(kReplacementChar);
      ++i;
      continue;
    }
    ++i;
    bool ok = true;
    for (int k = 0; k < need; ++k) {
      if (i >= n || p[i] < lo || p[i] > hi) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i] & 0x3F);
      ++i;
      lo = 0x80;
      hi = 0xBF;
    }
    out.push_back(ok ? cp : kReplacementChar);
  }
  return out;
}

std::string u32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

int wordClass(uint32_t c) {
  if (c == 0x09 || c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000) return 0;
  if (c <= 0x08 || (c >= 0x0A && c <= 0x1F) || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
      (c >= 0x5B && c <= 0x5E) || c == 0x60 || (c >= 0x7B && c <= 0x7F) || c == 0xA1 || c == 0xAB ||
      c == 0xBB || c == 0xBF || (c >= 0x2010 && c <= 0x206F) || (c >= 0x3001 && c <= 0x303F) ||
      (c >= 0xFF01 && c <= 0xFF0F))
    return 2;
  return 1;
}

size_t graphemeBoundaryBefore(std::u32string_view text, size_t pos) {
  size_t i = std::min(pos, text.size());
  while (isInsideGrapheme(text, i)) --i;
  return i;
}

bool isInsideGrapheme(std::u32string_view text, size_t index) {
  if (index == 0 || index >= text.size()) return false;
  const char32_t prev = text[index - 1];
  const char32_t cur = text[index];
  if (prev == 0x200D) return true;
  if (cur == 0x200D || cur == 0xFE0E || cur == 0xFE0F || (cur >= 0x1F3FB && cur <= 0x1F3FF) ||
      (cur >= 0x0300 && cur <= 0x036F) || (cur >= 0xE0020 && cur <= 0xE007F))
    return true;
  if (isRegionalIndicator(cur)) {
    // A flag is a pair: the indicator joins when an odd run stands before it.
    size_t run = 0;
    for (size_t j = index; j > 0 && isRegionalIndicator(text[j - 1]); --j) ++run;
    return run % 2 == 1;
  }
  return false;
}

bool isWordCodepoint(uint32_t codepoint) {
  return wordClass(codepoint) == 1;
}

}  // namespace vantrel
