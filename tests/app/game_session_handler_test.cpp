// The game session's message handler and world feed, fed events directly (a
// session without a client): hello, world entry and handoff, server errors,
// the event list and reconnect notices, NPC echoes, clock samples, and the
// transform, teleport, combat and snapshot queues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/session/game_session.h"
#include "core/net/realtime_client.h"
#include "game/state/game_state.h"
#include "tests/app/log_capture.h"
#include "tests/app/session_message_codes.h"
#include "tests/support/realtime_game_server.h"

namespace vantrel_app {
namespace {

using namespace test_codes;

using vantrel::net::RealtimeEvent;
using vantrel::test::worldEnteredText;
using vantrel::test::WorldEntryFixture;

constexpr uint16_t kEntitySpawn = 0x8015;
constexpr uint16_t kPlayerTransformSnapshot = 0x8022;
constexpr uint16_t kWorldSnapshot = 0x8021;
constexpr uint16_t kCombatEvents = 0x8030;
constexpr uint16_t kTeleportAccepted = 0x8037;
constexpr uint16_t kQuestChanged = 0x803C;
constexpr uint16_t kSessionEvictionState = 0x80B6;
constexpr uint16_t kChannelSwitchState = 0x80C0;
constexpr uint16_t kPrisonState = 0x80C1;
constexpr uint16_t kPong = 0x80F0;

struct Handler : ::testing::Test {
  LogCapture log;
  GameSession session;
  double steadyMs = 100000;
  double wallMs = 1.7e12;
  std::vector<uint16_t> observed;

