// Server event routing throughput: a recorded mix of what a busy world sends
// in one pump (a world entry, entity moves and vitals that the filter passes
// over unparsed, combat lines, chat, inventory deltas and quick slots) fed
// through GameState::onServerEvent. Beside it the same payloads through
// Json::parse alone, the floor every routed message pays once. The counters
// give events applied per millisecond and how many fit the 8 ms frame budget.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/support/ratios.h"
#include "core/json.h"
#include "game/state/game_state.h"

namespace {

using vantrel::game::GameState;

struct Event {
  uint16_t code;
  std::string json;
};

constexpr double kFrameBudgetMs = 8.0;

std::string worldEntry() {
  std::string items;
  for (int slot = 13; slot < 60; ++slot) {
    if (slot > 13) items += ',';
    items += "{\"slot\":" + std::to_string(slot) + ",\"itemId\":\"i" + std::to_string(slot) +
             "\",\"codeName\":\"ITEM_ETC_" + std::to_string(slot) + "\",\"quantity\":5}";
  }
  return "{\"entityId\":4711,\"charName\":\"Alice\",\"level\":60,\"channelId\":3,\"characterId\":900,"
         "\"gold\":\"123456789\",\"inventorySize\":96,\"items\":[" +
         items +
         "],\"itemsVersion\":1,\"gameVersion\":{\"id\":\"v1\",\"npcServices\":{\"shop\":{\"open\":true}}}}";
}

// One recorded pump: the world entry, then 40 rounds of traffic.
std::vector<Event> recordedMix() {
  std::vector<Event> mix;
  mix.push_back({0x8010, worldEntry()});
  int version = 1;
  for (int round = 0; round < 40; ++round) {
    for (int id = 1; id <= 20; ++id) {
      mix.push_back({0x8023, "{\"entityId\":" + std::to_string(id) +
                                 ",\"move\":{\"seq\":" + std::to_string(round) +
                                 ",\"fromX\":1,\"fromY\":0,\"fromZ\":2,\"speed\":50}}"});
      mix.push_back(
          {0x8026, "{\"entityId\":" + std::to_string(id) + ",\"hp\":" + std::to_string(90 - round) + "}"});
    }
    mix.push_back({0x8030, "{\"events\":[{\"type\":\"damage\",\"entityId\":3,\"amount\":12}]}"});
    mix.push_back({0x8040, "{\"messageId\":\"m" + std::to_string(round) +
                               "\",\"channel\":\"local\",\"senderName\":\"Bob\",\"text\":\"hello there\"}"});
    mix.push_back({0x8031, "{\"result\":\"applied\",\"itemsDelta\":{\"base\":" + std::to_string(version) +
                               ",\"version\":" + std::to_string(version + 1) +
                               ",\"removed\":[],\"upserts\":[{\"slot\":20,\"itemId\":\"i20\",\"codeName\":"
                               "\"ITEM_ETC_20\",\"quantity\":" +
                               std::to_string(round % 9 + 1) + "}]}}"});
    ++version;
    if (round % 10 == 0)
      mix.push_back({0x80b8, "{\"slots\":[{\"item\":\"ITEM_HP\"},{\"group\":\"SKILL_A\"},{\"action\":3}]}"});
  }
  return mix;
}

void setCounters(benchmark::State& state, size_t events) {
  const double total = double(state.iterations()) * double(events);
  state.SetItemsProcessed(int64_t(total));
  // kIsRate divides by seconds; 1e-3 turns it into events per millisecond.
  state.counters["events_per_ms"] = benchmark::Counter(total * 1e-3, benchmark::Counter::kIsRate);
  state.counters["events_per_8ms_frame"] =
      benchmark::Counter(total * 1e-3 * kFrameBudgetMs, benchmark::Counter::kIsRate);
}

void BM_OnServerEventMix(benchmark::State& state) {
  const std::vector<Event> mix = recordedMix();
  GameState game;
  double now = 0;
  for (auto _ : state) {
    for (const Event& e : mix) game.onServerEvent(e.code, e.json, now += 1);
    // Keep the models from growing without end between pumps.
    game.chat.history.clear();
    game.pending.clear();
    game.notices.clear();
  }
  benchmark::DoNotOptimize(game.inventory.changeCounter);
  setCounters(state, mix.size());
}
BENCHMARK(BM_OnServerEventMix)->Unit(benchmark::kMicrosecond);

// The same payloads through the JSON parser alone, every one of them parsed.
void BM_JsonParseMix(benchmark::State& state) {
  const std::vector<Event> mix = recordedMix();
  for (auto _ : state) {
    for (const Event& e : mix) {
      auto parsed = vantrel::net::Json::parse(e.json);
      benchmark::DoNotOptimize(parsed);
    }
  }
  setCounters(state, mix.size());
}
BENCHMARK(BM_JsonParseMix)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "routing", {{"BM_OnServerEventMix", "BM_JsonParseMix"}});
}
