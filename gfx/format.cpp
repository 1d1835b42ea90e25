// Format table and software decoders. BC1-3 go through libsquish, ASTC through
// libastcenc; ETC1/ETC2/EAC are decoded here.
#include "gfx/format.h"

// The Debian build of astcenc exports C symbols while its header declares C++ ones.
extern "C" {
#include <astcenc.h>
}
#include <squish.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace gfx {
namespace {

constexpr FormatInfo kFormats[] = {
    {"BC1", 4, 4, 8, true, false},      {"BC2", 4, 4, 16, true, false},    {"BC3", 4, 4, 16, true, false},
    {"ETC1", 4, 4, 8, true, false},     {"ETC2", 4, 4, 8, true, false},    {"ETC2A", 4, 4, 16, true, false},
    {"ETC2A1", 4, 4, 8, true, false},   {"ASTC4x4", 4, 4, 16, true, false}, {"ASTC6x6", 6, 6, 16, true, false},
    {"RG8", 1, 1, 2, false, false},     {"RGBA8", 1, 1, 4, false, false},  {"BGRA8", 1, 1, 4, false, false},
    {"RGBA32F", 1, 1, 16, false, false}, {"BGRA4", 1, 1, 2, false, false}, {"BGR5A1", 1, 1, 2, false, false},
    {"B5G6R5", 1, 1, 2, false, false},  {"D16", 1, 1, 2, false, true},     {"D24S8", 1, 1, 4, false, true},
};
static_assert(std::size(kFormats) == size_t(TextureFormat::count));
constexpr FormatInfo kUnknown = {"Unknown", 1, 1, 0, false, false};

uint8_t clamp255(int v) { return uint8_t(std::clamp(v, 0, 255)); }
uint64_t readBe64(const uint8_t* b) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | b[i];
  return v;
}
uint32_t bits(uint64_t v, int hi, int lo) { return uint32_t((v >> lo) & ((1ull << (hi - lo + 1)) - 1)); }
int extend4(uint32_t c) { return int((c << 4) | c); }
int extend5(uint32_t c) { return int((c << 3) | (c >> 2)); }
int extend6(uint32_t c) { return int((c << 2) | (c >> 4)); }
int extend7(uint32_t c) { return int((c << 1) | (c >> 6)); }
int signed3(uint32_t c) { return c & 4 ? int(c) - 8 : int(c); }

constexpr int kEtcModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

void put(uint8_t out[64], int x, int y, int r, int g, int b, int a = 255) {
  uint8_t* p = out + (y * 4 + x) * 4;
  p[0] = clamp255(r);
  p[1] = clamp255(g);
  p[2] = clamp255(b);
  p[3] = clamp255(a);
}

// Pixel indices are stored column by column: pixel (x, y) is bit x*4+y of the
// low half (lsb) and of the half above it (msb).
uint32_t pixelIndex(uint64_t v, int x, int y) {
  int i = x * 4 + y;
  return (((v >> (16 + i)) & 1) << 1) | ((v >> i) & 1);
}

// T and H modes: four paint colours picked directly by the pixel index.
void paintBlock(uint64_t v, const int paint[4][3], bool punchThrough, uint8_t out[64]) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint32_t idx = pixelIndex(v, x, y);
      if (punchThrough && idx == 2)
        put(out, x, y, 0, 0, 0, 0);
      else
        put(out, x, y, paint[idx][0], paint[idx][1], paint[idx][2]);
    }
}

void decodeTMode(uint64_t v, bool punchThrough, uint8_t out[64]) {
  int c1[3] = {extend4((bits(v, 60, 59) << 2) | bits(v, 57, 56)), extend4(bits(v, 55, 52)), extend4(bits(v, 51, 48))};
  int c2[3] = {extend4(bits(v, 47, 44)), extend4(bits(v, 43, 40)), extend4(bits(v, 39, 36))};
  int d = kEtcDistances[(bits(v, 35, 34) << 1) | bits(v, 32, 32)];
  int paint[4][3];
  for (int c = 0; c < 3; ++c) {
    paint[0][c] = c1[c];
    paint[1][c] = std::clamp(c2[c] + d, 0, 255);
    paint[2][c] = c2[c];
    paint[3][c] = std::clamp(c2[c] - d, 0, 255);
  }
  paintBlock(v, paint, punchThrough, out);
}

