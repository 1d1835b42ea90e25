// The game session against the loopback game server over real TLS: the entry
// sequence, server errors, handoff, liveness probe, send paths, the pump's time
// budget, captcha resends, snapshots, reconnects and the teardown of clients.
#include "app/session/game_session.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "game/state/game_state.h"
#include "tests/app/log_capture.h"
#include "tests/app/session_fixture.h"
#include "tests/app/session_message_codes.h"
#include "tests/support/realtime_game_server.h"

namespace vantrel_app {
namespace {

using namespace test_codes;

using testing::framesWithCode;
using testing::LoopbackSession;
using testing::pumpUntil;
using testing::waitUntil;
using vantrel::test::errorText;
using vantrel::test::RealtimeFrame;
using vantrel::test::WsServerConnection;

constexpr uint16_t kClientHello = 0x0001;
constexpr uint16_t kEnterWorld = 0x0010;
constexpr uint16_t kInventoryMove = 0x0033;
constexpr uint16_t kBuyItem = 0x0038;
constexpr uint16_t kChat = 0x0040;
constexpr uint16_t kNpcTalk = 0x0079;
constexpr uint16_t kBattleArena = 0x008A;
constexpr uint16_t kFriend = 0x0097;
constexpr uint16_t kTeleportReady = 0x00BA;
constexpr uint16_t kChannelSwitch = 0x00C0;
constexpr uint16_t kTargetSelect = 0x00C4;
constexpr uint16_t kPing = 0x00F0;
constexpr uint16_t kInventoryChanged = 0x8031;

bool hasLine(const LogCapture& log, const std::string& line) {
  for (const auto& l : log.lines("VantrelWorld"))
    if (l == line) return true;
  return false;
}

double clientTimeOf(const RealtimeFrame& ping) {
  std::optional<vantrel::net::Json> j = vantrel::net::Json::parse(ping.payload);
  return j ? vantrel::net::Json::numberOr(j->find("clientTime"), -1) : -1;
}

int threadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

struct Session : ::testing::Test, LoopbackSession {
  LogCapture log;
};

TEST_F(Session, EntersTheWorldInTheProtocolsOrder) {
  auto connection = enter();
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->requestHeader("origin"), "https://127.0.0.1:" + std::to_string(server->wss().port()));
  ASSERT_TRUE(pumpUntil(session, [&] { return session.clockBurstCount == 0; }));
  ASSERT_TRUE(server->waitForFrames(*connection, 8, std::chrono::seconds(5)));

