// Entity table throughput: a frame of moves and vitals for 500 entities, read
// through the table's message path, then one view; beside it the same payloads
// through the codec's decoders alone, which is the floor the table builds on.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/net/message_codes.h"
#include "core/net/proto/records.h"
#include "game/world/entity_table.h"

namespace {

namespace op = vantrel::net::opcode;
constexpr int kEntities = 500;

struct Frame {
  std::vector<std::string> moves;
  std::vector<std::string> vitals;
};

std::string spawn(int id) {
  return "{\"serverTick\":1000,\"entity\":{\"entityId\":" + std::to_string(id) +
         ",\"actorType\":\"mob\",\"codeName\":\"MOB_X\",\"regionId\":24744,\"x\":" + std::to_string(id % 100) +
         ",\"y\":0,\"z\":" + std::to_string(id / 100) + ",\"heading\":0,\"hp\":100,\"maxHp\":100}}";
}

Frame frame(int tick) {
  Frame f;
  for (int id = 1; id <= kEntities; ++id) {
    const int step = tick % 2 ? 20 : -20;
    f.moves.push_back("{\"entityId\":" + std::to_string(id) + ",\"move\":{\"seq\":" + std::to_string(tick) +
                      ",\"tick\":" + std::to_string(tick) + ",\"fromX\":" + std::to_string(id % 100) +
                      ",\"fromY\":0,\"fromZ\":" + std::to_string(id / 100) + ",\"speed\":50,\"destination\":{\"x\":" +
                      std::to_string(id % 100 + step) + ",\"y\":0,\"z\":" + std::to_string(id / 100) + "}}}");
    f.vitals.push_back("{\"entityId\":" + std::to_string(id) + ",\"cause\":\"hit\",\"hp\":" +
                       std::to_string(50 + tick % 40) + "}");
  }
  return f;
}

void BM_EntityTableFrame(benchmark::State& state) {
  vantrel::game::EntityTable table;
  vantrel::net::proto::ActorSnapshot self;
  self.entityId = 999999;
  table.enterSelf(self, false, 0);
  for (int id = 1; id <= kEntities; ++id) table.onServerMessage(op::EntitySpawn, spawn(id), 0);
  const Frame frames[2] = {frame(1001), frame(1002)};
  double now = 0;
  int tick = 0;
  for (auto _ : state) {
    const Frame& f = frames[tick++ % 2];
    now += 0.05;
    for (const std::string& m : f.moves) table.onServerMessage(op::EntityMove, m, now);
    for (const std::string& v : f.vitals) table.onServerMessage(op::EntityVitals, v, now);
    auto view = table.emitView(now, true);
    benchmark::DoNotOptimize(view);
  }
  state.SetItemsProcessed(state.iterations() * kEntities * 2);
}
BENCHMARK(BM_EntityTableFrame)->Unit(benchmark::kMicrosecond);

void BM_DecodeOnlyFrame(benchmark::State& state) {
  const Frame f = frame(1001);
  for (auto _ : state) {
    for (const std::string& m : f.moves) {
      vantrel::net::proto::EntityMove move;
      benchmark::DoNotOptimize(vantrel::net::proto::decode(m, move));
    }
    for (const std::string& v : f.vitals) {
      vantrel::net::proto::EntityVitals vitals;
      benchmark::DoNotOptimize(vantrel::net::proto::decode(v, vitals));
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntities * 2);
}
BENCHMARK(BM_DecodeOnlyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
