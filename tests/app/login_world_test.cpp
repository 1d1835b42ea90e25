// The login flow hands the game session its realtime address and an admitted
// token: in-process against the loopback gateway and game server, and the real
// program resuming a saved session at start and entering the world.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/session/game_session.h"
#include "tests/app/bundled_release.h"
#include "tests/app/login_fixture.h"
#include "tests/app/program_runner.h"
#include "tests/app/session_message_codes.h"
#include "tests/support/world_data_folder.h"
#include "tests/support/realtime_game_server.h"

namespace vantrel_app::testing {
namespace {

using std::chrono::seconds;
using vantrel::test::RealtimeFrame;
using vantrel::test::RealtimeGameServer;

// Client frames the world entry sends.
constexpr uint16_t kEntryClientHello = 0x0001;
constexpr uint16_t kEntryEnterWorld = 0x0010;
constexpr uint16_t kEntryFriendIntent = 0x0097;

class LoginWorld : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    // The program's own TLS roots take the test CA besides them.
    caFile = dir / "test-ca.pem";
    std::ofstream(caFile) << vantrel::test::trustedIdentity().caPem;
    ::setenv("VANTREL_TEST_CA_BUNDLE", caFile.c_str(), 1);
    gateway.forwardRealtime(game.wss().port());
  }
  void TearDown() override {
    ::unsetenv("VANTREL_TEST_CA_BUNDLE");
    LoginFixture::TearDown();
  }

  std::filesystem::path caFile;
  RealtimeGameServer game{RealtimeGameServer::Options{false, true, true}};
};

TEST_F(LoginWorld, GameSessionConnectsWithTheAdmittedTokenAndEntersTheWorld) {
  flow.login("u", "p");
  waitForState(LoginFlow::Ready);
  const size_t admissions = gateway.count("POST /admission");
  // The token provider waits in the queue once before it is admitted.
  gateway.script("POST /admission", {vantrel::test::admissionQueued(4, 100)});
  flow.waitHook = [](int64_t) {};

  GameSession session;
  ConnectTarget target;
  target.realtimeUrl = flow.realtimeUrl();
  target.tokenProvider = [this] { return flow.requireAdmittedToken(); };
  target.characterId = 7;
  target.language = "en";
  session.connect(target);
  auto connection = game.wss().waitForConnection(0, seconds(20));
  ASSERT_TRUE(connection);
  ASSERT_TRUE(game.waitForFrames(*connection, 1, seconds(20)));

  // The hello went out once the token provider had passed the queue.
  EXPECT_EQ(gateway.count("POST /admission"), admissions + 2);
  EXPECT_EQ(gateway.count("GET /realtime"), 1u);
  const RealtimeFrame hello = game.framesFrom(*connection)[0];
  EXPECT_EQ(hello.code, kEntryClientHello);
  EXPECT_EQ(hello.sequence, 1u);
  EXPECT_EQ(hello.sessionId, 1u);
  const auto payload = json(hello.payload);
  EXPECT_EQ(vantrel::net::jsonString(payload.find("accessToken")), gateway.accessToken());
  EXPECT_EQ(vantrel::net::jsonString(payload.find("clientBuild")), "native-desktop");

  // ServerHello → EnterWorld; WorldEntered → in the world.
  ASSERT_TRUE(eventually([&] {
    session.pump();
    return game.framesFrom(*connection).size() >= 2;
  }));
  const RealtimeFrame enter = game.framesFrom(*connection)[1];
  EXPECT_EQ(enter.code, kEntryEnterWorld);
  EXPECT_EQ(enter.payload, R"({"characterId":7,"language":"en"})");
  game.sendFrame(*connection, test_codes::kWorldEntered, vantrel::test::worldEnteredText());
  ASSERT_TRUE(eventually([&] {
    session.pump();
    return session.inWorld;
  }));
  EXPECT_EQ(session.statusText(), "in world");
  ASSERT_TRUE(game.waitForFrames(*connection, 3, seconds(20)));
  EXPECT_EQ(game.framesFrom(*connection)[2].code, kEntryFriendIntent);
  session.joinWorker();
}

TEST_F(LoginWorld, TheProgramResumesASavedSessionAndEntersTheWorld) {
  const std::filesystem::path data = dir / "data";
  // The minimal world data the world load reads before the login pages.
  vantrel::test::writeWorldDataFolder(data);
  SavedSession saved;
  saved.refreshToken = "R1";
  saved.characterId = 7;
  saved.userId = "u";
  ASSERT_TRUE(SessionStore(data.string()).save(saved, wallNowMs(), 604800000));
  gateway.setTokens("", "R1");
  // A bundled release: tier 0 is ready without the network, so the boot
  // screen hands over to the login once the gateway answers.
  vantrel::test::BundledReleaseFolder bundle;
  ASSERT_TRUE(bundle.install(data));

  auto env = vantrel::test::isolatedProgramEnvironment(dir);
  for (const auto& [key, value] : bundle.programEnvironment(dir / "bundle-ca.pem")) env[key] = value;
  env["VANTREL_TEST_CA_BUNDLE"] = caFile.string();
  const pid_t pid = vantrel::test::spawnProgram(
      {"--data", data.string(), "--gateway", gateway.url(), "--assets", bundle.host.baseUrl(), "--prop",
       "debug.vantrel.bundled=1", "--quit-after", "120"},
      env);
  ASSERT_GT(pid, 0);

  // The game server answers the world entry like a live one.
  auto connection = game.wss().waitForConnection(0, seconds(90));
  const bool entered = connection && game.waitForFrames(*connection, 2, seconds(60));
  if (entered) game.sendFrame(*connection, test_codes::kWorldEntered, vantrel::test::worldEnteredText());
  const std::filesystem::path logFile = data / "logs" / "vantrel.log";
  auto logText = [&] { return vantrel::test::readWholeFile(logFile); };
  const bool inWorld =
      entered && eventually([&] { return logText().find("stage: in world") != std::string::npos; }, 60);
  ::kill(pid, SIGTERM);
  const int exitCode = vantrel::test::waitProgramExit(pid, 60);
  ASSERT_TRUE(entered) << logText();
  ASSERT_TRUE(inWorld) << logText();
  EXPECT_EQ(exitCode, 0);

  const std::string log = logText();
  // The saved session is resumed only once the boot screen has seen the
  // gateway answer.
  EXPECT_NE(log.find("I/VantrelWorld: assets ready: phase 1 dev=0 gateway=" + gateway.url() + "\n"),
            std::string::npos)
      << log;
  const std::vector<std::string> routes = gateway.routes();
  const auto probe = std::find(routes.begin(), routes.end(), "GET /auth/login");
  const auto refresh = std::find(routes.begin(), routes.end(), "POST /auth/refresh");
  ASSERT_NE(refresh, routes.end());
  EXPECT_LT(probe, refresh);
  EXPECT_NE(log.find("I/VantrelLogin: roster: 2 characters, 1 classes\n"), std::string::npos) << log;
  EXPECT_NE(log.find("I/VantrelWorld: stage: in world\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("R1"), std::string::npos);
  EXPECT_EQ(log.find("refresh-1"), std::string::npos);
  EXPECT_EQ(gateway.requests("POST /auth/refresh").at(0).body, R"({"refreshToken":"R1"})");
  EXPECT_EQ(game.framesFrom(*connection)[1].payload, R"({"characterId":7,"language":"en"})");
  auto resumed = SessionStore(data.string()).load(wallNowMs());
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->refreshToken, "refresh-1");
  EXPECT_EQ(resumed->characterId, 7);
}

}  // namespace
}  // namespace vantrel_app::testing
