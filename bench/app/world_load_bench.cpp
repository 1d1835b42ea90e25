// The world data load: parsing generated 10,000-row equipment effect and item
// glow tables beside splitting the same text into lines and tab fields with
// std::string_view (the least any reader does), and the staged load on a
// minimal data folder with those two tables: each call is one frame; the
// counters give the mean and the longest call as a share of a 16.7 ms frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/world/item_tables.h"
#include "app/world/world_scene.h"
#include "bench/support/ratios.h"
#include "core/log.h"

namespace {

std::string equipTableText() {
  std::string text = "#vantrel-equip-fx 1\n";
  for (int i = 0; i < 10000; ++i) {
    text += (i % 2 ? "A ITEM_PART_" : "B char_model_") + std::to_string(i % 2500) + "\tfx_ambient_" +
            std::to_string(i) + "\tBip01 Spine\t1.5\t-2\t3.25\t0.1\t0.2\t0.3\t1\t250\t0\n";
  }
  return text;
}

std::string glowTableText() {
  std::string text = "#vantrel-item-glow 1\n";
  for (int i = 0; i < 10000; ++i) {
    text += "G\tITEM_" + std::to_string(i % 3000) + "\tglow_" + std::to_string(i) +
            "\t150\t-\t0\t12.5\t0\t1\t3\t255\n";
  }
  return text;
}

// Lines and tab fields of the text, touching every field.
size_t splitFields(std::string_view text) {
  size_t fields = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    size_t from = 0;
    while (true) {
      const size_t tab = line.find('\t', from);
      benchmark::DoNotOptimize(line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
      ++fields;
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    start = end + 1;
  }
  return fields;
}

void BM_EquipTableParse(benchmark::State& state) {
  const std::string text = equipTableText();
  vantrel_app::EquipEffectTable table;
  for (auto _ : state) benchmark::DoNotOptimize(table.parse(text));
}
BENCHMARK(BM_EquipTableParse)->Unit(benchmark::kMillisecond);

void BM_EquipTableSplitOnly(benchmark::State& state) {
  const std::string text = equipTableText();
  for (auto _ : state) benchmark::DoNotOptimize(splitFields(text));
}
BENCHMARK(BM_EquipTableSplitOnly)->Unit(benchmark::kMillisecond);

void BM_GlowTableParse(benchmark::State& state) {
  const std::string text = glowTableText();
  vantrel_app::ItemGlowTable table;
  for (auto _ : state) benchmark::DoNotOptimize(table.parse(text));
}
BENCHMARK(BM_GlowTableParse)->Unit(benchmark::kMillisecond);

void BM_GlowTableSplitOnly(benchmark::State& state) {
  const std::string text = glowTableText();
  for (auto _ : state) benchmark::DoNotOptimize(splitFields(text));
}
BENCHMARK(BM_GlowTableSplitOnly)->Unit(benchmark::kMillisecond);

// The minimal data folder: the world index and package, the actor table and
// the effects folder.
void writeLoadFolder(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "world");
  std::filesystem::create_directories(dir / "actor");
  std::filesystem::create_directories(dir / "fx");
  std::ofstream(dir / "world" / "world.txt") << "origin 0 0\n";
  std::ofstream(dir / "world" / "common.vwpk") << "VWPK";
  std::ofstream(dir / "actor" / "actor_table.tsv") << "#vantrel-actor-table 1\n";
  std::ofstream(dir / "fx" / "skillfx.tsv") << "#\n";
  std::ofstream(dir / "actor" / "equip_effects.tsv") << equipTableText();
  std::ofstream(dir / "actor" / "item_glow.tsv") << glowTableText();
}

// One whole staged load (a fresh scene each time) on the minimal folder; the
// counter gives the mean cost of one staged call (one frame) as a share of a
// 16.7 ms frame.
void BM_StagedLoadFrame(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-bench-load-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  writeLoadFolder(dir);
  int64_t calls = 0;
  double longest = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<vantrel_app::WorldScene>();
    scene->dataDir = dir.string();
    scene->context.uiMode = 1;
    state.ResumeTiming();
    int result = -1;
    while (result == -1) {
      const auto start = std::chrono::steady_clock::now();
      result = scene->loadWorldGpuStaged(true);
      longest =
          std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      ++calls;
    }
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["calls_per_load"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
  state.counters["mean_call_share_of_16.7ms"] = benchmark::Counter(
      static_cast<double>(calls) * 16.7e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["longest_call_share_of_16.7ms"] = longest / 16.7e-3;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StagedLoadFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  closeLogForTesting();
  return vantrel::bench::runWithRatios(
      argc, argv, "world_load",
      {{"BM_EquipTableParse", "BM_EquipTableSplitOnly"}, {"BM_GlowTableParse", "BM_GlowTableSplitOnly"}});
}
