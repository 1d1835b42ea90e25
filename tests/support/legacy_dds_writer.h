// Test-only writer of DDS images and of the DDJ container around them, with
// block builders for DXT1, DXT3 and DXT5 data.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/legacy_bytes.h"

namespace vantrel::test {

struct DdsSpec {
  uint32_t width = 4;
  uint32_t height = 4;
  uint32_t mipCount = 1;
  uint32_t formatFlags = 4;  // bit 0: alpha pixels, bit 2: FourCC
  std::string fourCC = "DXT1";
  uint32_t bitCount = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  std::vector<uint8_t> data;        // from byte 128
};

// A 128-byte header and the data. Marks: "height", "width", "mipCount",
// "formatFlags", "fourCC", "bitCount", "masks", "data".
LegacyBytes writeDds(const DdsSpec& spec);
// "QKZVDDJ", 13 bytes of noise, then the DDS image.
LegacyBytes writeDdj(std::span<const uint8_t> dds);

DdsSpec blockImage(const std::string& fourCC, uint32_t width, uint32_t height, std::vector<uint8_t> blocks);
DdsSpec maskedImage(uint32_t bitCount, const std::array<uint32_t, 4>& masks, bool alphaPixels, uint32_t width,
                    uint32_t height, std::vector<uint8_t> pixels);

// All 16 texels with the same 2-bit index.
uint32_t sameColourIndex(uint32_t index);
// An 8-byte colour block (DXT1, and the second half of DXT3 and DXT5 blocks).
std::vector<uint8_t> colourBlock(uint16_t c0, uint16_t c1, uint32_t indices);
// 8 bytes of explicit 4-bit alpha, texel t = 4 × row + column.
std::vector<uint8_t> explicitAlphaBlock(const std::array<uint8_t, 16>& nibbles);
// 8 bytes of interpolated alpha: the two endpoints and 16 3-bit indices.
std::vector<uint8_t> interpolatedAlphaBlock(uint8_t a0, uint8_t a1, const std::array<uint8_t, 16>& indices);
// A 16-byte DXT5 block of one colour index and one alpha index everywhere.
std::vector<uint8_t> dxt5Block(uint8_t a0, uint8_t a1, uint8_t alphaIndex, uint16_t c0, uint16_t c1,
                               uint32_t colourIndex);

}  // namespace vantrel::test
