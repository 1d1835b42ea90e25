#include "tests/support/legacy_dds_writer.h"

namespace vantrel::test {

LegacyBytes writeDds(const DdsSpec& spec) {
  LegacyBytes b;
  b.raw(std::string_view("DDS ")).u32(124).u32(0x1007);
  b.mark("height");
  b.u32(spec.height);
  b.mark("width");
  b.u32(spec.width);
  b.u32(0).u32(0);
  b.mark("mipCount");
  b.u32(spec.mipCount);
  b.zeros(44);
  b.u32(32);  // the pixel-format block's size, at byte 76
  b.mark("formatFlags");
  b.u32(spec.formatFlags);
  b.mark("fourCC");
  for (size_t i = 0; i < 4; ++i) b.u8(i < spec.fourCC.size() ? uint8_t(spec.fourCC[i]) : 0);
  b.mark("bitCount");
  b.u32(spec.bitCount);
  b.mark("masks");
  for (uint32_t m : spec.masks) b.u32(m);
  b.zeros(128 - b.size());
  b.mark("data");
  b.raw(spec.data);
  return b;
}

LegacyBytes writeDdj(std::span<const uint8_t> dds) {
  LegacyBytes b;
  b.raw(std::string_view("QKZVDDJ"));
  for (int i = 0; i < 13; ++i) b.u8(uint8_t(0x30 + i));
  b.mark("dds");
  b.raw(dds);
  return b;
}

DdsSpec blockImage(const std::string& fourCC, uint32_t width, uint32_t height, std::vector<uint8_t> blocks) {
  DdsSpec spec;
  spec.width = width;
  spec.height = height;
  spec.fourCC = fourCC;
  spec.data = std::move(blocks);
  return spec;
}

DdsSpec maskedImage(uint32_t bitCount, const std::array<uint32_t, 4>& masks, bool alphaPixels, uint32_t width,
                    uint32_t height, std::vector<uint8_t> pixels) {
  DdsSpec spec;
  spec.width = width;
  spec.height = height;
  spec.formatFlags = 0x40 | (alphaPixels ? 1 : 0);
  spec.fourCC.clear();
  spec.bitCount = bitCount;
  spec.masks = masks;
  spec.data = std::move(pixels);
  return spec;
}

uint32_t sameColourIndex(uint32_t index) {
  uint32_t bits = 0;
  for (int t = 0; t < 16; ++t) bits |= (index & 3) << (2 * t);
  return bits;
}

std::vector<uint8_t> colourBlock(uint16_t c0, uint16_t c1, uint32_t indices) {
  LegacyBytes b;
  b.u16(c0).u16(c1).u32(indices);
  return b.bytes;
}

std::vector<uint8_t> explicitAlphaBlock(const std::array<uint8_t, 16>& nibbles) {
  std::vector<uint8_t> block(8, 0);
  for (int t = 0; t < 16; ++t) block[t / 2] |= uint8_t((nibbles[t] & 15) << ((t & 1) ? 4 : 0));
  return block;
}

std::vector<uint8_t> interpolatedAlphaBlock(uint8_t a0, uint8_t a1, const std::array<uint8_t, 16>& indices) {
  uint64_t bits = 0;
  for (int t = 0; t < 16; ++t) bits |= uint64_t(indices[t] & 7) << (3 * t);
  std::vector<uint8_t> block = {a0, a1};
  for (int i = 0; i < 6; ++i) block.push_back(uint8_t(bits >> (8 * i)));
  return block;
}

std::vector<uint8_t> dxt5Block(uint8_t a0, uint8_t a1, uint8_t alphaIndex, uint16_t c0, uint16_t c1,
                               uint32_t colourIndex) {
  std::array<uint8_t, 16> indices;
  indices.fill(alphaIndex);
  std::vector<uint8_t> block = interpolatedAlphaBlock(a0, a1, indices);
  std::vector<uint8_t> colour = colourBlock(c0, c1, sameColourIndex(colourIndex));
  block.insert(block.end(), colour.begin(), colour.end());
  return block;
}

}  // namespace vantrel::test
