// Textures with fewer levels than the full chain, drawn for real (Mesa llvmpipe
// under Xvfb) and on the no-op back end; one-layer 2D arrays sampled as arrays;
// read-backs of a texture destroyed before they run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/gfx.h"
#include "gfx/noop/noop.h"
#include "gl_fixture.h"

namespace gfxtest {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// RGBA8 levels of one colour each, the largest `size` first.
std::vector<uint8_t> rgbaLevels(uint16_t size, const std::vector<uint32_t>& rgbs) {
  std::vector<uint8_t> out;
  for (uint32_t rgb : rgbs) {
    for (uint32_t i = 0; i < uint32_t(size) * size; ++i)
      out.insert(out.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
    size = std::max(1, size / 2);
  }
  return out;
}

// ETC2 RGB blocks in the differential mode with a zero delta and every pixel
// index 0: each channel decodes to its 5-bit base widened to 8 bits, plus 2.
std::vector<uint8_t> etc2Blocks(int count, uint8_t r5, uint8_t g5, uint8_t b5) {
  std::vector<uint8_t> out;
  for (int i = 0; i < count; ++i)
    out.insert(out.end(), {uint8_t(r5 << 3), uint8_t(g5 << 3), uint8_t(b5 << 3), 0x02, 0, 0, 0, 0});
  return out;
}

const gfx::Memory* memoryOf(const std::vector<uint8_t>& bytes) {
  return gfx::copy(bytes.data(), uint32_t(bytes.size()));
}

bool traced(const std::vector<std::string>& traces, const std::string& part) {
  for (const std::string& t : traces)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

class MipChainGlTest : public GlTest {
 protected:
  // A textured quad covering `pixels` × `pixels` at column x of the bottom row.
  void drawAt(gfx::TextureHandle texture, int x, int pixels, gfx::ProgramHandle program = {}) {
    const float step = 2.0f / kSize;
    quad(-1 + x * step, -1, -1 + (x + pixels) * step, -1 + pixels * step, 0, kWhite);
    gfx::setTexture(0, sampler, texture);
    gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
    gfx::submit(0, gfx::isValid(program) ? program : textured);
  }
  // The colour in the middle of the square drawn by drawAt, after grab().
  uint32_t colourAt(int x, int pixels) const { return rgb(x + pixels / 2, kSize - 1 - pixels / 2); }

  void SetUp() override {
    GlTest::SetUp();
    prepare();
  }
  // The program, sampler and clear, again after a restart of the layer.
  void prepare() {
    textured = gfx::createProgram("textured");
    sampler = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
    gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  }
  gfx::ProgramHandle textured;
  gfx::UniformHandle sampler;
};

TEST_F(MipChainGlTest, ThreeOfFiveRgba8LevelsSampleCompleteWithNearestMips) {
  // 16×16 with levels 16, 8 and 4 only: red, green, blue.
  const gfx::TextureHandle tex =
      gfx::createTexture2DLevels(16, 16, 3, 1, gfx::TextureFormat::rgba8, gfx::kSamplerPoint,
                                 memoryOf(rgbaLevels(16, {0xFF0000, 0x00FF00, 0x0000FF})));
  ASSERT_TRUE(gfx::isValid(tex));
  drawAt(tex, 0, 16);
  drawAt(tex, 20, 8);
  drawAt(tex, 32, 4);
  drawAt(tex, 40, 2);  // level 3 would be next: sampling stays at the last given level
  grab();
  EXPECT_EQ(colourAt(0, 16), 0xFF0000u);
  EXPECT_EQ(colourAt(20, 8), 0x00FF00u);
  EXPECT_EQ(colourAt(32, 4), 0x0000FFu);
  EXPECT_EQ(colourAt(40, 2), 0x0000FFu);
  // The same memory for the full chain is short.
  EXPECT_FALSE(gfx::isValid(gfx::createTexture2D(16, 16, true, 1, gfx::TextureFormat::rgba8, 0,
                                                 memoryOf(rgbaLevels(16, {1, 2, 3})))));
}

class MipChainEtc2Test : public MipChainGlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MipChainEtc2Test, TwoEtc2LevelsShowTheSecondLevelsColour) {
  const bool emulated = GetParam();
  if (emulated) {
    ASSERT_TRUE(start(1u << unsigned(gfx::TextureFormat::etc2)));
    prepare();
  } else if (!(gfx::getCaps()->formats[size_t(gfx::TextureFormat::etc2)] & gfx::kCapsFormat2D)) {
    GTEST_SKIP() << "the driver has no ETC2";
  }
  std::vector<uint8_t> levels = etc2Blocks(4, 31, 0, 0);        // 8×8: red
  const std::vector<uint8_t> second = etc2Blocks(1, 0, 31, 0);  // 4×4: green
  levels.insert(levels.end(), second.begin(), second.end());
  const gfx::TextureHandle tex =
      gfx::createTexture2DLevels(8, 8, 2, 1, gfx::TextureFormat::etc2, gfx::kSamplerPoint, memoryOf(levels));
  ASSERT_TRUE(gfx::isValid(tex));
  drawAt(tex, 0, 8);
  drawAt(tex, 10, 4);
  drawAt(tex, 20, 1);
  grab();
  EXPECT_EQ(colourAt(0, 8), 0xFF0202u);
  EXPECT_EQ(colourAt(10, 4), 0x02FF02u);
  EXPECT_EQ(colourAt(20, 1), 0x02FF02u);
}

INSTANTIATE_TEST_SUITE_P(DriverAndDecoder, MipChainEtc2Test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Emulated" : "Driver"; });

TEST_F(MipChainGlTest, UpdatesAndReadBacksReachOnlyTheGivenLevels) {
  const gfx::TextureHandle tex = gfx::createTexture2DLevels(
      16, 16, 3, 1, gfx::TextureFormat::rgba8, gfx::kSamplerPoint | gfx::kTextureReadBack,
      memoryOf(rgbaLevels(16, {0xFF0000, 0x00FF00, 0x0000FF})));
  ASSERT_TRUE(gfx::isValid(tex));
  gfx::updateTexture2D(tex, 0, 2, 0, 0, 4, 4, memoryOf(rgbaLevels(4, {0xFFFF00})));
  cb.traces.clear();
  gfx::updateTexture2D(tex, 0, 3, 0, 0, 2, 2, memoryOf(rgbaLevels(2, {0xFF00FF})));
  EXPECT_TRUE(traced(cb.traces, "mip 3 does not fit")) << (cb.traces.empty() ? "" : cb.traces[0]);
  std::vector<uint8_t> last(4 * 4 * 4, 0xEE);
  EXPECT_NE(gfx::readTexture(tex, last.data(), 2), 0u);
  std::vector<uint8_t> missing(2 * 2 * 4, 0xEE);
  EXPECT_EQ(gfx::readTexture(tex, missing.data(), 3), 0u);
  drawAt(tex, 0, 4);
  grab();
  EXPECT_EQ(colourAt(0, 4), 0xFFFF00u);
  EXPECT_EQ(last, rgbaLevels(4, {0xFFFF00}));
  EXPECT_EQ(missing, std::vector<uint8_t>(16, 0xEE));
}

TEST_F(MipChainGlTest, AOneLayerArrayIsSampledAsAnArray) {
  const char* kArrayFs = R"(#version 430 core
uniform sampler2DArray s_layers;
uniform vec4 u_layer;
in vec2 v_texcoord0;
out vec4 o_color;
void main() { o_color = texture(s_layers, vec3(v_texcoord0, u_layer.x)); })";
  const char* kVs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_texcoord0;
uniform mat4 u_modelViewProj;
out vec2 v_texcoord0;
void main() { gl_Position = u_modelViewProj * vec4(a_position, 1.0); v_texcoord0 = a_texcoord0; })";
  const gfx::ProgramHandle arrays = program(kVs, kArrayFs);
  ASSERT_TRUE(gfx::isValid(arrays));
  const gfx::UniformHandle layers = gfx::createUniform("s_layers", gfx::UniformType::sampler);
  const gfx::UniformHandle layer = gfx::createUniform("u_layer", gfx::UniformType::vec4);

  const gfx::TextureHandle one = gfx::createTexture2D(
      2, 2, false, 1, gfx::TextureFormat::rgba8, gfx::kSamplerPoint, memoryOf(rgbaLevels(2, {0x00FF00})));
  std::vector<uint8_t> two = rgbaLevels(2, {0xFF0000});
  const std::vector<uint8_t> second = rgbaLevels(2, {0x0000FF});
  two.insert(two.end(), second.begin(), second.end());
  const gfx::TextureHandle pair =
      gfx::createTexture2D(2, 2, false, 2, gfx::TextureFormat::rgba8, gfx::kSamplerPoint, memoryOf(two));
  ASSERT_TRUE(gfx::isValid(one) && gfx::isValid(pair));

  const float layer0[4] = {0, 0, 0, 0}, layer1[4] = {1, 0, 0, 0};
  auto drawLayer = [&](gfx::TextureHandle tex, const float* which, int x) {
    const float step = 2.0f / kSize;
    quad(-1 + x * step, -1, -1 + (x + 8) * step, -1 + 8 * step, 0, kWhite);
    gfx::setTexture(0, layers, tex);
    gfx::setUniform(layer, which);
    gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
    gfx::submit(0, arrays);
  };
  drawLayer(one, layer0, 0);
  drawAt(one, 10, 8);  // the same texture through a plain 2D sampler
  drawLayer(pair, layer1, 20);
  drawLayer(one, layer0, 30);
  grab();
  EXPECT_EQ(colourAt(0, 8), 0x00FF00u);
  EXPECT_EQ(colourAt(10, 8), 0x00FF00u);
  EXPECT_EQ(colourAt(20, 8), 0x0000FFu);
  EXPECT_EQ(colourAt(30, 8), 0x00FF00u);
  EXPECT_TRUE(cb.fatals.empty());
  gfx::destroy(one);
  gfx::frame();  // destroys the texture and its array view
}

TEST_F(MipChainGlTest, AReadBackOfADestroyedTextureWritesNothing) {
  const gfx::TextureHandle tex = gfx::createTexture2D(
      4, 4, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureReadBack, memoryOf(rgbaLevels(4, {0x123456})));
  auto dst = std::make_unique<uint8_t[]>(64);
  ASSERT_NE(gfx::readTexture(tex, dst.get()), 0u);
  gfx::destroy(tex);
  dst.reset();  // the owner frees the buffer with its texture
  gfx::frame();
}

// ---- the same rules on the no-op back end -------------------------------------------------

class MipChainNoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.noop.recordSubmits = true;  // the level counts are read from the submit log
    desc.callback = &cb;
    ASSERT_TRUE(gfx::init(desc));
  }
  void TearDown() override { gfx::shutdown(); }
  GlCallback cb;
};

