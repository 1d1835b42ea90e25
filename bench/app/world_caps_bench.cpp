// The world scene's watch over its own frames, in the world on the touch
// layout with the UI up: `frameStats` (the telemetry recorder, the adaptive
// quality step, the toaster window and the slow-device probe, kept probing)
// and `updateStaticCapAuto`, beside the telemetry's own `tick` alone in the
// same run. The counter "share_of_16.7ms" is the cost as a share of a 60 Hz
// frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/perf_telemetry.h"
#include "app/world/world_scene.h"
#include "tests/app/ui_folder.h"

namespace {

using vantrel_app::WorldPhase;
using vantrel_app::WorldScene;

void shareOfFrame(benchmark::State& state) {
  state.counters["share_of_16.7ms"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A scene in the world with its UI running on the no-op renderer; the
// adaptive quality, the toaster probe and the static cap are on.
struct CapsScene {
  CapsScene() {
    ready = renderer.started && scene.ui.init(folder.path.string(), 1280, 720, 0, 0, 0, 0);
    scene.uiStarted = ready;
    scene.context.uiMode = 0;
    scene.phase = WorldPhase::InWorld;
    scene.inWorld = true;
    scene.qualityGovernor.enabled = true;
    scene.settings.toasterMode = 2;
    scene.settings.toasterProbed = false;
    scene.staticCap.enabled = true;
  }
  ~CapsScene() {
    if (ready) scene.ui.shutdown();
  }
  NoopRendererForUi renderer;
  SceneUiFolder folder;
  WorldScene scene;
  bool ready = false;
};

// Frames of 16.7 ms with 9 ms of work. The probe decides after about 2.5 s of
// frames and then stops listening; it is started afresh every 100 frames so
// that every measured frame feeds it.
void BM_FrameStats(benchmark::State& state) {
  CapsScene caps;
  if (!caps.ready) {
    state.SkipWithError("the UI did not start");
    return;
  }
  WorldScene& scene = caps.scene;
  int frames = 0;
  for (auto _ : state) {
    scene.frameStats(16.7, 9.0, 9.0, 0.0);
    if (++frames == 100) {
      state.PauseTiming();
      frames = 0;
      scene.frameSamples = vantrel_app::SlowDeviceProbe{};
      state.ResumeTiming();
    }
  }
  shareOfFrame(state);
}
BENCHMARK(BM_FrameStats);

// The automatic static cap: a frame-rate window closes every 2 s of frames.
void BM_UpdateStaticCapAuto(benchmark::State& state) {
  CapsScene caps;
  WorldScene& scene = caps.scene;
  double now = 100.0;
  for (auto _ : state) {
    now += 1.0 / 60.0;
    scene.updateStaticCapAuto(1.0 / 60.0, now);
  }
  shareOfFrame(state);
}
BENCHMARK(BM_UpdateStaticCapAuto);

// The telemetry's tick alone (a hidden frame's bookkeeping), the baseline.
void BM_PerfTelemetryTick(benchmark::State& state) {
  vantrel_app::PerfTelemetry telemetry(1000.0);
  double nowMs = 1000.0;
  for (auto _ : state) {
    nowMs += 16.7;
    telemetry.tick(nowMs, false);
  }
  shareOfFrame(state);
}
BENCHMARK(BM_PerfTelemetryTick);

}  // namespace

BENCHMARK_MAIN();