  void SetUp() override {
    session.steadyClockMs = [this] { return steadyMs; };
    session.wallClockMs = [this] { return wallMs; };
    session.messageObserver = [this](uint16_t code, const std::string&) { observed.push_back(code); };
  }
  void message(uint16_t code, const std::string& payload) {
    RealtimeEvent e;
    e.kind = RealtimeEvent::Message;
    e.code = code;
    e.payload = payload;
    session.handleEvent(e);
  }
  void closed(int code, const std::string& reason, bool terminal = false) {
    RealtimeEvent e;
    e.kind = RealtimeEvent::Closed;
    e.status = code;
    e.reason = reason;
    e.terminal = terminal;
    session.handleEvent(e);
  }
  void enterWorld(const WorldEntryFixture& world = {}) {
    message(kServerHello, R"({"protocolMajor":1,"protocolMinor":97})");
    message(kWorldEntered, worldEnteredText(world));
  }
  std::vector<int> eventKinds() {
    std::vector<int> kinds;
    for (const SessionEvent& e : session.takeEvents()) kinds.push_back(e.kind);
    return kinds;
  }
  std::vector<std::string> lines() const { return log.lines("VantrelWorld"); }
  bool logged(const std::string& line) const {
    for (const auto& l : lines())
      if (l == line) return true;
    return false;
  }
};

TEST_F(Handler, HelloThenWorldEntryThenHandoff) {
  message(kServerHello, R"({"protocolMinor":97})");
  EXPECT_TRUE(session.helloSeen);
  EXPECT_FALSE(session.inWorld);
  EXPECT_EQ(session.serverHellos, 1);
  EXPECT_EQ(session.serverProtocolMinor, 97);
  EXPECT_EQ(session.statusText(), "ServerHello, entering world");
  EXPECT_TRUE(session.takeEvents().empty());  // not in the world: no handoff

  message(kWorldEntered, worldEnteredText());
  ASSERT_TRUE(session.inWorld);
  EXPECT_EQ(session.worldEntries, 1u);
  EXPECT_EQ(session.statusText(), "in world");
  EXPECT_TRUE(session.entities.selfPresent);
  EXPECT_EQ(session.entities.selfId, 7001);
  EXPECT_EQ(session.lastWorldEntity, 7001);
  EXPECT_EQ(session.clockBurstCount, 1);
  EXPECT_EQ(session.clockBurstBaseMs, steadyMs);
  EXPECT_EQ(session.channelCell->load(), 1u);
  EXPECT_TRUE(logged("WorldEntered entity=7001 region=24999 pos=(950.5,12.2,1320.8) tickRate=20 serial=1"));
  EXPECT_EQ(observed, (std::vector<uint16_t>{kServerHello, kWorldEntered}));

  // A hello in the world is a handoff: the old server's queues go.
  vantrel::game::GameState state;
  state.party.partyId = 5;
  session.gameState = &state;
  session.snapshots.resize(2);
  session.transformBatches.resize(1);
  session.combatBatches.resize(1);
  session.latestSnapshotTick = 900;
  message(kServerHello, R"({"protocolMinor":100})");
  EXPECT_FALSE(session.inWorld);
  EXPECT_TRUE(session.handoffPending);
  EXPECT_TRUE(session.snapshots.empty());
  EXPECT_TRUE(session.transformBatches.empty());
  EXPECT_TRUE(session.combatBatches.empty());
  EXPECT_EQ(session.latestSnapshotTick, 0);
  EXPECT_FALSE(session.entities.selfPresent);
  EXPECT_EQ(state.party.partyId, -1);
  EXPECT_EQ(eventKinds(), (std::vector<int>{SessionEvent::kHandoff}));
  EXPECT_TRUE(logged("ServerHello inside the world: handoff"));

  // Back in the same world as the same character: a same-world re-entry.
  WorldEntryFixture resumed;
  resumed.resumed = true;
  resumed.channelId = 3;
  message(kWorldEntered, worldEnteredText(resumed));
  EXPECT_TRUE(session.sameWorldReentry);
  EXPECT_FALSE(session.handoffPending);
  EXPECT_EQ(session.channelId, 3);
  EXPECT_EQ(session.channelCell->load(), 3u);
  EXPECT_EQ(eventKinds(), (std::vector<int>{SessionEvent::kSameWorldReentry}));
  session.gameState = nullptr;

  // Another character is no re-entry, resumed or not.
  WorldEntryFixture other;
  other.resumed = true;
  other.entityId = 8000;
  message(kWorldEntered, worldEnteredText(other));
  EXPECT_FALSE(session.sameWorldReentry);
  EXPECT_TRUE(eventKinds().empty());

  // An entry that does not decode leaves the session out of the world.
  session.inWorld = false;
  message(kWorldEntered, R"({"level":"twelve"})");
  EXPECT_FALSE(session.inWorld);
  EXPECT_TRUE(logged("error: WorldEntered parse failed"));
}

TEST_F(Handler, TickRateOfTheWorldEntry) {
  struct Case {
    double announced;
    double used;
  } cases[] = {{30, 30}, {100, 100}, {0, 20}, {250, 20}, {-3, 20}, {0.5, 0.5}};
  for (const Case& c : cases) {
    WorldEntryFixture f;
    f.tickRate = c.announced;
    message(kWorldEntered, worldEnteredText(f));
    EXPECT_EQ(session.tickRate, c.used) << c.announced;
    EXPECT_EQ(session.tickClock.rate, c.used) << c.announced;
    EXPECT_EQ(session.entities.tickRate, c.used) << c.announced;
  }
}

TEST_F(Handler, CarriedEntryKeepsWhatItLeavesOut) {
  enterWorld();
  ASSERT_TRUE(session.worldEntered.quests);
  ASSERT_EQ(session.worldEntered.quests->size(), 1u);
  message(kQuestChanged, R"({"quests":[{"questId":11}],"questsVersion":4})");
  EXPECT_EQ(session.socialDelta.questsVersion, 4);

  WorldEntryFixture carried;
  carried.carried = true;
  message(kWorldEntered, worldEnteredText(carried));
  EXPECT_TRUE(session.carried);
  ASSERT_TRUE(session.worldEntered.quests);
  EXPECT_EQ(session.worldEntered.quests->size(), 1u);
  ASSERT_TRUE(session.worldEntered.inventory);
  EXPECT_EQ(session.worldEntered.inventory->size(), 2u);
  EXPECT_EQ(session.worldEntered.learnedSkillIds, (std::vector<double>{1, 2, 40}));
  EXPECT_EQ(session.socialDelta.questsVersion, 4);  // the delta state stays

  // With a game state, the learned skills are the game state's.
  vantrel::game::GameState state;
  state.skills.learnedSkillIds = {9, 3};
  session.gameState = &state;
  message(kWorldEntered, worldEnteredText(carried));
  std::vector<double> held(state.skills.learnedSkillIds.begin(), state.skills.learnedSkillIds.end());
  EXPECT_EQ(session.worldEntered.learnedSkillIds, held);
  session.gameState = nullptr;

  message(kWorldEntered, worldEnteredText());  // not carried
  EXPECT_FALSE(session.carried);
  EXPECT_EQ(session.socialDelta.questsVersion, -1);
}

TEST_F(Handler, ServerErrors) {
  // Before any world entry a coded error ends the session.
  message(kError, R"({"code":"SERVER_FULL","message":"Full"})");
  EXPECT_TRUE(session.fatal);
  EXPECT_EQ(session.errorCode(), "SERVER_FULL");
  EXPECT_EQ(session.errorDetail(), "Full");
  EXPECT_TRUE(logged(R"(server error: {"code":"SERVER_FULL","message":"Full"})"));
  EXPECT_TRUE(session.takeEvents().empty());

  // In the world the same error is an event.
  GameSession& s = session;
  s.fatal = false;
  enterWorld();
  s.takeEvents();
  message(kError, R"({"code":"SERVER_FULL","message":"Full"})");
  message(kError, R"({"code":5,"message":"odd"})");
  message(kError, R"({"code":"X","message":""})");  // the code stands in for the message
  message(kError, R"({"code":"","message":""})");   // no text at all: nothing
  message(kError, "not json");
  std::vector<SessionEvent> events = s.takeEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, SessionEvent::kServerError);
  EXPECT_EQ(events[0].text, "SERVER_FULL");
  EXPECT_EQ(events[0].detail, R"({"code":"SERVER_FULL","message":"Full"})");
  EXPECT_EQ(events[1].text, "odd");
  EXPECT_EQ(events[2].text, "X");
  EXPECT_FALSE(s.fatal);

