// Fuzz target: decoding a blob's stored bytes by its description. Input: the
// unpacked size (4 bytes, little endian, kept below 4 MiB so that inputs stay
// quick), one byte whose low bit marks a zlib blob, then the stored bytes.
// Whatever decodes has exactly the described size; a raw blob decodes to
// itself; a refused blob leaves nothing behind.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assets/store/blob_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  vantrel::assets::BlobRef blob;
  const uint32_t declared =
      uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
  blob.size = declared % (4u << 20);
  blob.compressed = (data[4] & 1) != 0;
  const std::string_view stored(reinterpret_cast<const char*>(data + 5), size - 5);
  blob.wireSize = static_cast<uint32_t>(stored.size());

  std::string out = "previous";
  if (!vantrel::assets::decodeBlob(blob, stored, out)) {
    if (!out.empty()) __builtin_trap();
    return 0;
  }
  if (out.size() != blob.size) __builtin_trap();
  if (!blob.compressed && out != stored) __builtin_trap();
  return 0;
}
