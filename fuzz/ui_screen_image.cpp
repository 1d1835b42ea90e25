// Fuzz target: a pre-game screen's picture, Base64 text decoded and then read
// as PNG or JPEG.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/src/system/ui_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  if (vantrel::ui::decodeScreenImage(std::string_view(reinterpret_cast<const char*>(data), size), width,
                                     height, pixels)) {
    if (pixels.size() != size_t(width) * size_t(height) * 4) __builtin_trap();
  }
  return 0;
}
