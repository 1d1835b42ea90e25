// The layout table's load of a generated layout document of 90 files beside
// simdjson's DOM parse of the same bytes, and buff text table lookups beside
// a plain std::unordered_map of the same keys.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/src/hud/buff_texts.h"
#include "ui/src/hud/layout_table.h"

namespace {

// 90 files, each with a "Create" section and two more, 8 to 40 controls each.
const std::string& layoutDocument() {
  static const std::string text = [] {
    std::string out = "{";
    for (int f = 0; f < 90; ++f) {
      out += (f ? "," : "") + std::string("\"if") + std::to_string(f) + ".txt\":{";
      for (int s = 0; s < 3; ++s) {
        out +=
            (s ? "," : "") + std::string("\"") + (s == 0 ? "Create" : "Section" + std::to_string(s)) + "\":{";
        const int controls = 8 + (f * 7 + s * 13) % 33;
        for (int c = 0; c < controls; ++c) {
          out +=
              (c ? "," : "") + std::string("\"GDR_") + std::to_string(f) + "_" + std::to_string(c) +
              "\":{\"c\":\"CIFStatic\",\"r\":[" + std::to_string(c * 3) + "," + std::to_string(c * 5) +
              ",120.5,24],\"d\":\"interface/ifcommon/com_bg.ddj\",\"t\":\"UIIT_STT_" + std::to_string(c) +
              "\",\"cr\":[2,2,2,2],\"ha\":1,\"va\":1,\"fi\":2,\"fc\":[255,254,216,160],\"uv\":[0,0,0.5,0.5],"
              "\"st\":0}";
        }
        out += "}";
      }
      out += "}";
    }
    return out + "}";
  }();
  return text;
}

void BM_LayoutTableLoad(benchmark::State& state) {
  const std::string& text = layoutDocument();
  vantrel::ui::LayoutTable table;
  for (auto _ : state) {
    if (!table.loadText(text)) state.SkipWithError("the generated layout does not load");
    benchmark::DoNotOptimize(table.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_LayoutTableLoad)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDomParseLayout(benchmark::State& state) {
  const simdjson::padded_string text(layoutDocument());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS)
      state.SkipWithError("the generated layout does not parse");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonDomParseLayout)->Unit(benchmark::kMillisecond);

constexpr int kBuffKeys = 2000;

std::string buffKey(int i) {
  return "SKILL_BUFF_" + std::to_string(i * 7919 % 100000);
}

// Writes the buff text file once and points the table at it.
const std::string& buffFolder() {
  static const std::string folder = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantrel-bench-bufftext";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir / "bufftext_en.json", std::ios::binary);
    out << "{";
    for (int i = 0; i < kBuffKeys; ++i)
      out << (i ? "," : "") << "\"" << buffKey(i) << "\":{\"n\":\"Buff " << i << "\",\"t\":" << i * 1000
          << "}";
    out << "}";
    return dir.string();
  }();
  return folder;
}

void BM_BuffTextTableLookup(benchmark::State& state) {
  const std::string& folder = buffFolder();
  std::vector<std::string> keys;
  for (int i = 0; i < kBuffKeys; ++i) keys.push_back(buffKey(i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::ui::buffTextTable(folder, keys[i]));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_BuffTextTableLookup);

void BM_UnorderedMapLookup(benchmark::State& state) {
  std::unordered_map<std::string, vantrel::ui::BuffText> map;
  std::vector<std::string> keys;
  for (int i = 0; i < kBuffKeys; ++i) {
    keys.push_back(buffKey(i));
    map[keys.back()].durationMs = i * 1000;
  }
  size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(keys[i]);
    benchmark::DoNotOptimize(it == map.end() ? nullptr : &it->second);
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_UnorderedMapLookup);

}  // namespace

BENCHMARK_MAIN();
