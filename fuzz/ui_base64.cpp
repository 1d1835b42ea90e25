// Fuzz target: Base64 payload text in either alphabet. Checks that the output
// never holds more bytes than six bits per character give.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/src/integration/payload_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> bytes;
  vantrel::ui::base64Decode(text, bytes);
  if (bytes.size() > size * 3 / 4) __builtin_trap();
  return 0;
}
