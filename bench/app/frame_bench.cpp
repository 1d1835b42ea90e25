// The cost of a world-scene frame in phase 0 on the no-op renderer: through
// the main loop's frame driver, and the scene's own part (update, render and
// the debug overlay) with the boot screen step on the UI, beside the same
// frame without a UI (the boot step then only checks the asset boot) and the
// bare renderer frame they wrap; and the graphics set-up run again after a
// surface loss. The counter "share_of_16.7ms" is the cost as a share of a
// 60 Hz frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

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

// A data folder with (or without) the UI's folder, removed at the end.
struct DataFolder {
  explicit DataFolder(bool withUi) {
    path = std::filesystem::temp_directory_path() / ("vantrel-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(withUi ? path / "ui" : path);
  }
  ~DataFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

SceneContext benchContext(const DataFolder& data) {
  SceneContext context;
  context.width = 1280;
  context.height = 800;
  context.rendererKind = 4;
  context.dataDir = data.path.string();
  return context;
}

void BM_DesktopFrame(benchmark::State& state) {
  const DataFolder data(true);
  ShellState& shell = shellState();
  shell.dataDirText = data.path.string();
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

// The world scene's phase-0 frame alone: update, render, overlay and submit;
// with the UI the boot screen step runs on it, without one (range 0) the step
// only looks at the asset boot, as the frame before the start-up was.
void BM_WorldScenePhase0Frame(benchmark::State& state) {
  const bool withUi = state.range(0) != 0;
  vantrel::systemPropertySet("debug.vantrel.overlay", "1");
  // A development login runs on without a UI.
  vantrel::systemPropertySet("debug.vantrel.server", withUi ? "" : "127.0.0.1:18084");
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  if (!gfx::init(desc)) {
    state.SkipWithError("no-op renderer did not start");
    return;
  }
  gfx::setDebug(gfx::kDebugText);
  const DataFolder data(withUi);
  std::unique_ptr<Scene> scene = SceneRegistry::create("world");
  if (!scene || scene->init(benchContext(data)) != withUi) {
    state.SkipWithError("world scene did not start as asked");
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
BENCHMARK(BM_WorldScenePhase0Frame)->Arg(1)->Arg(0)->ArgName("ui");

// The graphics and UI set-up run again after a surface loss (a UI-scale
// change on the desktop): the loss and the re-creation together.
void BM_InitGpuAfterSurfaceLost(benchmark::State& state) {
  vantrel::systemPropertySet("debug.vantrel.server", "");
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  if (!gfx::init(desc)) {
    state.SkipWithError("no-op renderer did not start");
    return;
  }
  const DataFolder data(true);
  const SceneContext context = benchContext(data);
  std::unique_ptr<Scene> scene = SceneRegistry::create("world");
  if (!scene || !scene->init(context)) {
    state.SkipWithError("world scene did not start");
    gfx::shutdown();
    return;
  }
  for (auto _ : state) {
    scene->surfaceLost();
    if (!scene->surfaceCreated(context)) state.SkipWithError("the UI did not start again");
  }
  shareOfFrame(state);
  scene->surfaceLost();
  scene->shutdown();
  scene.reset();
  gfx::shutdown();
}
BENCHMARK(BM_InitGpuAfterSurfaceLost);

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
