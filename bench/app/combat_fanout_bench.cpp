// The combat fan-out and the automatic attack target, on the recording
// stand-ins of the receivers:
// - `WorldScene::soundCombat` for a released batch of 200 events (hits,
//   attacks, deaths with experience, status damage), per batch, beside a bare
//   copy of the same batch (what handing a batch on by value costs);
// - `WorldScene::acquireAttackTarget` over 500 remote entities without a
//   usable current target, beside a bare `RemoteEntities::forEach` visit of
//   the same entities.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/world/world_scene.h"
#include "game/combat/combat_events.h"

namespace {

constexpr int64_t kBenchOwnId = 4242;
constexpr int kBatchEvents = 200;
constexpr int kEntities = 500;

std::unique_ptr<vantrel_app::WorldScene> inWorldScene(double& now) {
  auto scene = std::make_unique<vantrel_app::WorldScene>();
  scene->clock = [&now] { return now; };
  scene->phase = vantrel_app::WorldPhase::InWorld;
  scene->inWorld = true;
  scene->ownId = kBenchOwnId;
  scene->localPlayer.x = 0.0;
  scene->localPlayer.z = 0.0;
  // The entities' region 0 is the origin region: local positions are scene positions.
  scene->remoteEntities.originX = 0;
  scene->remoteEntities.originZ = 0;
  scene->bindProjector();
  for (int i = 0; i < kEntities; ++i) {
    vantrel_app::RemoteEntities::Info info;
    info.id = 10000 + i;
    info.kind = i % 5 == 0 ? "player" : "mob";
    info.x = (i % 50) * 9.0 - 200.0;
    info.z = (i / 50) * 9.0 - 40.0;
    info.hp = 100.0;
    scene->remoteEntities.entities[info.id] = info;
  }
  return scene;
}

vantrel::game::CombatBatch benchBatch() {
  namespace ct = vantrel::game::combat_type;
  vantrel::game::CombatBatch batch;
  batch.serverTick = 1000;
  for (int i = 0; i < kBatchEvents; ++i) {
    vantrel::game::CombatEvt e;
    const double other = 10000 + (i * 7) % kEntities;
    switch (i % 4) {
      case 0:
        e.type = ct::hit;
        e.typeText = "hit";
        e.attackerId = other;
        e.targetId = 10000 + (i * 13) % kEntities;
        e.entityId = e.targetId;
        e.amount = 25;
        e.hp = 60;
        break;
      case 1:
        e.type = ct::attackStarted;
        e.typeText = "attack-started";
        e.attackerId = other;
        e.entityId = other;
        e.attackId = i;
        break;
      case 2:
        e.type = ct::died;
        e.typeText = "died";
        e.entityId = other;
        e.experienceAwards.push_back({double(kBenchOwnId), 120, 12});
        break;
      default:
        e.type = ct::statusDamaged;
        e.typeText = "status-damaged";
        e.entityId = other;
        e.amount = 4;
        e.hp = 40;
        break;
    }
    batch.events.push_back(e);
  }
  return batch;
}

void BM_SoundCombat200Events(benchmark::State& state) {
  double now = 100.0;
  auto scene = inWorldScene(now);
  const vantrel::game::CombatBatch batch = benchBatch();
  for (auto _ : state) {
    scene->soundCombat(batch);
    // The dying set and the controller's numbers grow with every batch;
    // keep them at one batch's size so each round does the same work.
    state.PauseTiming();
    scene->dyingIds.clear();
    scene->combat.results.clear();
    now += 1.0 / 60.0;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatchEvents);
}
BENCHMARK(BM_SoundCombat200Events);

void BM_CopyOfTheSameBatch(benchmark::State& state) {
  const vantrel::game::CombatBatch batch = benchBatch();
  for (auto _ : state) {
    vantrel::game::CombatBatch copy = batch;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations() * kBatchEvents);
}
BENCHMARK(BM_CopyOfTheSameBatch);

void BM_AcquireAttackTarget500Entities(benchmark::State& state) {
  double now = 100.0;
  auto scene = inWorldScene(now);
  for (auto _ : state) {
    int64_t chosen = scene->acquireAttackTarget();
    benchmark::DoNotOptimize(chosen);
  }
  // The measured call must find a target, or the figure is the empty case.
  if (scene->acquireAttackTarget() == 0) state.SkipWithError("no target chosen among the entities");
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_AcquireAttackTarget500Entities);

void BM_ForEachOverTheSameEntities(benchmark::State& state) {
  double now = 100.0;
  auto scene = inWorldScene(now);
  for (auto _ : state) {
    double sum = 0.0;
    scene->remoteEntities.forEach([&sum](const vantrel_app::RemoteEntities::Info& info) { sum += info.x; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ForEachOverTheSameEntities);

}  // namespace

BENCHMARK_MAIN();
