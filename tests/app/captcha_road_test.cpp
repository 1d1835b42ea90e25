// The captcha road end to end, on the wire: a game server (or the gateway's
// registration) asks for a captcha, the world scene's presenter opens the
// step through the captcha bridge in a stub browser, the test answers the
// listener as the gateway's page would, and the drain of the platform events
// brings the token back to the game session or the login flow, which sends it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "app/session/captcha_bridge.h"
#include "app/session/game_session.h"
#include "app/session/login_flow.h"
#include "app/world/captcha_presenter.h"
#include "core/platform.h"
#include "tests/app/log_capture.h"
#include "tests/app/login_fixture.h"
#include "tests/app/session_fixture.h"
#include "tests/app/session_message_codes.h"

namespace vantrel_app {
namespace {

using vantrel::test::RealtimeFrame;

constexpr uint16_t kRoadBuyItem = 0x0038;

// A browser stand-in behind the bridge's opener hook.
class RoadBrowser {
 public:
  RoadBrowser() {
    CaptchaBridge::shutdown();  // a listener of its own, started (and logged) in this test
    vantrel::BridgeEvent stale;
    while (vantrel::pollBridgeEvent(stale)) {
    }
    CaptchaBridge::takeRaiseRequests();
    CaptchaBridgeHooks hooks;
    hooks.openBrowser = [this](const std::string& url) {
      std::lock_guard lock(mutex_);
      urls_.push_back(url);
      return 0;
    };
    CaptchaBridge::setHooks(hooks);
  }
  ~RoadBrowser() {
    CaptchaBridge::shutdown();
    CaptchaBridge::setHooks({});
  }
  std::vector<std::string> urls() {
    std::lock_guard lock(mutex_);
    return urls_;
  }

  // One GET on the listener, as the browser sends it; the whole answer.
  static std::string get(const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(CaptchaBridge::port());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      const std::string request = "GET " + target +
                                  " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(CaptchaBridge::port()) +
                                  "\r\nAccept: text/html\r\n\r\n";
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      char buffer[4096];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
    }
    ::close(fd);
    return answer;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> urls_;
};

// The step's nonce from a page URL's fragment, checked for its shape.
std::string roadNonce(const std::string& url) {
  std::smatch m;
  static const std::regex shape("&s=([0-9a-f]{32})(&|$)");
  return std::regex_search(url, m, shape) ? m[1].str() : "";
}

bool roadLogged(const LogCapture& log, const std::string& tag, const std::string& line) {
  for (const auto& l : log.lines(tag))
    if (l == line) return true;
  return false;
}

struct CaptchaRoad : ::testing::Test, testing::LoopbackSession {
  LogCapture log;
  RoadBrowser browser;
  LoginFlow loginFlow;  // no registration waits: every result goes on to the session
};

TEST_F(CaptchaRoad, GameServerCaptchaGoesToTheBrowserAndTheTokenBackToTheServer) {
  const std::string gatewayBase = "http://127.0.0.1:" + std::to_string(server->wss().port());
  session.captchaRequestHandler = [&](const CaptchaGuard::Request& request) {
    CaptchaPresenterInputs inputs;  // no interface
    inputs.gatewayUrl = gatewayBase;
    presentCaptcha(request, inputs);
  };
  server->script(kRoadBuyItem, [](const RealtimeFrame& f) {
    std::vector<std::pair<uint16_t, std::string>> out;
    if (f.payload.find("\"captcha\"") == std::string::npos)
      out.emplace_back(test_codes::kError,
                       vantrel::test::errorText("CAPTCHA_REQUIRED", f.sequence,
                                                R"({"captcha":{"action":"buy","siteKey":"KEY"}})"));
    return out;
  });
  auto connection = enter();
  ASSERT_NE(connection, nullptr);
  const std::string buy = R"({"operationId":"b1","npcEntityId":3,"packageCode":"P","quantity":2})";
  ASSERT_TRUE(session.send(kRoadBuyItem, buy));
  ASSERT_TRUE(testing::pumpUntil(session, [&] { return !browser.urls().empty(); }));

  const uint16_t port = CaptchaBridge::port();
  const std::string url = browser.urls()[0];
  const std::string nonce = roadNonce(url);
  ASSERT_FALSE(nonce.empty()) << url;
  EXPECT_EQ(url, gatewayBase + "/api/public/native/captcha#k=KEY&a=buy&v=3&p=" + std::to_string(port) +
                     "&s=" + nonce);
  EXPECT_TRUE(roadLogged(log, "VantrelWorld", "captcha needed: action buy version 3"));
  EXPECT_TRUE(roadLogged(log, "VantrelCaptcha", "loopback listener on 127.0.0.1:" + std::to_string(port)));
  EXPECT_TRUE(roadLogged(log, "VantrelCaptcha", "captcha (buy, v3): default browser"));

  const std::string answer = RoadBrowser::get("/captcha?s=" + nonce + "&t=TOK");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_NE(answer.find("\r\nContent-Security-Policy: default-src 'none';"), std::string::npos);
  EXPECT_EQ(CaptchaBridge::takeRaiseRequests(), 1);

  // The scene's drain, once per frame, with the session's own pump.
  ASSERT_TRUE(testing::pumpUntil(session, [&] {
    drainPlatformEvents(loginFlow, session);
    session.flushIntents();
    return testing::framesWithCode(*server, *connection, kRoadBuyItem).size() == 2;
  }));
  EXPECT_EQ(testing::framesWithCode(*server, *connection, kRoadBuyItem)[1].payload,
            R"({"operationId":"b1","npcEntityId":3,"packageCode":"P","quantity":2,)"
            R"("captcha":{"token":"TOK","action":"buy","version":3}})");
  EXPECT_TRUE(roadLogged(log, "VantrelCaptcha", "captcha v3: token"));
  EXPECT_EQ(log.whole().find("TOK"), std::string::npos);
}

// The login snapshot opens a registration step once per serial, and none
// while it asks for no captcha.
TEST(CaptchaLoginRequest, OncePerSerial) {
  struct Step {
    int32_t version;
    int32_t serial;
    bool opens;
  } steps[] = {{0, 0, false}, {3, 1, true}, {3, 1, false}, {2, 2, true}, {0, 3, false}, {2, 3, true}};
  int32_t last = 0;
  for (const auto& step : steps) {
    LoginFlow::Snapshot snapshot;
    snapshot.captchaVersion = step.version;
    snapshot.captchaRequest = step.serial;
    snapshot.captchaSiteKey = "K";
    CaptchaGuard::Request request;
    ASSERT_EQ(loginCaptchaRequest(snapshot, last, request), step.opens) << step.serial;
    if (!step.opens) continue;
    EXPECT_EQ(request.action, "register");
    EXPECT_EQ(request.version, step.version);
    EXPECT_EQ(request.siteKey, "K");
  }
}

vantrel::test::HttpReply registrationCaptchaDemand(const char* code) {
  return vantrel::test::gatewayJson(400,
                                    std::string(R"({"error":")") + code +
                                        R"(","captcha":{"siteKey":"K3","v2SiteKey":"K2","fallback":true}})");
}

struct CaptchaRegistrationRoad : testing::LoginFixture {
  RoadBrowser browser;
  GameSession session;  // not connected: takes nothing

