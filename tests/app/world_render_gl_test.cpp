// The world scene's render passes on the OpenGL renderer under the test X
// server, read back as pixels: the brightness setting darkens and brightens
// the world, the bot-sleep dim covers the frame, and a render scale of 0.5
// draws the same picture through the scene target and the blit.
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
    const uint32_t grey = 0xFF808080;
    const Vertex quad[6] = {{-1, -1, 0.5f, grey}, {1, -1, 0.5f, grey}, {-1, 1, 0.5f, grey},
                            {1, -1, 0.5f, grey},  {1, 1, 0.5f, grey},  {-1, 1, 0.5f, grey}};
    gfx::TransientVertexBuffer tvb;
    gfx::allocTransientVertexBuffer(&tvb, 6, scene.colorLayout);
    std::memcpy(tvb.data, quad, sizeof quad);
    gfx::setTransform(model);
    gfx::setVertexBuffer(0, &tvb);
    gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
    gfx::submit(kViewWorld, scene.program);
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
