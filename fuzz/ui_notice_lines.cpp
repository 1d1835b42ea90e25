// Fuzz target: splitting a notice into display lines. Every line is at most
// 90 code-point tokens, never empty, never starts or ends with a space, and
// the lines hold every byte of the text that is not a space in order.
// fuzz-links: vantrel_ui
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/src/framework/overlay.h"

namespace {

// Bytes of the code-point token starting at `at` (by its lead byte, cut at the end).
size_t noticeTokenLength(const std::string& text, size_t at) {
  const unsigned char b = static_cast<unsigned char>(text[at]);
  const size_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
  return std::min(n, text.size() - at);
}

// The text without its space tokens (one-byte space, line break, carriage
// return or tab) and without space bytes inside longer tokens (a line drops
// its trailing space bytes even when they end a malformed token).
std::string withoutSpaceTokens(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = noticeTokenLength(text, i);
    const char c = text[i];
    if (!(n == 1 && (c == ' ' || c == '\n' || c == '\r' || c == '\t')))
      for (size_t k = i; k < i + n; ++k)
        if (text[k] != ' ') out += text[k];
    i += n;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string joined;
  for (const std::string& line : vantrel::ui::splitNoticeLines(text)) {
    if (line.empty() || line.front() == ' ' || line.back() == ' ') std::abort();
    size_t tokens = 0;
    for (size_t i = 0; i < line.size(); i += noticeTokenLength(line, i)) ++tokens;
    if (tokens > vantrel::ui::kNoticeLineCodePoints) std::abort();
    joined += withoutSpaceTokens(line);
  }
  if (joined != withoutSpaceTokens(text)) std::abort();
  return 0;
}