  message(kError, R"({"code":"CLIENT_UPDATE_REQUIRED","message":"old"})");
  EXPECT_TRUE(s.fatal);
  EXPECT_EQ(s.errorCode(), "CLIENT_UPDATE_REQUIRED");
  EXPECT_TRUE(logged("server: client update required (protocol minor too old)"));
}

TEST_F(Handler, AccountAlreadyConnectedIsRetriedFor30Seconds) {
  enterWorld();
  session.takeEvents();
  const std::string error = R"({"code":"ACCOUNT_ALREADY_CONNECTED","secondsRemaining":12,"paused":true})";
  for (int i = 0; i < 5; ++i) {
    message(kError, error);
    steadyMs += 7500;  // the fifth arrives 30 s after the first
  }
  EXPECT_FALSE(session.fatal);
  std::vector<SessionEvent> events = session.takeEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SessionEvent::kEviction);
  EXPECT_EQ(events[0].value, 12);
  EXPECT_TRUE(events[0].flag);
  steadyMs = session.firstAlreadyConnectedMs + 30001;
  message(kError, R"({"code":"ACCOUNT_ALREADY_CONNECTED"})");
  EXPECT_TRUE(session.fatal);
  EXPECT_EQ(session.errorCode(), "ACCOUNT_ALREADY_CONNECTED");
  events = session.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value, -1);
  EXPECT_FALSE(events[0].flag);
  // A world entry opens a new window.
  message(kWorldEntered, worldEnteredText());
  EXPECT_EQ(session.firstAlreadyConnectedMs, -1);
}

