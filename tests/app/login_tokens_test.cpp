// Token refresh, the admitted token, the saved session and its resume, the
// generic gateway request, the reachability probe, shard lists and character
// changes, against the loopback gateway.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "core/net/realtime_client.h"
#include "tests/app/login_fixture.h"

namespace vantrel_app::testing {
namespace {

using vantrel::test::admissionQueued;
using vantrel::test::gatewayJson;
using vantrel::test::gatewayTokenReply;
using vantrel::test::HttpReply;

class Tokens : public LoginFixture {
 protected:
  void signIn() {
    flow.login("u", "p");
    waitForState(LoginFlow::Ready);
    settle();
  }
  void expireIn(int64_t ms) {
    std::lock_guard<std::mutex> lock(flow.tokens->mutex);
    flow.tokens->expiresAtMs = wallNowMs() + ms;
  }
};

TEST_F(Tokens, RefusedRefreshLosesTheSignInForGoodAndPassingFailuresDoNot) {
  struct Case {
    int status;
    bool lost;
  } cases[] = {{403, true}, {401, true}, {400, true}, {402, false}, {503, false}, {429, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LoginFlow fresh;
    fresh.configure(gateway.url(), vantrel::test::trustedIdentity().caPem);
    fresh.store = flow.store;
    fresh.login("u", "p");
    ASSERT_TRUE(eventually([&] { return fresh.snapshot().state == LoginFlow::Ready; }));
    ASSERT_TRUE(has(SessionStore::kSessionFile));
    {
      std::lock_guard<std::mutex> lock(fresh.tokens->mutex);
      fresh.tokens->expiresAtMs = 0;
    }
    gateway.always("POST /auth/refresh", gatewayJson(c.status, R"({"error":"NOPE"})"));
    const size_t admissions = gateway.count("POST /admission");
    EXPECT_EQ(fresh.admittedToken(), "");
    EXPECT_EQ(gateway.count("POST /admission"), admissions);
    EXPECT_EQ(fresh.tokens->authLost.load(), c.lost);
    EXPECT_EQ(has(SessionStore::kSessionFile), !c.lost);
    if (c.lost)
      EXPECT_THROW(fresh.requireAdmittedToken(), vantrel::net::TerminalAuthError);
    else
      EXPECT_EQ(fresh.requireAdmittedToken(), "");
    gateway.clearScript("POST /auth/refresh");
  }
}

TEST_F(Tokens, ConnectsRefreshTenSecondsAheadAndTheQueueSixty) {
  signIn();
  expireIn(30000);
  EXPECT_EQ(flow.admittedToken(), "access-1");
  EXPECT_EQ(gateway.count("POST /auth/refresh"), 0u);

  // In the queue the token is renewed when it ends within a minute.
  gateway.script("POST /admission", {admissionQueued(3, 100)});
  flow.waitHook = [](int64_t) {};
  flow.refreshRoster();
  waitFor([](const Snapshot& s) { return s.state == LoginFlow::Ready && s.version > 3; });
  ASSERT_EQ(gateway.count("POST /auth/refresh"), 1u);
  EXPECT_EQ(gateway.requests("POST /auth/refresh")[0].body, R"({"refreshToken":"refresh-1"})");
  // The renewed tokens are used and saved at once.
  EXPECT_EQ(gateway.requests("GET /characters").back().header("authorization"), "Bearer access-2");
  EXPECT_NE(file(SessionStore::kSessionFile).find(R"("refreshToken":"refresh-2")"), std::string::npos);

  expireIn(5000);
  EXPECT_EQ(flow.admittedToken(), "access-3");
}

TEST_F(Tokens, TokenWithoutLifetimeNeverExpires) {
  gateway.setExpiresIn(0);
  signIn();
  EXPECT_EQ(flow.tokens->expiresAtMs, LoginFlow::kNeverExpires);
  EXPECT_EQ(flow.admittedToken(), "access-1");
  EXPECT_EQ(gateway.count("POST /auth/refresh"), 0u);
}

TEST_F(Tokens, ALoginWithoutARefreshTokenSavesNothingButLoadsTheRoster) {
  gateway.script("POST /auth/login", {gatewayTokenReply("A1", "")});
  signIn();
  EXPECT_FALSE(has(SessionStore::kSessionFile));
  EXPECT_EQ(flow.snapshot().characters.size(), 2u);
}

// Refreshes on the token provider's thread and the character chosen on the
// main thread both change the saved session: the file always parses and ends
// with the newest refresh token and the last character.
TEST_F(Tokens, ConcurrentRefreshAndCharacterChoiceKeepTheNewestToken) {
  signIn();
  std::atomic<bool> done{false};
  std::thread refresher([&] {
    for (int i = 0; i < 20; ++i) {
      expireIn(0);
      EXPECT_FALSE(flow.admittedToken().empty());
    }
    done = true;
  });
  int64_t character = 0;
  size_t unreadable = 0;
  while (!done) {
    flow.rememberCharacter(++character);
    if (!flow.store.load(wallNowMs())) ++unreadable;
  }
  refresher.join();
  flow.rememberCharacter(++character);
  EXPECT_EQ(unreadable, 0u);
  auto saved = flow.store.load(wallNowMs());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->refreshToken, gateway.refreshToken());
  EXPECT_EQ(saved->refreshToken, "refresh-21");
  EXPECT_EQ(saved->characterId, character);
}

TEST_F(Tokens, ResumeRefreshesTheSavedTokenAndLoadsTheRoster) {
  saveSession("R1", 7);
  const int64_t expiresAt = flow.store.load(wallNowMs())->expiresAt;
  put(SessionStore::kExitFile, "restart " + std::to_string(wallNowMs()));
  flow.resumeNeedsExitReason = true;
  gateway.setTokens("", "R1");
  gateway.script("POST /auth/refresh", {gatewayTokenReply("A2", "R2", 3600, "gm2")});
  flow.tryResume();
  const Snapshot s = waitForState(LoginFlow::Ready);

  const std::vector<std::string> expected = {"POST /auth/refresh", "POST /admission", "POST /admission",
                                             "GET /shards", "GET /characters"};
  EXPECT_EQ(gateway.routes(), expected);
  EXPECT_EQ(gateway.requests()[0].body, R"({"refreshToken":"R1"})");
  EXPECT_FALSE(gateway.requests()[0].hasHeader("authorization"));
  EXPECT_EQ(gateway.requests()[1].header("authorization"), "Bearer A2");
  EXPECT_TRUE(s.resumed);
  EXPECT_EQ(s.resumeCharacterId, 7);
  EXPECT_FALSE(s.resumeToSelect);
  EXPECT_EQ(s.role, "gm2");
  auto saved = flow.store.load(wallNowMs());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->refreshToken, "R2");
  EXPECT_EQ(saved->role, "gm2");
  EXPECT_EQ(saved->characterId, 7);
  EXPECT_EQ(saved->expiresAt, expiresAt);
  EXPECT_FALSE(has(SessionStore::kExitFile));
}

TEST_F(Tokens, ResumeRunsOnlyAfterAnAcceptedExitAndConsumesTheIntent) {
  const std::string now = std::to_string(wallNowMs());
  struct Case {
    bool needsExit;
    std::string exit;  // "" for no file
    const char* intent;
    bool resumes;
  } cases[] = {
      {true, "restart " + now, "select", true},
      {true, "update " + now, "", true},
      {true, "webgl-lost " + now, "", true},
      {true, "crash " + now, "select", false},
      {true, "", "select", false},
      {true, "restart 1000", "", false},
      {false, "", "select", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit + " / " + c.intent);
    settle();
    flow.logout();
    saveSession("R1");
    gateway.setTokens("", "R1");
    if (!c.exit.empty()) put(SessionStore::kExitFile, c.exit);
    if (*c.intent) put(SessionStore::kIntentFile, c.intent);
    flow.resumeNeedsExitReason = c.needsExit;
    const size_t refreshes = gateway.count("POST /auth/refresh");
    const int32_t before = flow.snapshot().version;
    flow.tryResume();
    if (c.resumes) {
      const Snapshot s = waitForState(LoginFlow::Ready);
      EXPECT_TRUE(s.resumed);
      EXPECT_EQ(s.resumeToSelect, std::string(c.intent) == "select");
    } else {
      EXPECT_EQ(flow.snapshot().version, before);
      EXPECT_EQ(gateway.count("POST /auth/refresh"), refreshes);
    }
    EXPECT_FALSE(has(SessionStore::kIntentFile));
    EXPECT_FALSE(has(SessionStore::kExitFile));
  }
}

TEST_F(Tokens, FailedResumeShowsOnlyAnotherLiveSession) {
  struct Case {
    HttpReply reply;
    const char* line;
    const char* shown;
    bool keepsFile;
  } cases[] = {
      {gatewayJson(401, R"({"error":"SESSION_EXPIRED"})"), "resume failed: SESSION_EXPIRED", "", false},
      {gatewayJson(403, "{}"), "resume failed: SESSION_EXPIRED", "", false},
      // A gateway in trouble does not void the saved session.
      {gatewayJson(503, "down"), "resume failed: SESSION_EXPIRED", "", true},
      {gatewayJson(429, "{}"), "resume failed: GATEWAY_UNAVAILABLE", "", true},
      // Last: nothing clears the shown code before the next sign-in.
      {gatewayJson(409, R"({"error":"ACCOUNT_ALREADY_CONNECTED"})"),
       "resume failed: ACCOUNT_ALREADY_CONNECTED", "ACCOUNT_ALREADY_CONNECTED", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    saveSession("R1");
    gateway.script("POST /auth/refresh", {c.reply});
    settle();
    const int32_t before = flow.snapshot().version;
    flow.tryResume();
    const Snapshot s = waitFor([&](const Snapshot& now) { return now.version == before + 2; });
    EXPECT_EQ(s.state, LoginFlow::Idle);
    EXPECT_EQ(s.errorCode, c.shown);
    EXPECT_FALSE(s.resumed);
    EXPECT_TRUE(logged(c.line));
    EXPECT_EQ(has(SessionStore::kSessionFile), c.keepsFile);
    EXPECT_EQ(gateway.count("POST /admission"), 0u);
  }
}

TEST_F(Tokens, GatewayRequestCarriesTheAdmittedBearerOrSendsNothing) {
  bool failed = false;
  gateway.always("POST /auth/refresh", gatewayJson(401, "{}"));
  auto none = flow.gatewayRequest("GET", "/help-requests", "", true, &failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(gateway.count("GET /help-requests"), 0u);
  gateway.clearScript("POST /auth/refresh");

  LoginFlow fresh;  // a flow that has seen no sign-in failure
  fresh.configure(gateway.url(), vantrel::test::trustedIdentity().caPem);
  fresh.login("u", "p");
  ASSERT_TRUE(eventually([&] { return fresh.snapshot().state == LoginFlow::Ready; }));
  auto sent = fresh.gatewayRequest("POST", "/help-requests", R"({"topic":"x"})", true, &failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(sent.status, 404);
  const auto seen = gateway.requests("POST /help-requests");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("authorization"), "Bearer " + gateway.accessToken());
  EXPECT_EQ(seen[0].header("accept"), "application/json");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_EQ(seen[0].body, R"({"topic":"x"})");

  auto plain = fresh.gatewayRequest("GET", "/news", "", false);
  EXPECT_EQ(plain.status, 404);
  EXPECT_FALSE(gateway.requests("GET /news").at(0).hasHeader("authorization"));
  EXPECT_FALSE(gateway.requests("GET /news").at(0).hasHeader("content-type"));
  // A path that would name another host is not sent.
  EXPECT_EQ(fresh.gatewayRequest("GET", "@127.0.0.2/x", "", false).status, 0);
}

TEST_F(Tokens, ReachabilityProbesAtMostEveryFourSecondsUntilOneSucceeds) {
  // Any status below 500 counts as reachable; a 503 does not.
  gateway.always("GET /auth/login", gatewayJson(503, "{}"));
  EXPECT_EQ(flow.gatewayReachable(10.0), -1);
  ASSERT_TRUE(eventually([&] { return flow.gatewayReachable(11.0) == 0; }));
  EXPECT_EQ(flow.gatewayReachable(13.9), 0);
  EXPECT_EQ(gateway.count("GET /auth/login"), 1u);
  gateway.clearScript("GET /auth/login");
  flow.gatewayReachable(14.0);  // the second probe
  ASSERT_TRUE(eventually([&] { return flow.gatewayReachable(15.0) == 1; }));
  EXPECT_EQ(gateway.count("GET /auth/login"), 2u);
  EXPECT_EQ(flow.gatewayReachable(100.0), 1);
  EXPECT_EQ(gateway.count("GET /auth/login"), 2u);
}

TEST_F(Tokens, ShardListsArePublicBeforeASignInAndAdmittedAfter) {
  HttpReply slow = gatewayJson(200, R"({"shards":[{"channelId":4,"load":"low","status":"open"}]})");
  slow.delayMs = 200;
  gateway.script("GET /shards/public", {slow});
  flow.refreshShards();
  flow.refreshShards();  // a fetch runs: nothing more
  Snapshot s = waitFor([](const Snapshot& now) { return now.channels.size() == 1; });
  EXPECT_EQ(s.channels[0].channelId, 4);
  EXPECT_FALSE(s.publicShardsFailed);
  EXPECT_EQ(gateway.count("GET /shards/public"), 1u);

  // A failed anonymous fetch says so and leaves the channels as they were.
  gateway.script("GET /shards/public", {gatewayJson(500, "{}")});
  LoginFlow other;
  other.configure(gateway.url(), vantrel::test::trustedIdentity().caPem);
  other.refreshShards();
  ASSERT_TRUE(eventually([&] { return other.snapshot().publicShardsFailed; }));
  EXPECT_EQ(other.snapshot().version, 2);
  EXPECT_TRUE(other.snapshot().channels.empty());

  signIn();
  const size_t admissions = gateway.count("POST /admission");
  gateway.setShards(json(R"([{"channelId":9}])"));
  flow.refreshShards();
  s = waitFor([](const Snapshot& now) { return now.channels.size() == 1 && now.channels[0].channelId == 9; });
  EXPECT_EQ(gateway.count("POST /admission"), admissions + 1);
  EXPECT_EQ(gateway.requests("GET /shards").back().header("authorization"), "Bearer access-1");
}

TEST_F(Tokens, CharacterChangesSkipTheQueueAndReportTheirOwnError) {
  signIn();
  const size_t admissions = gateway.count("POST /admission");
  gateway.script("POST /characters/create",
                 {gatewayJson(200, R"({"characters":[{"characterId":3,"name":"New"}]})")});
  flow.createCharacter(json(R"({"name":"New","race":1,"masteryId":257})"));
  Snapshot s = waitFor([](const Snapshot& now) { return now.characters.size() == 1; });
  EXPECT_EQ(s.state, LoginFlow::Ready);
  EXPECT_EQ(s.characters[0].name, "New");
  settle();
  const std::string body = gateway.requests("POST /characters/create").at(0).body;
  EXPECT_TRUE(std::regex_match(
      body,
      std::regex(R"(\{"operationId":"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}",)"
                 R"("name":"New","race":1,"masteryId":257\})")))
      << body;

  struct Case {
    HttpReply reply;
    const char* error;
  } cases[] = {{gatewayJson(409, R"({"error":"CHARACTER_LOCKED"})"), "CHARACTER_LOCKED"},
               {gatewayJson(500, "{}"), "CHARACTER_MUTATION_FAILED"},
               {gatewayJson(200, R"({"characters":{}})"), "CHARACTER_MUTATION_FAILED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    gateway.script("POST /characters/delete", {c.reply});
    settle();
    const int32_t before = flow.snapshot().version;
    flow.deleteCharacter(3);
    s = waitFor([&](const Snapshot& now) { return now.version == before + 2; });
    EXPECT_EQ(s.state, LoginFlow::Ready);
    EXPECT_EQ(s.mutationError, c.error);
    ASSERT_EQ(s.characters.size(), 1u);
    EXPECT_EQ(s.characters[0].characterId, 3);
  }
  EXPECT_NE(gateway.requests("POST /characters/delete").at(0).body.find(R"(,"characterId":3})"),
            std::string::npos);
  EXPECT_EQ(gateway.count("POST /admission"), admissions);
  EXPECT_EQ(gateway.count("POST /auth/refresh"), 0u);
}

}  // namespace
}  // namespace vantrel_app::testing
