// Password login, its failures, the eviction wait, the image challenge,
// registration with its captcha, logout and stop, against the loopback gateway.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <thread>

#include "tests/app/login_fixture.h"

namespace vantrel_app::testing {
namespace {

using vantrel::test::admissionQueued;
using vantrel::test::gatewayJson;
using vantrel::test::gatewayTokenReply;
using vantrel::test::HttpExchange;
using vantrel::test::HttpReply;
using Clock = std::chrono::steady_clock;

const std::string kLoginChallengeId = "0f8fad5b-d9cb-469f-a165-70867728950e";

std::string loginChallengeBody(bool retry) {
  return std::string(R"({"error":"IBUV_REQUIRED",)") +
         (retry ? R"("ibuvResult":{"opcode":41763,"result":0},)" : "") + R"("challenge":{"challengeId":")" +
         kLoginChallengeId +
         R"(","mimeType":"image/jpeg","width":200,"height":64,"stringSize":5,"imageBase64":"AAAA"}})";
}

double loginMillisBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

class Login : public LoginFixture {};

TEST_F(Login, PasswordLoginQueuesLoadsTheRosterAndSavesTheSession) {
  gateway.script("POST /admission", {admissionQueued(7, 100), admissionQueued(7, 100)});
  std::vector<Snapshot> atWaits;
  auto realWait = flow.waitHook;
  flow.waitHook = [&](int64_t ms) {
    atWaits.push_back(flow.snapshot());
    realWait(ms);
  };
  flow.login("u", "p");
  const int32_t started = flow.snapshot().version;
  const Snapshot done = waitForState(LoginFlow::Ready);

  const std::vector<std::string> expected = {"POST /auth/login", "POST /admission", "POST /admission",
                                             "POST /admission",  "POST /admission", "GET /shards",
                                             "GET /characters"};
  EXPECT_EQ(gateway.routes(), expected);
  const auto requests = gateway.requests();
  EXPECT_EQ(requests[0].body, R"({"userId":"u","password":"p"})");
  EXPECT_EQ(requests[0].header("content-type"), "application/json");
  EXPECT_FALSE(requests[0].hasHeader("authorization"));
  for (size_t i = 1; i < requests.size(); ++i)
    EXPECT_EQ(requests[i].header("authorization"), "Bearer access-1") << requests[i].path;
  // Each queued answer asked for 100 ms; the login waits at least a second.
  EXPECT_GE(loginMillisBetween(requests[1].receivedAt, requests[2].receivedAt), 1000);
  EXPECT_GE(loginMillisBetween(requests[2].receivedAt, requests[3].receivedAt), 1000);

  // Position 7 shows with one version step; the second 7 changes nothing.
  ASSERT_EQ(atWaits.size(), 2u);
  for (const Snapshot& s : atWaits) {
    EXPECT_EQ(s.state, LoginFlow::Busy);
    EXPECT_EQ(s.queuePosition, 7);
    EXPECT_EQ(s.version, started + 1);
  }

  EXPECT_EQ(done.queuePosition, 0);
  EXPECT_EQ(done.version, started + 2);
  EXPECT_EQ(done.role, "player");
  EXPECT_EQ(done.errorCode, "");
  ASSERT_EQ(done.characters.size(), 2u);
  EXPECT_EQ(done.characters[0].characterId, 7);
  EXPECT_EQ(done.characters[0].name, "Aldric");
  EXPECT_EQ(done.characters[0].equip.size(), 2u);
  EXPECT_EQ(done.characters[1].name, "Brena");
  EXPECT_TRUE(done.characters[1].deletePending);
  ASSERT_EQ(done.classes.size(), 1u);
  EXPECT_EQ(done.classes[0].id, "ch-warrior");
  EXPECT_EQ(done.classes[0].masteryId, 257);
  ASSERT_EQ(done.starterBuilds.size(), 1u);
  EXPECT_EQ(done.starterBuilds[0].label, "Blade");
  ASSERT_EQ(done.channels.size(), 2u);
  EXPECT_EQ(done.channels[1].load, "high");
  EXPECT_TRUE(logged("roster: 2 characters, 1 classes"));

  const std::string saved = file(SessionStore::kSessionFile);
  std::smatch m;
  ASSERT_TRUE(
      std::regex_match(saved, m,
                       std::regex(R"(\{"schemaVersion":1,"refreshToken":"refresh-1","characterId":null,)"
                                  R"("userId":"u","role":"player","savedAt":(\d+),"expiresAt":(\d+)\})")))
      << saved;
  EXPECT_EQ(std::stoll(m[2]) - std::stoll(m[1]), 604800000);
  struct stat info {};
  ASSERT_EQ(::stat((dir.string() + SessionStore::kSessionFile).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  for (const auto& line : loginLog()) {
    EXPECT_EQ(line.find("access-1"), std::string::npos) << line;
    EXPECT_EQ(line.find("refresh-1"), std::string::npos) << line;
  }
}

TEST_F(Login, FailuresReachTheSnapshotAndTheLog) {
  const int64_t banEnd = parseIsoTimeMs("2030-01-02T03:04:05.678Z");
  HttpReply limited = gatewayJson(429, R"({"error":"RATE_LIMITED"})");
  limited.headers["retry-after"] = "12";
  struct Case {
    const char* route;
    HttpReply reply;
    const char* code;
    const char* line;
    const char* message;
    int64_t expiresAtMs;
    int32_t retry;
  } cases[] = {
      {"POST /auth/login", gatewayJson(401, R"({"error":"INVALID_CREDENTIALS"})"), "INVALID_CREDENTIALS",
       "failure: INVALID_CREDENTIALS status=401 retry=0", "", 0, 0},
      {"POST /auth/login", limited, "LOGIN_RATE_LIMITED", "failure: LOGIN_RATE_LIMITED status=429 retry=12",
       "", 0, 12},
      {"POST /auth/login", gatewayJson(409, R"({"error":"ACCOUNT_ALREADY_CONNECTED","message":"Elsewhere"})"),
       "ACCOUNT_ALREADY_CONNECTED", "failure: ACCOUNT_ALREADY_CONNECTED status=409 retry=0", "Elsewhere", 0,
       0},
      {"POST /auth/login", gatewayJson(502, "bad gateway"), "GATEWAY_UNAVAILABLE",
       "failure: GATEWAY_UNAVAILABLE status=502 retry=0", "", 0, 0},
      {"POST /admission",
       gatewayJson(
           403,
           R"({"reason":"banned","message":"","details":{"message":"Cheating","expiresAt":"2030-01-02T03:04:05.678Z"}})"),
       "ACCOUNT_BANNED", "failure: ACCOUNT_BANNED status=0 retry=0", "Cheating", banEnd, 0},
      {"POST /admission", gatewayJson(403, R"({"reason":"maintenance","message":"Back at noon"})"),
       "SERVER_MAINTENANCE", "failure: SERVER_MAINTENANCE status=0 retry=0", "Back at noon", 0, 0},
      {"GET /shards", gatewayJson(200, R"({"shards":[]})"), "NO_SHARDS",
       "failure: NO_SHARDS status=200 retry=0", "", 0, 0},
      {"GET /characters", gatewayJson(500, R"({"message":"down"})"), "CHARACTERS_UNAVAILABLE",
       "failure: CHARACTERS_UNAVAILABLE status=500 retry=0", "down", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    gateway.script(c.route, {c.reply});
    flow.login("u", "p");
    const Snapshot s = waitForState(LoginFlow::Failed);
    EXPECT_EQ(s.errorCode, c.code);
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(s.expiresAtMs, c.expiresAtMs);
    EXPECT_EQ(s.retryAfterSeconds, c.retry);
    EXPECT_TRUE(logged(c.line));
    settle();
    // The next login starts from a clean failure record.
    flow.login("u", "p");
    waitForState(LoginFlow::Ready);
    settle();
  }
}

TEST_F(Login, EvictionCountdownShowsInTheSnapshotAndTheLoginGoesOn) {
  gateway.script(
      "POST /auth/login",
      {gatewayJson(
           409,
           R"({"error":"ACCOUNT_ALREADY_CONNECTED","eviction":{"secondsRemaining":12.7,"paused":true}})"),
       gatewayJson(409, R"({"error":"ACCOUNT_ALREADY_CONNECTED","eviction":{}})")});
  std::vector<std::pair<int64_t, Snapshot>> waits;
  flow.waitHook = [&](int64_t ms) { waits.emplace_back(ms, flow.snapshot()); };
  flow.login("u", "p");
  const int32_t started = flow.snapshot().version;
  const Snapshot done = waitForState(LoginFlow::Ready);

  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].first, 10000);  // 12 + 1 s, at most 10
  EXPECT_EQ(waits[1].first, 6000);   // the default 5 s + 1
  for (int i = 0; i < 2; ++i) {
    const Snapshot& s = waits[i].second;
    EXPECT_TRUE(s.evictionWaiting);
    EXPECT_EQ(s.evictionSecondsRemaining, 12);  // kept when a later object lacks it
    EXPECT_TRUE(s.evictionPaused);
    EXPECT_EQ(s.state, LoginFlow::Busy);
    EXPECT_EQ(s.version, started + 1 + i);
  }
  EXPECT_FALSE(done.evictionWaiting);
  EXPECT_EQ(gateway.count("POST /auth/login"), 3u);
}

TEST_F(Login, StopEndsTheEvictionAndQueueWaitsAtOnce) {
  struct Case {
    const char* route;
    HttpReply reply;
    std::function<bool(const Snapshot&)> waiting;
  } cases[] = {
      {"POST /auth/login",
       gatewayJson(409, R"({"error":"ACCOUNT_ALREADY_CONNECTED","eviction":{"secondsRemaining":30}})"),
       [](const Snapshot& s) { return s.evictionWaiting; }},
      {"POST /admission", admissionQueued(5, 5000), [](const Snapshot& s) { return s.queuePosition == 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    flow.configure(gateway.url(), vantrel::test::trustedIdentity().caPem);
    gateway.always(c.route, c.reply);
    const size_t before = gateway.count(c.route);
    flow.login("u", "p");
    const Snapshot shown = waitFor(c.waiting);
    const auto t0 = Clock::now();
    flow.stop();
    // The wait was 10 s (eviction) or 5 s (queue); stop does not sit it out.
    EXPECT_LT(loginMillisBetween(t0, Clock::now()), 4000);
    EXPECT_EQ(gateway.count(c.route) - before, 1u);
    // The job's late outcome is dropped.
    EXPECT_EQ(flow.snapshot().version, shown.version);
    gateway.clearScript(c.route);
  }
}

TEST_F(Login, LeavingTheQueueOrLosingTheTokenInItEndsTheSignIn) {
  struct Case {
    const char* code;
    std::function<void()> duringWait;
  } cases[] = {
      {"LOGIN_QUEUE_CANCELLED", [this] { EXPECT_FALSE(flow.cancelQueue()); }},
      {"SERVER_FULL",
       [this] {
         // The token runs out while waiting and cannot be renewed.
         gateway.always("POST /auth/refresh", gatewayJson(503, "{}"));
         std::lock_guard<std::mutex> lock(flow.tokens->mutex);
         flow.tokens->expiresAtMs = wallNowMs() + 30000;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    gateway.always("POST /admission", admissionQueued(2, 100));
    int waits = 0;
    flow.waitHook = [&](int64_t) {
      if (++waits == 1) c.duringWait();
    };
    const size_t before = gateway.count("POST /admission");
    flow.login("u", "p");
    const Snapshot s = waitForState(LoginFlow::Failed);
    EXPECT_EQ(s.errorCode, c.code);
    EXPECT_EQ(s.queuePosition, 0);
    EXPECT_EQ(gateway.count("POST /admission") - before, 2u);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(logged(std::string("failure: ") + c.code + " status=0 retry=0"));
    gateway.clearScript("POST /admission");
    gateway.clearScript("POST /auth/refresh");
    settle();
  }
  // A new login leaves the queue request of the last one behind.
  flow.login("u", "p");
  waitForState(LoginFlow::Ready);
}

TEST_F(Login, ImageChallengeTakesOnlyAnswersGivenWhileThePictureShows) {
  HttpReply first = gatewayJson(428, loginChallengeBody(false));
  first.delayMs = 200;
  gateway.script("POST /auth/login", {first});
  gateway.always("POST /auth/ibuv", gatewayJson(428, loginChallengeBody(true)));
  flow.login("u", "p");
  flow.submitChallengeAnswer("early");

  Snapshot s = waitForState(LoginFlow::AwaitingAnswer);
  EXPECT_EQ(s.challengeImage, "AAAA");
  EXPECT_FALSE(s.challengeRetry);
  for (int i = 1; i <= 3; ++i) {
    const int32_t shown = s.version;
    flow.submitChallengeAnswer("answer-" + std::to_string(i));
    s = waitFor([&](const Snapshot& now) {
      return now.version >= shown + 2 &&
             (now.state == LoginFlow::AwaitingAnswer || now.state == LoginFlow::Failed);
    });
    if (i < 3) {
      EXPECT_EQ(s.state, LoginFlow::AwaitingAnswer);
      EXPECT_TRUE(s.challengeRetry);
    }
  }
  EXPECT_EQ(s.state, LoginFlow::Failed);
  EXPECT_EQ(s.errorCode, "IBUV_BLOCKED");
  const auto answers = gateway.requests("POST /auth/ibuv");
  ASSERT_EQ(answers.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(answers[i].body, R"({"opcode":25379,"challengeId":")" + kLoginChallengeId +
                                   R"(","answer":"answer-)" + std::to_string(i + 1) + R"("})");
  for (const auto& line : loginLog()) EXPECT_EQ(line.find("answer-"), std::string::npos) << line;
}

TEST_F(Login, LogoutDuringAJobLeavesADefaultSnapshotAndNoSavedSession) {
  // A login still under way.
  HttpReply slow = gatewayTokenReply("A1", "R1");
  slow.delayMs = 300;
  gateway.script("POST /auth/login", {slow});
  flow.login("u", "p");
  const int32_t started = flow.snapshot().version;
  flow.logout();
  // The job ends with the roster (one step), then the pending reset (one more).
  Snapshot s = waitFor([&](const Snapshot& now) { return now.version == started + 2; });
  EXPECT_EQ(s.state, LoginFlow::Idle);
  EXPECT_TRUE(s.characters.empty());
  EXPECT_EQ(s.role, "");
  EXPECT_EQ(gateway.count("GET /characters"), 1u);
  EXPECT_FALSE(has(SessionStore::kSessionFile));

  // A login waiting in the image challenge: the prompt gives no answer.
  gateway.script("POST /auth/login", {gatewayJson(428, loginChallengeBody(false))});
  flow.login("u", "p");
  const int32_t waiting = waitForState(LoginFlow::AwaitingAnswer).version;
  flow.logout();
  s = waitFor([&](const Snapshot& now) { return now.version == waiting + 2; });
  EXPECT_EQ(s.state, LoginFlow::Idle);
  EXPECT_EQ(s.errorCode, "");
  EXPECT_EQ(gateway.count("POST /auth/ibuv"), 0u);
  EXPECT_TRUE(logged("failure: IBUV_ANSWER_INVALID status=0 retry=0"));
}

TEST_F(Login, SecondLoginWhileOneRunsIsIgnored) {
  HttpReply slow = gatewayTokenReply("A1", "R1");
  slow.delayMs = 200;
  gateway.script("POST /auth/login", {slow});
  flow.login("u", "p");
  const int32_t started = flow.snapshot().version;
  flow.login("u", "p");
  flow.registerAccount("v", "q");
  EXPECT_EQ(flow.snapshot().version, started);
  waitForState(LoginFlow::Ready);
  EXPECT_EQ(gateway.count("POST /auth/login"), 1u);
  EXPECT_EQ(gateway.count("POST /auth/register"), 0u);
}

// ---- registration ----

HttpReply captchaDemand(const char* code, const char* captcha) {
  return gatewayJson(400, std::string(R"({"error":")") + code + R"(","captcha":)" + captcha + "}");
}

TEST_F(Login, RegistrationCaptchaStartsWithVersion3AndFallsBackToVersion2) {
  EXPECT_FALSE(flow.completeCaptcha("TOK", 3, ""));  // nothing waits yet
  const char* keys = R"({"siteKey":"K3","v2SiteKey":"K2","fallback":true})";
  // The answer to the first token waits until the test has tried a second
  // answer, so that try always meets the attempt already answered.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> registers{0};
  gateway.handle("POST /auth/register", [&registers, released, keys](const HttpExchange&) {
    if (registers++ == 0) return captchaDemand("CAPTCHA_REQUIRED", keys);
    released.wait_for(std::chrono::seconds(15));
    return captchaDemand("CAPTCHA_FAILED", keys);
  });
  flow.registerAccount("newbie", "pw");

  Snapshot s = waitFor([](const Snapshot& now) { return now.captchaVersion == 3; });
  EXPECT_EQ(s.captchaSiteKey, "K3");
  EXPECT_EQ(s.captchaRequest, 1);
  EXPECT_TRUE(flow.completeCaptcha("TOK", 3, ""));
  EXPECT_FALSE(flow.completeCaptcha("OTHER", 3, ""));  // the attempt was answered
  release.set_value();

  s = waitFor([](const Snapshot& now) { return now.captchaVersion == 2; });
  EXPECT_EQ(s.captchaSiteKey, "K2");
  EXPECT_EQ(s.captchaRequest, 2);
  gateway.clearScript("POST /auth/register");  // the third request registers
  EXPECT_TRUE(flow.completeCaptcha("TOK2", 2, ""));
  s = waitForState(LoginFlow::Ready);
  EXPECT_EQ(s.registerError, "");
  EXPECT_EQ(s.captchaVersion, 0);

  const auto bodies = gateway.requests("POST /auth/register");
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[0].body, R"({"userId":"newbie","password":"pw"})");
  EXPECT_EQ(
      bodies[1].body,
      R"({"userId":"newbie","password":"pw","captcha":{"token":"TOK","action":"register","version":3}})");
  EXPECT_EQ(
      bodies[2].body,
      R"({"userId":"newbie","password":"pw","captcha":{"token":"TOK2","action":"register","version":2}})");
  EXPECT_NE(file(SessionStore::kSessionFile).find(R"("userId":"newbie")"), std::string::npos);
  for (const auto& line : loginLog()) EXPECT_EQ(line.find("TOK"), std::string::npos) << line;
}

TEST_F(Login, RegistrationOutcomes) {
  const char* both = R"({"siteKey":"K3","v2SiteKey":"K2","fallback":true})";
  const char* noFallback = R"({"siteKey":"K3","v2SiteKey":"K2"})";
  const char* onlyV2 = R"({"v2SiteKey":"K2"})";
  const char* onlyV3 = R"({"siteKey":"K3"})";
  struct Answer {
    const char* token;
    const char* error;
  };
  const Answer solved{"TOK", ""};
  struct Case {
    const char* name;
    HttpReply reply;  // every registration answer
    Answer answer;    // what the browser gives back; null token: nothing
    const char* registerError;
    size_t posts;
    int32_t captchas;
  } cases[] = {
      {"failed v3 without fallback", captchaDemand("CAPTCHA_FAILED", noFallback), solved, "CAPTCHA_FAILED", 2,
       1},
      {"v3 then at most three v2", captchaDemand("CAPTCHA_FAILED", both), solved, "CAPTCHA_FAILED", 5, 4},
      {"v2 at most three times", captchaDemand("CAPTCHA_REQUIRED", onlyV2), solved, "CAPTCHA_FAILED", 4, 3},
      {"six captchas, seven posts", captchaDemand("CAPTCHA_REQUIRED", onlyV3), solved, "CAPTCHA_FAILED", 7,
       6},
      {"no site key", captchaDemand("CAPTCHA_REQUIRED", "{}"), solved, "CAPTCHA_FAILED", 1, 0},
      {"cancelled", captchaDemand("CAPTCHA_REQUIRED", both), {"", "cancelled"}, "CAPTCHA_CANCELLED", 1, 1},
      {"browser error",
       captchaDemand("CAPTCHA_REQUIRED", both),
       {"", "network-error"},
       "CAPTCHA_UNAVAILABLE",
       1,
       1},
      {"no answer in time",
       captchaDemand("CAPTCHA_REQUIRED", both),
       {nullptr, ""},
       "CAPTCHA_UNAVAILABLE",
       1,
       1},
      {"the gateway's own code", gatewayJson(409, R"({"error":"USER_EXISTS"})"), solved, "USER_EXISTS", 1, 0},
      {"no code", gatewayJson(400, R"({"error":""})"), solved, "REGISTRATION_UNAVAILABLE", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Long enough for an answer on a loaded machine; short where none comes.
    flow.captchaWaitMs = c.answer.token ? 30000 : 100;
    gateway.always("POST /auth/register", c.reply);
    const size_t posts = gateway.count("POST /auth/register");
    const int32_t captchas = flow.snapshot().captchaRequest;
    int32_t answered = captchas;
    settle();
    flow.registerAccount("newbie", "pw");
    Snapshot s;
    ASSERT_TRUE(eventually([&] {
      s = flow.snapshot();
      if (s.captchaRequest > answered && c.answer.token) {
        answered = s.captchaRequest;
        EXPECT_TRUE(flow.completeCaptcha(c.answer.token, s.captchaVersion, c.answer.error));
      }
      return s.state == LoginFlow::Idle && !s.registerError.empty();
    }));
    EXPECT_EQ(s.registerError, c.registerError);
    EXPECT_EQ(gateway.count("POST /auth/register") - posts, c.posts);
    EXPECT_EQ(s.captchaRequest - captchas, c.captchas);
    EXPECT_EQ(s.captchaVersion, 0);
    EXPECT_FALSE(has(SessionStore::kSessionFile));
  }
}

}  // namespace
}  // namespace vantrel_app::testing
