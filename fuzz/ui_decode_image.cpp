// Fuzz target: a picture held in memory, decoded as JPEG or PNG to RGBA.
// Checks that an accepted picture is within the side limit and that its pixel
// bytes match its size.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/src/integration/payload_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  if (!vantrel::ui::decodeImage(data, size, width, height, pixels)) return 0;
  if (width < 1 || height < 1 || width > vantrel::ui::kMaxImageSide || height > vantrel::ui::kMaxImageSide ||
      pixels.size() != size_t(width) * height * 4)
    __builtin_trap();
  return 0;
}
