// The frame pacer's share of a frame: the driver's three calls per frame
// (shouldRun, sampleVsync, adapt) on a full interval ring, so that every
// eighth frame re-estimates the refresh interval and about once a second the
// divisor is evaluated, beside sorting the same 120 intervals once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "app/session/frame_pacer.h"
#include "bench/support/ratios.h"

namespace {

using vantrel_app::FramePacer;

// Frame spacings around 16.7 ms with a little jitter, and now and then a
// frame that missed a refresh.
constexpr std::array<double, 8> kPacerSpacings = {16.6, 16.8, 16.7, 16.5, 16.9, 33.4, 16.7, 16.6};

void BM_PacerFrame(benchmark::State& state) {
  FramePacer pacer;
  double t = 1000;
  size_t i = 0;
  for (int frame = 0; frame < 240; ++frame) {  // a full ring and a few evaluations
    t += kPacerSpacings[i++ % kPacerSpacings.size()];
    pacer.shouldRun(t, 0, true);
    pacer.sampleVsync(t);
    pacer.adapt(6.0, t);
  }
  for (auto _ : state) {
    t += kPacerSpacings[i++ % kPacerSpacings.size()];
    benchmark::DoNotOptimize(pacer.shouldRun(t, 0, true));
    pacer.sampleVsync(t);
    benchmark::DoNotOptimize(pacer.adapt(5.0 + static_cast<double>(i % 5), t));
  }
  state.counters["refreshMs"] = pacer.refreshMs;
}
BENCHMARK(BM_PacerFrame);

void BM_SortIntervalsOnce(benchmark::State& state) {
  std::array<double, FramePacer::kRingSize> ring{};
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = kPacerSpacings[i % kPacerSpacings.size()];
  std::array<double, FramePacer::kRingSize> sorted{};
  for (auto _ : state) {
    sorted = ring;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_SortIntervalsOnce);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "frame_pacer",
                                       {{"BM_PacerFrame", "BM_SortIntervalsOnce"}});
}
