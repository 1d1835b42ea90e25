// The development login against the loopback development server: the address
// rule, /auth/dev and /characters, the realtime address on the same port, and
// the failures with their texts.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "app/session/game_session.h"
#include "tests/app/log_capture.h"
#include "tests/app/session_fixture.h"
#include "tests/support/dev_game_server.h"

namespace vantrel_app {
namespace {

using testing::framesWithCode;
using testing::pumpUntil;
using testing::waitUntil;

constexpr uint16_t kEnterWorld = 0x0010;

std::string lastErrorOf(GameSession& session) {
  std::lock_guard<std::mutex> lock(session.mutex);
  return session.lastError;
}

// A port on 127.0.0.1 that nothing listens on.
uint16_t closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

TEST(DevLoginAddress, OnlyThisComputerWithAPortAndNothingElse) {
  struct Case {
    const char* given;
    const char* used;
  } cases[] = {
      {"127.0.0.1:18084", "127.0.0.1:18084"},
      {"127.0.0.1:1", "127.0.0.1:1"},
      {"localhost:8080", "localhost:8080"},
      {"localhost:65535", "localhost:65535"},
      {"", "127.0.0.1:18084"},
      {"localhost", "127.0.0.1:18084"},
      {"localhost:", "127.0.0.1:18084"},
      {"127.0.0.1:", "127.0.0.1:18084"},
      {"localhost:123456", "127.0.0.1:18084"},
      {"localhost:1@remote.example", "127.0.0.1:18084"},
      {"127.0.0.1:80/x", "127.0.0.1:18084"},
      {"127.0.0.1:80 ", "127.0.0.1:18084"},
      {"127.0.0.1:-80", "127.0.0.1:18084"},
      {"127.0.0.10:80", "127.0.0.1:18084"},
      {"192.168.1.5:18084", "127.0.0.1:18084"},
      {"game.example:18084", "127.0.0.1:18084"},
      {"LOCALHOST:80", "127.0.0.1:18084"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameSession::devLoginAddress(c.given), c.used) << c.given;
}

struct DevLogin : ::testing::Test {
  LogCapture log;
  vantrel::test::DevGameServer server;
  GameSession session;
};

TEST_F(DevLogin, EntersTheWorldOfTheDevelopmentServer) {
  session.connectDevServer(server.address());
  EXPECT_EQ(session.statusText(), "auth (POST /auth/dev)");
  EXPECT_TRUE(session.devMode);
  ASSERT_TRUE(pumpUntil(session, [&] { return session.inWorld; }));

  const std::vector<vantrel::test::HttpExchange> requests = server.http().requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/auth/dev");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_FALSE(requests[0].hasHeader("authorization"));
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, "/characters");
  EXPECT_EQ(requests[1].header("authorization"), "Bearer dev-token-1");
  EXPECT_EQ(requests[2].path, "/realtime");
  EXPECT_EQ(requests[2].header("upgrade"), "websocket");

  auto connection = server.game().wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->target(), "/realtime");
  EXPECT_EQ(connection->requestHeader("origin"), "");  // no wss:// address, no origin
  const auto frames = server.game().framesFrom(*connection);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_NE(frames[0].payload.find(R"("accessToken":"dev-token-1")"), std::string::npos);
  EXPECT_EQ(frames[1].code, kEnterWorld);
  EXPECT_EQ(frames[1].payload, R"({"characterId":42})");
  EXPECT_EQ(session.realtimeUrl, "ws://" + server.address() + "/realtime");
  for (const auto& line : log.lines("VantrelWorld"))
    EXPECT_EQ(line.find("dev-token-1"), std::string::npos) << line;
}

TEST_F(DevLogin, CharacterIdsAreCutToTheirWholePart) {
  server.setCharacters(R"({"characters":[{"characterId":7.9},{"characterId":8}]})");
  session.connectDevServer(server.address());
  ASSERT_TRUE(pumpUntil(session, [&] { return session.inWorld; }));
  auto connection = server.game().wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(framesWithCode(server.game(), *connection, kEnterWorld)[0].payload, R"({"characterId":7})");
}

TEST_F(DevLogin, FailuresNameTheStepAndStartNoClient) {
  struct Case {
    const char* name;
    int authStatus;  // 0: the server's own answer
    const char* authBody;
    const char* characters;
    const char* error;
    const char* status;
  } cases[] = {
      {"no character", 0, nullptr, R"({"characters":[]})", "GET /characters: no character (status 200)",
       "auth (POST /auth/dev)"},
      {"character 0", 0, nullptr, R"({"characters":[{"characterId":0.5}]})",
       "GET /characters: no character (status 200)", "auth (POST /auth/dev)"},
      {"id as text", 0, nullptr, R"({"characters":[{"characterId":"3"}]})",
       "GET /characters: no character (status 200)", "auth (POST /auth/dev)"},
      {"no token", 200, R"({"token":"x"})", nullptr, "auth/dev: no accessToken in response",
       "auth (POST /auth/dev)"},
      {"empty token", 200, R"({"accessToken":""})", nullptr, "auth/dev: no accessToken in response",
       "auth (POST /auth/dev)"},
      {"refused", 403, "no", nullptr, "auth/dev failed: status 403  (adb reverse + dev server running?)",
       "auth failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vantrel::test::DevGameServer dev;
    if (c.authStatus) dev.http().route("/auth/dev", vantrel::test::HttpReply{c.authStatus, {}, c.authBody});
    if (c.characters) dev.setCharacters(c.characters);
    GameSession local;
    local.connectDevServer(dev.address());
    ASSERT_TRUE(waitUntil([&] { return !lastErrorOf(local).empty(); }));
    local.joinWorker();  // the worker has ended
    EXPECT_EQ(lastErrorOf(local), c.error);
    EXPECT_EQ(local.statusText(), c.status);
    EXPECT_FALSE(local.client);
    EXPECT_EQ(dev.game().wss().attemptCount(), 0u);
  }

  // No server at all: status 0 with the transport's error text.
  GameSession local;
  local.connectDevServer("127.0.0.1:" + std::to_string(closedPort()));
  ASSERT_TRUE(waitUntil([&] { return local.statusText() == "auth failed"; }));
  const std::string error = lastErrorOf(local);
  EXPECT_EQ(error.rfind("auth/dev failed: status 0 ", 0), 0u) << error;
  EXPECT_GT(error.size(),
            std::string("auth/dev failed: status 0  (adb reverse + dev server running?)").size());
  EXPECT_TRUE(error.ends_with(" (adb reverse + dev server running?)")) << error;
}

}  // namespace
}  // namespace vantrel_app
