#include "rml/text/text_transform.h"

#include "core/text.h"

namespace vantrel::rml {
namespace {

char32_t upperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137 && (c & 1)) return c - 1;
  if (c >= 0x139 && c <= 0x148 && !(c & 1)) return c - 1;
  if (c >= 0x14A && c <= 0x177 && (c & 1)) return c - 1;
  if (c == 0x17A || c == 0x17C || c == 0x17E) return c - 1;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t lowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137 && !(c & 1)) return c + 1;
  if (c >= 0x139 && c <= 0x148 && (c & 1)) return c + 1;
  if (c >= 0x14A && c <= 0x177 && !(c & 1)) return c + 1;
  if (c == 0x179 || c == 0x17B || c == 0x17D) return c + 1;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool separatesWords(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == '-' || c == '/' || c == '(' ||
         c == '"' || c == 0x3000;
}

}  // namespace

std::string applyTextTransform(std::string_view text, TextTransform transform) {
  if (transform == TextTransform::None) return std::string(text);
  std::string out;
  out.reserve(text.size());
  bool wordStart = true;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const char32_t c = decodeUtf8(text, i);
    if (i <= at) i = at + 1;
    if (c == 0xFFFD && !(text.substr(at, i - at) == "\xEF\xBF\xBD")) {
      out.append(text.substr(at, i - at));  // malformed bytes stay as they are
      wordStart = false;
      continue;
    }
    char32_t mapped = c;
    switch (transform) {
      case TextTransform::Uppercase:
        mapped = upperOf(c);
        break;
      case TextTransform::Lowercase:
        mapped = lowerOf(c);
        break;
      case TextTransform::Capitalize:
        mapped = wordStart ? upperOf(c) : c;
        break;
      case TextTransform::None:
        break;
    }
    wordStart = separatesWords(c);
    if (mapped == c)
      out.append(text.substr(at, i - at));
    else
      appendUtf8(out, mapped);
  }
  return out;
}

}  // namespace vantrel::rml
