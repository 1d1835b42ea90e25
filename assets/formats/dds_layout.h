// The DDS header fields and block layouts shared by the DDS decoder and the
// alpha classifier. Internal to the legacy readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy::dds {

inline constexpr uint32_t kAlphaPixels = 1u << 0;  // pixel-format flags
inline constexpr uint32_t kFourCC = 1u << 2;

inline uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint32_t fourCC(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
         uint32_t(uint8_t(code[3])) << 24;
}

// At least the 128 header bytes and the magic "DDS ".
inline bool isDds(Bytes dds) {
  return dds.size() >= 128 && std::memcmp(dds.data(), "DDS ", 4) == 0;
}

struct Header {
  uint32_t height, width, mipCount, formatFlags, fourCC, bitCount;
  uint32_t redMask, greenMask, blueMask, alphaMask;
};

inline Header readHeader(const uint8_t* p) {
  return {le32(p + 12), le32(p + 16), le32(p + 28), le32(p + 80),  le32(p + 84),
          le32(p + 88), le32(p + 92), le32(p + 96), le32(p + 100), le32(p + 104)};
}

enum class BlockFormat { Dxt1, Dxt3, Dxt5 };

// The block format a FourCC selects, compared byte for byte.
inline std::optional<BlockFormat> blockFormat(uint32_t code) {
  if (code == fourCC("DXT1")) return BlockFormat::Dxt1;
  if (code == fourCC("DXT2") || code == fourCC("DXT3")) return BlockFormat::Dxt3;
  if (code == fourCC("DXT4") || code == fourCC("DXT5")) return BlockFormat::Dxt5;
  return std::nullopt;
}

// Texel t's 4-bit alpha of an explicit-alpha block: the low nibble of byte t / 2
// for even t, the high nibble for odd t.
inline uint32_t explicitNibble(const uint8_t* block, int t) {
  const uint8_t byte = block[t / 2];
  return (t & 1) ? byte >> 4 : byte & 15u;
}

// The eight alpha values of an interpolated-alpha block, as real numbers. When
// the second endpoint is not below the first: six values, then 0 and 255.
inline void alphaPalette(uint8_t a0, uint8_t a1, double out[8]) {
  const double x = a0, y = a1;
  out[0] = x;
  out[1] = y;
  if (a1 >= a0) {
    for (int i = 1; i <= 4; ++i) out[1 + i] = ((5 - i) * x + i * y) / 5;
    out[6] = 0;
    out[7] = 255;
  } else {
    for (int i = 1; i <= 6; ++i) out[1 + i] = ((7 - i) * x + i * y) / 7;
  }
}

// The 48 bits of 3-bit indices in bytes 2..7, texel t at bit 3t.
inline uint64_t alphaIndices(const uint8_t* block) {
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
  return bits;
}

}  // namespace vantrel::legacy::dds