void decodeHMode(uint64_t v, bool punchThrough, uint8_t out[64]) {
  uint32_t r1 = bits(v, 62, 59), g1 = (bits(v, 58, 56) << 1) | bits(v, 52, 52),
           b1 = (bits(v, 51, 51) << 3) | bits(v, 49, 47);
  uint32_t r2 = bits(v, 46, 43), g2 = bits(v, 42, 39), b2 = bits(v, 38, 35);
  uint32_t order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
  int d = kEtcDistances[(bits(v, 34, 34) << 2) | (bits(v, 32, 32) << 1) | order];
  int c1[3] = {extend4(r1), extend4(g1), extend4(b1)};
  int c2[3] = {extend4(r2), extend4(g2), extend4(b2)};
  int paint[4][3];
  for (int c = 0; c < 3; ++c) {
    paint[0][c] = std::clamp(c1[c] + d, 0, 255);
    paint[1][c] = std::clamp(c1[c] - d, 0, 255);
    paint[2][c] = std::clamp(c2[c] + d, 0, 255);
    paint[3][c] = std::clamp(c2[c] - d, 0, 255);
  }
  paintBlock(v, paint, punchThrough, out);
}

void decodePlanar(uint64_t v, uint8_t out[64]) {
  int o[3] = {extend6(bits(v, 62, 57)), extend7((bits(v, 56, 56) << 6) | bits(v, 54, 49)),
              extend6((bits(v, 48, 48) << 5) | (bits(v, 44, 43) << 3) | bits(v, 41, 39))};
  int h[3] = {extend6((bits(v, 38, 34) << 1) | bits(v, 32, 32)), extend7(bits(v, 31, 25)), extend6(bits(v, 24, 19))};
  int w[3] = {extend6(bits(v, 18, 13)), extend7(bits(v, 12, 6)), extend6(bits(v, 5, 0))};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      int c[3];
      for (int i = 0; i < 3; ++i) c[i] = (x * (h[i] - o[i]) + y * (w[i] - o[i]) + 4 * o[i] + 2) >> 2;
      put(out, x, y, c[0], c[1], c[2]);
    }
}

// Individual and differential modes: two sub-blocks with a base colour and a
// modifier table each. punchThrough: index 2 is transparent and the small
// modifiers are zero when the opaque bit is clear.
void decodeSubBlocks(uint64_t v, int base[2][3], bool punchThrough, uint8_t out[64]) {
  bool flip = bits(v, 32, 32);
  uint32_t table[2] = {bits(v, 39, 37), bits(v, 36, 34)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      int sub = flip ? (y >= 2) : (x >= 2);
      uint32_t idx = pixelIndex(v, x, y);
      if (punchThrough && idx == 2) {
        put(out, x, y, 0, 0, 0, 0);
        continue;
      }
      int small = punchThrough ? 0 : kEtcModifiers[table[sub]][0];
      int large = kEtcModifiers[table[sub]][1];
      int m = idx == 0 ? small : idx == 1 ? large : idx == 2 ? -small : -large;
      put(out, x, y, base[sub][0] + m, base[sub][1] + m, base[sub][2] + m);
    }
}

void decodeEtc2(const uint8_t block[8], uint8_t out[64], bool punchThroughFormat) {
  uint64_t v = readBe64(block);
  bool diff = bits(v, 33, 33);
  // In the punch-through format bit 33 is the opaque flag and the differential
  // mode is the only sub-block mode.
  bool punchThrough = punchThroughFormat && !diff;
  if (!punchThroughFormat && !diff) {
    int base[2][3];
    base[0][0] = extend4(bits(v, 63, 60));
    base[1][0] = extend4(bits(v, 59, 56));
    base[0][1] = extend4(bits(v, 55, 52));
    base[1][1] = extend4(bits(v, 51, 48));
    base[0][2] = extend4(bits(v, 47, 44));
    base[1][2] = extend4(bits(v, 43, 40));
    decodeSubBlocks(v, base, false, out);
    return;
  }
  int r = int(bits(v, 63, 59)), g = int(bits(v, 55, 51)), b = int(bits(v, 47, 43));
  int r2 = r + signed3(bits(v, 58, 56)), g2 = g + signed3(bits(v, 50, 48)), b2 = b + signed3(bits(v, 42, 40));
  if (r2 < 0 || r2 > 31) return decodeTMode(v, punchThrough, out);
  if (g2 < 0 || g2 > 31) return decodeHMode(v, punchThrough, out);
  if (b2 < 0 || b2 > 31) return decodePlanar(v, out);
  int base[2][3] = {{extend5(r), extend5(g), extend5(b)}, {extend5(r2), extend5(g2), extend5(b2)}};
  decodeSubBlocks(v, base, punchThrough, out);
}

