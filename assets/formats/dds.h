// The game's textures: DDS images (DXT1 to DXT5, or 16-bit and 32-bit masked
// pixels) wrapped in a 20-byte DDJ container. The cook strips the container,
// reads the header, decodes the top mip level to RGBA8 and judges how the alpha
// channel is used. Our own decoder: palette values are computed in double
// precision and truncated, as the game's tools did, so results differ from
// rounding decoders in the last bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy {

struct DdjPayload {
  Bytes bytes;  // the DDS image inside the DDJ file (byte 20 to the end)
  bool ok = false;
};

struct DdsInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipCount = 0;
  uint32_t formatFlags = 0;  // bit 0: alpha pixels, bit 2: FourCC
  uint32_t fourCC = 0;
  uint32_t bitCount = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
  uint32_t dataOffset = 128;
  bool ok = false;
};

struct DdsImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width × height × RGBA, rows top to bottom
  bool ok = false;
};

// The most pixels a decoded image may have (256 MiB of RGBA).
inline constexpr uint64_t kMaxDdsPixels = uint64_t(1) << 26;

// "Unexpected DDJ signature" unless the file has 20 bytes and opens with "QKZVDDJ".
DdjPayload ddjPayload(Bytes ddj, std::string* error);
// "Not a DDS" unless the image has 128 bytes and opens with "DDS ".
DdsInfo readDdsInfo(Bytes dds, std::string* error);
// Decodes the first mip level. Fails with "Not a DDS", "DDS too large",
// "Unsupported FourCC", "Unsupported uncompressed DDS bpp" or "DDS truncated".
DdsImage decodeDds(Bytes dds, std::string* error);
// ddjPayload, then decodeDds on the payload.
DdsImage decodeDdj(Bytes ddj, std::string* error);

enum class DdsAlphaClass : uint8_t {
  Opaque = 0,       // alpha not used, or none in the format
  Translucent = 1,  // smooth alpha
  Cutout = 2,       // texels are clear or solid
  Mixed = 3,        // many fully clear and a fair share of fully solid texels
};

// Judges the alpha stored in a DDS image without decoding colour. Never fails:
// what it cannot read is Opaque. Uncompressed images are judged on at most
// 65,536 evenly spaced pixels.
DdsAlphaClass classifyDdsAlpha(Bytes dds);

}  // namespace vantrel::legacy
