// The world scene's render passes on the OpenGL renderer under the test X
// server, read back as pixels: the brightness setting darkens and brightens
// the world, the bot-sleep dim covers the frame, a render scale of 0.5
// draws the same picture through the scene target and the blit, and bloom
// brightens only around the bright parts of the picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/world/embedded_shaders.h"
#include "app/world/world_render_rules.h"
#include "app/world/world_scene.h"
#include "gfx/gfx.h"
#include "gfx/math.h"
#include "tests/app/render_scene_rig.h"
#include "tests/support/shared_gl_window.h"

using namespace vantrel_app;

namespace {

constexpr uint32_t kGlFrameSize = 128;

// Keeps the pixels of the last requested screenshot, top row first, RGBA.
struct WorldGlShots : gfx::CallbackI {
  void fatal(const char*, uint16_t, gfx::Fatal, const char*) override {}
  void traceVargs(const char*, uint16_t, const char*, va_list) override {}
  void screenShot(const char*, uint32_t w, uint32_t h, uint32_t pitch, gfx::TextureFormat format,
                  const void* data, uint32_t, bool yFlip) override {
    pixels.assign(size_t(w) * h * 4, 0);
    const auto* src = static_cast<const uint8_t*>(data);
    const bool bgra = format == gfx::TextureFormat::bgra8;
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* row = src + size_t(yFlip ? h - 1 - y : y) * pitch;
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* out = &pixels[(size_t(y) * w + x) * 4];
        out[0] = row[x * 4 + (bgra ? 2 : 0)];
        out[1] = row[x * 4 + 1];
        out[2] = row[x * 4 + (bgra ? 0 : 2)];
        out[3] = row[x * 4 + 3];
      }
    }
  }
  std::vector<uint8_t> pixels;
};

struct WorldGlRig {
  WorldGlRig() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    window = vantrel::test::SharedGlWindow::get("world render test", int(kGlFrameSize), int(kGlFrameSize));
    if (window == nullptr) return;
    gfx::shutdown();
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::openGl;
    desc.window = window;
    desc.width = kGlFrameSize;
    desc.height = kGlFrameSize;
    desc.callback = &shots;
    ok = gfx::init(desc);
    prepareRenderScene(scene, kGlFrameSize, kGlFrameSize);
    // The camera of the frame: from (0, 20, 100) towards the origin.
    const float eye[3] = {0.0f, 20.0f, 100.0f};
    const float at[3] = {0.0f, 0.0f, 0.0f};
    gfx::math::mtxLookAt(scene.viewMatrix.data(), eye, at);
    gfx::math::mtxProj(scene.projMatrix.data(), 50.0f, 1.0f, 1.0f, 1000.0f, gfx::getCaps()->homogeneousDepth);
    const EmbeddedProgram color = vertexColorProgramFor(4);
    const gfx::ShaderHandle vs = gfx::createShader(gfx::ShaderStage::vertex, color.vertex);
    const gfx::ShaderHandle fs = gfx::createShader(gfx::ShaderStage::fragment, color.fragment);
    if (gfx::isValid(vs) && gfx::isValid(fs)) scene.program = gfx::createProgram(vs, fs, true);
  }
  ~WorldGlRig() {
    scene.postChain.release();
    if (gfx::isValid(scene.program)) gfx::destroy(scene.program);
    scene.program = gfx::ProgramHandle{};
    gfx::shutdown();
  }
  // One frame: the scene's passes, with a grey picture standing for the
  // terrain drawn in the world view over the whole screen.
  const std::vector<uint8_t>& frame() {
    scene.render(0, kGlFrameSize, kGlFrameSize);
    float viewProj[16];
    float model[16];
    gfx::math::mtxMul(viewProj, scene.lastCamera.view, scene.lastCamera.projection);
    gfx::math::mtxInverse(model, viewProj);
    struct Vertex {
      float x, y, z;
      uint32_t abgr;
    };
    auto square = [&](float half, uint32_t abgr) {
      const Vertex quad[6] = {{-half, -half, 0.5f, abgr}, {half, -half, 0.5f, abgr},
                              {-half, half, 0.5f, abgr},  {half, -half, 0.5f, abgr},
                              {half, half, 0.5f, abgr},   {-half, half, 0.5f, abgr}};
      gfx::TransientVertexBuffer tvb;
      gfx::allocTransientVertexBuffer(&tvb, 6, scene.colorLayout);
      std::memcpy(tvb.data, quad, sizeof quad);
      gfx::setTransform(model);
      gfx::setVertexBuffer(0, &tvb);
      gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
      gfx::submit(kViewWorld, scene.program);
    };
    square(1.0f, 0xFF808080);
    if (whiteSpot) square(0.125f, 0xFFFFFFFF);  // the central 16 x 16 pixels
    gfx::requestScreenShot({}, "world");
    shots.pixels.clear();
    gfx::frame();
    return shots.pixels;
  }
  int centreRed() {
    const std::vector<uint8_t>& pixels = shots.pixels;
    const size_t at = (size_t(kGlFrameSize / 2) * kGlFrameSize + kGlFrameSize / 2) * 4;
    return pixels.size() > at ? pixels[at] : -1;
  }
  SDL_Window* window = nullptr;
  bool whiteSpot = false;  // a white square in the middle of the grey picture
  WorldGlShots shots;
  bool ok = false;
  WorldScene scene;
};

}  // namespace

