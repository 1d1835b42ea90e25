// The realtime client against a loopback game server over real TLS: hello,
// frame checks, heartbeat, close classification and reconnect back-off.
#include "core/net/realtime_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/net/message_codes.h"
#include "tests/support/realtime_game_server.h"
#include "tests/support/test_pki.h"

namespace vantrel::net {
namespace {

using namespace std::chrono_literals;
using test::RealtimeFrame;
using test::RealtimeGameServer;

constexpr auto kWait = 10s;

const char* kDefaultHello =
    R"({"protocolMajor":1,"protocolMinor":100,"clientBuild":"native-dev","accessToken":"","channelId":3,)"
    R"("uniqueTracker":true,"characterSettings":true,"pharaohTombRules":true,"transferCarry":true,)"
    R"("stateDelta":true,"spawnModel":true})";

RealtimeOptions optionsFor(const RealtimeGameServer& server) {
  RealtimeOptions o;
  o.url = server.url();
  o.caBundle = test::trustedIdentity().caPem;
  o.channelId = 3;
  return o;
}

// Drains events until `done` says so (or time runs out); returns all seen.
template <class Pred>
std::vector<RealtimeEvent> pollUntil(RealtimeClient& client, Pred done,
                                     std::chrono::milliseconds timeout = kWait) {
  std::vector<RealtimeEvent> seen;
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    RealtimeEvent e;
    while (client.poll(e)) seen.push_back(std::move(e));
    if (done(seen)) break;
    std::this_thread::sleep_for(2ms);
  }
  return seen;
}

size_t countKind(const std::vector<RealtimeEvent>& events, int kind) {
  size_t n = 0;
  for (const auto& e : events) n += e.kind == kind;
  return n;
}

bool hasMessage(const std::vector<RealtimeEvent>& events, uint16_t code) {
  for (const auto& e : events)
    if (e.kind == RealtimeEvent::Message && e.code == code) return true;
  return false;
}

TEST(RealtimeHello, Texts) {
  RealtimeOptions o;
  EXPECT_EQ(buildClientHello(o, "", 3), kDefaultHello);
  EXPECT_EQ(buildPing(123456, true), R"({"clientTime":123456,"suspended":true})");
  EXPECT_EQ(buildPing(123456, false), R"({"clientTime":123456})");

  struct Case {
    int channel;
    int minor;
    bool hasChannel;
    bool hasSpawnModel;
  };
  for (const Case& c : {Case{0, 100, false, true}, Case{17, 100, false, true}, Case{16, 100, true, true},
                        Case{1, 93, true, false}, Case{1, 94, true, true}}) {
    o.protocolMinor = c.minor;
    const std::string hello = buildClientHello(o, "tok\"en", c.channel);
    EXPECT_EQ(hello.find("\"channelId\":") != std::string::npos, c.hasChannel) << hello;
    EXPECT_EQ(hello.find("\"spawnModel\":true") != std::string::npos, c.hasSpawnModel) << hello;
    EXPECT_NE(hello.find(R"("accessToken":"tok\"en")"), std::string::npos) << hello;
  }
  RealtimeOptions bare;
  bare.uniqueTracker = bare.characterSettings = bare.pharaohTombRules = false;
  bare.transferCarry = bare.stateDelta = bare.spawnModel = false;
  bare.clientBuild = "native-desktop";
  EXPECT_EQ(buildClientHello(bare, "t", 0),
            R"({"protocolMajor":1,"protocolMinor":100,"clientBuild":"native-desktop","accessToken":"t"})");
}

TEST(RealtimeClientWire, HelloIsTheFirstFrameAndServerHelloArrives) {
  RealtimeGameServer server;
  RealtimeClient client(optionsFor(server));
  RealtimeEvent e;
  EXPECT_FALSE(client.send(opcode::ChatIntent, "{}")) << "no socket yet";
  EXPECT_FALSE(client.poll(e));
  EXPECT_EQ(client.state(), RealtimeState::Idle);
  client.start();

  auto conn = server.wss().waitForConnection(0, kWait);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->waitForMessages(1, kWait));
  const std::string first = conn->messages().at(0).data;
  const std::string expectedHeader("\x01\x00\x01\x00\x00\x00\x01\x00\x00\x00", 10);
  ASSERT_GE(first.size(), 14u);
  EXPECT_EQ(first.substr(0, 10), expectedHeader);
  const std::string payload = first.substr(14);
  const uint32_t length = uint8_t(first[10]) | uint8_t(first[11]) << 8 | uint8_t(first[12]) << 16 |
                          uint32_t(uint8_t(first[13])) << 24;
  EXPECT_EQ(length, payload.size());
  EXPECT_EQ(payload, kDefaultHello);

  auto events = pollUntil(client, [](auto& ev) { return hasMessage(ev, opcode::ServerHello); });
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].kind, RealtimeEvent::Opened);
  EXPECT_EQ(events[0].connection, 1);
  const auto& hello = events[1];
  EXPECT_EQ(hello.kind, RealtimeEvent::Message);
  EXPECT_EQ(hello.code, opcode::ServerHello);
  EXPECT_EQ(hello.sequence, 1u);
  EXPECT_EQ(hello.sessionId, 1u);
  EXPECT_EQ(hello.payload, "{\"protocolMajor\":1,\"protocolMinor\":100}");
  EXPECT_EQ(client.state(), RealtimeState::Open);

  // Intents go out numbered after the hello.
  EXPECT_TRUE(client.send(opcode::ChatIntent, "{\"text\":\"hi\"}"));
  EXPECT_EQ(client.outboundSequence(), 2);
  ASSERT_TRUE(server.waitForFrames(*conn, 2, kWait));
  EXPECT_EQ(server.framesFrom(*conn)[1].payload, "{\"text\":\"hi\"}");
  EXPECT_EQ(server.framesFrom(*conn)[1].sequence, 2u);

  client.stop();
  EXPECT_EQ(client.state(), RealtimeState::Closed);
  ASSERT_TRUE(conn->waitClosed(kWait));
  EXPECT_EQ(conn->closeCode(), 1000);
}