  // One frame of the scene in the login phase: the snapshot's captcha request,
  // then the drain.
  void frame() {
    CaptchaGuard::Request request;
    if (loginCaptchaRequest(flow.snapshot(), serial, request)) {
      CaptchaPresenterInputs inputs;
      inputs.gatewayUrl = gateway.url();
      presentCaptcha(request, inputs);
    }
    drainPlatformEvents(flow, session);
  }
  bool framesUntil(const std::function<bool()>& done) {
    return testing::eventually([&] {
      frame();
      return done();
    });
  }

  int32_t serial = 0;
};

TEST_F(CaptchaRegistrationRoad, TokenReachesTheRegistrationAndAFailureFallsBackToVersion2) {
  gateway.script("POST /auth/register", {registrationCaptchaDemand("CAPTCHA_REQUIRED"),
                                         registrationCaptchaDemand("CAPTCHA_FAILED")});
  flow.registerAccount("newbie", "pw");
  ASSERT_TRUE(framesUntil([&] { return browser.urls().size() == 1; }));
  const std::string first = browser.urls()[0];
  EXPECT_NE(first.find("/api/public/native/captcha#k=K3&a=register&v=3&p="), std::string::npos) << first;

  // The page answers; its result page polls for the next step with the key.
  const std::string page = RoadBrowser::get("/captcha?s=" + roadNonce(first) + "&t=TOK");
  const std::string key = CaptchaBridge::listenerKeyForTesting();
  ASSERT_NE(page.find("fetch('/next?k=" + key + "'"), std::string::npos);

  // The gateway refuses the token: the next step is version 2, handed to the
  // tab that polls (or, after 3 s, to the browser).
  std::string second;
  ASSERT_TRUE(framesUntil([&] {
    const std::string next = RoadBrowser::get("/next?k=" + key);
    const size_t body = next.find("\r\n\r\n");
    if (next.rfind("HTTP/1.1 200 OK", 0) == 0 && body != std::string::npos) second = next.substr(body + 4);
    if (second.empty() && browser.urls().size() == 2) second = browser.urls()[1];
    return !second.empty();
  }));
  EXPECT_NE(second.find("/api/public/native/captcha#k=K2&a=register&v=2&p="), std::string::npos) << second;
  RoadBrowser::get("/captcha?s=" + roadNonce(second) + "&t=TOK2");
  ASSERT_TRUE(framesUntil([&] { return gateway.count("POST /auth/register") == 3; }));

  const auto bodies = gateway.requests("POST /auth/register");
  EXPECT_EQ(
      bodies[1].body,
      R"({"userId":"newbie","password":"pw","captcha":{"token":"TOK","action":"register","version":3}})");
  EXPECT_EQ(
      bodies[2].body,
      R"({"userId":"newbie","password":"pw","captcha":{"token":"TOK2","action":"register","version":2}})");
  EXPECT_EQ(log.whole().find("TOK"), std::string::npos);
}

}  // namespace
}  // namespace vantrel_app
