// The main loop's own cost per frame: the frame driver with the placeholder
// scene on the no-op renderer, beside the bare renderer frame it wraps. The
// counter "share_of_16.7ms" is the frame cost as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "app/desktop/frame_driver.h"
#include "app/desktop/graphics.h"
#include "app/desktop/shell_state.h"
#include "app/placeholder_scene.h"
#include "bench/support/ratios.h"
#include "gfx/gfx.h"

namespace {

using namespace vantrel::desktop;

void BM_DesktopFrame(benchmark::State& state) {
  vantrel_app::registerPlaceholderWorldScene();
  ShellState& shell = shellState();
  shell.hud = state.range(0) != 0;
  shell.vsyncProperty = 0;
  shell.vsyncOn = false;
  if (!initGraphics(shell, true)) {
    state.SkipWithError("no-op renderer did not start");
    return;
  }
  for (auto _ : state) DesktopFrame(shell);
  state.counters["share_of_16.7ms"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  shutdownGraphics(shell);
  shell.scene.reset();
}
BENCHMARK(BM_DesktopFrame)->Arg(0)->Arg(1)->ArgName("hud");

// The renderer's frame alone, as the raw call the driver wraps.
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
  gfx::shutdown();
}
BENCHMARK(BM_RendererFrameOnly);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(
      argc, argv, "frame",
      {{"BM_DesktopFrame/hud:0", "BM_RendererFrameOnly"}, {"BM_DesktopFrame/hud:1", "BM_RendererFrameOnly"}});
}