TEST_F(Handler, SessionEventsFromMessages) {
  message(kNotice, R"({"text":"hi"})");
  message(kPrisonState, R"({"jailed":true})");
  message(kSessionEvictionState, R"({"secondsRemaining":4.5,"paused":false})");
  message(kChannelSwitchState, R"({"status":"failed","reason":"busy","channelId":3,"remainingMs":900})");
  message(kChannelSwitchState, R"({"status":"ok","channelId":2})");
  const std::vector<SessionEvent> events = session.takeEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SessionEvent::kNotice);
  EXPECT_EQ(events[0].text, R"({"text":"hi"})");
  EXPECT_EQ(events[1].kind, SessionEvent::kPrison);
  EXPECT_EQ(events[2].value, 4.5);
  EXPECT_FALSE(events[2].flag);
  EXPECT_EQ(events[3].text, "failed");
  EXPECT_EQ(events[3].detail, "busy");
  EXPECT_EQ(events[3].value, 3);
  EXPECT_EQ(events[3].value2, 900);
  EXPECT_EQ(events[4].value2, 0);
  EXPECT_TRUE(session.takeEvents().empty());

  // At most 64 are kept: the 65th drops the oldest.
  for (int i = 0; i < 65; ++i) message(kNotice, std::to_string(i));
  const std::vector<SessionEvent> kept = session.takeEvents();
  ASSERT_EQ(kept.size(), 64u);
  EXPECT_EQ(kept.front().text, "1");
  EXPECT_EQ(kept.back().text, "64");
}

TEST_F(Handler, UnhandledMessagesAreLoggedOncePerCode) {
  message(0x8077, R"({"a":1})");
  message(0x8077, R"({"a":2})");
  message(0x7777, std::string(300, 'x'));
  int seen = 0;
  for (const auto& l : lines())
    if (l.rfind("frame opcode=0x8077 (", 0) == 0) ++seen;
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(logged("frame opcode=0x7777 () " + std::string(160, 'x')));
  EXPECT_EQ(session.messagesHandled, 3);
}

TEST_F(Handler, ConnectionLossAndReturnNotices) {
  // Before the first world entry a loss announces nothing.
  closed(1006, "");
  EXPECT_EQ(session.statusText(), "closed 1006 ");
  EXPECT_EQ(session.reconnects, 1);
  EXPECT_TRUE(session.takeEvents().empty());

  enterWorld();
  session.takeEvents();
  session.livenessDeadlineMs = 5;
  closed(4000, "Heartbeat timeout");
  EXPECT_FALSE(session.inWorld);
  EXPECT_FALSE(session.helloSeen);
  EXPECT_EQ(session.livenessDeadlineMs, 0);
  std::vector<SessionEvent> events = session.takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, SessionEvent::kReconnectNotice);
  EXPECT_EQ(events[0].text, "You have been disconnected from the server. Reconnecting... (0s)");
  EXPECT_EQ(events[0].value, 1250);
  EXPECT_EQ(events[1].kind, SessionEvent::kDisconnected);

  message(kWorldEntered, worldEnteredText());
  events = session.takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, "Reconnected.");
  EXPECT_EQ(events[0].value, 2000);
  EXPECT_EQ(events[1].kind, SessionEvent::kReconnected);

  closed(4009, "bye", true);
  EXPECT_TRUE(session.fatal);
  EXPECT_EQ(session.errorCode(), "4009 bye");
  EXPECT_EQ(session.statusText(), "closed 4009 bye (fatal)");
  EXPECT_EQ(eventKinds(), (std::vector<int>{SessionEvent::kDisconnected, SessionEvent::kGaveUp}));

  RealtimeEvent error;
  error.kind = RealtimeEvent::Error;
  error.status = 503;
  error.reason = "upgrade refused";
  session.handleEvent(error);
  EXPECT_TRUE(logged("error: error 503 upgrade refused"));
}

