// Reading "/quests.json": QuestCatalog::parse of a generated file of 3000
// quests (the project's Json parse, then every key and value rule), beside the
// raw simdjson DOM parse of the same bytes, with the project's Json parse alone
// between them.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

#include "core/json.h"
#include "game/data/quest_catalog.h"

namespace {

constexpr int kQuests = 3000;

// Quests shaped like the real file: texts, levels, prerequisites, two or three
// objectives, NPCs, rewards and dialogue lines.
const std::string& questsJson() {
  static const std::string text = [] {
    // One quest: "#" stands for its number, "@" for the one before, "^" for its
    // level and "~" for its daily flag.
    const std::string shape = R"q({"i":#,"c":"QNO_GEN_#","t":"Quest number #","ct":"Defeat the monsters (%d)",
      "n":"Hint for quest #","m":"A long description of what the player is asked to do in quest #, with enough
      words to look like the real texts.","l":^,"al":1,"rt":~,"rq":["QNO_GEN_@"],
      "ob":[{"ty":"kill","rq":12,"tx":"Hunt wolves (%d)","tg":["MOB_WOLF_#","MOB_WOLF_CLAN"],"df":[]},
            {"ty":"collect","rq":10,"tx":"Collect pelts","df":["MOB_WOLF_#"]},
            {"ty":"deliver","rq":1,"rc":"NPC_CH_SMITH"}],
      "np":{"a":["NPC_CH_GUARD"],"v":["NPC_CH_SMITH"],"c":["NPC_CH_GUARD"]},
      "rw":{"g":#00,"e":#000,"se":50,"s":5,"sc":1,"cc":true,"it":[{"c":"ITEM_CH_SWORD_01_A","r":"CHN"},
            {"c":"ITEM_EU_SWORD_01_A","r":"EUR"},{"c":"ITEM_ETC_HP_POTION_01","q":10}]},
      "d":{"l":{"0":"Welcome, traveller.","1":"Come back when it is done.","2":"Well done."},
           "r":{"start":0,"progress":1,"end":2},"n":{"NPC_CH_SMITH":{"progress":1}}}})q";
    std::string out = "[";
    for (int i = 1; i <= kQuests; ++i) {
      if (i > 1) out += ",\n";
      for (char c : shape) {
        switch (c) {
          case '#':
            out += std::to_string(i);
            break;
          case '@':
            out += std::to_string(i - 1);
            break;
          case '^':
            out += std::to_string(i % 110 + 1);
            break;
          case '~':
            out += i % 7 == 0 ? "true" : "false";
            break;
          case '\n':
            break;
          default:
            out += c;
        }
      }
    }
    return out + "]";
  }();
  return text;
}

void BM_QuestCatalogParse(benchmark::State& state) {
  const std::string& text = questsJson();
  vantrel::game::QuestCatalog catalog;
  for (auto _ : state) {
    if (!catalog.parse(text)) state.SkipWithError("the generated file does not parse");
    benchmark::DoNotOptimize(catalog.find(kQuests));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_QuestCatalogParse)->Unit(benchmark::kMillisecond);

// The project's Json parse alone: the share of QuestCatalog::parse spent
// building the document before the definitions are read from it.
void BM_JsonParse(benchmark::State& state) {
  const std::string& text = questsJson();
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::net::Json::parse(text));
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDomParse(benchmark::State& state) {
  const simdjson::padded_string text(questsJson());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS)
      state.SkipWithError("the generated file does not parse");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
