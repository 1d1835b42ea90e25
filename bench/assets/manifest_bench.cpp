// The asset manifest reader on a generated manifest of 20,000 files in 500
// groups (chunked files and bundle members, region and evictable groups), beside
// simdjson's DOM parse of the same text, with the client's Json::parse (the tree
// the reader walks) between them: what the reader adds to Json::parse is the
// share of the manifest's rules, records and indexes.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <random>
#include <string>

#include "assets/store/release.h"
#include "core/json.h"
#include "core/json_writer.h"

namespace {

using vantrel::net::JsonWriter;

struct Gen {
  std::mt19937_64 rng{20260217};
  std::string hex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(64, '0');
    for (char& c : s) c = kDigits[rng() & 15];
    return s;
  }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
};

void blob(JsonWriter& w, Gen& g, int size, bool compressed) {
  const int wire = compressed ? size / 3 + 20 : size;
  w.beginObject().key("h").str(g.hex()).key("w").str(g.hex()).key("s").sint(size).key("z").sint(wire);
  w.key("e").str(compressed ? "z" : "r").endObject();
}

const std::string& manifestText() {
  static const std::string text = [] {
    constexpr int kChunkSize = 1 << 20;
    Gen g;
    std::string out;
    JsonWriter w(out);
    w.beginObject().key("format").sint(1).key("version").sint(42).key("chunkSize").sint(kChunkSize);
    w.key("groups").beginArray();
    for (int gi = 0; gi < 500; ++gi) {
      w.beginObject()
          .key("id")
          .str("group-" + std::to_string(gi))
          .key("tier")
          .sint(gi < 20    ? 0
                : gi < 100 ? 1
                           : 2);
      if (gi >= 100) {
        w.key("kind").str("region").key("evictable").boolean(true);
        w.key("rx").sint(gi % 40 - 20).key("ry").sint(gi / 40);
      }
      // Ten small files share one bundle; thirty are chunked.
      std::vector<int> memberSizes(10);
      int bundleSize = 0;
      for (int& s : memberSizes) bundleSize += (s = g.between(100, 20000));
      w.key("bundles").beginArray();
      blob(w, g, bundleSize, true);
      w.endArray();
      w.key("files").beginArray();
      int offset = 0;
      for (int fi = 0; fi < 40; ++fi) {
        const std::string path =
            "content/group" + std::to_string(gi) + "/file_" + std::to_string(fi) + ".bin";
        if (fi < 10) {
          w.beginObject().key("p").str(path).key("s").sint(memberSizes[fi]).key("h").str(g.hex());
          w.key("u").sint(0).key("o").sint(offset).endObject();
          offset += memberSizes[fi];
          continue;
        }
        const int chunks = g.between(1, 3);
        const int last = g.between(1, kChunkSize);
        const std::string sha = g.hex();
        w.beginObject()
            .key("p")
            .str(path)
            .key("s")
            .sint(int64_t{chunks - 1} * kChunkSize + last)
            .key("h")
            .str(sha);
        w.key("k").beginArray();
        for (int c = 0; c < chunks; ++c) {
          const int size = c + 1 == chunks ? last : kChunkSize;
          if (chunks == 1) {  // a single chunk carries the file's digest
            w.beginObject().key("h").str(sha).key("w").str(g.hex()).key("s").sint(size).key("z").sint(size);
            w.key("e").str("r").endObject();
          } else {
            blob(w, g, size, c % 2 == 0);
          }
        }
        w.endArray().endObject();
      }
      w.endArray().endObject();
    }
    w.endArray().endObject();
    return out;
  }();
  return text;
}

void parseManifestBench(benchmark::State& state) {
  const std::string& text = manifestText();
  for (auto _ : state) {
    vantrel::assets::Manifest m;
    if (vantrel::assets::parseManifest(text, m) != vantrel::assets::Outcome::Ok || m.files.size() != 20000)
      state.SkipWithError("manifest refused");
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void jsonParseBench(benchmark::State& state) {
  const std::string& text = manifestText();
  for (auto _ : state) {
    auto root = vantrel::net::Json::parse(text);
    if (!root) state.SkipWithError("Json refused");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void simdjsonDomParseBench(benchmark::State& state) {
  const simdjson::padded_string padded(manifestText());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("simdjson refused");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * padded.size()));
}

}  // namespace

BENCHMARK(parseManifestBench)->Name("ParseManifest/20000files")->Unit(benchmark::kMillisecond);
BENCHMARK(jsonParseBench)->Name("JsonParse/20000files")->Unit(benchmark::kMillisecond);
BENCHMARK(simdjsonDomParseBench)->Name("SimdjsonDomParse/20000files")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
