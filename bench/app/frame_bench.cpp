// The cost of a world-scene frame in phase 0 on the no-op renderer: through
// the main loop's frame driver, and the scene's own part (update, render and
// the debug overlay), beside the bare renderer frame they wrap. The counter
// "share_of_16.7ms" is the frame cost as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "app/desktop/frame_driver.h"
#include "app/desktop/graphics.h"
#include "app/desktop/shell_state.h"
#include "app/scene.h"
#include "bench/support/ratios.h"
#include "core/props.h"
#include "gfx/gfx.h"

namespace {

using namespace vantrel::desktop;

void shareOfFrame(benchmark::State& state) {
  state.counters["share_of_16.7ms"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DesktopFrame(benchmark::State& state) {
  ShellState& shell = shellState();
  shell.hud = state.range(0) != 0;
  shell.vsyncProperty = 0;
  shell.vsyncOn = false;
  if (!initGraphics(shell, true)) {
    state.SkipWithError("no-op renderer did not start");
    return;
  }
  for (auto _ : state) DesktopFrame(shell);
  shareOfFrame(state);
  shutdownGraphics(shell);
  if (shell.scene) shell.scene->shutdown();
  shell.scene.reset();
}
BENCHMARK(BM_DesktopFrame)->Arg(0)->Arg(1)->ArgName("hud");

// The world scene's phase-0 frame alone: update, render, overlay and submit.
void BM_WorldScenePhase0Frame(benchmark::State& state) {
  vantrel::systemPropertySet("debug.vantrel.overlay", "1");
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  if (!gfx::init(desc)) {
    state.SkipWithError("no-op renderer did not start");
    return;
  }
  gfx::setDebug(gfx::kDebugText);
  std::unique_ptr<Scene> scene = SceneRegistry::create("world");
  SceneContext context;
  context.width = 1280;
  context.height = 800;
  context.rendererKind = 4;
  if (!scene || !scene->init(context)) {
    state.SkipWithError("world scene did not start");
    gfx::shutdown();
    return;
  }
  for (auto _ : state) {
    scene->update(1.0f / 60.0f);
    scene->render(0, 1280, 800);
    gfx::dbgTextClear();
    scene->drawOverlay(1, 1);
    gfx::frame();
  }
  shareOfFrame(state);
  scene->surfaceLost();
  scene->shutdown();
  scene.reset();
  gfx::shutdown();
}
BENCHMARK(BM_WorldScenePhase0Frame);

// The renderer's frame alone, as the raw call the frames above wrap.
void BM_RendererFrameOnly(benchmark::State& state) {
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  if (!gfx::init(desc)) {
    state.SkipWithError("no-op renderer did not start");
    return;
  }
  for (auto _ : state) {
    gfx::touch(0);
    gfx::frame();
  }
  shareOfFrame(state);
  gfx::shutdown();
}
BENCHMARK(BM_RendererFrameOnly);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(
      argc, argv, "frame",
      {{"BM_DesktopFrame/hud:0", "BM_RendererFrameOnly"}, {"BM_DesktopFrame/hud:1", "BM_RendererFrameOnly"}});
}
