// The game session's message handler over a recorded world stream (entity
// moves and vitals, combat batches, pongs, chat), beside the game state's event
// filter alone on the same stream: the difference is the session's own share
// (entity table, world feed, clock samples). The counter "events_per_8ms" is
// how many events one 8 ms pump budget handles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/session/game_session.h"
#include "core/net/realtime_client.h"
#include "game/state/game_state.h"

namespace {

using vantrel::net::RealtimeEvent;

constexpr uint16_t kServerHello = 0x8001;
constexpr uint16_t kWorldEntered = 0x8010;
constexpr uint16_t kEntitySpawn = 0x8015;
constexpr uint16_t kEntityMove = 0x8023;
constexpr uint16_t kEntityVitals = 0x8026;
constexpr uint16_t kCombatEvents = 0x8030;
constexpr uint16_t kChatMessage = 0x8040;
constexpr uint16_t kPong = 0x80F0;
constexpr int kEntities = 40;

RealtimeEvent message(uint16_t code, std::string payload) {
  RealtimeEvent e;
  e.kind = RealtimeEvent::Message;
  e.code = code;
  e.payload = std::move(payload);
  e.time = 1;
  return e;
}

std::string n(double v) {
  return std::to_string(v);
}

const std::string& worldEntry() {
  static const std::string text =
      R"({"tickRate":20,"channelId":1,"climate":{"weatherType":0,"amount":0},"level":30,"exp":"123456",)"
      R"("gold":"1000","hp":800,"mp":400,"maxHp":800,"maxMp":400,"inventorySize":45,"learnedSkillIds":[1,2,3],)"
      R"("entityId":7001,"charName":"Bench","regionId":24999,"x":900,"y":0,"z":900,"heading":0,"movement":"stand"})";
  return text;
}

// Entering the world and the spawns that follow it.
std::vector<RealtimeEvent> entryEvents() {
  std::vector<RealtimeEvent> events{message(kServerHello, R"({"protocolMinor":100})"),
                                    message(kWorldEntered, worldEntry())};
  for (int id = 1; id <= kEntities; ++id)
    events.push_back(
        message(kEntitySpawn, R"({"serverTick":1000,"entity":{"entityId":)" + n(10000 + id) +
                                  R"(,"actorType":"monster","codeName":"MOB_CH_TIGER","regionId":24999,)"
                                  R"("x":)" +
                                  n(900 + id) +
                                  R"(,"y":0,"z":900,"heading":0,"hp":300,)"
                                  R"("maxHp":300,"movement":"stand"}})"));
  return events;
}

// One second of play: every entity moves (back and forth over two passes) and
// loses hp, hits land, pongs answer the pings, and chat lines arrive.
std::vector<RealtimeEvent> playEvents() {
  std::vector<RealtimeEvent> events;
  for (int pass = 0; pass < 2; ++pass) {
    for (int id = 1; id <= kEntities; ++id) {
      const double from = 900 + id + (pass ? 5 : 0);
      const double to = 900 + id + (pass ? 0 : 5);
      const double tick = 1001 + pass * 10 + id % 10;
      events.push_back(message(kEntityMove, R"({"entityId":)" + n(10000 + id) + R"(,"move":{"seq":)" +
                                                n(pass + 1) + R"(,"tick":)" + n(tick) + R"(,"fromX":)" +
                                                n(from) +
                                                R"(,"fromY":0,"fromZ":900,"speed":50,"destination":{"x":)" +
                                                n(to) + R"(,"y":0,"z":905}},"movement":"run"})"));
      events.push_back(message(kEntityVitals, R"({"entityId":)" + n(10000 + id) + R"(,"cause":"hit","hp":)" +
                                                  n(300 - 10 * (pass + 1)) + R"(,"maxHp":300})"));
      if (id % 4 == 0)
        events.push_back(message(
            kCombatEvents, R"({"serverTick":)" + n(tick) +
                               R"(,"events":[{"type":"hit","attackerId":7001,"targetId":)" + n(10000 + id) +
                               R"(,"damage":10,"result":1,"hp":290,)"
                               R"("skillCode":"TSKILL_SWORD_PHYSICAL_01","attackId":)" +
                               n(id) + "}]}"));
    }
    events.push_back(
        message(kPong, R"({"clientTime":0,"serverTimeMs":1700000000000,"serverTick":1010,"tickAgeMs":5})"));
    events.push_back(message(
        kChatMessage, R"({"channel":"all","senderName":"Someone","text":"selling tiger skins, pm me"})"));
  }
  return events;
}

void eventsPer8ms(benchmark::State& state, size_t perIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * perIteration));
  state.counters["events_per_8ms"] = benchmark::Counter(
      static_cast<double>(state.iterations() * perIteration) * 0.008, benchmark::Counter::kIsRate);
}

void BM_SessionHandleEvent(benchmark::State& state) {
  vantrel::game::GameState gameState;
  vantrel_app::GameSession session;
  double now = 1000;
  session.steadyClockMs = [&now] { return now; };
  session.gameState = &gameState;
  for (RealtimeEvent e : entryEvents()) {
    e.time = now / 1000;
    session.handleEvent(e);
  }
  std::vector<RealtimeEvent> stream = playEvents();
  for (auto _ : state) {
    // The stream is one second of play, received as it goes.
    for (size_t i = 0; i < stream.size(); ++i) stream[i].time = now / 1000 + double(i) / double(stream.size());
    for (const RealtimeEvent& e : stream) session.handleEvent(e);
    now += 1000;
    // The world scene takes the queues every frame.
    benchmark::DoNotOptimize(session.takeCombatBatches());
    session.takeEvents();
  }
  eventsPer8ms(state, stream.size());
}
BENCHMARK(BM_SessionHandleEvent);

void BM_GameStateOnServerEvent(benchmark::State& state) {
  vantrel::game::GameState gameState;
  for (const RealtimeEvent& e : entryEvents()) gameState.onServerEvent(e.code, e.payload, 1000);
  const std::vector<RealtimeEvent> stream = playEvents();
  for (auto _ : state) {
    for (const RealtimeEvent& e : stream) gameState.onServerEvent(e.code, e.payload, 1000);
  }
  eventsPer8ms(state, stream.size());
}
BENCHMARK(BM_GameStateOnServerEvent);

}  // namespace

BENCHMARK_MAIN();
