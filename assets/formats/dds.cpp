#include "assets/formats/dds.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "assets/formats/dds_layout.h"

namespace vantrel::legacy {

namespace {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Truncates a palette value computed in double precision toward zero.
uint8_t truncated(double value) {
  return static_cast<uint8_t>(value);
}

// The four colours of a block from its two 5:6:5 endpoints. DXT1 blocks whose
// second endpoint is not below the first have three colours and transparent
// black.
void colourPalette(const uint8_t* block, bool dxt1, Rgba palette[4]) {
  const uint16_t c0 = dds::le16(block), c1 = dds::le16(block + 2);
  const double r0 = ((c0 >> 11) & 31) * 255.0 / 31, g0 = ((c0 >> 5) & 63) * 255.0 / 63,
               b0 = (c0 & 31) * 255.0 / 31;
  const double r1 = ((c1 >> 11) & 31) * 255.0 / 31, g1 = ((c1 >> 5) & 63) * 255.0 / 63,
               b1 = (c1 & 31) * 255.0 / 31;
  palette[0] = {truncated(r0), truncated(g0), truncated(b0), 255};
  palette[1] = {truncated(r1), truncated(g1), truncated(b1), 255};
  if (dxt1 && c1 >= c0) {
    palette[2] = {truncated((r0 + r1) / 2), truncated((g0 + g1) / 2), truncated((b0 + b1) / 2), 255};
    palette[3] = {0, 0, 0, 0};
  } else {
    palette[2] = {truncated((2 * r0 + r1) / 3), truncated((2 * g0 + g1) / 3), truncated((2 * b0 + b1) / 3),
                  255};
    palette[3] = {truncated((r0 + 2 * r1) / 3), truncated((g0 + 2 * g1) / 3), truncated((b0 + 2 * b1) / 3),
                  255};
  }
}

void decodeColour(const uint8_t* block, bool dxt1, Rgba texels[16]) {
  Rgba palette[4];
  colourPalette(block, dxt1, palette);
  const uint32_t indices = dds::le32(block + 4);
  for (int t = 0; t < 16; ++t) texels[t] = palette[(indices >> (2 * t)) & 3];
}

void decodeExplicitAlpha(const uint8_t* block, Rgba texels[16]) {
  for (int t = 0; t < 16; ++t) texels[t].a = static_cast<uint8_t>(dds::explicitNibble(block, t) * 17);
}

void decodeInterpolatedAlpha(const uint8_t* block, Rgba texels[16]) {
  double values[8];
  dds::alphaPalette(block[0], block[1], values);
  uint8_t palette[8];
  for (int i = 0; i < 8; ++i) palette[i] = truncated(values[i]);
  const uint64_t indices = dds::alphaIndices(block);
  for (int t = 0; t < 16; ++t) texels[t].a = palette[(indices >> (3 * t)) & 7];
}

bool decodeBlocks(Bytes dds, const dds::Header& h, dds::BlockFormat format, DdsImage& image) {
  const uint64_t blocksWide = (uint64_t(h.width) + 3) / 4, blocksHigh = (uint64_t(h.height) + 3) / 4;
  const uint64_t blockSize = format == dds::BlockFormat::Dxt1 ? 8 : 16;
  if (dds.size() - 128 < blocksWide * blocksHigh * blockSize) return false;
  image.pixels.assign(uint64_t(h.width) * h.height * 4, 0);
  const uint8_t* block = dds.data() + 128;
  Rgba texels[16];
  for (uint64_t by = 0; by < blocksHigh; ++by) {
    for (uint64_t bx = 0; bx < blocksWide; ++bx, block += blockSize) {
      switch (format) {
        case dds::BlockFormat::Dxt1:
          decodeColour(block, true, texels);
          break;
        case dds::BlockFormat::Dxt3:
          decodeColour(block + 8, false, texels);
          decodeExplicitAlpha(block, texels);
          break;
        case dds::BlockFormat::Dxt5:
          decodeColour(block + 8, false, texels);
          decodeInterpolatedAlpha(block, texels);
          break;
      }
      for (uint64_t r = 0; r < 4; ++r) {
        const uint64_t y = by * 4 + r;
        if (y >= h.height) break;
        for (uint64_t c = 0; c < 4; ++c) {
          const uint64_t x = bx * 4 + c;
          if (x >= h.width) break;
          const Rgba& t = texels[r * 4 + c];
          uint8_t* out = image.pixels.data() + (y * h.width + x) * 4;
          out[0] = t.r;
          out[1] = t.g;
          out[2] = t.b;
          out[3] = t.a;
        }
      }
    }
  }
  return true;
}

// A channel of a masked pixel: its shift is the lowest set bit of the mask and
// its maximum covers the run of set bits from there.
struct Channel {
  bool present = false;
  uint32_t shift = 0;
  uint32_t maximum = 0;