TEST_F(Handler, NpcOpenEchoesOfTheSessionsOwnSendsStayOffScreen) {
  enterWorld();
  observed.clear();
  const std::string open = R"({"npcEntityId":77,"open":true})";
  session.expectedOpenEchoes = 1;
  message(kNpcTalkChanged, open);
  message(kNpcTalkChanged, open);  // the second reaches the game state
  EXPECT_EQ(observed, (std::vector<uint16_t>{kNpcTalkChanged}));
  message(kNpcTalkChanged, R"({"open":false})");
  EXPECT_EQ(observed.size(), 2u);

  observed.clear();
  EXPECT_EQ(session.suppressNpcOpenEcho(), steadyMs + 3000);
  steadyMs += 3000;
  message(kNpcTalkChanged, open);  // within the deadline: dropped
  EXPECT_TRUE(observed.empty());
  session.suppressNpcOpenEcho();
  steadyMs += 3500;
  message(kNpcTalkChanged, open);  // late: the count is used up, the message shows
  EXPECT_EQ(session.suppressedOpens, 0);
  EXPECT_EQ(observed.size(), 1u);
}

TEST_F(Handler, ClockSamplesComeFromOrdinaryPongs) {
  EXPECT_FALSE(session.hasClockSamples());
  EXPECT_EQ(session.serverNowMs(), wallMs);
  // A pong whose round trip is rt and whose server clock reads wall + offset - rt/2.
  auto pong = [&](double roundTrip, double offset, const std::string& extra = "") {
    const double clientTime = steadyMs - roundTrip;
    const double serverTime = wallMs + offset - roundTrip / 2;
    message(kPong, "{\"clientTime\":" + std::to_string(clientTime) +
                       ",\"serverTimeMs\":" + std::to_string(serverTime) + extra + "}");
  };
  pong(80, 1000);
  pong(40, 2000);
  pong(40, 3000);
  EXPECT_TRUE(session.hasClockSamples());
  EXPECT_DOUBLE_EQ(session.serverNowMs(), wallMs + 2000);  // the first of the smallest round trips

  // Ignored: flagged pongs, round trips outside [0, 5000), server times not above 0.
  pong(1, 50, R"(,"suspended":true)");
  pong(1, 50, R"(,"resumed":true)");
  pong(5000, 50);
  pong(-1, 50);
  message(kPong, "{\"clientTime\":" + std::to_string(steadyMs - 1) + ",\"serverTimeMs\":0}");
  message(kPong, "{\"clientTime\":" + std::to_string(steadyMs - 1) + "}");
  EXPECT_DOUBLE_EQ(session.serverNowMs(), wallMs + 2000);
  EXPECT_EQ(session.pongs, 9);

  // At most eight samples: the ninth drops the first.
  GameSession fresh;
  fresh.steadyClockMs = session.steadyClockMs;
  fresh.wallClockMs = session.wallClockMs;
  auto freshPong = [&](double roundTrip, double offset) {
    RealtimeEvent e;
    e.kind = RealtimeEvent::Message;
    e.code = kPong;
    e.payload = "{\"clientTime\":" + std::to_string(steadyMs - roundTrip) +
                ",\"serverTimeMs\":" + std::to_string(wallMs + offset - roundTrip / 2) + "}";
    fresh.handleEvent(e);
  };
  freshPong(10, 111);
  for (int i = 0; i < 7; ++i) freshPong(50, 222);
  EXPECT_DOUBLE_EQ(fresh.serverNowMs(), wallMs + 111);
  freshPong(60, 333);
  EXPECT_DOUBLE_EQ(fresh.serverNowMs(), wallMs + 222);

  // A pong ends a liveness probe and feeds both tick clocks.
  session.livenessDeadlineMs = steadyMs + 10;
  message(kPong, "{\"clientTime\":" + std::to_string(steadyMs - 20) + ",\"serverTimeMs\":" +
                     std::to_string(wallMs) + ",\"serverTick\":5000,\"tickAgeMs\":10}");
  EXPECT_EQ(session.livenessDeadlineMs, 0);
  EXPECT_TRUE(session.entities.clock.hasSamples);
  EXPECT_TRUE(session.tickClock.hasSamples);
  EXPECT_DOUBLE_EQ(session.tickClock.estimate(steadyMs / 1000), 5000 + (10 + 10) * 20 / 1000.0);
}

