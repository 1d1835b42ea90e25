// String table lookups over a chain of two tables, a third of the keys asked
// through the "ui." variant, beside a std::unordered_map of the same keys; and
// reason codes over a mix of exact, prefix and pattern codes beside a
// std::unordered_map lookup of the exact codes alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/text/reason_codes.h"
#include "game/text/string_table.h"

namespace {

using vantrel::game::StringTable;

constexpr int kKeys = 20000;

struct TableFixture {
  std::shared_ptr<StringTable> behind = std::make_shared<StringTable>();
  StringTable head;
  std::vector<std::string> asked;  // as the windows ask for them
  std::unordered_map<std::string, std::string> baseline;

  TableFixture() {
    std::vector<std::pair<std::string, std::string>> first, second;
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = "UIIT_MSG_BENCH_" + std::to_string(i * 7919 % 100000);
      const std::string text = "Text number " + std::to_string(i);
      // Half of the keys live in the table behind; keys are stored with the
      // "ui." prefix and asked without it for every third one.
      const std::string stored = i % 3 == 0 ? key : "ui." + key;
      (i % 2 == 0 ? first : second).emplace_back(stored, text);
      asked.push_back(i % 3 == 0 ? key : i % 3 == 1 ? "ui." + key : key);
      baseline.emplace(asked.back(), text);
    }
    const auto a = vantrel::game::encodeStringPack(first);
    const auto b = vantrel::game::encodeStringPack(second);
    head.loadBytes(a.data(), a.size());
    behind->loadBytes(b.data(), b.size());
    head.setNext(behind);
  }
};

TableFixture& tables() {
  static TableFixture f;
  return f;
}

void BM_StringTableLookup(benchmark::State& state) {
  auto& f = tables();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.head.lookup(f.asked[i], "fallback"));
    if (++i == f.asked.size()) i = 0;
  }
}
BENCHMARK(BM_StringTableLookup);

void BM_UnorderedMapLookup(benchmark::State& state) {
  auto& f = tables();
  size_t i = 0;
  for (auto _ : state) {
    auto it = f.baseline.find(f.asked[i]);
    benchmark::DoNotOptimize(it);
    if (++i == f.asked.size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapLookup);

struct ReasonFixture {
  std::vector<std::string> mix;
  std::vector<std::string> exactOnly;
  std::unordered_map<std::string, std::string> baseline;

  ReasonFixture() {
    for (const auto& row : vantrel::game::reasonCodeRows()) {
      exactOnly.emplace_back(row.code);
      baseline.emplace(row.code, row.key);
    }
    // What servers send: mostly exact codes, some prefix and pattern codes,
    // a few unknown ones.
    for (size_t i = 0; i < exactOnly.size(); ++i) {
      mix.push_back(exactOnly[i]);
      if (i % 4 == 0) mix.push_back("QUEST_BENCH_" + std::to_string(i));
      if (i % 6 == 0) mix.push_back("GUILD_BENCH_" + std::to_string(i % 10) + "_FAILED");
      if (i % 8 == 0) mix.push_back("FORT_POSITION_GRANT_FAIL_0" + std::to_string(i % 9));
      if (i % 10 == 0) mix.push_back("UNKNOWN_CODE_" + std::to_string(i));
    }
  }
};

ReasonFixture& reasons() {
  static ReasonFixture f;
  return f;
}

void BM_ReasonTextKeyMix(benchmark::State& state) {
  auto& f = reasons();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::game::reasonTextKey(f.mix[i]));
    if (++i == f.mix.size()) i = 0;
  }
}
BENCHMARK(BM_ReasonTextKeyMix);

void BM_UnorderedMapExactCodes(benchmark::State& state) {
  auto& f = reasons();
  size_t i = 0;
  for (auto _ : state) {
    auto it = f.baseline.find(f.exactOnly[i]);
    benchmark::DoNotOptimize(it == f.baseline.end() ? std::string() : it->second);
    if (++i == f.exactOnly.size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapExactCodes);

}  // namespace

BENCHMARK_MAIN();
