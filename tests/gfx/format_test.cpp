// Texture format table and the CPU decoders, on hand-made blocks whose colours
// follow from the block layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/format.h"
#include "gfx/math.h"

namespace {

using gfx::TextureFormat;

TEST(FormatTest, LevelSizesUseWholeBlocks) {
  struct Case {
    TextureFormat f;
    uint32_t w, h, bytes;
  } cases[] = {
      {TextureFormat::bc1, 4, 4, 8},        {TextureFormat::bc1, 5, 5, 32},     {TextureFormat::bc3, 1, 1, 16},
      {TextureFormat::etc2a, 8, 4, 32},     {TextureFormat::astc6x6, 7, 6, 32}, {TextureFormat::astc6x6, 36, 36, 576},
      {TextureFormat::rgba8, 3, 2, 24},     {TextureFormat::rgba32f, 256, 1, 4096}, {TextureFormat::d24s8, 2, 2, 16},
      {TextureFormat::b5g6r5, 3, 3, 18},
  };
  for (const Case& c : cases) EXPECT_EQ(gfx::levelSize(c.f, c.w, c.h), c.bytes) << gfx::formatInfo(c.f).name;
}

TEST(FormatTest, DecodeRefusesShortInputAndPlainFormats) {
  std::vector<uint8_t> src(31), dst(8 * 8 * 4);
  EXPECT_FALSE(gfx::decodeToRgba8(TextureFormat::bc1, src.data(), src.size(), 8, 8, dst.data()));  // needs 32
  src.resize(32);
  EXPECT_TRUE(gfx::decodeToRgba8(TextureFormat::bc1, src.data(), src.size(), 8, 8, dst.data()));
  EXPECT_FALSE(gfx::decodeToRgba8(TextureFormat::rgba8, src.data(), src.size(), 2, 2, dst.data()));
  EXPECT_FALSE(gfx::decodeToRgba8(TextureFormat::etc2, src.data(), src.size(), 0, 4, dst.data()));
}

// Pixel (x, y) of a decoded 4x4 block.
const uint8_t* at(const uint8_t* px, int x, int y) { return px + (y * 4 + x) * 4; }

TEST(FormatTest, EtcIndividualAndDifferentialModes) {
  uint8_t px[64];
  // Individual mode, side-by-side halves: left base 0x88/0x44/0x22, right
  // 0x11/0x33/0x55, tables 0 and 7, every pixel index 0 (small positive).
  const uint8_t individual[8] = {0x81, 0x43, 0x25, (0 << 5) | (7 << 2), 0, 0, 0, 0};
  gfx::decodeEtc2RgbBlock(individual, px);
  EXPECT_EQ(at(px, 0, 0)[0], 0x88 + 2);
  EXPECT_EQ(at(px, 1, 3)[1], 0x44 + 2);
  EXPECT_EQ(at(px, 2, 0)[0], 0x11 + 47);
  EXPECT_EQ(at(px, 3, 3)[2], 0x55 + 47);
  EXPECT_EQ(at(px, 3, 3)[3], 255);
  // Pixel (1, 0) is bit 4: msb set, lsb clear -> index 2 (small negative).
  uint8_t withIndex[8];
  std::memcpy(withIndex, individual, 8);
  withIndex[5] = 0x10;  // msb plane bit 4
  gfx::decodeEtc2RgbBlock(withIndex, px);
  EXPECT_EQ(at(px, 1, 0)[0], 0x88 - 2);
  EXPECT_EQ(at(px, 0, 0)[0], 0x88 + 2);

  // Differential mode, flipped (top/bottom): base 5-bit 16 (-> 132), delta -1
  // (-> 15 -> 123); table 0 both.
  const uint8_t diff[8] = {uint8_t(16 << 3 | 7), uint8_t(16 << 3 | 7), uint8_t(16 << 3 | 7), 0x03, 0, 0, 0, 0};
  gfx::decodeEtc2RgbBlock(diff, px);
  EXPECT_EQ(at(px, 0, 0)[0], 132 + 2);
  EXPECT_EQ(at(px, 3, 1)[1], 132 + 2);
  EXPECT_EQ(at(px, 0, 2)[2], 123 + 2);
}

TEST(FormatTest, EtcPlanarAndPunchThrough) {
  uint8_t px[64];
  // Planar mode (blue 0 plus delta -2 overflows) with every plane zero except
  // the horizontal red (bits 38..34 and 32): red grows left to right.
  uint8_t planar[8] = {0x00, 0x00, 0x06, 0x02 | 0x7C | 0x01, 0, 0, 0, 0};
  gfx::decodeEtc2RgbBlock(planar, px);
  // Red H = 6-bit 63 -> 255, O = 0: red(x) = (x * 255 + 2) >> 2.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(at(px, x, 2)[0], (x * 255 + 2) >> 2) << x;
  EXPECT_EQ(at(px, 3, 3)[1], 0);
  // Punch-through: opaque bit clear, index 2 is transparent black.
  uint8_t pt[8] = {uint8_t(16 << 3), uint8_t(16 << 3), uint8_t(16 << 3), 0x00, 0, 0, 0x00, 0x01};
  // pixel (0,0) = bit 0: lsb set, msb clear -> index 1 (large positive, kept);
  gfx::decodeEtc2PunchThroughBlock(pt, px);
  EXPECT_EQ(at(px, 0, 0)[3], 255);
  EXPECT_EQ(at(px, 0, 0)[0], 132 + 8);
  EXPECT_EQ(at(px, 1, 1)[0], 132);  // index 0 adds nothing without the opaque bit
  pt[5] = 0x01;                      // msb of pixel (0,0): index 3 -> still opaque
  pt[7] = 0x00;                      // index 2 -> transparent
  gfx::decodeEtc2PunchThroughBlock(pt, px);
  EXPECT_EQ(at(px, 0, 0)[3], 0);
  EXPECT_EQ(at(px, 0, 0)[0], 0);
}

TEST(FormatTest, EacAlpha) {
  uint8_t px[64] = {};
  // Base 128, multiplier 2, table 13 {-1,-2,-3,-10,0,1,2,9}; pixel 0 (x0,y0)
  // index 7 (+9), pixel 1 (x0,y1) index 3 (-10), the rest index 4 (0).
  uint64_t idx = 0;
  for (int i = 0; i < 16; ++i) idx |= uint64_t(i == 0 ? 7 : i == 1 ? 3 : 4) << (45 - 3 * i);
  uint8_t block[8] = {128, uint8_t(2 << 4 | 13)};
  for (int b = 0; b < 6; ++b) block[2 + b] = uint8_t(idx >> (40 - 8 * b));
  gfx::decodeEacAlphaBlock(block, px);
  EXPECT_EQ(at(px, 0, 0)[3], 128 + 18);
  EXPECT_EQ(at(px, 0, 1)[3], 128 - 20);
  EXPECT_EQ(at(px, 2, 2)[3], 128);
}

TEST(MathTest, ProjectionMapsNearAndFarByDepthRule) {
  float proj[16];
  for (bool homogeneous : {true, false}) {
    gfx::math::mtxProj(proj, 60.0f, 1.5f, 0.5f, 100.0f, homogeneous);
    float n[4] = {0, 0, 0.5f, 1}, f[4] = {0, 0, 100.0f, 1};
    gfx::math::vec4MulMtx(n, n, proj);
    gfx::math::vec4MulMtx(f, f, proj);
    EXPECT_NEAR(n[2] / n[3], homogeneous ? -1.0f : 0.0f, 1e-5);
    EXPECT_NEAR(f[2] / f[3], 1.0f, 1e-5);
    gfx::math::mtxOrtho(proj, 0, 320, 240, 0, 0, 10, 0, homogeneous);  // y down, as the UI uses it
    float p[4] = {320, 0, 10, 1};
    gfx::math::vec4MulMtx(p, p, proj);
    EXPECT_NEAR(p[0], 1.0f, 1e-5);
    EXPECT_NEAR(p[1], 1.0f, 1e-5);  // y = 0 is the top
    EXPECT_NEAR(p[2], 1.0f, 1e-5);
  }
}

TEST(MathTest, LookAtMultiplyAndInverse) {
  float view[16], inv[16], id[16];
  const float eye[3] = {3, 4, -5}, at[3] = {0, 1, 2};
  gfx::math::mtxLookAt(view, eye, at);
  float e[4] = {eye[0], eye[1], eye[2], 1}, a[4] = {at[0], at[1], at[2], 1};
  gfx::math::vec4MulMtx(e, e, view);
  gfx::math::vec4MulMtx(a, a, view);
  EXPECT_NEAR(e[0], 0, 1e-5);
  EXPECT_NEAR(e[2], 0, 1e-5);
  EXPECT_NEAR(a[0], 0, 1e-5);
  EXPECT_NEAR(a[1], 0, 1e-5);
  EXPECT_GT(a[2], 0);  // left-handed: the target is in front, +z
  ASSERT_TRUE(gfx::math::mtxInverse(inv, view));
  gfx::math::mtxMul(id, view, inv);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(id[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5) << i;
  float singular[16] = {};
  EXPECT_FALSE(gfx::math::mtxInverse(inv, singular));
  // mtxMul(a, b) applies a first: scale then translate moves by the unscaled offset.
  float s[16], t[16], st[16];
  gfx::math::mtxScale(s, 2, 2, 2);
  gfx::math::mtxTranslate(t, 1, 0, 0);
  gfx::math::mtxMul(st, s, t);
  float p[4] = {1, 0, 0, 1};
  gfx::math::vec4MulMtx(p, p, st);
  EXPECT_NEAR(p[0], 3.0f, 1e-6);
}

}  // namespace