TEST_F(Handler, TransformBatches) {
  message(kPlayerTransformSnapshot, R"({"serverTick":5,"transforms":[]})");  // outside the world
  EXPECT_TRUE(session.transformBatches.empty());
  enterWorld();
  message(kPlayerTransformSnapshot, R"({"serverTick":5,"transforms":[]})");
  message(kPlayerTransformSnapshot,
          R"({"transforms":[[1,2,3,4,5,6],[1,2,3,4,5,6,7],[1,"x",3,4,5,6,7,8,[9,8,7]],)"
          R"([1,2,3,4,5,6,7,8,[9,8]],[1,2,3,4,5,6,7,8,[1,2,3,4,5,6,7]]]})");
  message(kPlayerTransformSnapshot, R"({"serverTick":5})");  // no "transforms": nothing
  const std::vector<TransformBatch> batches = session.takeTransformBatches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].serverTick, 5);
  EXPECT_TRUE(batches[0].entries.empty());
  const auto& e = batches[1].entries;
  ASSERT_EQ(e.size(), 4u);  // the six-element one is skipped
  EXPECT_EQ(e[0].values[6], 7);
  EXPECT_EQ(e[0].values[7], 0);
  EXPECT_FALSE(e[0].hasExtra);
  EXPECT_EQ(e[1].values[1], 0);
  ASSERT_TRUE(e[1].hasExtra);
  EXPECT_EQ(e[1].extra[2], 7);
  EXPECT_TRUE(std::isnan(e[1].extra[3]));
  EXPECT_FALSE(e[2].hasExtra);  // an extra array of two
  EXPECT_EQ(e[3].extra[5], 6);
  EXPECT_TRUE(session.takeTransformBatches().empty());
}

TEST_F(Handler, TeleportAcceptedMovesTheOwnCharacter) {
  enterWorld();
  session.viewSynced = true;
  message(kTeleportAccepted,
          R"({"channelSwitchLock":"until-10","destination":{"regionId":70000,"x":5,"z":6}})");
  EXPECT_FALSE(session.viewSynced);
  EXPECT_EQ(session.worldEntered.channelSwitchLock, "until-10");
  EXPECT_TRUE(session.entities.teleportPending);
  EXPECT_EQ(session.entities.self.snapshot.regionId, 4464);  // the low 16 bits
  EXPECT_EQ(session.entities.self.snapshot.x, 5);
  EXPECT_EQ(session.entities.self.snapshot.y, 12.25);                    // absent: kept
  message(kTeleportAccepted, R"({"destination":{"regionId":-1e300}})");  // saturates, no overflow
  EXPECT_EQ(session.entities.self.snapshot.regionId, 0);
}