TEST_F(MipChainNoopTest, LevelCountsOutsideTheChainAndShortMemoryAreRefusedWithATrace) {
  const std::vector<uint8_t> three = rgbaLevels(16, {1, 2, 3});  // 1344 bytes
  const struct {
    uint8_t mips;
    size_t bytes;
    const char* trace;
  } cases[] = {
      {3, three.size() - 1, "with 3 mip levels needs 1344 bytes, got 1343"},
      {0, three.size(), "0 mip levels outside 1..5"},
      {6, 4096, "6 mip levels outside 1..5"},
  };
  for (const auto& c : cases) {
    cb.traces.clear();
    std::vector<uint8_t> bytes = three;
    bytes.resize(c.bytes);
    EXPECT_FALSE(gfx::isValid(
        gfx::createTexture2DLevels(16, 16, c.mips, 1, gfx::TextureFormat::rgba8, 0, memoryOf(bytes))));
    EXPECT_TRUE(traced(cb.traces, c.trace)) << c.trace;
  }
  EXPECT_EQ(gfx::mipChainLength(16, 16), 5);
  EXPECT_EQ(gfx::mipChainLength(16, 1), 5);
  EXPECT_EQ(gfx::mipChainLength(1, 1), 1);
  EXPECT_EQ(gfx::mipChainLength(65535, 3), 16);
  EXPECT_EQ(gfx::getStats()->textureMemoryUsed, 0);
}

