// Json::parse and Json::dump on realistic server messages, each beside the raw
// simdjson DOM parse (and DOM minify) of the same bytes. After the runs the
// program prints, per message, how many times slower Json is than the raw call
// (from the medians when run with repetitions).
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "core/json.h"
#include "core/json_writer.h"

namespace {

using vantrel::net::Json;
using vantrel::net::JsonWriter;

// ---- corpus: generated, deterministic ----

struct Gen {
  std::mt19937 rng{20260101};
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  double coord() { return std::uniform_int_distribution<int>(-400000, 400000)(rng) / 100.0; }
  std::string name() {
    static const char* parts[] = {"Ar", "bel", "Kor", "vin", "Sa", "lith", "Mo", "ren", "\xC3\xA9", "dra"};
    std::string s;
    for (int i = between(2, 4); i > 0; --i) s += parts[between(0, 9)];
    return s;
  }
  std::string code(const char* prefix) { return std::string(prefix) + std::to_string(between(1000, 99999)); }
};

void position(JsonWriter& w, Gen& g) {
  w.key("position").beginObject();
  w.key("x").number(g.coord()).key("y").number(g.coord() / 100).key("z").number(g.coord());
  w.endObject();
}

void buffs(JsonWriter& w, Gen& g, int count) {
  w.key("buffs").beginArray();
  for (int i = 0; i < count; ++i) {
    w.beginObject();
    w.key("skillCode").str(g.code("SKILL_BUFF_")).key("expiresTick").sint(g.between(1000, 900000));
    w.key("casterId").sint(g.between(1, 500000)).key("stacks").sint(g.between(1, 5));
    w.endObject();
  }
  w.endArray();
}

void item(JsonWriter& w, Gen& g, int slot) {
  w.beginObject();
  w.key("slot").sint(slot).key("codeName").str(g.code("ITEM_CH_"));
  w.key("count").sint(g.between(1, 250)).key("optLevel").sint(g.between(0, 12));
  w.key("durability").sint(g.between(0, 100)).key("bound").boolean(g.between(0, 1) == 1);
  w.key("stats").beginArray();
  for (int k = g.between(2, 8); k > 0; --k)
    w.number(g.between(0, 3) == 0 ? g.coord() / 1000 : g.between(1, 500));
  w.endArray();
  w.key("magicOptions").beginArray();
  for (int k = g.between(0, 4); k > 0; --k)
    w.beginObject().key("id").sint(g.between(1, 90)).key("value").sint(g.between(1, 40)).endObject();
  w.endArray();
  w.endObject();
}

std::string worldEntry(Gen& g) {
  std::string out;
  JsonWriter w(out);
  w.beginObject();
  w.key("entityId").sint(g.between(1, 500000)).key("name").str(g.name()).key("level").sint(g.between(1, 110));
  w.key("zoneId").sint(g.between(1, 40000)).key("serverTick").sint(g.between(1, 2000000));
  position(w, g);
  w.key("heading").number(g.coord() / 1000);
  w.key("stats").beginObject();
  for (const char* k :
       {"hp", "maxHp", "mp", "maxMp", "str", "int", "physicalAttack", "magicalAttack", "gold", "skillPoints"})
    w.key(k).sint(g.between(0, 2000000));
  w.endObject();
  w.key("inventory").beginArray();
  for (int i = 0; i < 96; ++i) item(w, g, i);
  w.endArray();
  w.key("skills").beginArray();
  for (int i = 0; i < 120; ++i)
    w.beginObject()
        .key("code")
        .str(g.code("SKILL_"))
        .key("level")
        .sint(g.between(1, 20))
        .key("enabled")
        .boolean(true)
        .endObject();
  w.endArray();
  w.key("quests").beginArray();
  for (int i = 0; i < 30; ++i) {
    w.beginObject()
        .key("id")
        .sint(g.between(1, 9000))
        .key("state")
        .str("active")
        .key("progress")
        .beginArray();
    for (int k = 0; k < 4; ++k) w.sint(g.between(0, 30));
    w.endArray().endObject();
  }
  w.endArray();
  buffs(w, g, 8);
  w.endObject();
  return out;
}

std::string spawnList(Gen& g) {
  std::string out;
  JsonWriter w(out);
  w.beginObject().key("entities").beginArray();
  for (int i = 0; i < 60; ++i) {
    w.beginObject();
    w.key("entityId")
        .sint(g.between(1, 5000000))
        .key("refId")
        .sint(g.between(1, 40000))
        .key("name")
        .str(g.name());
    position(w, g);
    w.key("heading").number(g.coord() / 1000).key("hp").sint(g.between(0, 90000)).key("maxHp").sint(90000);
    w.key("state").str(g.between(0, 1) ? "alive" : "dead").key("speed").number(g.between(10, 90) / 2.0);
    buffs(w, g, g.between(0, 3));
    w.endObject();
  }
  w.endArray().endObject();
  return out;
}

std::string chat(Gen& g) {
  std::string out;
  JsonWriter w(out);
  w.beginObject()
      .key("channel")
      .str("all")
      .key("sender")
      .str(g.name())
      .key("senderId")
      .sint(g.between(1, 500000));
  w.key("text").str(
      "Anyone for the tomb run at \"north gate\"? need 2 healers \xE2\x9A\x94\xEF\xB8\x8F / WTS +7 blade, pm "
      "me");
  w.key("time").sint(1766000000000LL + g.between(0, 1000000)).endObject();
  return out;
}

std::string inventory(Gen& g) {
  std::string out;
  JsonWriter w(out);
  w.beginObject().key("container").str("inventory").key("capacity").sint(96).key("slots").beginArray();
  for (int i = 0; i < 96; ++i) item(w, g, i);
  w.endArray().endObject();
  return out;
}

struct Message {
  const char* name;
  std::string text;
};

const std::vector<Message>& corpus() {
  static const std::vector<Message> messages = [] {
    Gen g;
    std::vector<Message> m;
    m.push_back({"world_entry", worldEntry(g)});
    m.push_back({"spawn_list", spawnList(g)});
    m.push_back({"chat", chat(g)});
    m.push_back({"inventory", inventory(g)});
    for (const auto& msg : m) {
      if (!Json::parse(msg.text)) std::fprintf(stderr, "corpus message %s does not parse\n", msg.name);
    }
    return m;
  }();
  return messages;
}

// ---- benchmarks ----

void jsonParse(benchmark::State& state, size_t index) {
  const std::string& text = corpus()[index].text;
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void simdjsonParse(benchmark::State& state, size_t index) {
  const std::string& text = corpus()[index].text;
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    auto error = parser.parse(text.data(), text.size(), true).get(root);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void jsonDump(benchmark::State& state, size_t index) {
  const Json value = *Json::parse(corpus()[index].text);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = value.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void simdjsonMinify(benchmark::State& state, size_t index) {
  const std::string& text = corpus()[index].text;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) {
    state.SkipWithError("parse failed");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = simdjson::minify(root);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

int main(int argc, char** argv) {
  const auto& messages = corpus();
  std::vector<vantrel::bench::RatioPair> pairs;
  for (size_t i = 0; i < messages.size(); ++i) {
    const std::string n = messages[i].name;
    benchmark::RegisterBenchmark(("JsonParse/" + n).c_str(), jsonParse, i);
    benchmark::RegisterBenchmark(("SimdjsonDomParse/" + n).c_str(), simdjsonParse, i);
    benchmark::RegisterBenchmark(("JsonDump/" + n).c_str(), jsonDump, i);
    benchmark::RegisterBenchmark(("SimdjsonDomMinify/" + n).c_str(), simdjsonMinify, i);
    pairs.push_back({"JsonParse/" + n, "SimdjsonDomParse/" + n});
    pairs.push_back({"JsonDump/" + n, "SimdjsonDomMinify/" + n});
  }
  for (const auto& m : messages) std::printf("%-12s %8zu bytes\n", m.name, m.text.size());
  return vantrel::bench::runWithRatios(argc, argv, "json", std::move(pairs));
}