TEST_F(Handler, CombatBatchesAndTheirParseFailures) {
  const std::string hitAndDrop =
      R"({"serverTick":50,"events":[{"type":"hit","targetId":5},{"type":"drop","lootEntityId":9}]})";
  message(kCombatEvents, hitAndDrop);  // before the hello: unhandled
  EXPECT_TRUE(session.combatBatches.empty());
  message(kServerHello, "{}");
  message(kCombatEvents, R"({"serverTick":51,"events":[{"type":"hit","targetId":5}]})");
  EXPECT_TRUE(session.combatBatches.empty());  // outside the world nothing but loot stays
  message(kCombatEvents, hitAndDrop);
  ASSERT_EQ(session.combatBatches.size(), 1u);
  ASSERT_EQ(session.combatBatches[0].events.size(), 1u);
  EXPECT_EQ(session.combatBatches[0].events[0].typeText, "drop");
  EXPECT_EQ(session.combatBatches[0].serverHellos, 1);

  message(kWorldEntered, worldEnteredText());
  EXPECT_EQ(session.combatBatches.size(), 1u);  // a world entry leaves combat batches
  message(kCombatEvents,
          R"({"serverTick":52,"events":[{"type":"hit","targetId":5},{"type":"move-speed","entityId":7001,)"
          R"("walkSpeed":20,"runSpeed":60}]})");
  std::vector<CombatBatch> batches = session.takeCombatBatches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1].events.size(), 2u);
  EXPECT_EQ(batches[1].serverTick, 52);
  EXPECT_GT(batches[1].serial, batches[0].serial);
  ASSERT_TRUE(session.entities.self.snapshot.moveSpeed);
  EXPECT_EQ(session.entities.self.snapshot.moveSpeed->run, 60);

  // The spawn model's loot arrives as a combat batch too.
  message(
      kEntitySpawn,
      R"({"serverTick":60,"entity":{"entityId":900,"actorType":"item","codeName":"ITEM_GOLD","regionId":1,)"
      R"("x":1,"y":2,"z":3,"heading":0}})");
  EXPECT_TRUE(session.entityMessagesSeen);
  batches = session.takeCombatBatches();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].events.size(), 1u);
  EXPECT_EQ(batches[0].events[0].typeText, "drop");
  EXPECT_EQ(batches[0].events[0].lootEntityId, 900);
  EXPECT_EQ(batches[0].serverTick, 60);

  for (int i = 0; i < 9; ++i) message(kCombatEvents, "{\"serverTick\":" + std::string(200, '1'));
  EXPECT_EQ(session.parseFailureCount, 9);
  const std::vector<std::string> samples = session.takeParseFailures();
  ASSERT_EQ(samples.size(), 8u);
  EXPECT_EQ(samples[0], "bytes=214 head={\"serverTick\":" + std::string(146, '1'));
  EXPECT_TRUE(logged("CombatEvents parse failed (214 bytes)"));
}

TEST_F(Handler, WorldSnapshotIsNotedOnceInTheWorld) {
  message(kWorldSnapshot, "{}");  // outside the world: an unhandled message
  EXPECT_TRUE(logged("frame opcode=0x8021 (WorldSnapshot) {}"));
  enterWorld();
  message(kWorldSnapshot, "{}");
  message(kWorldSnapshot, "{}");
  int notes = 0;
  for (const auto& l : lines())
    if (l == "WorldSnapshot ignored: the server (minor 97) is older than the spawn model") ++notes;
  EXPECT_EQ(notes, 1);
}

SnapshotMsg snapshot(std::vector<int64_t> ids, std::vector<uint16_t> masks, std::vector<int64_t> removals,
                     bool full = false) {
  SnapshotMsg s;
  s.hasActors = true;
  s.full = full;
  for (int64_t id : ids) {
    vantrel::net::proto::ActorSnapshot a{};
    a.entityId = double(id);
    s.actors.push_back(a);
  }
  s.masks = std::move(masks);
  for (int64_t id : removals) s.removals.push_back({id, false});
  return s;
}

TEST_F(Handler, RemovalsOfDroppedSnapshotsAreCarried) {
  enterWorld();
  session.snapshots.push_back(snapshot({7001}, {}, {1, 2}));
  session.snapshots.push_back(snapshot({7001}, {}, {3, 4}, true));  // full: what came before is void
  session.snapshots.push_back(snapshot({7001}, {}, {5}));
  session.viewSynced = true;
  session.transformBatches.resize(1);
  message(kWorldEntered, worldEnteredText());
  EXPECT_TRUE(session.snapshots.empty());
  EXPECT_TRUE(session.transformBatches.empty());
  EXPECT_FALSE(session.viewSynced);
  EXPECT_TRUE(session.carriedReset);
  EXPECT_EQ(session.carriedRemovals, (std::vector<EntityRemoval>{{3, false}, {4, false}, {5, false}}));
}

