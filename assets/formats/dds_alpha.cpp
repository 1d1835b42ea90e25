// How a texture uses its alpha channel, judged from the stored alpha values.

#include <algorithm>
#include <bit>
#include <cmath>

#include "assets/formats/dds.h"
#include "assets/formats/dds_layout.h"

namespace vantrel::legacy {

namespace {

constexpr uint64_t kMaxSamples = 65536;

struct AlphaCounts {
  uint64_t total = 0;
  uint64_t zero = 0;   // A = 0
  uint64_t full = 0;   // A = 255
  uint64_t low = 0;    // A < 32
  uint64_t faint = 0;  // 0 < A < 32
  uint64_t high = 0;   // A >= 224
  uint64_t mid = 0;    // 32 <= A < 224

  void add(double a) {
    ++total;
    if (a == 0) ++zero;
    if (a == 255) ++full;
    if (a < 32) ++low;
    if (a > 0 && a < 32) ++faint;
    if (a >= 224) ++high;
    if (a >= 32 && a < 224) ++mid;
  }

  DdsAlphaClass decide() const {
    if (zero > 0 && (zero + full) * 100 >= total * 99) return DdsAlphaClass::Cutout;
    if (low * 20 >= total && high * 100 < total * 3) return DdsAlphaClass::Translucent;
    if (zero * 100 >= total * 8 && full * 100 >= total * 6 && full < zero) return DdsAlphaClass::Mixed;
    if (mid * 4 < total && faint * 4 < total)
      return low * 20 >= total ? DdsAlphaClass::Cutout : DdsAlphaClass::Opaque;
    return DdsAlphaClass::Translucent;
  }
};

// DXT1: Cutout as soon as a three-colour block has a transparent texel inside
// the image, else Opaque.
DdsAlphaClass classifyDxt1(Bytes dds, const dds::Header& h) {
  const uint64_t blocksWide = (uint64_t(h.width) + 3) / 4, blocksHigh = (uint64_t(h.height) + 3) / 4;
  const uint64_t blocks = std::min(blocksWide * blocksHigh, (dds.size() - 128) / 8);
  for (uint64_t i = 0; i < blocks; ++i) {
    const uint8_t* block = dds.data() + 128 + i * 8;
    if (dds::le16(block + 2) < dds::le16(block)) continue;  // four colours: no transparency
    const uint64_t x0 = (i % blocksWide) * 4, y0 = (i / blocksWide) * 4;
    const uint32_t indices = dds::le32(block + 4);
    for (int t = 0; t < 16; ++t) {
      if (((indices >> (2 * t)) & 3) != 3) continue;
      if (x0 + t % 4 < h.width && y0 + t / 4 < h.height) return DdsAlphaClass::Cutout;
    }
  }
  return DdsAlphaClass::Opaque;
}

// Every other FourCC: DXT4 and DXT5 as interpolated alpha, any other code as
// explicit 4-bit alpha; the values stay real numbers.
DdsAlphaClass classifyAlphaBlocks(Bytes dds, const dds::Header& h) {
  const bool interpolated = h.fourCC == dds::fourCC("DXT4") || h.fourCC == dds::fourCC("DXT5");
  const uint64_t blocksWide = (uint64_t(h.width) + 3) / 4, blocksHigh = (uint64_t(h.height) + 3) / 4;
  const uint64_t blocks = std::min(blocksWide * blocksHigh, (dds.size() - 128) / 16);
  AlphaCounts counts;
  for (uint64_t i = 0; i < blocks; ++i) {
    const uint8_t* block = dds.data() + 128 + i * 16;
    const uint64_t x0 = (i % blocksWide) * 4, y0 = (i / blocksWide) * 4;
    double palette[8];
    uint64_t indices = 0;
    if (interpolated) {
      dds::alphaPalette(block[0], block[1], palette);
      indices = dds::alphaIndices(block);
    }
    for (int t = 0; t < 16; ++t) {
      if (x0 + t % 4 >= h.width || y0 + t / 4 >= h.height) continue;
      counts.add(interpolated ? palette[(indices >> (3 * t)) & 7] : dds::explicitNibble(block, t) * 17.0);
    }
  }
  if (counts.total == 0) return DdsAlphaClass::Opaque;
  return counts.decide();
}

// 32-bit masked pixels with an alpha channel, judged on at most 65,536 pixels
// spread evenly over the image.
DdsAlphaClass classifyMasked(Bytes dds, const dds::Header& h) {
  if (h.bitCount != 32 || !(h.formatFlags & dds::kAlphaPixels) || h.alphaMask == 0)
    return DdsAlphaClass::Opaque;
  const uint64_t pixels = std::min<uint64_t>((dds.size() - 128) / 4, uint64_t(h.width) * h.height);
  if (pixels == 0) return DdsAlphaClass::Opaque;
  const uint64_t samples = std::min(pixels, kMaxSamples);
  const uint32_t shift = static_cast<uint32_t>(std::countr_zero(h.alphaMask));
  const double maximum = double(h.alphaMask >> shift);
  AlphaCounts counts;
  for (uint64_t j = 0; j < samples; ++j) {
    uint64_t index = static_cast<uint64_t>(std::floor((double(j) + 0.5) * double(pixels) / double(samples)));
    index = std::min(index, pixels - 1);
    const uint32_t pixel = dds::le32(dds.data() + 128 + index * 4);
    counts.add(std::floor(double((pixel & h.alphaMask) >> shift) / maximum * 255 + 0.5));
  }
  return counts.decide();
}

}  // namespace

DdsAlphaClass classifyDdsAlpha(Bytes dds) {
  if (dds.size() < 128) return DdsAlphaClass::Opaque;
  const dds::Header h = dds::readHeader(dds.data());
  if (!(h.formatFlags & dds::kFourCC)) return classifyMasked(dds, h);
  if (h.fourCC == dds::fourCC("DXT1")) return classifyDxt1(dds, h);
  return classifyAlphaBlocks(dds, h);
}

}  // namespace vantrel::legacy