TEST(RealtimeClientWire, InvalidFrameClosesWith4002AndReconnectsWithTheNextSession) {
  RealtimeGameServer server;
  RealtimeClient client(optionsFor(server));
  client.start();
  auto conn = server.wss().waitForConnection(0, kWait);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(server.waitForFrames(*conn, 1, kWait));
  pollUntil(client, [](auto& ev) { return hasMessage(ev, opcode::ServerHello); });

  // Two valid frames (sequences 2 and 3) plus one trailing byte.
  const uint32_t session = server.sessionOf(*conn);
  std::string message = test::realtimeFrameBytes(0x8030, 2, session, "{}") +
                        test::realtimeFrameBytes(0x8030, 3, session, "[]") + std::string(1, '\0');
  server.sendRaw(*conn, message);

  ASSERT_TRUE(conn->waitClosed(kWait));
  EXPECT_EQ(conn->closeCode(), 4002);
  EXPECT_EQ(conn->closeReason(), "Invalid server frame");

  auto second = server.wss().waitForConnection(1, kWait);
  ASSERT_TRUE(second);
  ASSERT_TRUE(server.waitForFrames(*second, 1, kWait));
  const RealtimeFrame hello = server.framesFrom(*second).at(0);
  EXPECT_EQ(hello.code, opcode::ClientHello);
  EXPECT_EQ(hello.sessionId, 2u);
  EXPECT_EQ(hello.sequence, 1u);
  const auto times = server.wss().attemptTimes();
  ASSERT_GE(times.size(), 2u);
  const auto gapMs = std::chrono::duration_cast<std::chrono::milliseconds>(times[1] - times[0]).count();
  EXPECT_GE(gapMs, 500);

  auto events = pollUntil(client, [](auto& ev) { return countKind(ev, RealtimeEvent::Opened) >= 1; });
  EXPECT_FALSE(hasMessage(events, 0x8030)) << "nothing of the bad message is delivered";
  bool sawClose = false;
  for (const auto& e : events)
    if (e.kind == RealtimeEvent::Closed) {
      sawClose = true;
      EXPECT_EQ(e.status, 4002);
      EXPECT_EQ(e.connection, 1);
      EXPECT_FALSE(e.terminal);
    }
  EXPECT_TRUE(sawClose);
}

TEST(RealtimeClientWire, MessageWithAGapDeliversTheFrameBeforeIt) {
  RealtimeGameServer server;
  RealtimeClient client(optionsFor(server));
  client.start();
  auto conn = server.wss().waitForConnection(0, kWait);
  ASSERT_TRUE(conn);
  pollUntil(client, [](auto& ev) { return hasMessage(ev, opcode::ServerHello); });
  const uint32_t session = server.sessionOf(*conn);
  const std::string compact("\x02\x08\x01\x01\x80", 5);
  server.sendRaw(*conn, test::realtimeFrameBytes(0x8015, 2, session, compact) +
                            test::realtimeFrameBytes(0x8015, 4, session, "{}"));
  ASSERT_TRUE(conn->waitClosed(kWait));
  EXPECT_EQ(conn->closeCode(), 4002);
  auto events = pollUntil(client, [](auto& ev) { return countKind(ev, RealtimeEvent::Closed) >= 1; });
  size_t spawns = 0;
  for (const auto& e : events)
    if (e.kind == RealtimeEvent::Message && e.code == 0x8015) {
      ++spawns;
      EXPECT_EQ(e.payload, "{\"entityId\":0}");
    }
  EXPECT_EQ(spawns, 1u);
}