  const std::vector<RealtimeFrame> frames = server->framesFrom(*connection);
  ASSERT_GE(frames.size(), 8u);
  EXPECT_EQ(frames[0].code, kClientHello);
  EXPECT_EQ(frames[0].sequence, 1u);
  EXPECT_EQ(frames[0].sessionId, 1u);
  EXPECT_EQ(frames[0].payload,
            R"({"protocolMajor":1,"protocolMinor":100,"clientBuild":"native-desktop","accessToken":"T",)"
            R"("uniqueTracker":true,"characterSettings":true,"pharaohTombRules":true,"transferCarry":true,)"
            R"("stateDelta":true,"spawnModel":true})");
  EXPECT_EQ(frames[1].code, kEnterWorld);
  EXPECT_EQ(frames[1].payload, R"({"characterId":42,"language":"en"})");
  EXPECT_EQ(frames[2].code, kFriend);
  EXPECT_EQ(frames[2].payload, R"({"operationId":"community-sync","action":"sync"})");
  // Five pings, 150 ms apart from the entry on.
  for (int k = 1; k <= 5; ++k) {
    ASSERT_EQ(frames[2 + k].code, kPing) << k;
    EXPECT_GE(clientTimeOf(frames[2 + k]), session.clockBurstBaseMs + 150.0 * k - 1) << k;
  }
  for (const char* line :
       {"stage: connecting", "stage: socket open, ClientHello sent", "stage: ServerHello, entering world",
        "stage: in world",
        "WorldEntered entity=7001 region=24999 pos=(950.5,12.2,1320.8) tickRate=20 serial=1"})
    EXPECT_TRUE(hasLine(log, line)) << line;
  EXPECT_EQ(session.transportState(), "open");
  // The burst's pongs give clock samples and the server's ticks.
  ASSERT_TRUE(pumpUntil(session, [&] { return session.pongs >= 5; }));
  EXPECT_TRUE(session.hasClockSamples());
  EXPECT_NEAR(session.serverNowMs(), session.systemNowMs(), 1000);
  EXPECT_TRUE(session.tickClock.hasSamples);
}

TEST_F(Session, ChannelOfTheWorldEntryGoesIntoTheNextHello) {
  ConnectTarget t = target();
  t.channelId = 3;
  vantrel::test::WorldEntryFixture world;
  world.channelId = 5;
  server->setWorld(world);
  session.connect(t);
  ASSERT_TRUE(pumpUntil(session, [&] { return session.inWorld; }));
  auto first = server->wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(server->framesFrom(*first)[0].payload.find(R"("accessToken":"T","channelId":3,)"),
            std::string::npos);
  session.reconnectNow();
  ASSERT_TRUE(pumpUntil(session, [&] { return session.inWorld; }));
  auto second = server->wss().waitForConnection(1, std::chrono::seconds(5));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(server->framesFrom(*second)[0].payload.find(R"("channelId":5,)"), std::string::npos);
  EXPECT_EQ(server->framesFrom(*second)[0].sessionId, 1u);  // a new client numbers from 1
  EXPECT_EQ(session.reconnects, 1);
  EXPECT_TRUE(hasLine(log, "reconnect now"));
}

TEST_F(Session, ServerFullBeforeTheEntryEndsTheSession) {
  server->setAnswerEnterWorld(false);
  server->script(kEnterWorld, [](const RealtimeFrame&) {
    return std::vector<std::pair<uint16_t, std::string>>{
        {kError, R"({"code":"SERVER_FULL","message":"Full"})"}};
  });
  session.connect(target());
  ASSERT_TRUE(pumpUntil(session, [&] { return session.fatal; }));
  EXPECT_EQ(session.errorCode(), "SERVER_FULL");
  EXPECT_EQ(session.errorDetail(), "Full");
  EXPECT_TRUE(hasLine(log, R"(server error: {"code":"SERVER_FULL","message":"Full"})"));
  session.reconnectNow();
  EXPECT_EQ(session.reconnects, 0);
  EXPECT_FALSE(hasLine(log, "reconnect now"));
  EXPECT_EQ(server->wss().connectionCount(), 1u);
}

TEST_F(Session, ClientUpdateRequiredIsFatal) {
  server->setAnswerEnterWorld(false);
  server->script(kEnterWorld, [](const RealtimeFrame&) {
    return std::vector<std::pair<uint16_t, std::string>>{{kError, R"({"code":"CLIENT_UPDATE_REQUIRED"})"}};
  });
  session.connect(target());
  ASSERT_TRUE(pumpUntil(session, [&] { return session.fatal; }));
  EXPECT_EQ(session.errorCode(), "CLIENT_UPDATE_REQUIRED");
  EXPECT_TRUE(hasLine(log, "server: client update required (protocol minor too old)"));
}

TEST_F(Session, AccountAlreadyConnectedClosesAndRetriesFor30Seconds) {
  double skew = 0;
  session.steadyClockMs = [&] { return vantrel::monotonicSeconds() * 1000 + skew; };
  auto first = enter();
  ASSERT_NE(first, nullptr);
  // From now on the server refuses every entry: the account is on elsewhere.
  server->setAnswerEnterWorld(false);
  server->script(kEnterWorld, [](const RealtimeFrame&) {
    return std::vector<std::pair<uint16_t, std::string>>{{kError, R"({"code":"ACCOUNT_ALREADY_CONNECTED"})"}};
  });
  server->sendFrame(*first, kError, R"({"code":"ACCOUNT_ALREADY_CONNECTED","secondsRemaining":3})");
  ASSERT_TRUE(pumpUntil(session, [&] { return first->closed(); }));
  EXPECT_EQ(first->closeCode(), 4001);
  EXPECT_EQ(first->closeReason(), "Account already connected");

  // The realtime client tries again by itself; within 30 s of the first
  // error the next refusal closes again.
  auto second = server->wss().waitForConnection(1, std::chrono::seconds(10));
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(pumpUntil(session, [&] { return second->closed(); }));
  EXPECT_EQ(second->closeCode(), 4001);
  EXPECT_FALSE(session.fatal);

  // More than 30 s after the first one the session ends for good.
  skew += 30001;
  ASSERT_TRUE(pumpUntil(session, [&] { return session.fatal; }));
  EXPECT_EQ(session.errorCode(), "ACCOUNT_ALREADY_CONNECTED");
  size_t evictions = 0;
  for (const SessionEvent& e : session.takeEvents()) evictions += e.kind == SessionEvent::kEviction;
  EXPECT_EQ(evictions, 3u);
}

TEST_F(Session, HelloInTheWorldIsAHandoff) {
  auto connection = enter();
  ASSERT_NE(connection, nullptr);
  session.takeEvents();
  const uint32_t entries = session.worldEntries;
  server->sendFrame(*connection, kServerHello, R"({"protocolMinor":100})");
  ASSERT_TRUE(pumpUntil(session, [&] { return session.worldEntries > entries; }));
  EXPECT_EQ(framesWithCode(*server, *connection, kEnterWorld).size(), 2u);
  bool handoff = false;
  for (const SessionEvent& e : session.takeEvents()) handoff |= e.kind == SessionEvent::kHandoff;
  EXPECT_TRUE(handoff);
  EXPECT_TRUE(session.inWorld);
}

TEST_F(Session, ResumedLinkThatStaysSilentIsDroppedAfterThreeSeconds) {
  double skew = 0;
  session.steadyClockMs = [&] { return vantrel::monotonicSeconds() * 1000 + skew; };
  server->setAnswerPing(false);  // no Pong ever comes
  auto connection = enter();
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(pumpUntil(session, [&] { return session.clockBurstCount == 0; }));
  auto pingWith = [&](const char* flag) {
    return waitUntil([&] {
      for (const auto& f : framesWithCode(*server, *connection, kPing))
        if (f.payload.find(flag) != std::string::npos) return true;
      return false;
    });
  };

  // Suspending sends a flagged ping and ends a running probe.
  session.livenessDeadlineMs = 1;
  session.setSuspended(true);
  EXPECT_EQ(session.livenessDeadlineMs, 0);
  ASSERT_TRUE(pingWith(R"(,"suspended":true})"));

  const double before = session.steadyNowMs();
  session.resume();
  EXPECT_GE(session.livenessDeadlineMs, before + 3000);
  ASSERT_TRUE(pingWith(R"(,"resumed":true})"));
  skew = session.livenessDeadlineMs - vantrel::monotonicSeconds() * 1000 - 50;
  session.pump();
  EXPECT_FALSE(connection->closed());
  EXPECT_GT(session.livenessDeadlineMs, 0);
  skew += 100;
  ASSERT_TRUE(pumpUntil(session, [&] { return connection->closed(); }));
  EXPECT_EQ(connection->closeCode(), 4000);
  EXPECT_EQ(connection->closeReason(), "Liveness probe");
  EXPECT_TRUE(hasLine(log, "liveness probe: no Pong, dropping the transport"));
  EXPECT_NE(server->wss().waitForConnection(1, std::chrono::seconds(10)), nullptr);  // reconnected

  // Resuming while the link is not open sends nothing and arms no probe.
  session.joinWorker();
  session.resume();
  EXPECT_EQ(session.livenessDeadlineMs, 0);
}

TEST_F(Session, SendObserversVetoAndPendingMoves) {
  // Before the world entry nothing is sent and no observer hears of it.
  std::vector<uint16_t> observed;
  session.sendObserver = [&](uint16_t code, const std::string&) { observed.push_back(code); };
  server->setAnswerEnterWorld(false);
  session.connect(target());
  ASSERT_TRUE(pumpUntil(session, [&] { return session.helloSeen; }));
  EXPECT_FALSE(session.send(kChat, R"({"text":"a"})"));
  EXPECT_TRUE(observed.empty());

  auto connection = server->wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(server->waitForFrames(*connection, 2, std::chrono::seconds(5)));
  server->sendFrame(*connection, kWorldEntered, vantrel::test::worldEnteredText());
  ASSERT_TRUE(pumpUntil(session, [&] { return session.inWorld; }));

  // The observer hears of a message before the veto refuses it.
  session.sendVeto = [](uint16_t code) { return code == kChat; };
  EXPECT_FALSE(session.send(kChat, R"({"text":"b"})"));
  EXPECT_EQ(observed, (std::vector<uint16_t>{kChat}));
  session.sendVeto = nullptr;

  auto move = [](int from, const std::string& op) {
    return "{\"operationId\":\"" + op + "\",\"fromSlot\":" + std::to_string(from) + ",\"toSlot\":13}";
  };
  ASSERT_TRUE(session.send(kInventoryMove, move(20, "op-a")));
  const int sequenceA = session.outboundSequence();
  ASSERT_EQ(session.pendingMoves.size(), 1u);
  EXPECT_EQ(session.pendingMoves[0].sequence, sequenceA);
  EXPECT_EQ(session.pendingMoves[0].operationId, "op-a");
  // The same move again within a second is held back by the realtime client:
  // accepted, but nothing went out, so nothing is recorded.
  ASSERT_TRUE(session.send(kInventoryMove, move(20, "op-b")));
  EXPECT_EQ(session.outboundSequence(), sequenceA);
  EXPECT_EQ(session.pendingMoves.size(), 1u);
  ASSERT_TRUE(session.send(kInventoryMove, move(21, "op-c")));
  const int sequenceC = session.outboundSequence();

  // Answers found by their raw keys release the pending moves.
  server->sendFrame(*connection, kInventoryChanged, R"({"items":[]})");  // no key: nothing
  server->sendFrame(*connection, kInventoryChanged, R"({"operationId":"op-c","items":[]})");
  ASSERT_TRUE(pumpUntil(session, [&] { return session.pendingMoves.size() == 1; }));
  EXPECT_EQ(session.pendingMoves[0].operationId, "op-a");
  server->sendFrame(*connection, kError, errorText("INVENTORY_FULL", uint32_t(sequenceA)));
  ASSERT_TRUE(pumpUntil(session, [&] { return session.pendingMoves.empty(); }));
  (void)sequenceC;

  // At most 32 are remembered: the 33rd drops the oldest.
  for (int i = 0; i < 33; ++i)
    ASSERT_TRUE(session.send(kInventoryMove, move(100 + i, "m" + std::to_string(i))));
  ASSERT_EQ(session.pendingMoves.size(), 32u);
  EXPECT_EQ(session.pendingMoves.front().operationId, "m1");

  // TeleportReadyIntent ends a pending teleport.
  session.entities.teleportPending = true;
  ASSERT_TRUE(session.send(kTeleportReady, "{}"));
  EXPECT_FALSE(session.entities.teleportPending);
}

TEST_F(Session, FlushTargetAndTypedSenders) {
  vantrel::game::GameState state;
  session.gameState = &state;
  std::vector<std::pair<uint16_t, uint32_t>> sent;
  std::vector<uint16_t> flushed;
  session.flushObserver = [&](uint16_t code, const std::string&) { flushed.push_back(code); };
  session.sentObserver = [&](uint16_t code, const std::string&, uint32_t sequence) {
    sent.emplace_back(code, sequence);
  };
  session.sendVeto = [](uint16_t code) { return code == kChat; };
  auto connection = enter();
  ASSERT_NE(connection, nullptr);

  state.appendPending({kNpcTalk, R"({"npcEntityId":5,"action":"open"})"});
  state.appendPending({kChat, R"({"channel":"all","text":"x"})"});  // vetoed: dropped
  state.partyVoice.outbox.push_back({kChannelSwitch, R"({"channelId":2})"});
  session.flushIntents();
  EXPECT_EQ(flushed, (std::vector<uint16_t>{kNpcTalk, kChat, kChannelSwitch}));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, kNpcTalk);
  EXPECT_EQ(sent[1], std::make_pair(kChannelSwitch, uint32_t(session.outboundSequence())));
  EXPECT_TRUE(state.pending.empty());
  EXPECT_TRUE(state.partyVoice.outbox.empty());
  session.flushIntents();  // nothing pending: nothing happens
  EXPECT_EQ(flushed.size(), 3u);

