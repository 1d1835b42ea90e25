// The world scene's render passes on the no-op renderer: the view order of
// each case, the brightness and bot-sleep quads, bloom's views and log line,
// the debug overlay's lines and the zone wall mesh.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/world/world_render_rules.h"
#include "app/world/world_scene.h"
#include "gfx/gfx.h"
#include "gfx/noop/noop.h"
#include "tests/app/log_capture.h"
#include "tests/app/render_scene_rig.h"

using namespace vantrel_app;

namespace {

constexpr uint32_t kRenderWidth = 320;
constexpr uint32_t kRenderHeight = 240;

// A no-op renderer that records its submits, and a scene in the world on it.
struct RenderNoopRig {
  RenderNoopRig() {
    gfx::shutdown();
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.width = kRenderWidth;
    desc.height = kRenderHeight;
    desc.noop.recordSubmits = true;
    ok = gfx::init(desc);
    prepareRenderScene(scene, kRenderWidth, kRenderHeight);
    scene.program = gfx::createProgram("vertex_color");
  }
  ~RenderNoopRig() {
    scene.postChain.release();
    if (gfx::isValid(scene.program)) gfx::destroy(scene.program);
    scene.program = gfx::ProgramHandle{};
    gfx::shutdown();
  }
  void frame() {
    scene.render(0, kRenderWidth, kRenderHeight);
    gfx::frame();
  }
  std::vector<uint16_t> order(size_t count) const {
    const auto& all = gfx::noop::lastViewOrder();
    return std::vector<uint16_t>(all.begin(), all.begin() + long(count));
  }
  std::vector<const gfx::noop::SubmitRecord*> drawsIn(uint16_t view) const {
    std::vector<const gfx::noop::SubmitRecord*> out;
    for (const auto& record : gfx::noop::submitLog())
      if (record.view == view) out.push_back(&record);
    return out;
  }
  bool ok = false;
  WorldScene scene;
};

}  // namespace

TEST(WorldRenderNoop, ViewOrdersOfDirectAndScaledDrawing) {
  RenderNoopRig rig;
  ASSERT_TRUE(rig.ok);
  rig.scene.fxReady = true;
  rig.scene.fxDirector.effects.setReady(true);
  rig.frame();
  EXPECT_EQ(rig.order(4), sceneViewOrder(false, false));
  EXPECT_TRUE(rig.drawsIn(kViewBlit).empty());

  // Half scale: the world goes into a 160 x 120 target and the blit draws it.
  rig.scene.settings.renderScale = 50;
  rig.frame();
  EXPECT_EQ(rig.order(11), sceneViewOrder(true, false));
  EXPECT_EQ(rig.scene.postChain.sceneWidth, 160);
  EXPECT_EQ(rig.scene.postChain.sceneHeight, 120);
  const auto blits = rig.drawsIn(kViewBlit);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0]->textures[0].idx, rig.scene.postChain.sceneColor.idx);

  // Back to full scale: the direct order again.
  rig.scene.settings.renderScale = 100;
  rig.frame();
  EXPECT_EQ(rig.order(4), sceneViewOrder(false, false));
  EXPECT_FALSE(gfx::isValid(rig.scene.postChain.sceneTarget));
  EXPECT_TRUE(rig.scene.lastCamera.valid);
}

TEST(WorldRenderNoop, BrightnessAndTheBotSleepDim) {
  RenderNoopRig rig;
  ASSERT_TRUE(rig.ok);
  struct Case {
    int brightness;
    size_t draws;
    uint64_t blend;
  };
  const Case cases[] = {{0, 1, gfx::kStateBlendAlpha},
                        {2, 0, 0},
                        {4, 1, gfx::stateBlendFunc(gfx::kBlendDstColor, gfx::kBlendOne)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.brightness);
    rig.scene.settings.brightness = c.brightness;
    rig.frame();
    const auto draws = rig.drawsIn(kViewOverlays);
    ASSERT_EQ(draws.size(), c.draws);
    if (c.draws != 0) {
      EXPECT_EQ(draws[0]->state & gfx::kStateBlendMask, c.blend);
    }
  }
  EXPECT_TRUE(rig.drawsIn(kViewBotSleepDim).empty());
  rig.scene.botSleep = true;
  rig.frame();
  ASSERT_EQ(rig.drawsIn(kViewBotSleepDim).size(), 1u);
  EXPECT_EQ(rig.drawsIn(kViewBotSleepDim)[0]->numVertices, 6u);
  // Outside the world (phase 1) no world view draws and the dim still covers.
  rig.scene.phase = WorldPhase::Login;
  rig.scene.settings.brightness = 0;
  rig.frame();
  EXPECT_TRUE(rig.drawsIn(kViewOverlays).empty());
  EXPECT_EQ(rig.drawsIn(kViewBotSleepDim).size(), 1u);
}

TEST(WorldRenderNoop, BloomForcesTheTargetAndLogsItsStateOnce) {
  RenderNoopRig rig;
  ASSERT_TRUE(rig.ok);
  LogCapture log;
  rig.scene.settings.bloomIntensity = 100;
  rig.frame();
  rig.frame();
  EXPECT_TRUE(gfx::isValid(rig.scene.postChain.sceneTarget));
  EXPECT_EQ(rig.scene.postChain.sceneWidth, kRenderWidth);
  for (uint16_t view : {kViewBloomBright, kViewBloomBlurH, kViewBloomBlurV, kViewBloomComposite})
    EXPECT_EQ(rig.drawsIn(view).size(), 1u) << view;
  EXPECT_EQ(rig.drawsIn(kViewBloomComposite)[0]->state & gfx::kStateBlendMask, gfx::kStateBlendAdd);
  EXPECT_EQ(log.lines("VantrelWorld"), std::vector<std::string>{"bloom chain: ready"});
  // Toaster mode turns bloom off; at full scale the target goes.
  rig.scene.lowEndMode = true;
  rig.frame();
  EXPECT_FALSE(gfx::isValid(rig.scene.postChain.sceneTarget));
}

TEST(WorldRenderNoop, OverlayLinesAndTheZoneWall) {
  RenderNoopRig rig;
  ASSERT_TRUE(rig.ok);
  rig.scene.overlayOn = true;
  rig.scene.localPlayer.x = 12.5;
  rig.scene.combat.targetId = 77;
  gfx::setDebug(gfx::kDebugText);
  gfx::dbgTextClear();
  rig.scene.drawOverlay(0, 0);
  gfx::frame();
  EXPECT_EQ(gfx::noop::debugTextRow(0).rfind("scene: world phase 4", 0), 0u);
  EXPECT_EQ(gfx::noop::debugTextRow(2).rfind("pos (12.5, 0.0, 0.0) yaw 0 deg", 0), 0u);
  EXPECT_EQ(gfx::noop::debugTextRow(4).rfind("target 77 auto 0", 0), 0u);

  rig.scene.fxReady = true;
  rig.scene.drawZoneWall(3.0, 0.0f, 0.0f, 300.0f, true);
  EXPECT_EQ(rig.scene.fxDirector.effects.lastMeshVertices(), 1449u);
  EXPECT_EQ(rig.scene.fxDirector.effects.lastMeshTriangles(), 2560u);
}
