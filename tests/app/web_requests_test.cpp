// Help requests and web requests of the world scene against a loopback
// gateway over TLS with the test CA.
#include "app/world/web_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/json.h"
#include "tests/app/log_capture.h"
#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"

using namespace vantrel_app;
using vantrel::test::HttpExchange;
using vantrel::test::HttpReply;
using vantrel::test::LoopbackHttpsServer;

namespace {

const std::string& testCa() {
  return vantrel::test::trustedIdentity().caPem;
}

template <typename Pred>
bool waitFor(Pred pred, double seconds = 20.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

HttpReply json(int status, const std::string& body) {
  HttpReply r;
  r.status = status;
  r.headers["content-type"] = "application/json";
  r.body = body;
  return r;
}

// A port nothing listens on.
uint16_t closedPort() {
  LoopbackHttpsServer server;
  const uint16_t port = server.port();
  server.stop();
  return port;
}

std::string base(const LoopbackHttpsServer& server) {
  return "https://127.0.0.1:" + std::to_string(server.port());
}

bool submit(HelpRequestSender& sender, const std::string& url, const std::string& token = "tok",
            const std::string& targetUser = "", const std::string& characterId = "") {
  return sender.submit(url, testCa(), token, "op-1", "bug", targetUser, "me@example.org", "It broke.",
                       characterId);
}

}  // namespace

TEST(HelpRequests, StatusOfEachGatewayAnswer) {
  struct Case {
    int status;
    const char* body;
    int expected;
  } cases[] = {
      {201, R"({"request":{"id":"h1"}})", HelpRequestSender::kAccepted},
      {413, R"({"error":"HELP_REQUEST_TOO_LARGE"})", HelpRequestSender::kTooLarge},
      {400, R"({"error":"HELP_REQUEST_INVALID"})", HelpRequestSender::kInvalid},
      {409, R"({"error":"HELP_REQUEST_OPERATION_CONFLICT"})", HelpRequestSender::kInvalid},
      {429, R"({"error":"HELP_REQUEST_RATE_LIMITED"})", HelpRequestSender::kRateLimited},
      {500, R"({"error":"SOMETHING_ELSE"})", HelpRequestSender::kFailed},
      {200, R"({"request":null})", HelpRequestSender::kFailed},
      {502, "<html>", HelpRequestSender::kFailed},
  };
  LoopbackHttpsServer server;
  SceneThreads threads;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    server.route("/help-requests", json(c.status, c.body));
    HelpRequestSender sender(threads);
    ASSERT_TRUE(submit(sender, base(server)));
    ASSERT_TRUE(waitFor([&] { return !sender.inFlight(); }));
    EXPECT_EQ(sender.status(), c.expected);
  }
}

TEST(HelpRequests, BodyHeadersAndNullMembers) {
  LoopbackHttpsServer server;
  server.route("/help-requests", json(201, R"({"request":{"id":"h1"}})"));
  SceneThreads threads;
  HelpRequestSender sender(threads);
  ASSERT_TRUE(submit(sender, base(server)));
  ASSERT_TRUE(waitFor([&] { return !sender.inFlight(); }));
  ASSERT_TRUE(submit(sender, base(server), "tok", "friend", "42"));
  ASSERT_TRUE(waitFor([&] { return !sender.inFlight(); }));
  const std::vector<HttpExchange> requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].header("authorization"), "Bearer tok");
  EXPECT_EQ(requests[0].header("content-type"), "application/json");
  EXPECT_EQ(requests[0].body,
            R"({"operationId":"op-1","category":"bug","targetUser":null,"email":"me@example.org",)"
            R"("content":"It broke.","characterId":null})");
  EXPECT_EQ(requests[1].body,
            R"({"operationId":"op-1","category":"bug","targetUser":"friend","email":"me@example.org",)"
            R"("content":"It broke.","characterId":"42"})");
}

