// The bloom pass on the no-op renderer, read from its submit log: the four
// views with their targets, uniforms and states, the target sizes, the
// composite's strength, a resize, and a renderer without the bloom programs.
#include "app/world/bloom_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/world/embedded_shaders.h"
#include "gfx/gfx.h"
#include "gfx/noop/noop.h"

using namespace vantrel_app;

namespace {

constexpr uint8_t kNoopKind = 4;   // the no-op back end's GLSL programs
constexpr uint8_t kNoShaders = 2;  // a renderer kind this build has no programs for

// A no-op renderer that records its submits, a scene colour target of the
// asked size and a bloom pass over it.
struct BloomRig {
  BloomRig() {
    gfx::shutdown();
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.width = 1920;
    desc.height = 1080;
    desc.noop.recordSubmits = true;
    ok = gfx::init(desc);
    copy = createPostProgram(kNoopKind, PostProgram::blit);
    bloom.copyProgram = copy;
  }
  ~BloomRig() {
    bloom.release();
    if (gfx::isValid(scene)) gfx::destroy(scene);
    if (gfx::isValid(copy)) gfx::destroy(copy);
    gfx::shutdown();
  }
  void setScene(uint16_t width, uint16_t height) {
    if (gfx::isValid(scene)) gfx::destroy(scene);
    gfx::TextureHandle colour =
        gfx::createTexture2D(width, height, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureRt);
    scene = gfx::createFrameBuffer(1, &colour, true);
    bloom.sceneColor = scene;
    bloom.sourceWidth = width;
    bloom.sourceHeight = height;
  }
  void frame(float intensity, uint8_t kind = kNoopKind) {
    bloom.render(7, 1920, 1080, intensity, kind);
    gfx::frame();
  }
  static std::vector<const gfx::noop::SubmitRecord*> drawsIn(uint16_t view) {
    std::vector<const gfx::noop::SubmitRecord*> out;
    for (const auto& record : gfx::noop::submitLog())
      if (record.view == view) out.push_back(&record);
    return out;
  }
  static std::vector<float> uniform(const gfx::noop::SubmitRecord& record, const char* name) {
    for (const auto& u : record.uniforms)
      if (u.name == name) return u.value;
    return {};
  }
  bool ok = false;
  gfx::ProgramHandle copy;
  gfx::FrameBufferHandle scene;
  BloomPass bloom;
};

}  // namespace

TEST(BloomPass, FourViewsFromTheSceneColourToTheBackBuffer) {
  BloomRig rig;
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(gfx::isValid(rig.copy));
  rig.setScene(1920, 1080);
  rig.frame(1.0f);
  EXPECT_EQ(rig.bloom.targetWidth, 480u);
  EXPECT_EQ(rig.bloom.targetHeight, 270u);
  const gfx::TextureHandle a = gfx::getTexture(rig.bloom.targets[0]);
  const gfx::TextureHandle b = gfx::getTexture(rig.bloom.targets[1]);
  struct Step {
    uint16_t view;
    gfx::ProgramHandle program;
    gfx::TextureHandle source;
    std::vector<float> bloom;  // "u_bloom"; empty for the composite
  };
  const Step steps[] = {
      {7, rig.bloom.brightProgram, gfx::getTexture(rig.scene), {0.88f, 0.12f, 1.0f / 1920, 1.0f / 1080}},
      {8, rig.bloom.blurProgram, a, {0.0f, 0.0f, 2.0f / 480, 0.0f}},
      {9, rig.bloom.blurProgram, b, {0.0f, 0.0f, 0.0f, 2.0f / 270}},
      {10, rig.copy, a, {}},
  };
  for (const Step& step : steps) {
    const auto draws = rig.drawsIn(step.view);
    ASSERT_EQ(draws.size(), 1u) << step.view;
    EXPECT_EQ(draws[0]->program.idx, step.program.idx) << step.view;
    EXPECT_EQ(draws[0]->textures[0].idx, step.source.idx) << step.view;
    if (!step.bloom.empty()) {
      const std::vector<float> value = rig.uniform(*draws[0], "u_bloom");
      ASSERT_EQ(value.size(), 4u) << step.view;
      for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(value[i], step.bloom[i]) << step.view << " " << i;
      EXPECT_EQ(draws[0]->state & gfx::kStateBlendMask, 0u) << step.view;
      EXPECT_NE(draws[0]->state & gfx::kStateWriteA, 0u) << step.view;
    }
  }
  // The composite adds RGB onto the back buffer and leaves alpha alone.
  const uint64_t composite = rig.drawsIn(10)[0]->state;
  EXPECT_EQ(composite & gfx::kStateBlendMask, gfx::kStateBlendAdd);
  EXPECT_NE(composite & gfx::kStateWriteRgb, 0u);
  EXPECT_EQ(composite & gfx::kStateWriteA, 0u);
}

