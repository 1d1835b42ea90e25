#include "core/net/http_transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/net/transport_asset_counters.h"
#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"

namespace vantrel::net {
namespace {

using test::HttpReply;
using test::LoopbackHttpsServer;

HttpTransportOptions trusting() {
  HttpTransportOptions o;
  o.caBundle = test::trustedIdentity().caPem;
  o.connectTimeoutSecs = 5;
  o.transferTimeoutSecs = 10;
  return o;
}

HttpRequest get(const std::string& url) {
  HttpRequest r;
  r.method = "GET";
  r.url = url;
  return r;
}

TEST(HttpTransport, AnswersOfAnyStatusComeBackWithLowerCaseHeaders) {
  LoopbackHttpsServer server;
  server.route("/ok", HttpReply{200, {{"Content-Type", "text/plain"}, {"X-Mixed-Case", "v"}}, "hello"});
  server.route("/missing", HttpReply{404, {}, "no such thing"});
  auto transport = makeHttpTransport(trusting());

  HttpResponse ok = transport->send(get(server.url("/ok")));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello");
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.headers["content-type"], "text/plain");
  EXPECT_EQ(ok.headers["x-mixed-case"], "v");
  EXPECT_EQ(ok.headers.count("Content-Type"), 0u);

  HttpResponse missing = transport->send(get(server.url("/missing")));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "no such thing");
  EXPECT_EQ(missing.error, "");
}

TEST(HttpTransport, SendsMethodBodyAndMergedHeaders) {
  LoopbackHttpsServer server;
  server.route("/echo", HttpReply{201, {}, "made"});
  auto transport = makeHttpTransport(trusting());
  HttpRequest req;
  req.method = "POST";
  req.url = server.url("/echo?x=1");
  req.body = std::string(5000, 'b');  // large enough that curl would otherwise wait for 100 Continue
  // "X-Token" sorts before "x-token": the later one in map order wins.
  req.headers = {{"X-Token", "first"}, {"x-token", "second"}, {"Content-Type", "application/json"}};
  auto start = std::chrono::steady_clock::now();
  HttpResponse res = transport->send(req);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(res.status, 201);
  ASSERT_EQ(server.requestCount(), 1u);
  auto seen = server.requests()[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/echo?x=1");
  EXPECT_EQ(seen.body, req.body);
  EXPECT_EQ(seen.header("x-token"), "second");
  EXPECT_EQ(seen.header("content-type"), "application/json");
}

TEST(HttpTransport, InflatesGzipOnlyWhenAsked) {
  LoopbackHttpsServer server;
  std::string text(20000, 'z');
  server.route("/gz", [&](const test::HttpExchange& ex) {
    HttpReply r{200, {}, text};
    r.gzip = ex.header("accept-encoding").find("gzip") != std::string::npos;
    return r;
  });
  auto withGzip = makeHttpTransport(trusting());
  HttpResponse res = withGzip->send(get(server.url("/gz")));
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, text);
  EXPECT_EQ(res.headers["content-encoding"], "gzip");

  HttpTransportOptions plain = trusting();
  plain.compress = false;
  HttpResponse raw = makeHttpTransport(plain)->send(get(server.url("/gz")));
  EXPECT_EQ(raw.body, text);
  EXPECT_EQ(raw.headers.count("content-encoding"), 0u);
}

TEST(HttpTransport, InflatedBodyOverTheCapFails) {
  LoopbackHttpsServer server;
  // 1 MiB of zeros compresses to about a kilobyte: the cap applies after inflation.
  server.route("/bomb", HttpReply{200, {}, std::string(1 << 20, '\0'), true});
  HttpTransportOptions o = trusting();
  o.maxBodyBytes = 64 * 1024;
  HttpResponse res = makeHttpTransport(o)->send(get(server.url("/bomb")));
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.error, "response body over the size cap");
  EXPECT_TRUE(res.body.empty());
}

