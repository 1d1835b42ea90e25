// Catalog lookups by id (the row index built with the load) and by code name
// (the hash index into the pack's pool), each beside a std::unordered_map over
// the same keys built in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/ratios.h"
#include "game/data/catalog.h"
#include "tests/game/game_packs.h"

namespace {

constexpr uint32_t kItems = 20000;

struct Fixture {
  vantrel::test::TempDir dir;
  vantrel::game::GameCatalog catalog;
  std::vector<std::string> names;
  Fixture() {
    vantrel::test::CatalogPack pack;
    for (uint32_t i = 0; i < kItems; ++i) {
      names.push_back("ITEM_BENCH_" + std::to_string(i * 7919 % 100000));
      pack.items.push_back({i * 3 + 1, names.back(), {3, 1, 6, 1}, 1, i});
    }
    catalog.load(dir.file("bench.vgc", pack.build()));
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ItemById(benchmark::State& state) {
  auto& f = fixture();
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.catalog.itemById((i++ % kItems) * 3 + 1));
  }
}
BENCHMARK(BM_ItemById);

void BM_ItemByCodeName(benchmark::State& state) {
  auto& f = fixture();
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.catalog.itemByCodeName(f.names[i++ % kItems]));
  }
}
BENCHMARK(BM_ItemByCodeName);

void BM_UnorderedMapByCodeName(benchmark::State& state) {
  auto& f = fixture();
  std::unordered_map<std::string, uint32_t> map;
  for (uint32_t i = 0; i < kItems; ++i) map.emplace(f.names[i], i * 3 + 1);
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(f.names[i++ % kItems]));
  }
}
BENCHMARK(BM_UnorderedMapByCodeName);

void BM_UnorderedMapById(benchmark::State& state) {
  std::unordered_map<uint32_t, uint32_t> map;
  for (uint32_t i = 0; i < kItems; ++i) map.emplace(i * 3 + 1, i);
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find((i++ % kItems) * 3 + 1));
  }
}
BENCHMARK(BM_UnorderedMapById);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "catalog",
                                       {{"BM_ItemByCodeName", "BM_UnorderedMapByCodeName"},
                                        {"BM_ItemById", "BM_UnorderedMapById"},
                                        {"BM_ItemById", "BM_UnorderedMapByCodeName"}});
}