TEST(WorldRenderGl, BrightnessDarkensAndBrightensTheWorld) {
  WorldGlRig rig;
  if (rig.window == nullptr) GTEST_SKIP() << "no display";
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(gfx::isValid(rig.scene.program));
  int red[5] = {};
  for (int brightness : {0, 2, 4}) {
    rig.scene.settings.brightness = brightness;
    rig.frame();
    ASSERT_EQ(rig.shots.pixels.size(), size_t(kGlFrameSize) * kGlFrameSize * 4);
    red[brightness] = rig.centreRed();
  }
  EXPECT_NEAR(red[2], 128, 2);  // the neutral setting leaves the world as drawn
  EXPECT_LT(red[0], red[2] - 10);
  EXPECT_GT(red[4], red[2] + 10);
}

TEST(WorldRenderGl, TheBotSleepDimCoversTheFrame) {
  WorldGlRig rig;
  if (rig.window == nullptr) GTEST_SKIP() << "no display";
  ASSERT_TRUE(rig.ok);
  rig.scene.botSleep = true;
  const std::vector<uint8_t>& pixels = rig.frame();
  ASSERT_FALSE(pixels.empty());
  // Alpha 224 over grey 128: 128 × 31 / 255 ≈ 16 in every corner and the centre.
  for (size_t at : {size_t(0), pixels.size() / 2, pixels.size() - 4}) EXPECT_NEAR(pixels[at], 16, 3) << at;
}

TEST(WorldRenderGl, HalfScaleDrawsTheSamePictureThroughTheBlit) {
  WorldGlRig rig;
  if (rig.window == nullptr) GTEST_SKIP() << "no display";
  ASSERT_TRUE(rig.ok);
  const std::vector<uint8_t> direct = rig.frame();
  rig.scene.settings.renderScale = 50;
  const std::vector<uint8_t> scaled = rig.frame();
  EXPECT_TRUE(gfx::isValid(rig.scene.postChain.sceneTarget));
  EXPECT_EQ(rig.scene.postChain.sceneWidth, kGlFrameSize / 2);
  ASSERT_EQ(direct.size(), scaled.size());
  int worst = 0;
  for (size_t i = 0; i < direct.size(); i += 4)
    worst = std::max(worst, std::abs(int(direct[i]) - int(scaled[i])));
  EXPECT_LE(worst, 2);
  EXPECT_NEAR(scaled[direct.size() / 2], 128, 2);
}

TEST(WorldRenderGl, BloomBrightensOnlyAroundBrightPixels) {
  WorldGlRig rig;
  if (rig.window == nullptr) GTEST_SKIP() << "no display";
  ASSERT_TRUE(rig.ok);
  rig.whiteSpot = true;
  const std::vector<uint8_t> plain = rig.frame();
  rig.scene.settings.bloomIntensity = 100;
  rig.frame();  // the first bloom frame makes the programs and targets
  const std::vector<uint8_t> bloomed = rig.frame();
  ASSERT_FALSE(rig.scene.postChain.bloom.disabled);
  ASSERT_EQ(plain.size(), size_t(kGlFrameSize) * kGlFrameSize * 4);
  ASSERT_EQ(bloomed.size(), plain.size());
  auto red = [](const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y) {
    return int(pixels[(size_t(y) * kGlFrameSize + x) * 4]);
  };
  const uint32_t mid = kGlFrameSize / 2;
  EXPECT_NEAR(red(plain, mid, mid), 255, 1);
  EXPECT_NEAR(red(plain, mid + 12, mid), 128, 2);
  // Just outside the white square the glow adds light; far from it the grey
  // (below the bright-pass threshold) stays as it was.
  EXPECT_GT(red(bloomed, mid + 12, mid), red(plain, mid + 12, mid) + 5);
  EXPECT_GT(red(bloomed, mid, mid + 12), red(plain, mid, mid + 12) + 5);
  for (auto [x, y] : {std::pair<uint32_t, uint32_t>{2, 2}, {kGlFrameSize - 3, 2}, {2, kGlFrameSize - 3}})
    EXPECT_NEAR(red(bloomed, x, y), red(plain, x, y), 1) << x << "," << y;
  // Bloom only adds: no pixel is darker than without it.
  int darkest = 0;
  for (size_t i = 0; i < plain.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) darkest = std::min(darkest, int(bloomed[i + c]) - int(plain[i + c]));
  EXPECT_GE(darkest, -1);
}