TEST(HttpTransport, NoAnswerGivesStatusZeroAndAReason) {
  LoopbackHttpsServer foreign({.tls = true, .foreignIdentity = true});
  foreign.route("/x", HttpReply{200, {}, "should not be read"});
  LoopbackHttpsServer slow;
  slow.route("/slow", HttpReply{200, {}, "late", false, 3000});
  slow.route("/drop", HttpReply{.dropConnection = true});

  // A port nobody listens on: take one from a server that is gone.
  uint16_t deadPort;
  {
    LoopbackHttpsServer gone;
    deadPort = gone.port();
  }
  HttpTransportOptions quick = trusting();
  quick.transferTimeoutSecs = 1;
  auto transport = makeHttpTransport(quick);

  struct Case {
    const char* name;
    std::string url;
  } cases[] = {
      {"refused port", "https://127.0.0.1:" + std::to_string(deadPort) + "/x"},
      {"foreign CA", foreign.url("/x")},
      {"foreign CA by name", foreign.url("/x", "localhost")},
      {"transfer time-out", slow.url("/slow")},
      {"connection dropped", slow.url("/drop")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = std::chrono::steady_clock::now();
    HttpResponse res = transport->send(get(c.url));
    EXPECT_EQ(res.status, 0);
    EXPECT_FALSE(res.error.empty());
    EXPECT_TRUE(res.body.empty());
    EXPECT_TRUE(res.headers.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  }
  EXPECT_EQ(foreign.requestCount(), 0u);
}

TEST(HttpTransport, OnlyTheGivenRootsAreTrusted) {
  LoopbackHttpsServer server;
  server.route("/x", HttpReply{200, {}, "x"});
  HttpTransportOptions foreignRoots = trusting();
  foreignRoots.caBundle = test::foreignIdentity().caPem;
  EXPECT_EQ(makeHttpTransport(foreignRoots)->send(get(server.url("/x"))).status, 0);
  // Both roots in one bundle: the trusted one now matches.
  foreignRoots.caBundle += test::trustedIdentity().caPem;
  EXPECT_EQ(makeHttpTransport(foreignRoots)->send(get(server.url("/x"))).status, 200);
}

TEST(HttpTransport, ClearTextIsRefusedUnlessTheHostIsLoopback) {
  LoopbackHttpsServer plain({.tls = false});
  plain.route("/auth/login", HttpReply{200, {}, "{}"});
  auto transport = makeHttpTransport(trusting());

  HttpResponse local = transport->send(get(plain.url("/auth/login")));
  EXPECT_EQ(local.status, 200);
  HttpResponse byName = transport->send(get(plain.url("/auth/login", "localhost")));
  EXPECT_EQ(byName.status, 200);

  HttpRequest remote = get("http://gateway.example.com/auth/login");
  remote.headers["Authorization"] = "Bearer secret";
  HttpResponse refused = transport->send(remote);
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.error.find("clear-text"), std::string::npos);
  EXPECT_EQ(refused.error.find("secret"), std::string::npos);

  HttpResponse otherScheme = transport->send(get("file:///etc/passwd"));
  EXPECT_EQ(otherScheme.status, 0);
}

TEST(HttpTransport, ProgressIsReportedAndFalseCancels) {
  LoopbackHttpsServer server;
  HttpReply slowBody{200, {}, std::string(64 * 1024, 'p')};
  slowBody.chunkBytes = 8 * 1024;
  slowBody.chunkDelayMs = 30;
  server.route("/big", slowBody);
  auto transport = makeHttpTransport(trusting());

  HttpRequest req = get(server.url("/big"));
  uint64_t lastReceived = 0, lastTotal = 0;
  req.onProgress = [&](uint64_t received, uint64_t total) {
    lastReceived = received;
    lastTotal = total;
    return true;
  };
  HttpResponse res = transport->send(req);
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(lastReceived, 64u * 1024);
  EXPECT_EQ(lastTotal, 64u * 1024);

  req.onProgress = [](uint64_t received, uint64_t) { return received < 16 * 1024; };
  HttpResponse cancelled = transport->send(req);
  EXPECT_EQ(cancelled.status, 0);
  EXPECT_EQ(cancelled.error, "cancelled");
}

TEST(HttpTransport, OneTransportSerialisesTwoTransportsOverlap) {
  LoopbackHttpsServer server;
  server.route("/wait", HttpReply{200, {}, "done", false, 300});
  auto runPair = [&](std::shared_ptr<HttpTransport> a, std::shared_ptr<HttpTransport> b) {
    std::thread t1([&] { EXPECT_EQ(a->send(get(server.url("/wait"))).status, 200); });
    std::thread t2([&] { EXPECT_EQ(b->send(get(server.url("/wait"))).status, 200); });
    t1.join();
    t2.join();
  };
  auto shared = makeHttpTransport(trusting());
  runPair(shared, shared);
  EXPECT_EQ(server.maxConcurrent(), 1);
  runPair(makeHttpTransport(trusting()), makeHttpTransport(trusting()));
  EXPECT_EQ(server.maxConcurrent(), 2);
}

TEST(HttpTransport, OfflineSwitchBlocksAssetUrlsOnlyAndCountsThem) {
  LoopbackHttpsServer server;
  server.route("/auth/login", HttpReply{200, {}, "{}"});
  server.route("/game-assets/x", HttpReply{200, {}, "asset"});
  auto transport = makeHttpTransport(trusting());

  setAssetStoreOffline(1);
  uint64_t before = blockedAssetRequests.load();
  HttpResponse blocked = transport->send(get(server.url("/game-assets/x")));
  EXPECT_EQ(blocked.status, 0);
  EXPECT_EQ(blocked.error, "assets offline");
  EXPECT_EQ(blockedAssetRequests.load(), before + 1);
  EXPECT_NE(assetNetStatusLine().find(" blocked=" + std::to_string(before + 1)), std::string::npos);
  EXPECT_EQ(transport->send(get(server.url("/auth/login"))).status, 200);
  EXPECT_EQ(server.requestCount(), 1u);  // the asset request never left

  setAssetStoreOffline(0);
  EXPECT_EQ(transport->send(get(server.url("/game-assets/x"))).status, 200);
}

TEST(HttpTransport, AssetUrlKinds) {
  struct Case {
    const char* url;
    int kind;
  } cases[] = {
      {"https://h/content/x", 2},
      {"https://h/game-assets/a/b", 2},
      {"https://h/native/release/latest.json", 1},
      {"https://h/contentx", 0},
      {"https://h/native/releases/", 0},
      {"https://h", 0},
      {"no scheme/content/x", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(assetUrlKind(c.url), c.kind) << c.url;
}

std::map<std::string, uint64_t> statusCounts() {
  std::map<std::string, uint64_t> out;
  std::string line = assetNetStatusLine();
  size_t pos = line.find(' ');
  while (pos != std::string::npos) {
    size_t eq = line.find('=', pos);
    size_t next = line.find(' ', pos + 1);
    out[line.substr(pos + 1, eq - pos - 1)] = std::stoull(line.substr(eq + 1, next - eq - 1));
    pos = next;
  }
  return out;
}

TEST(HttpTransport, AssetFetchesAreCountedPerHostKind) {
  LoopbackHttpsServer server;
  server.route("/native/release/latest.json", HttpReply{200, {}, "12345"});
  server.route("/content/a", HttpReply{404, {}, "nope"});
  auto transport = makeHttpTransport(trusting());
  auto before = statusCounts();
  transport->send(get(server.url("/native/release/latest.json")));
  transport->send(get(server.url("/content/a")));
  transport->send(get(server.url("/auth/login")));
  auto after = statusCounts();
  EXPECT_EQ(after["release_requests"] - before["release_requests"], 1u);
  EXPECT_EQ(after["release_bytes"] - before["release_bytes"], 5u);
  EXPECT_EQ(after["shared_requests"] - before["shared_requests"], 1u);
  EXPECT_EQ(after["shared_bytes"] - before["shared_bytes"], 4u);
  EXPECT_EQ(after.size(), 8u);  // no " blocked=" field while the offline switch is off
}

TEST(HttpTransport, AnswerHeaderLinesAsKept) {
  HttpResponse answer;
  takeAnswerHeaderLine(answer, "HTTP/1.1 100 Continue\r\n");
  takeAnswerHeaderLine(answer, "X-Early: dropped\r\n");
  takeAnswerHeaderLine(answer, "HTTP/1.1 429 Too Many Requests\r\n");
  for (const char* line : {"Retry-After: \t 120\r\n", "X-Empty:\r\n", ": no name\r\n", "no colon\r\n",
                           "Content-Type:text/plain; a=b:c\n", "\r\n"})
    takeAnswerHeaderLine(answer, line);
  const std::map<std::string, std::string> expected = {
      {"retry-after", "120"}, {"x-empty", ""}, {"content-type", "text/plain; a=b:c"}};
  EXPECT_EQ(answer.headers, expected);
}

}  // namespace
}  // namespace vantrel::net
