// Resource files (".bsr") as read whole, and a ModPalette read at an offset
// taken from the input: the first four bytes (little-endian) are the offset
// into the rest.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "assets/formats/palette.h"
#include "assets/formats/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  vantrel::legacy::readResourceFile(bytes, &error);
  if (size >= 4) {
    const uint32_t offset =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    vantrel::legacy::readModPalette(bytes.subspan(4), offset, &error);
  }
  return 0;
}
