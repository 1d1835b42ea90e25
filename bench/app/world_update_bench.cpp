// An in-world frame of the world scene with 300 remote entities: every frame
// one 300-entity snapshot and one combat batch arrive in the session's queues
// and `WorldScene::update` runs on the stand-ins without a renderer. Beside it,
// the session side of the same input alone: decoding the entity group text into
// the snapshot's records and parsing the combat batch text, as the session's
// pump does before the scene sees them. Both are reported as a share of a
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/world/world_scene.h"
#include "core/json_writer.h"
#include "core/net/proto/records.h"
#include "game/combat/combat_events.h"

namespace {

constexpr int kWorldUpdateEntities = 300;
constexpr int64_t kWorldUpdateOwnId = 7001;

// The group message of one full view: the own character and 299 others.
std::string worldUpdateGroupText() {
  std::string text;
  vantrel::net::JsonWriter w(text);
  w.beginObject().key("groupId").number(1).key("entities").beginArray();
  for (int e = 0; e < kWorldUpdateEntities; ++e) {
    w.beginObject()
        .key("entityId")
        .number(e == 0 ? kWorldUpdateOwnId : 10000 + e)
        .key("actorType")
        .str(e == 0       ? "player"
             : e % 3 == 0 ? "npc"
                          : "mob")
        .key("regionId")
        .number(24999)
        .key("x")
        .number(900.0 + e)
        .key("y")
        .number(12.0)
        .key("z")
        .number(1300.0 + (e % 17))
        .key("heading")
        .number(0.5)
        .key("hp")
        .number(100)
        .key("maxHp")
        .number(100)
        .key("movement")
        .str("walk")
        .endObject();
  }
  w.endArray().endObject();
  return text;
}

// One batch of combat events on the entities around the own character.
std::string worldUpdateBatchText() {
  std::string text;
  vantrel::net::JsonWriter w(text);
  w.beginObject().key("serverTick").number(1000).key("events").beginArray();
  for (int e = 1; e <= 8; ++e)
    w.beginObject()
        .key("type")
        .str("hit")
        .key("sourceId")
        .number(kWorldUpdateOwnId)
        .key("targetId")
        .number(10000 + e)
        .key("damage")
        .number(12)
        .endObject();
  w.endArray().endObject();
  return text;
}

void worldUpdateShare(benchmark::State& state) {
  state.counters["share_of_16.7ms"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The session's part: the two texts decoded into the records the queues carry.
void BM_SessionDecodeOfTheFrameInput(benchmark::State& state) {
  const std::string group = worldUpdateGroupText();
  const std::string batchText = worldUpdateBatchText();
  for (auto _ : state) {
    vantrel::net::proto::EntityGroupData data{};
    if (!vantrel::net::proto::decode(group, data) || !data.entities) {
      state.SkipWithError("the group text does not decode");
      return;
    }
    vantrel_app::SnapshotMsg msg;
    msg.actors = std::move(*data.entities);
    vantrel::game::CombatBatch batch;
    if (!vantrel::game::parseCombatBatch(batchText, batch)) {
      state.SkipWithError("the batch text does not parse");
      return;
    }
    benchmark::DoNotOptimize(msg);
    benchmark::DoNotOptimize(batch);
  }
  worldUpdateShare(state);
}
BENCHMARK(BM_SessionDecodeOfTheFrameInput);

// The scene's part: the decoded records queued, then one frame of the scene.
void BM_WorldSceneUpdateInWorld(benchmark::State& state) {
  vantrel::net::proto::EntityGroupData data{};
  if (!vantrel::net::proto::decode(worldUpdateGroupText(), data) || !data.entities) {
    state.SkipWithError("the group text does not decode");
    return;
  }
  vantrel::game::CombatBatch batch;
  if (!vantrel::game::parseCombatBatch(worldUpdateBatchText(), batch)) {
    state.SkipWithError("the batch text does not parse");
    return;
  }
  auto scene = std::make_unique<vantrel_app::WorldScene>();
  double now = 500.0;
  scene->clock = [&now] { return now; };
  scene->phase = vantrel_app::WorldPhase::InWorld;
  scene->inWorld = true;
  scene->worldGpuReady = true;
  scene->uiStarted = true;
  scene->ownId = kWorldUpdateOwnId;
  vantrel_app::SnapshotMsg snapshot;
  snapshot.actors = *data.entities;
  snapshot.hasActors = true;
  snapshot.full = true;
  uint64_t serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vantrel_app::SnapshotMsg frameSnapshot = snapshot;
    frameSnapshot.tick = 1000 + static_cast<double>(serial);
    frameSnapshot.receivedAt = now;
    frameSnapshot.serial = ++serial;
    vantrel::game::CombatBatch frameBatch = batch;
    frameBatch.receivedAt = now;
    frameBatch.serial = ++serial;
    scene->session.snapshots.push_back(std::move(frameSnapshot));
    scene->session.combatBatches.push_back(std::move(frameBatch));
    state.ResumeTiming();
    scene->update(1.0f / 60.0f);
    now += 1.0 / 60.0;
  }
  // Every frame's snapshot and batch must have been taken, or the figure
  // measures an idle frame.
  if (!scene->session.snapshots.empty() || !scene->session.combatBatches.empty() ||
      static_cast<int64_t>(scene->remoteEntities.snapshotsTaken) != static_cast<int64_t>(state.iterations()))
    state.SkipWithError("the scene did not take every frame's input");
  worldUpdateShare(state);
}
BENCHMARK(BM_WorldSceneUpdateInWorld);

}  // namespace

BENCHMARK_MAIN();