TEST(RealtimeClientWire, PingsCarryClientTimeAndSuspendedAndPongsSetRtt) {
  RealtimeGameServer server;
  auto options = optionsFor(server);
  options.pingIntervalMs = 100;
  RealtimeClient client(options);
  client.start();
  auto conn = server.wss().waitForConnection(0, kWait);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(server.waitForFrames(*conn, 3, kWait));  // hello and two pings
  client.setSuspended(true);
  const size_t before = server.framesFrom(*conn).size();
  ASSERT_TRUE(server.waitForFrames(*conn, before + 2, kWait));

  const std::regex plain(R"(\{"clientTime":-?\d+\})");
  const std::regex suspended(R"(\{"clientTime":-?\d+,"suspended":true\})");
  const auto frames = server.framesFrom(*conn);
  EXPECT_EQ(frames[1].code, opcode::Ping);
  EXPECT_TRUE(std::regex_match(frames[1].payload, plain)) << frames[1].payload;
  EXPECT_TRUE(std::regex_match(frames.back().payload, suspended)) << frames.back().payload;
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].sequence, i + 1);

  pollUntil(client, [&](auto&) { return client.rttMs() >= 0; });
  EXPECT_GE(client.rttMs(), 0);
  EXPECT_LT(client.rttMs(), 5000);
}

TEST(RealtimeClientWire, NoPongClosesWith4000AndTheDiagnosticText) {
  RealtimeGameServer::Options serverOptions;
  serverOptions.answerPing = false;
  RealtimeGameServer server(serverOptions);
  auto options = optionsFor(server);
  options.pingIntervalMs = 100;
  options.heartbeatTimeoutMs = 350;
  RealtimeClient client(options);
  client.start();
  auto conn = server.wss().waitForConnection(0, kWait);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->waitClosed(kWait));
  EXPECT_EQ(conn->closeCode(), 4000);
  const std::string reason = conn->closeReason();
  EXPECT_TRUE(std::regex_match(
      reason, std::regex(R"(Heartbeat timeout rx=-?\d+ pong=-?\d+ lag=-?\d+ bl=\d+ hid=[01])")))
      << reason;
  EXPECT_LE(reason.size(), 119u);
  EXPECT_NE(reason.find("pong=-1"), std::string::npos) << "no Pong ever arrived: " << reason;
  // Pings went out every interval until the timeout, none at the closing tick.
  const auto frames = server.framesFrom(*conn);
  size_t pings = 0;
  for (const auto& f : frames) pings += f.code == opcode::Ping;
  EXPECT_GE(pings, 3u);
  EXPECT_LE(pings, 5u);
}

TEST(RealtimeClientBackoff, RefusedConnectsFollowTheBackoffSequence) {
  // A port where nothing listens any more: every connect is refused at once.
  std::string url;
  {
    RealtimeGameServer gone;
    url = gone.url();
  }
  RealtimeOptions options;
  options.url = url;
  options.caBundle = test::trustedIdentity().caPem;
  options.reconnectBaseMs = 60;
  options.reconnectMaxMs = 500;
  RealtimeClient client(options);
  client.start();
  const std::vector<double> expectedMs = {60, 120, 240, 480, 500, 500};
  auto events = pollUntil(
      client, [&](auto& ev) { return countKind(ev, RealtimeEvent::Error) >= expectedMs.size() + 1; });
  EXPECT_EQ(client.state(), RealtimeState::Reconnecting);

  std::vector<double> errorTimes;
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    if (e.kind == RealtimeEvent::Error) {
      errorTimes.push_back(e.time);
      EXPECT_EQ(e.status, 0);
      EXPECT_EQ(e.connection, int(errorTimes.size()));
    } else {
      ASSERT_EQ(e.kind, RealtimeEvent::Closed);
      EXPECT_EQ(e.status, 1006);
      EXPECT_FALSE(e.terminal);
    }
  }
  ASSERT_GE(errorTimes.size(), expectedMs.size() + 1);
  // Each wait lasts at least its step (a loaded machine only makes it longer):
  // that shows the doubling. The cap shows as the last step staying well below
  // the 1,920 ms that doubling on would give.
  for (size_t i = 0; i < expectedMs.size(); ++i) {
    const double gapMs = (errorTimes[i + 1] - errorTimes[i]) * 1000;
    EXPECT_GE(gapMs, expectedMs[i] - 1) << "gap " << i;
  }
  EXPECT_LT((errorTimes[6] - errorTimes[5]) * 1000, 1500) << "capped at 500 ms";

  // stop() during a back-off wait returns promptly.
  const auto t0 = std::chrono::steady_clock::now();
  client.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  EXPECT_EQ(client.state(), RealtimeState::Closed);
}