TEST_F(Handler, MergedSnapshotsMarkTheTableOnce) {
  enterWorld();
  for (int id : {5, 6}) {
    message(kEntitySpawn, "{\"serverTick\":10,\"entity\":{\"entityId\":" + std::to_string(id) +
                              ",\"regionId\":1,\"x\":0,\"y\":0,\"z\":0,\"heading\":0}}");
    session.entities.entities.at(id).changes = 0;
  }
  session.entities.self.changes = 0;
  session.snapshots.push_back(snapshot({7001, 5, 6}, {0x0001, 0x0010, 0x0020}, {}));
  session.snapshots.push_back(snapshot({7001}, {0x0004}, {5}));
  session.snapshots.push_back(snapshot({7001, 6}, {}, {}));  // no masks: every field
  SnapshotMsg noActors;
  session.snapshots.push_back(noActors);
  const std::vector<SnapshotMsg> taken = session.takeMergedSnapshots();
  EXPECT_EQ(taken.size(), 4u);
  EXPECT_TRUE(session.snapshots.empty());
  EXPECT_EQ(session.entities.entities.at(5).changes, 0x000A);  // added, then removed
  EXPECT_EQ(session.entities.entities.at(6).changes, 0xFFFF);
  EXPECT_EQ(session.entities.self.changes, 0xFFFF);
  EXPECT_EQ(session.carriedRemovals, (std::vector<EntityRemoval>{{5, false}}));

  // Nothing with actors: nothing is marked or carried.
  session.carriedRemovals.clear();
  session.entities.entities.at(5).changes = 0;
  session.snapshots.push_back(noActors);
  session.takeMergedSnapshots();
  EXPECT_EQ(session.entities.entities.at(5).changes, 0);
}

TEST(GameSessionOptions, WhatEveryNewClientIsGiven) {
  struct Ping {
    int64_t remote;
    int used;
  } pings[] = {{100, 500},     {500, 500}, {2000, 2000},      {10000, 10000},
               {60000, 10000}, {-7, 500},  {INT64_MAX, 10000}};
  for (const Ping& p : pings) EXPECT_EQ(GameSession::pingIntervalFrom(p.remote), p.used) << p.remote;

  struct Origin {
    const char* url;
    const char* origin;
  } origins[] = {
      {"wss://game.example/realtime", "https://game.example"},
      {"wss://127.0.0.1:8443/realtime", "https://127.0.0.1:8443"},
      {"wss://game.example", "https://game.example"},
      {"ws://127.0.0.1:18084/realtime", ""},
      {"WSS://game.example/realtime", ""},
      {"", ""},
  };
  for (const Origin& o : origins) {
    GameSession session;
    session.realtimeUrl = o.url;
    EXPECT_EQ(session.realtimeOptions().origin, o.origin) << o.url;
  }

  GameSession session;
  session.realtimeUrl = "wss://game.example/realtime";
  vantrel::net::RealtimeOptions o = session.realtimeOptions();
  EXPECT_EQ(o.url, session.realtimeUrl);
  EXPECT_EQ(o.clientBuild, "native-desktop");
  EXPECT_EQ(o.protocolMinor, -1);
  EXPECT_FALSE(o.channelId);
  EXPECT_TRUE(o.uniqueTracker && o.pharaohTombRules && o.characterSettings && o.spawnModel && o.stateDelta &&
              o.transferCarry && o.perMessageDeflate && o.sendHello);
  EXPECT_EQ(o.reconnectBaseMs, 500);
  EXPECT_EQ(o.reconnectMaxMs, 10000);
  EXPECT_EQ(o.pingIntervalMs, 2000);  // no remote value: the fallback
  EXPECT_EQ(o.heartbeatTimeoutMs, 30000);
  EXPECT_EQ(o.handshakeTimeoutSecs, 10);
  session.channelId = 3;
  EXPECT_EQ(session.realtimeOptions().channelId, 3);
}

}  // namespace
}  // namespace vantrel_app
