// The world feedback's per-message and per-frame costs: the loot feed's
// handling of an InventoryChanged text beside a bare JSON parse of the same
// text, and the ground drop presenter's steady frame (200 placed drops,
// nothing to place) beside a bare walk over the same drop list.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "app/world/feedback/ground_drops.h"
#include "app/world/feedback/quest_feed.h"
#include "core/json.h"
#include "render/actors/actor_renderer.h"
#include "render/effects/effect_system.h"

namespace {

const std::string kInventoryText =
    R"({"operationId":"op-12345678","result":"applied","codeName":"ITEM_ETC_GOLD_01","quantity":1500})";

void BM_QuestFeedHandle(benchmark::State& state) {
  vantrel_app::QuestFeed feed;
  size_t lines = 0;
  feed.sysLine = [&lines](const vantrel_app::SysLine&) { ++lines; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(feed.handle(vantrel_app::kInventoryChangedCode, kInventoryText));
  }
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_QuestFeedHandle);

void BM_JsonParseBaseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::net::Json::parse(kInventoryText));
}
BENCHMARK(BM_JsonParseBaseline);

std::vector<vantrel::game::GroundLoot> benchDrops() {
  std::vector<vantrel::game::GroundLoot> drops;
  for (uint64_t id = 1; id <= 200; ++id) {
    drops.push_back(
        vantrel::game::GroundLoot{id, id % 2 ? "GOLD" : "ITEM_A", double(id * 100), double(id), 0, 0});
  }
  return drops;
}

void BM_GroundDropSteadyFrame(benchmark::State& state) {
  vantrel_app::GroundDropFx fx;
  fx.parse(
      "M\tgold\nM\tbag\nI\tITEM_ETC_GOLD_01\t0\nI\tITEM_ETC_GOLD_02\t0\nI\tITEM_ETC_GOLD_03\t0\n"
      "I\tITEM_A\t1\nE\tbag\tglow\t0\t1\t0\t0\t0\t0\t0\tx\t0\n");
  vantrel::render::ActorRenderer actors;
  vantrel::render::EffectSystem effects;
  effects.setReady(true);
  vantrel_app::DropContext ctx;
  ctx.actors = &actors;
  ctx.effects = &effects;
  ctx.height = [](float, float, float y) { return std::optional<float>(y); };
  const std::vector<vantrel::game::GroundLoot> drops = benchDrops();
  for (int frame = 0; frame < 30; ++frame) fx.update(drops, ctx);  // everything placed
  for (auto _ : state) fx.update(drops, ctx);
  state.counters["visuals"] = static_cast<double>(fx.visuals.size());
}
BENCHMARK(BM_GroundDropSteadyFrame);

void BM_DropListWalkBaseline(benchmark::State& state) {
  const std::vector<vantrel::game::GroundLoot> drops = benchDrops();
  std::unordered_set<uint64_t> seen;
  for (const auto& d : drops) seen.insert(d.entityId);
  for (auto _ : state) {
    size_t found = 0;
    for (const auto& d : drops) found += seen.count(d.entityId);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_DropListWalkBaseline);

}  // namespace

BENCHMARK_MAIN();