TEST(RealtimeClientBackoff, DropAfterServerHelloRetriesAfterTheFirstStep) {
  RealtimeGameServer server;
  auto options = optionsFor(server);
  options.reconnectBaseMs = 2000;
  RealtimeClient client(options);
  client.start();
  std::vector<std::chrono::steady_clock::time_point> closedAt;
  for (size_t i = 0; i < 3; ++i) {
    auto conn = server.wss().waitForConnection(i, kWait);
    ASSERT_TRUE(conn);
    ASSERT_TRUE(server.waitForFrames(*conn, 1, kWait));
    // The ServerHello has reached the client once it queues it.
    auto seen = pollUntil(client, [](auto& ev) { return hasMessage(ev, opcode::ServerHello); });
    ASSERT_TRUE(hasMessage(seen, opcode::ServerHello)) << "connection " << i;
    closedAt.push_back(std::chrono::steady_clock::now());
    conn->close(4100, "bye");
  }
  const auto times = server.wss().attemptTimes();
  ASSERT_GE(times.size(), 3u);
  for (size_t i = 0; i + 1 < 3; ++i) {
    // From the close to the next attempt: the back-off wait and the client's reaction.
    const auto gap =
        std::chrono::duration_cast<std::chrono::milliseconds>(times[i + 1] - closedAt[i]).count();
    EXPECT_GE(gap, 2000) << "gap " << i;
    // Without the reset after a ServerHello the second wait would be 4,000 ms;
    // the room below that absorbs a loaded machine.
    EXPECT_LT(gap, 4000) << "every gap is the first back-off step";
  }
  client.stop();
}

struct TerminalCase {
  int code;
  const char* reason;
};

TEST(RealtimeClientBackoff, TerminalClosesEndTheClient) {
  for (const TerminalCase& c :
       {TerminalCase{4009, "kicked"}, TerminalCase{4011, ""}, TerminalCase{1008, "APK_UPDATE_REQUIRED"}}) {
    SCOPED_TRACE(c.code);
    RealtimeGameServer server;
    server.wss().onConnect([&](test::WsServerConnection& conn) { conn.close(uint16_t(c.code), c.reason); });
    auto options = optionsFor(server);
    options.reconnectBaseMs = 20;
    RealtimeClient client(options);
    client.start();
    auto events = pollUntil(client, [](auto& ev) { return countKind(ev, RealtimeEvent::Closed) >= 1; });
    ASSERT_EQ(countKind(events, RealtimeEvent::Closed), 1u);
    // Other events may be queued with it in the same poll: look the close up.
    const auto& closed = *std::find_if(
        events.begin(), events.end(), [](const RealtimeEvent& e) { return e.kind == RealtimeEvent::Closed; });
    EXPECT_EQ(closed.status, c.code);
    EXPECT_EQ(closed.reason, c.reason);
    EXPECT_TRUE(closed.terminal);
    pollUntil(client, [&](auto&) { return client.state() == RealtimeState::Rejected; });
    EXPECT_EQ(client.state(), RealtimeState::Rejected);
    // A reconnect would follow the 20 ms back-off step; ten times that passes without one.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.wss().attemptCount(), 1u) << "no reconnect";
    client.stop();
    EXPECT_EQ(client.state(), RealtimeState::Rejected);
  }
}

TEST(RealtimeClientBackoff, ThreePolicyClosesInARowEndTheClient) {
  RealtimeGameServer server;
  server.wss().onConnect([](test::WsServerConnection& conn) { conn.close(1008, "Policy"); });
  auto options = optionsFor(server);
  options.reconnectBaseMs = 20;
  RealtimeClient client(options);
  client.start();
  auto events = pollUntil(client, [](auto& ev) { return countKind(ev, RealtimeEvent::Closed) >= 3; });
  std::vector<bool> terminal;
  for (const auto& e : events)
    if (e.kind == RealtimeEvent::Closed) terminal.push_back(e.terminal);
  EXPECT_EQ(terminal, (std::vector<bool>{false, false, true}));
  pollUntil(client, [&](auto&) { return client.state() == RealtimeState::Rejected; });
  EXPECT_EQ(client.state(), RealtimeState::Rejected);
}

