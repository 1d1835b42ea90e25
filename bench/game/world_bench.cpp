// Entity table throughput: a frame of moves and vitals for 500 (and 2,000)
// entities, read through the table's message path, then one view; beside it the
// same payloads through the codec's decoders alone, which is the floor the table
// builds on. The frame also counts the heap allocations made while the moves and
// vitals are applied (the view's own are not counted).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "core/net/message_codes.h"
#include "core/net/proto/records.h"
#include "game/world/entity_table.h"

// Every allocation of the program passes through here and is counted.
namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}

namespace {

namespace op = vantrel::net::opcode;

struct Frame {
  std::vector<std::string> moves;
  std::vector<std::string> vitals;
};

std::string spawn(int id) {
  return "{\"serverTick\":1000,\"entity\":{\"entityId\":" + std::to_string(id) +
         ",\"actorType\":\"mob\",\"codeName\":\"MOB_X\",\"regionId\":24744,\"x\":" +
         std::to_string(id % 100) + ",\"y\":0,\"z\":" + std::to_string(id / 100) +
         ",\"heading\":0,\"hp\":100,\"maxHp\":100}}";
}

Frame frame(int tick, int entities) {
  Frame f;
  for (int id = 1; id <= entities; ++id) {
    const int step = tick % 2 ? 20 : -20;
    f.moves.push_back("{\"entityId\":" + std::to_string(id) + ",\"move\":{\"seq\":" + std::to_string(tick) +
                      ",\"tick\":" + std::to_string(tick) + ",\"fromX\":" + std::to_string(id % 100) +
                      ",\"fromY\":0,\"fromZ\":" + std::to_string(id / 100) +
                      ",\"speed\":50,\"destination\":{\"x\":" + std::to_string(id % 100 + step) +
                      ",\"y\":0,\"z\":" + std::to_string(id / 100) + "}}}");
    f.vitals.push_back("{\"entityId\":" + std::to_string(id) +
                       ",\"cause\":\"hit\",\"hp\":" + std::to_string(50 + tick % 40) + "}");
  }
  return f;
}

void BM_EntityTableFrame(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  vantrel::game::EntityTable table;
  vantrel::net::proto::ActorSnapshot self;
  self.entityId = 999999;
  table.enterSelf(self, false, 0);
  for (int id = 1; id <= entities; ++id) table.onServerMessage(op::EntitySpawn, spawn(id), 0);
  const Frame frames[2] = {frame(1001, entities), frame(1002, entities)};
  double now = 0;
  int tick = 0;
  uint64_t updateAllocations = 0;
  auto runFrame = [&](bool count) {
    const Frame& f = frames[tick++ % 2];
    now += 0.05;
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    for (const std::string& m : f.moves) table.onServerMessage(op::EntityMove, m, now);
    for (const std::string& v : f.vitals) table.onServerMessage(op::EntityVitals, v, now);
    if (count) updateAllocations += gAllocations.load(std::memory_order_relaxed) - before;
    auto view = table.emitView(now, true);
    benchmark::DoNotOptimize(view);
  };
  // Two frames first, so that the counted ones are the steady state.
  runFrame(false);
  runFrame(false);
  for (auto _ : state) runFrame(true);
  const double updates = double(state.iterations()) * entities * 2;
  state.SetItemsProcessed(static_cast<int64_t>(updates));
  state.counters["allocs_per_update"] = double(updateAllocations) / updates;
}
BENCHMARK(BM_EntityTableFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_DecodeOnlyFrame(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  const Frame f = frame(1001, entities);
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
  state.SetItemsProcessed(state.iterations() * entities * 2);
}
BENCHMARK(BM_DecodeOnlyFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "world",
                                       {{"BM_EntityTableFrame/500", "BM_DecodeOnlyFrame/500"},
                                        {"BM_EntityTableFrame/2000", "BM_DecodeOnlyFrame/2000"},
                                        {"BM_EntityTableFrame/2000", "BM_EntityTableFrame/500"}});
}
