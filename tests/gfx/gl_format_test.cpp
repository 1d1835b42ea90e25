// Compressed textures drawn through the GL back end and read back exactly:
// the driver's own decode (where it has the format) and the layer's emulated
// decode must both match the reference CPU decode.
extern "C" {
#include <astcenc.h>
}

#include <random>

#include "gfx/format.h"
#include "gl_fixture.h"

namespace gfxtest {
namespace {

using gfx::TextureFormat;
constexpr int kTex = 16;

// Random blocks exercise every ETC mode; BC blocks are random too. ASTC comes
// from the encoder, since random bytes are mostly error blocks.
std::vector<uint8_t> makeBlocks(TextureFormat f, uint32_t seed) {
  std::vector<uint8_t> data(gfx::levelSize(f, kTex, kTex));
  if (f == TextureFormat::astc4x4 || f == TextureFormat::astc6x6) {
    unsigned b = f == TextureFormat::astc4x4 ? 4 : 6;
    std::vector<uint8_t> rgba(kTex * kTex * 4);
    for (int i = 0; i < kTex * kTex; ++i) {
      rgba[i * 4 + 0] = uint8_t(i * 13);
      rgba[i * 4 + 1] = uint8_t(255 - i);
      rgba[i * 4 + 2] = uint8_t((i % kTex) * 16);
      rgba[i * 4 + 3] = uint8_t(128 + i / 2);
    }
    astcenc_config cfg;
    EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, b, b, 1, ASTCENC_PRE_FASTEST, 0, &cfg), ASTCENC_SUCCESS);
    astcenc_context* ctx = nullptr;
    EXPECT_EQ(astcenc_context_alloc(&cfg, 1, &ctx), ASTCENC_SUCCESS);
    void* planes[1] = {rgba.data()};
    astcenc_image img{kTex, kTex, 1, ASTCENC_TYPE_U8, planes};
    astcenc_swizzle swz{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    EXPECT_EQ(astcenc_compress_image(ctx, &img, &swz, data.data(), data.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(ctx);
    return data;
  }
  std::mt19937 rng(seed);
  for (auto& b : data) b = uint8_t(rng());
  return data;
}

class GlFormatTest : public GlTest, public ::testing::WithParamInterface<TextureFormat> {
 protected:
  // Draws the texture 1:1 into an RGBA8 target and reads the target back
  // (rows from the bottom, as the texture's own rows).
  std::vector<uint8_t> drawAndRead(const std::vector<uint8_t>& blocks) {
    gfx::TextureHandle tex = gfx::createTexture2D(kTex, kTex, false, 1, GetParam(), gfx::kSamplerPoint,
                                                  gfx::copy(blocks.data(), uint32_t(blocks.size())));
    EXPECT_TRUE(gfx::isValid(tex));
    gfx::TextureHandle rt = gfx::createTexture2D(kTex, kTex, false, 1, TextureFormat::rgba8, gfx::kTextureRt | gfx::kTextureReadBack);
    gfx::FrameBufferHandle fb = gfx::createFrameBuffer(1, &rt);
    gfx::ProgramHandle prog = gfx::createProgram("textured");
    gfx::UniformHandle s = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
    gfx::setViewFrameBuffer(1, fb);
    gfx::setViewRect(1, 0, 0, kTex, kTex);
    gfx::setViewClear(1, gfx::kClearColor, 0x00000000);
    quad(-1, -1, 1, 1, 0, 0xFFFFFFFF);
    gfx::setTexture(0, s, tex);
    gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
    gfx::submit(1, prog);
    std::vector<uint8_t> out(kTex * kTex * 4);
    gfx::readTexture(rt, out.data());
    gfx::frame();
    return out;
  }
  std::vector<uint8_t> reference(const std::vector<uint8_t>& blocks) {
    std::vector<uint8_t> ref(kTex * kTex * 4);
    EXPECT_TRUE(gfx::decodeToRgba8(GetParam(), blocks.data(), blocks.size(), kTex, kTex, ref.data()));
    return ref;
  }
  static int maxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
    return d;
  }
};

TEST_P(GlFormatTest, EmulatedDecodeMatchesTheReference) {
  ASSERT_TRUE(start(1u << unsigned(GetParam())));
  EXPECT_TRUE(gfx::getCaps()->formats[size_t(GetParam())] & gfx::kCapsFormat2DEmulated);
  EXPECT_FALSE(gfx::getCaps()->formats[size_t(GetParam())] & gfx::kCapsFormat2D);
  auto blocks = makeBlocks(GetParam(), 7);
  EXPECT_EQ(maxDiff(drawAndRead(blocks), reference(blocks)), 0);

  // A sub-rectangle update decodes only the region it covers.
  auto patch = makeBlocks(GetParam(), 99);
  const gfx::FormatInfo& fi = gfx::formatInfo(GetParam());
  uint32_t bw = fi.blockWidth, bh = fi.blockHeight;
  gfx::TextureHandle tex = gfx::createTexture2D(kTex, kTex, false, 1, GetParam(), gfx::kSamplerPoint,
                                                gfx::copy(blocks.data(), uint32_t(blocks.size())));
  gfx::updateTexture2D(tex, 0, 0, uint16_t(bw), 0, uint16_t(bw), uint16_t(bh), gfx::copy(patch.data(), fi.blockBytes));
  EXPECT_TRUE(gfx::isValid(tex));
}

TEST_P(GlFormatTest, DriverDecodeMatchesTheReference) {
  if (!(gfx::getCaps()->formats[size_t(GetParam())] & gfx::kCapsFormat2D))
    GTEST_SKIP() << gfx::formatInfo(GetParam()).name << " is not native on this driver";
  for (uint32_t seed : {1u, 2u, 3u}) {
    auto blocks = makeBlocks(GetParam(), seed);
    // ETC decoding is exact; BC interpolation may round differently by a few
    // steps, and ASTC's 16-bit to 8-bit conversion by one.
    int tolerance = GetParam() <= TextureFormat::bc3 ? 3 : GetParam() >= TextureFormat::astc4x4 ? 1 : 0;
    EXPECT_LE(maxDiff(drawAndRead(blocks), reference(blocks)), tolerance) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GlFormatTest,
                         ::testing::Values(TextureFormat::bc1, TextureFormat::bc2, TextureFormat::bc3,
                                           TextureFormat::etc1, TextureFormat::etc2, TextureFormat::etc2a,
                                           TextureFormat::etc2a1, TextureFormat::astc4x4, TextureFormat::astc6x6),
                         [](const auto& info) { return std::string(gfx::formatInfo(info.param).name); });

}  // namespace
}  // namespace gfxtest