  explicit Channel(uint32_t mask) {
    if (mask == 0) return;
    present = true;
    shift = static_cast<uint32_t>(std::countr_zero(mask));
    const int bits = std::countr_one(mask >> shift);
    maximum = bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1;
  }
  uint8_t decode(uint32_t pixel) const {
    const uint32_t value = (pixel >> shift) & maximum;
    return static_cast<uint8_t>(std::floor(double(value) * 255.0 / maximum + 0.5));
  }
};

bool decodeMasked(Bytes dds, const dds::Header& h, DdsImage& image) {
  const uint64_t bytesPerPixel = h.bitCount / 8;
  const uint64_t pixels = uint64_t(h.width) * h.height;
  if (dds.size() - 128 < bytesPerPixel * pixels) return false;
  image.pixels.assign(pixels * 4, 0);
  const Channel red(h.redMask), green(h.greenMask), blue(h.blueMask), alpha(h.alphaMask);
  const bool hasAlpha = (h.formatFlags & dds::kAlphaPixels) && h.alphaMask != 0;
  const uint8_t* in = dds.data() + 128;
  uint8_t* out = image.pixels.data();
  for (uint64_t i = 0; i < pixels; ++i, in += bytesPerPixel, out += 4) {
    const uint32_t pixel = bytesPerPixel == 2 ? dds::le16(in) : dds::le32(in);
    out[0] = red.present ? red.decode(pixel) : 0;
    out[1] = green.present ? green.decode(pixel) : 0;
    out[2] = blue.present ? blue.decode(pixel) : 0;
    out[3] = hasAlpha ? alpha.decode(pixel) : 255;
  }
  return true;
}

DdsImage decode(Bytes dds, std::string* error) {
  if (!dds::isDds(dds)) {
    setError(error, "Not a DDS");
    return {};
  }
  const dds::Header h = dds::readHeader(dds.data());
  if (uint64_t(h.width) * h.height > kMaxDdsPixels) {
    setError(error, "DDS too large");
    return {};
  }
  DdsImage image;
  image.width = h.width;
  image.height = h.height;
  // The output is allocated only once the format and the length are known good,
  // so a bare header cannot make the decoder allocate.
  bool complete;
  if (h.formatFlags & dds::kFourCC) {
    const auto format = dds::blockFormat(h.fourCC);
    if (!format) {
      setError(error, "Unsupported FourCC");
      return {};
    }
    complete = decodeBlocks(dds, h, *format, image);
  } else {
    if (h.bitCount != 16 && h.bitCount != 32) {
      setError(error, "Unsupported uncompressed DDS bpp");
      return {};
    }
    complete = decodeMasked(dds, h, image);
  }
  if (!complete) {
    setError(error, "DDS truncated");
    return {};
  }
  image.ok = true;
  return image;
}

}  // namespace

DdjPayload ddjPayload(Bytes ddj, std::string* error) {
  if (ddj.size() < 20 || std::memcmp(ddj.data(), "QKZVDDJ", 7) != 0) {
    setError(error, "Unexpected DDJ signature");
    return {};
  }
  return {ddj.subspan(20), true};
}

DdsInfo readDdsInfo(Bytes dds, std::string* error) {
  if (!dds::isDds(dds)) {
    setError(error, "Not a DDS");
    return {};
  }
  const dds::Header h = dds::readHeader(dds.data());
  DdsInfo info;
  info.width = h.width;
  info.height = h.height;
  info.mipCount = h.mipCount;
  info.formatFlags = h.formatFlags;
  info.fourCC = h.fourCC;
  info.bitCount = h.bitCount;
  info.redMask = h.redMask;
  info.greenMask = h.greenMask;
  info.blueMask = h.blueMask;
  info.alphaMask = h.alphaMask;
  info.ok = true;
  return info;
}

DdsImage decodeDds(Bytes dds, std::string* error) {
  return guardAllocation<DdsImage>(error, [&] { return decode(dds, error); });
}

DdsImage decodeDdj(Bytes ddj, std::string* error) {
  DdjPayload payload = ddjPayload(ddj, error);
  if (!payload.ok) return {};
  return decodeDds(payload.bytes, error);
}

}  // namespace vantrel::legacy
