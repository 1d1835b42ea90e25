// Fuzz target: decoding a game text file and splitting its lines into tab
// fields.
// fuzz-links: vantrel_cook
#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/cook/text_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = vantrel::cook::decodeText(std::string(reinterpret_cast<const char*>(data), size));
  // UTF-8 of UTF-16 takes at most 3 bytes per 2-byte unit.
  if (text.size() > size * 3 / 2 + 3) __builtin_trap();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const auto fields = vantrel::cook::splitTabs(std::string_view(text).substr(start, end - start));
    if (fields.empty()) __builtin_trap();
    start = end + 1;
  }
  return 0;
}
