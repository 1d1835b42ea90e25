// The siege blocker step per frame over 500 remote entities of which 20 are
// siege structures that do not change (the key comparison is the whole cost),
// beside a bare RemoteEntities::forEach over the same entities.
#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

#include "app/world/world_scene.h"
#include "tests/support/vhd_writer.h"

namespace {

const std::vector<vantrel_app::SiegeStructure>& benchStructures() {
  static const std::vector<vantrel_app::SiegeStructure> table = {
      {"STRUCTURE_WALL_BENCH",
       {{-4.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 1.0f}, {4.0f, 0.0f, -1.0f}, {-4.0f, 0.0f, -1.0f}}},
  };
  return table;
}

std::unique_ptr<vantrel_app::WorldScene> siegeBenchScene() {
  auto scene = std::make_unique<vantrel_app::WorldScene>();
  vantrel::test::VhdFile file;
  file.records = {
      {50, "Wall", 1, "STRUCTURE_WALL_BENCH", 0, 0, 0, 0, {1, 2, 5, 6}, vantrel::test::kAutoOffset},
      {51, "Wolf", 1, "MOB_WOLF", 0, 0, 0, 0, {1, 2, 1, 1}, vantrel::test::kAutoOffset}};
  scene->hudBridge.tables.parseBytes(file.bytes());
  scene->siegeTable = &benchStructures();
  scene->lastRegionX = 70;
  scene->lastRegionZ = 59;
  for (int i = 0; i < 500; ++i) {
    vantrel_app::RemoteEntities::Info& e = scene->remoteEntities.entities[1000 + i];
    e.id = 1000 + i;
    e.kind = i < 20 ? "mob" : (i % 3 == 0 ? "player" : "mob");
    e.refId = i < 20 ? 50 : 51;
    e.codeName = i < 20 ? "STRUCTURE_WALL_BENCH" : "MOB_WOLF";
    e.x = 10.0 * i;
    e.z = 5.0 * i;
    e.hp = 100.0;
    e.heading = std::numbers::pi;
    e.regionId = 70 | (59 << 8);
  }
  return scene;
}

void BM_SyncSiegeBlockers(benchmark::State& state) {
  auto scene = siegeBenchScene();
  scene->syncSiegeBlockers();
  for (auto _ : state) {
    scene->syncSiegeBlockers();
    benchmark::DoNotOptimize(scene->lastSiegeKey.data());
  }
  state.counters["rebuilds"] = scene->siegeRebuilds;
}
BENCHMARK(BM_SyncSiegeBlockers);

void BM_RemoteEntitiesForEach(benchmark::State& state) {
  auto scene = siegeBenchScene();
  for (auto _ : state) {
    double sum = 0.0;
    scene->remoteEntities.forEach([&](const vantrel_app::RemoteEntities::Info& e) { sum += e.x; });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RemoteEntitiesForEach);

}  // namespace

BENCHMARK_MAIN();