// Walks the blocks of a level and hands each decoded 4x4 block to the image.
template <class DecodeBlock>
void decodeBlocks(const uint8_t* src, uint32_t width, uint32_t height, uint32_t blockBytes, uint8_t* dst,
                  DecodeBlock decodeBlock) {
  uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
  uint8_t px[64];
  for (uint32_t by = 0; by < bh; ++by)
    for (uint32_t bx = 0; bx < bw; ++bx) {
      decodeBlock(src + (by * bw + bx) * blockBytes, px);
      for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
        for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
          std::memcpy(dst + ((by * 4 + y) * width + bx * 4 + x) * 4, px + (y * 4 + x) * 4, 4);
    }
}

bool decodeAstc(const uint8_t* src, size_t srcSize, uint32_t width, uint32_t height, uint32_t block, uint8_t* dst) {
  astcenc_config config;
  if (astcenc_config_init(ASTCENC_PRF_LDR, block, block, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                          &config) != ASTCENC_SUCCESS)
    return false;
  astcenc_context* ctx = nullptr;
  if (astcenc_context_alloc(&config, 1, &ctx) != ASTCENC_SUCCESS) return false;
  void* planes[1] = {dst};
  astcenc_image image{width, height, 1, ASTCENC_TYPE_U8, planes};
  astcenc_swizzle swz{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  astcenc_error err = astcenc_decompress_image(ctx, src, srcSize, &image, &swz, 0);
  astcenc_context_free(ctx);
  return err == ASTCENC_SUCCESS;
}

}  // namespace

const FormatInfo& formatInfo(TextureFormat format) {
  return size_t(format) < std::size(kFormats) ? kFormats[size_t(format)] : kUnknown;
}

uint32_t levelSize(TextureFormat format, uint32_t width, uint32_t height) {
  const FormatInfo& f = formatInfo(format);
  uint64_t size = uint64_t((width + f.blockWidth - 1) / f.blockWidth) * ((height + f.blockHeight - 1) / f.blockHeight) *
                  f.blockBytes;
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

void decodeEtc2RgbBlock(const uint8_t block[8], uint8_t out[64]) { decodeEtc2(block, out, false); }
void decodeEtc2PunchThroughBlock(const uint8_t block[8], uint8_t out[64]) { decodeEtc2(block, out, true); }

void decodeEacAlphaBlock(const uint8_t block[8], uint8_t out[64]) {
  uint64_t v = readBe64(block);
  int base = block[0], mul = block[1] >> 4;
  const int* mods = kEacModifiers[block[1] & 15];
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) {
      int i = x * 4 + y;
      uint32_t idx = uint32_t((v >> (45 - 3 * i)) & 7);
      out[(y * 4 + x) * 4 + 3] = clamp255(base + mods[idx] * mul);
    }
}

bool decodeToRgba8(TextureFormat format, const uint8_t* src, size_t srcSize, uint32_t width, uint32_t height,
                   uint8_t* dst) {
  const FormatInfo& info = formatInfo(format);
  if (!info.compressed || src == nullptr || dst == nullptr || width == 0 || height == 0) return false;
  if (srcSize < levelSize(format, width, height)) return false;
  switch (format) {
    case TextureFormat::bc1:
    case TextureFormat::bc2:
    case TextureFormat::bc3: {
      int flags = format == TextureFormat::bc1 ? squish::kDxt1 : format == TextureFormat::bc2 ? squish::kDxt3 : squish::kDxt5;
      squish::DecompressImage(dst, int(width), int(height), src, flags);
      return true;
    }
    case TextureFormat::etc1:
    case TextureFormat::etc2:
      decodeBlocks(src, width, height, 8, dst, [](const uint8_t* b, uint8_t* px) { decodeEtc2(b, px, false); });
      return true;
    case TextureFormat::etc2a1:
      decodeBlocks(src, width, height, 8, dst, [](const uint8_t* b, uint8_t* px) { decodeEtc2(b, px, true); });
      return true;
    case TextureFormat::etc2a:
      decodeBlocks(src, width, height, 16, dst, [](const uint8_t* b, uint8_t* px) {
        decodeEtc2(b + 8, px, false);
        decodeEacAlphaBlock(b, px);
      });
      return true;
    case TextureFormat::astc4x4:
      return decodeAstc(src, srcSize, width, height, 4, dst);
    case TextureFormat::astc6x6:
      return decodeAstc(src, srcSize, width, height, 6, dst);
    default:
      return false;
  }
}

}  // namespace gfx
