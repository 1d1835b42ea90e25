// The world scene's share of a frame for one 300-entity snapshot through
// onSnapshot (full and masked, with and without a projector that holds
// presentation), beside copying the same snapshot record; reported as a share
// of a 16.7 ms frame. And the world-map player tracker over a 1,000-player
// message beside Json::parse of the same text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/world/world_scene.h"
#include "core/json.h"

namespace {

constexpr double kWorldEntryFrameSeconds = 1.0 / 60.0;

vantrel_app::SnapshotMsg worldEntryBenchSnapshot(int64_t ownId, bool masked) {
  vantrel_app::SnapshotMsg msg;
  msg.tick = 1000;
  msg.receivedAt = 1;
  for (int e = 0; e < 300; ++e) {
    vantrel::net::proto::ActorSnapshot a{};
    a.entityId = e == 0 ? static_cast<double>(ownId) : 1000 + e;
    a.regionId = 24252;
    a.x = e;
    a.z = e;
    a.actorType = "mob";
    a.hp = 100;
    a.movement = "walk";
    a.buffs.emplace();
    for (int b = 0; b < 10; ++b) {
      vantrel::net::proto::BuffRecord buff{};
      buff.skillCode = "SKILL_BENCH_BUFF_" + std::to_string(b);
      a.buffs->push_back(buff);
    }
    a.statuses.emplace();
    for (int s = 0; s < 3; ++s) {
      vantrel::net::proto::StatusRecord status{};
      status.status = s == 0 ? "poison" : s == 1 ? "burn" : "stun";
      a.statuses->push_back(status);
    }
    msg.actors.push_back(std::move(a));
    if (masked) msg.masks.push_back(e % 2 ? 0x0002 : 0x0001);
  }
  return msg;
}

// Seconds per iteration over the frame's seconds.
void worldEntryShare(benchmark::State& state) {
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWorldEntryFrameSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_OnSnapshot(benchmark::State& state) {
  const bool masked = state.range(0) != 0;
  const bool held = state.range(1) != 0;
  auto scene = std::make_unique<vantrel_app::WorldScene>();
  scene->ownId = 7;
  if (held)
    for (int e = 1; e < 300; e += 3) scene->projector.heldUntil[1000 + e] = 1.0;
  const vantrel_app::SnapshotMsg snapshot = worldEntryBenchSnapshot(7, masked);
  for (auto _ : state) scene->onSnapshot(snapshot);
  worldEntryShare(state);
}
BENCHMARK(BM_OnSnapshot)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

void BM_OnSnapshotBaselineCopy(benchmark::State& state) {
  const vantrel_app::SnapshotMsg snapshot = worldEntryBenchSnapshot(7, false);
  for (auto _ : state) {
    vantrel_app::SnapshotMsg copy = snapshot;
    benchmark::DoNotOptimize(copy);
  }
  worldEntryShare(state);
}
BENCHMARK(BM_OnSnapshotBaselineCopy);

std::string worldEntryMapPlayersText() {
  std::string text = R"({"serverTick":5,"players":[)";
  for (int i = 0; i < 1000; ++i) {
    if (i) text += ',';
    text += R"({"entityId":)" + std::to_string(100 + i) + R"(,"regionId":24252,"x":)" + std::to_string(i) +
            R"(,"z":)" + std::to_string(i * 2) + R"(,"charName":"Player)" + std::to_string(i) +
            R"(","principalType":"user"})";
  }
  return text + "]}";
}

void BM_MapPlayerTracker(benchmark::State& state) {
  const std::string text = worldEntryMapPlayersText();
  vantrel_app::MapPlayerTracker tracker;
  for (auto _ : state) {
    tracker.onMessage(text, 7, 1920.0);
    benchmark::DoNotOptimize(tracker.published().size());
  }
}
BENCHMARK(BM_MapPlayerTracker);

void BM_MapPlayerTrackerBaselineParse(benchmark::State& state) {
  const std::string text = worldEntryMapPlayersText();
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::net::Json::parse(text));
}
BENCHMARK(BM_MapPlayerTrackerBaselineParse);

}  // namespace
BENCHMARK_MAIN();