TEST(HelpRequests, NothingStartsWithoutATokenOrABase) {
  SceneThreads threads;
  HelpRequestSender sender(threads);
  EXPECT_FALSE(submit(sender, "https://127.0.0.1:1", ""));
  EXPECT_FALSE(submit(sender, "", "tok"));
  EXPECT_EQ(threads.count(), 0u);
  EXPECT_EQ(sender.status(), HelpRequestSender::kSending);
}

TEST(HelpRequests, ASecondRequestWaitsUntilTheFirstIsAnswered) {
  LoopbackHttpsServer server;
  HttpReply slow = json(201, R"({"request":{"id":"h1"}})");
  slow.delayMs = 1500;
  server.route("/help-requests", slow);
  SceneThreads threads;
  HelpRequestSender sender(threads);
  ASSERT_TRUE(submit(sender, base(server)));
  EXPECT_FALSE(submit(sender, base(server)));  // refused: the form still waits on the first
  EXPECT_EQ(sender.status(), HelpRequestSender::kSending);
  ASSERT_TRUE(waitFor([&] { return !sender.inFlight(); }));
  EXPECT_EQ(sender.status(), HelpRequestSender::kAccepted);
  EXPECT_TRUE(submit(sender, base(server)));
  ASSERT_TRUE(waitFor([&] { return !sender.inFlight(); }));
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST(HelpRequests, UnreachableGatewayFails) {
  SceneThreads threads;
  HelpRequestSender sender(threads);
  ASSERT_TRUE(submit(sender, "https://127.0.0.1:" + std::to_string(closedPort())));
  ASSERT_TRUE(waitFor([&] { return !sender.inFlight(); }));
  EXPECT_EQ(sender.status(), HelpRequestSender::kFailed);
}

TEST(WebRequests, IdsHeadersAndResults) {
  LoopbackHttpsServer server;
  server.route("/api/admin/news", [](const HttpExchange& e) {
    return json(e.method == "POST" ? 201 : 200, "{\"echo\":\"" + e.method + "\"}");
  });
  SceneThreads threads;
  WebRequestQueue queue(threads);
  const int first = queue.start(base(server), testCa(), "tok", "GET", "/api/admin/news", "");
  const int second =
      queue.start(base(server), testCa(), "tok", "POST", "/api/admin/news", R"({"title":"x"})");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  int status = -1;
  std::string body;
  ASSERT_TRUE(waitFor([&] { return queue.take(second, status, body); }));
  EXPECT_EQ(status, 201);
  EXPECT_EQ(body, R"({"echo":"POST"})");
  ASSERT_TRUE(waitFor([&] { return queue.take(first, status, body); }));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, R"({"echo":"GET"})");
  // A polled result is forgotten; an id never issued reads as done with nothing.
  EXPECT_TRUE(queue.take(second, status, body));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(body, "");
  EXPECT_TRUE(queue.take(77, status, body));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(queue.pending(), 0u);

  const std::vector<HttpExchange> requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const HttpExchange& e : requests) {
    SCOPED_TRACE(e.method);
    EXPECT_EQ(e.header("authorization"), "Bearer tok");
    EXPECT_EQ(e.hasHeader("content-type"), e.method == "POST");
    EXPECT_EQ(e.body, e.method == "POST" ? R"({"title":"x"})" : "");
  }
}

TEST(WebRequests, ARunningRequestIsNotDoneYet) {
  LoopbackHttpsServer server;
  HttpReply slow = json(200, "{}");
  slow.delayMs = 1000;
  server.route("/slow", slow);
  SceneThreads threads;
  WebRequestQueue queue(threads);
  const int id = queue.start(base(server), testCa(), "tok", "GET", "/slow", "");
  int status = -1;
  std::string body;
  EXPECT_FALSE(queue.take(id, status, body));
  ASSERT_TRUE(waitFor([&] { return queue.take(id, status, body); }));
  EXPECT_EQ(status, 200);
}

