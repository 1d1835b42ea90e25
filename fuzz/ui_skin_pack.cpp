// Fuzz target: the skin pack loader (VSK1) and the pixels of what it kept.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/src/integration/skin_image_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::ui::SkinImagePack pack;
  if (!pack.loadBytes(std::vector<uint8_t>(data, data + size))) return 0;
  // Walk the headers as the loader does and touch the last pixel byte of every
  // picture that was kept.
  size_t at = 8;
  while (size - at >= 2) {
    const size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
    if (size - at < 14 + length) break;
    const std::string name(reinterpret_cast<const char*>(data + at + 2), length);
    at += 14 + length;
    const vantrel::ui::SkinImage* image = pack.find(name);
    if (!image || !image->pixels) continue;
    const size_t bytes = size_t(image->width) * image->height * 4;
    if (bytes) {
      volatile uint8_t last = image->pixels[bytes - 1];
      (void)last;
    }
  }
  return 0;
}