  session.selectTarget(5);
  session.selectTarget(5);  // unchanged: not sent again
  session.selectTarget(-2);
  ASSERT_TRUE(session.switchChannel(4));
  ASSERT_TRUE(waitUntil([&] { return framesWithCode(*server, *connection, kChannelSwitch).size() == 2; }));
  const auto targets = framesWithCode(*server, *connection, kTargetSelect);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].payload, R"({"entityId":5})");
  EXPECT_EQ(targets[1].payload, R"({"entityId":null})");
  EXPECT_EQ(framesWithCode(*server, *connection, kChannelSwitch)[1].payload, R"({"channelId":4})");
}

TEST_F(Session, PumpHandlesAtLeastOneEventWithinItsBudget) {
  // Without a started client the pump does nothing at all.
  {
    std::lock_guard<std::mutex> lock(session.mutex);
    session.transportName = "untouched";
  }
  session.pump();
  EXPECT_EQ(session.transportState(), "untouched");

  int notices = 0;
  session.messageObserver = [&](uint16_t code, const std::string&) {
    if (code != kNotice) return;
    ++notices;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  auto connection = enter();
  ASSERT_NE(connection, nullptr);
  server->sendFrames(*connection, {{kNotice, R"({"n":1})"}, {kNotice, R"({"n":2})"}});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (notices == 0 && std::chrono::steady_clock::now() < until) session.pump();
  EXPECT_EQ(notices, 1);  // the first event took longer than 8 ms: the second waits
  session.pump();
  EXPECT_EQ(notices, 2);
}

TEST_F(Session, CaptchaRefusalsAreResentWithTheToken) {
  std::vector<CaptchaGuard::Request> requests;
  session.captchaRequestHandler = [&](const CaptchaGuard::Request& r) { requests.push_back(r); };
  std::vector<uint16_t> observed;
  session.messageObserver = [&](uint16_t code, const std::string&) {
    if (code == kNpcTalkChanged || code == kNotice) observed.push_back(code);
  };
  // The server refuses guarded intents that come without a token.
  auto refuse = [](const char* action) {
    return [action](const RealtimeFrame& f) {
      std::vector<std::pair<uint16_t, std::string>> out;
      if (f.payload.find("\"captcha\"") == std::string::npos)
        out.emplace_back(
            kError, errorText("CAPTCHA_REQUIRED", f.sequence,
                              std::string(R"({"captcha":{"action":")") + action + R"(","siteKey":"KEY"}})"));
      return out;
    };
  };
  server->script(kBuyItem, refuse("buy"));
  server->script(kBattleArena, refuse("arena"));
  auto connection = enter();
  ASSERT_NE(connection, nullptr);

  const std::string buy = R"({"operationId":"b1","npcEntityId":3,"packageCode":"P","quantity":2})";
  ASSERT_TRUE(session.send(kBuyItem, buy));
  const uint32_t sequence = uint32_t(session.outboundSequence());
  ASSERT_TRUE(pumpUntil(session, [&] { return !requests.empty(); }));
  EXPECT_EQ(requests[0].siteKey, "KEY");
  EXPECT_EQ(requests[0].action, "buy");
  EXPECT_EQ(requests[0].version, 3);
  EXPECT_EQ(requests[0].requestSequence, sequence);
  session.submitCaptchaResult("TOK", 3, "");
  ASSERT_TRUE(waitUntil([&] { return framesWithCode(*server, *connection, kBuyItem).size() == 2; }));
  EXPECT_EQ(framesWithCode(*server, *connection, kBuyItem)[1].payload,
            R"({"operationId":"b1","npcEntityId":3,"packageCode":"P","quantity":2,)"
            R"("captcha":{"token":"TOK","action":"buy","version":3}})");
  for (const auto& line : log.lines("VantrelWorld")) EXPECT_EQ(line.find("TOK"), std::string::npos) << line;

  // An arena registration goes out again inside a conversation with its NPC,
  // whose open echo never reaches the game state.
  ASSERT_TRUE(session.send(kBattleArena, R"({"action":"register","npcEntityId":77})"));
  ASSERT_TRUE(pumpUntil(session, [&] { return requests.size() == 2; }));
  session.submitCaptchaResult("TOK2", 3, "");
  // The conversation's close follows the resent registration: wait for both.
  ASSERT_TRUE(waitUntil([&] {
    if (framesWithCode(*server, *connection, kBattleArena).size() != 2) return false;
    for (const auto& f : framesWithCode(*server, *connection, kNpcTalk))
      if (f.payload.find("close") != std::string::npos) return true;
    return false;
  }));
  const std::vector<RealtimeFrame> frames = server->framesFrom(*connection);
  size_t at = 0;
  while (at < frames.size() &&
         !(frames[at].code == kNpcTalk && frames[at].payload.find("open") != std::string::npos))
    ++at;
  ASSERT_LT(at + 2, frames.size());
  EXPECT_EQ(frames[at].payload, R"({"npcEntityId":77,"action":"open"})");
  EXPECT_EQ(frames[at + 1].code, kBattleArena);
  EXPECT_EQ(
      frames[at + 1].payload,
      R"({"action":"register","npcEntityId":77,"captcha":{"token":"TOK2","action":"arena","version":3}})");
  EXPECT_EQ(frames[at + 2].payload, R"({"npcEntityId":77,"action":"close"})");
  EXPECT_EQ(frames[at + 1].sequence, frames[at].sequence + 1);
  observed.clear();
  server->sendFrame(*connection, kNpcTalkChanged, R"({"npcEntityId":77,"open":true})");
  server->sendFrame(*connection, kNotice, "{}");
  ASSERT_TRUE(pumpUntil(session, [&] { return !observed.empty(); }));
  EXPECT_EQ(observed, (std::vector<uint16_t>{kNotice}));

  // A cancelled captcha gives the intent up.
  ASSERT_TRUE(session.send(kBuyItem, R"({"operationId":"b2"})"));
  ASSERT_TRUE(pumpUntil(session, [&] { return requests.size() == 3; }));
  session.submitCaptchaResult("", 3, "cancelled");
  EXPECT_EQ(session.takeCaptchaGiveUps(), (std::vector<std::string>{"CAPTCHA_CANCELLED"}));
  EXPECT_TRUE(session.takeCaptchaGiveUps().empty());
  EXPECT_TRUE(hasLine(log, "captcha given up: CAPTCHA_CANCELLED (buy)"));
}

TEST_F(Session, SnapshotsStartWithRemovalsCarriedOverAWorldEntry) {
  auto connection = enter();
  ASSERT_NE(connection, nullptr);
  // The burst's pongs give the entity table its clock; then views come.
  ASSERT_TRUE(pumpUntil(session, [&] { return !session.snapshots.empty(); }));
  std::vector<SnapshotMsg> first = session.takeSnapshots();
  EXPECT_TRUE(first[0].full);
  EXPECT_TRUE(first[0].keyframe);
  ASSERT_FALSE(first[0].actors.empty());
  EXPECT_EQ(first[0].actors[0].entityId, 7001);
  EXPECT_EQ(first[0].masks[0], 0xFFFF);
  EXPECT_EQ(session.latestSnapshotTick, first.back().tick);

  // A full snapshot with two removals waits when the world is entered again.
  SnapshotMsg waiting;
  waiting.hasActors = true;
  waiting.full = true;
  waiting.removals = {{11, false}, {12, true}};
  session.snapshots.push_back(waiting);
  const uint32_t entries = session.worldEntries;
  server->sendFrame(*connection, kWorldEntered, vantrel::test::worldEnteredText());
  ASSERT_TRUE(
      pumpUntil(session, [&] { return session.worldEntries > entries && !session.snapshots.empty(); }));
  const SnapshotMsg& next = session.snapshots.front();
  EXPECT_TRUE(next.full);
  ASSERT_GE(next.removals.size(), 2u);
  EXPECT_EQ(next.removals[0], (EntityRemoval{11, false}));
  EXPECT_EQ(next.removals[1], (EntityRemoval{12, true}));
  EXPECT_GT(next.serial, first.back().serial);
  EXPECT_TRUE(session.carriedRemovals.empty());
  EXPECT_FALSE(session.carriedReset);
}

TEST_F(Session, ClientsAreStoppedOffTheMainThreadAndJoinedAtTheEnd) {
  const int before = threadCount();
  std::shared_ptr<WsServerConnection> first, second;
  {
    GameSession local;
    local.connect(target());
    ASSERT_TRUE(pumpUntil(local, [&] { return local.inWorld; }));
    first = server->wss().waitForConnection(0, std::chrono::seconds(5));
    ASSERT_NE(first, nullptr);
    // A new connection drops the old client on a thread of its own.
    local.connect(target());
    ASSERT_TRUE(pumpUntil(local, [&] { return local.inWorld; }));
    second = server->wss().waitForConnection(1, std::chrono::seconds(5));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->waitClosed(std::chrono::seconds(10)));
    EXPECT_EQ(first->closeCode(), 1000);
    EXPECT_EQ(local.reconnects, 0);
    local.joinWorker();
    EXPECT_FALSE(local.started);
    EXPECT_EQ(local.transportState(), "open");  // no pump since: the last word stays
    local.pump();                               // stopped: nothing happens
  }
  // Destroying the session joined every thread it started.
  EXPECT_TRUE(second->waitClosed(std::chrono::seconds(10)));
  EXPECT_EQ(threadCount(), before);
}

}  // namespace
}  // namespace vantrel_app