TEST_F(MipChainNoopTest, TheSubmitLogAndStatsCarryTheLevelCount) {
  const gfx::TextureHandle partial = gfx::createTexture2DLevels(16, 16, 3, 1, gfx::TextureFormat::rgba8, 0,
                                                                memoryOf(rgbaLevels(16, {1, 2, 3})));
  const gfx::TextureHandle full = gfx::createTexture2D(4, 4, true, 2, gfx::TextureFormat::rgba8);
  ASSERT_TRUE(gfx::isValid(partial) && gfx::isValid(full));
  EXPECT_EQ(gfx::getStats()->textureMemoryUsed, 1344 + 2 * (64 + 16 + 4));
  gfx::VertexLayout layout;
  layout.begin().add(gfx::Attrib::position, 3, gfx::AttribType::float32).end();
  gfx::TransientVertexBuffer tvb;
  gfx::allocTransientVertexBuffer(&tvb, 3, layout);
  gfx::setVertexBuffer(0, &tvb);
  const gfx::UniformHandle s0 = gfx::createUniform("s_a", gfx::UniformType::sampler);
  const gfx::UniformHandle s1 = gfx::createUniform("s_b", gfx::UniformType::sampler);
  gfx::setTexture(0, s0, partial);
  gfx::setTexture(1, s1, full);
  gfx::submit(0, gfx::createProgram("vertex_color"));
  gfx::frame();
  ASSERT_EQ(gfx::noop::submitLog().size(), 1u);
  const gfx::noop::SubmitRecord& r = gfx::noop::submitLog()[0];
  EXPECT_EQ(r.textureMips[0], 3);
  EXPECT_EQ(r.textureMips[1], 3);
  EXPECT_EQ(r.textureMips[2], 0);
  gfx::destroy(partial);
  EXPECT_EQ(gfx::getStats()->textureMemoryUsed, 2 * (64 + 16 + 4));
}

TEST_F(MipChainNoopTest, DestroyingATextureCancelsItsPendingReadBackOnly) {
  const gfx::TextureHandle gone = gfx::createTexture2D(
      4, 4, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureReadBack, memoryOf(rgbaLevels(4, {0x010203})));
  const gfx::TextureHandle kept = gfx::createTexture2D(
      2, 2, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureReadBack, memoryOf(rgbaLevels(2, {0x0A0B0C})));
  auto freed = std::make_unique<uint8_t[]>(64);
  std::vector<uint8_t> out(16, 0xEE);
  ASSERT_NE(gfx::readTexture(gone, freed.get()), 0u);
  ASSERT_NE(gfx::readTexture(kept, out.data()), 0u);
  gfx::destroy(gone);
  freed.reset();  // under AddressSanitizer a write into it would stop the test
  gfx::frame();
  EXPECT_EQ(out, rgbaLevels(2, {0x0A0B0C}));
}

}  // namespace
}  // namespace gfxtest