TEST(RealtimeClientBackoff, HelloTimeoutIsNoStrike) {
  RealtimeGameServer server;
  int n = 0;
  server.wss().onConnect([&](test::WsServerConnection& conn) {
    // Strike, strike, hello timeout (resets), strike, strike: never three in a row.
    conn.close(1008, ++n == 3 ? "Hello timeout" : "Policy");
  });
  auto options = optionsFor(server);
  options.reconnectBaseMs = 10;
  options.reconnectMaxMs = 40;
  RealtimeClient client(options);
  client.start();
  auto events = pollUntil(client, [](auto& ev) { return countKind(ev, RealtimeEvent::Closed) >= 5; });
  std::vector<bool> terminal;
  for (const auto& e : events)
    if (e.kind == RealtimeEvent::Closed) terminal.push_back(e.terminal);
  ASSERT_GE(terminal.size(), 5u);
  terminal.resize(5);
  EXPECT_EQ(terminal, (std::vector<bool>{false, false, false, false, false}));
  client.stop();
}

TEST(RealtimeClientBackoff, WorldEnteredBetweenPolicyClosesResetsTheCount) {
  RealtimeGameServer server;
  int n = 0;
  // This hook replaces the game server's own: the client's hello (one per
  // connection, session n) is answered here, without a ServerHello.
  server.wss().onMessage([&](test::WsServerConnection& conn, const test::WsServerMessage&) {
    ++n;
    if (n == 3) {
      // Third connection: enter the world before the policy close.
      conn.sendBinary(test::realtimeFrameBytes(0x8010, 1, uint32_t(n), "{}"));
    }
    conn.close(1008, "Policy");
  });
  auto options = optionsFor(server);
  options.reconnectBaseMs = 10;
  options.reconnectMaxMs = 40;
  RealtimeClient client(options);
  client.start();
  auto events = pollUntil(client, [](auto& ev) { return countKind(ev, RealtimeEvent::Closed) >= 5; });
  std::vector<bool> terminal;
  for (const auto& e : events)
    if (e.kind == RealtimeEvent::Closed) terminal.push_back(e.terminal);
  // Strikes 1, 2, reset by WorldEntered then 1, 2, 3.
  EXPECT_EQ(terminal, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_TRUE(hasMessage(events, opcode::WorldEntered));
  client.stop();
}

TEST(RealtimeClientBackoff, ServiceRestartCloseWaitsAShortSpread) {
  RealtimeGameServer server;
  server.wss().onConnect([](test::WsServerConnection& conn) { conn.close(1012, "Service restart"); });
  auto options = optionsFor(server);
  options.reconnectBaseMs = 6000;  // the ordinary back-off would be far longer
  RealtimeClient client(options);
  client.start();
  const auto until = std::chrono::steady_clock::now() + kWait;
  while (server.wss().attemptCount() < 3 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(5ms);
  const auto times = server.wss().attemptTimes();
  ASSERT_GE(times.size(), 3u);
  for (size_t i = 0; i + 1 < 3; ++i) {
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(times[i + 1] - times[i]).count();
    EXPECT_GE(gap, 250) << "gap " << i;
    // At most 1,500 ms of spread; the room up to the 6,000 ms of the ordinary
    // back-off absorbs a loaded machine.
    EXPECT_LT(gap, 1500 + 3000) << "gap " << i;
  }
  client.stop();
}

TEST(RealtimeClientBackoff, TokenProviderThatCannotAuthenticateIsTerminal) {
  RealtimeGameServer server;
  auto options = optionsFor(server);
  options.tokenProvider = []() -> std::string { throw TerminalAuthError("no refresh token"); };
  RealtimeClient client(options);
  client.start();
  auto conn = server.wss().waitForConnection(0, kWait);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->waitClosed(kWait));
  EXPECT_EQ(conn->closeCode(), 4008);
  EXPECT_EQ(conn->closeReason(), "Cannot authenticate");
  EXPECT_TRUE(conn->messages().empty()) << "no hello without a token";
  auto events = pollUntil(client, [](auto& ev) { return countKind(ev, RealtimeEvent::Closed) >= 1; });
  // Other events may be queued with it in the same poll: look the close up.
  auto closed = std::find_if(events.begin(), events.end(),
                             [](const RealtimeEvent& e) { return e.kind == RealtimeEvent::Closed; });
  ASSERT_NE(closed, events.end());
  EXPECT_TRUE(closed->terminal);
  EXPECT_EQ(closed->status, 4008);
}

}  // namespace
}  // namespace vantrel::net