TEST(BloomPass, TargetSizesFollowTheSourceAndAResizeKeepsThePrograms) {
  BloomRig rig;
  ASSERT_TRUE(rig.ok);
  struct Case {
    uint16_t width, height;
    uint32_t targetWidth, targetHeight;
  };
  const Case cases[] = {{1920, 1080, 480, 270}, {60, 40, 16, 16}, {68, 67, 17, 16}, {800, 600, 200, 150}};
  rig.setScene(1920, 1080);
  rig.frame(1.0f);
  const gfx::ProgramHandle bright = rig.bloom.brightProgram;
  const gfx::ProgramHandle blur = rig.bloom.blurProgram;
  for (const Case& c : cases) {
    rig.setScene(c.width, c.height);
    rig.frame(1.0f);
    EXPECT_EQ(rig.bloom.targetWidth, c.targetWidth) << c.width << "x" << c.height;
    EXPECT_EQ(rig.bloom.targetHeight, c.targetHeight) << c.width << "x" << c.height;
    EXPECT_EQ(rig.drawsIn(8).size(), 1u);
    EXPECT_EQ(rig.bloom.brightProgram.idx, bright.idx);
    EXPECT_EQ(rig.bloom.blurProgram.idx, blur.idx);
  }
  // The same size again keeps the targets.
  const uint16_t target = rig.bloom.targets[0].idx;
  rig.frame(1.0f);
  EXPECT_EQ(rig.bloom.targets[0].idx, target);
}

TEST(BloomPass, CompositeStrength) {
  struct Case {
    float intensity;
    uint32_t grey;
  };
  const Case cases[] = {{1.0f, 138}, {0.5f, 69}, {1.0f / 0.54f, 255}, {3.0f, 255}, {0.25f, 34}};
  for (const Case& c : cases) EXPECT_EQ(BloomPass::compositeGrey(c.intensity), c.grey) << c.intensity;
}

TEST(BloomPass, NothingIsDrawnWithoutSceneColourOrIntensity) {
  BloomRig rig;
  ASSERT_TRUE(rig.ok);
  rig.frame(1.0f);  // no scene colour yet
  EXPECT_TRUE(gfx::noop::submitLog().empty());
  EXPECT_FALSE(gfx::isValid(rig.bloom.brightProgram));
  rig.setScene(320, 240);
  for (float intensity : {0.0f, -1.0f}) {
    rig.frame(intensity);
    EXPECT_TRUE(gfx::noop::submitLog().empty()) << intensity;
  }
  EXPECT_FALSE(rig.bloom.disabled);
}

TEST(BloomPass, ARendererWithoutTheProgramsTurnsBloomOffForGood) {
  BloomRig rig;
  ASSERT_TRUE(rig.ok);
  rig.setScene(320, 240);
  rig.frame(1.0f, kNoShaders);
  EXPECT_TRUE(rig.bloom.disabled);
  EXPECT_TRUE(gfx::noop::submitLog().empty());
  EXPECT_FALSE(gfx::isValid(rig.bloom.brightProgram));
  EXPECT_FALSE(gfx::isValid(rig.bloom.bloomUniform));
  // A later frame on a renderer that has them still draws nothing.
  rig.frame(1.0f, kNoopKind);
  EXPECT_TRUE(gfx::noop::submitLog().empty());
  EXPECT_FALSE(rig.bloom.ensure(kNoopKind));
}