TEST(WebRequests, RefusedStartsSendNothing) {
  LoopbackHttpsServer server;
  SceneThreads threads;
  WebRequestQueue queue(threads);
  EXPECT_EQ(queue.start(base(server), testCa(), "", "GET", "/x", ""), 0);
  EXPECT_EQ(queue.start("", testCa(), "tok", "GET", "/x", ""), 0);
  // A path that does not begin with "/" would move the request and its token
  // to another host ("https://127.0.0.1:p" + "@other.test/x").
  for (const char* path : {"@other.test/x", "", ".evil.test/x", "x"})
    EXPECT_EQ(queue.start(base(server), testCa(), "tok", "GET", path, ""), 0) << path;
  EXPECT_EQ(threads.count(), 0u);
  EXPECT_EQ(queue.start(base(server), testCa(), "tok", "GET", "/x", ""),
            1);  // ids count only started requests
  ASSERT_TRUE(waitFor([&] { return threads.waitAll(0.0).empty(); }));
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST(WebRequests, TransportFailureIsDoneWithStatusZero) {
  SceneThreads threads;
  WebRequestQueue queue(threads);
  const int id =
      queue.start("https://127.0.0.1:" + std::to_string(closedPort()), testCa(), "tok", "GET", "/x", "");
  int status = -1;
  std::string body = "stale";
  ASSERT_TRUE(waitFor([&] { return queue.take(id, status, body); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(body, "");
}

TEST(WebRequests, GameMasterBaseIsTheGatewaysSchemeAndHost) {
  EXPECT_EQ(webRequestBase("wss://gw.example/realtime", "https://fallback"), "https://gw.example");
  EXPECT_EQ(webRequestBase("ws://127.0.0.1:8080/realtime?x", ""), "http://127.0.0.1:8080");
  EXPECT_EQ(webRequestBase("https://gw.example/", ""), "https://gw.example");
  EXPECT_EQ(webRequestBase("", "https://game.example/web/"), "https://game.example");
  EXPECT_EQ(webRequestBase("", ""), "");

  LoopbackHttpsServer server;
  server.route("/api/admin/ping", json(200, "pong"));
  SceneThreads threads;
  GmHttp gm(threads);
  EXPECT_EQ(gm.status, 2);
  const std::string gateway = "wss://127.0.0.1:" + std::to_string(server.port()) + "/realtime";
  const int id = gm.request(gateway, "https://unused.example", testCa(), "tok", "GET", "/api/admin/ping", "");
  int status = 0;
  std::string body;
  ASSERT_TRUE(waitFor([&] { return gm.queue.take(id, status, body); }));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, "pong");
}

TEST(WebRequests, VersionLabel) {
  ModuleInfo info;
  info.appVersionName = "1.0.19-desktop";
  info.appVersionCode = 119;
  info.gitCommit = "abc1234";
  EXPECT_EQ(versionLabel(info), "v1.0.19-desktop (119) \u00b7 abc1234");
}

// Requests carry a bearer token: towards a host that is not loopback only an
// encrypted address is used. A clear-text one sends nothing, the request
// fails as a transport failure, and the token appears nowhere in the log.
TEST(WebRequests, ClearTextAddressesOfOtherHostsSendNothing) {
  LogCapture log;
  const std::string token = "tok-never-logged-4711";
  SceneThreads threads;
  GmHttp gm(threads);
  const int id =
      gm.request("ws://example.org/realtime", "", testCa(), token, "POST", "/api/admin/x", "{\"a\":1}");
  ASSERT_GT(id, 0);
  int status = -1;
  std::string body = "stale";
  ASSERT_TRUE(waitFor([&] { return gm.queue.take(id, status, body); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(body, "");

  HelpRequestSender sender(threads);
  ASSERT_TRUE(submit(sender, "http://example.org", token));
  ASSERT_TRUE(waitFor([&] { return sender.status() != HelpRequestSender::kSending; }));
  EXPECT_EQ(sender.status(), HelpRequestSender::kFailed);
  ASSERT_TRUE(waitFor([&] { return threads.waitAll(0.0).empty(); }));

  const std::string written = log.whole();
  EXPECT_NE(written.find("request refused"), std::string::npos) << written;
  EXPECT_EQ(written.find(token), std::string::npos) << written;
  EXPECT_EQ(written.find("Bearer"), std::string::npos) << written;
}
