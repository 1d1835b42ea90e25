// Fuzz target: splitting a notice into display lines. Every line is at most
// 90 code-point tokens, never empty, never starts or ends with a space, and
// the lines hold every non-space byte of the text in order.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/src/framework/overlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string kept, joined;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') kept += c;
  for (const std::string& line : vantrel::ui::splitNoticeLines(text)) {
    if (line.empty() || line.front() == ' ' || line.back() == ' ') std::abort();
    size_t tokens = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(line[i]);
      const size_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
      i += n - 1;
      ++tokens;
    }
    if (tokens > vantrel::ui::kNoticeLineCodePoints) std::abort();
    for (char c : line)
      if (c != ' ') joined += c;
  }
  if (joined != kept) std::abort();
  return 0;
}
