#include "core/net/redirect.h"

#include <gtest/gtest.h>

#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"

namespace vantrel::net {
namespace {

using test::HttpReply;
using test::LoopbackHttpsServer;

TEST(Redirect, ResolveLocationTable) {
  const std::string base = "https://Host.Example:8443/a/b/c?q";
  const std::string origin = "https://Host.Example:8443";
  struct Case {
    std::string base, location, expect;
  } cases[] = {
      {base, "d", origin + "/a/b/d"},
      {base, "../d", origin + "/a/d"},
      {base, "./", origin + "/a/b/"},
      {base, "..", origin + "/a/"},
      {base, "../../../../x", origin + "/x"},
      {base, "?x", origin + "/a/b/c?x"},
      {base, "/x/../y", origin + "/x/../y"},
      {base, "d#f", origin + "/a/b/d#f"},
      {base, "//other.example/p", "https://other.example/p"},
      {base, "  https://z.example/p \r\n", "https://z.example/p"},
      {base, "HTTP://z.example", "HTTP://z.example"},
      {origin, "d", origin + "/d"},
      {origin, "?x", origin + "/?x"},
      {base, "   ", ""},
      {base, "a\nb", ""},
      {base, "a\x7f", ""},
      {base, "https://user@z.example/", ""},
      {"not a url", "d", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveLocation(c.base, c.location), c.expect) << c.base << " + " << c.location;
}

TEST(Redirect, SplitUrlTable) {
  struct Case {
    std::string url;
    bool ok;
    std::string scheme, host, origin;
  } cases[] = {
      {"HTTPS://Gate.Example:8443/x?y", true, "https", "gate.example", "HTTPS://Gate.Example:8443"},
      {"https://[::1]:8443/x", true, "https", "[::1]:8443", "https://[::1]:8443"},
      {"https://u:p@h/x", false},
      {"h2tp://h/x", false},
      {"://h", false},
      {"https:///x", false},
      {"ab", false},
  };
  for (const Case& c : cases) {
    std::string scheme, host, origin;
    EXPECT_EQ(splitUrl(c.url, scheme, host, origin), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(scheme, c.scheme);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(origin, c.origin);
  }
}

// A scripted sendOnce: answers by URL and records every request it was given.
struct Script {
  std::map<std::string, HttpResponse> answers;
  std::vector<HttpRequest> sent;
  HttpResponse operator()(const HttpRequest& r) {
    sent.push_back(r);
    auto it = answers.find(r.url);
    if (it != answers.end()) return it->second;
    HttpResponse ok;
    ok.status = 200;
    ok.body = "final";
    return ok;
  }
};

HttpResponse redirectTo(const std::string& location, int status = 302) {
  HttpResponse r;
  r.status = status;
  r.headers["location"] = location;
  r.body = "moved";
  return r;
}

TEST(Redirect, OnlyGetAndHeadAreFollowedWhateverTheCase) {
  for (const char* method : {"Get", "HEAD", "POST", "PUT"}) {
    Script script;
    script.answers["https://a.example/x"] = redirectTo("/y");
    HttpRequest req;
    req.method = method;
    req.url = "https://a.example/x";
    req.maxRedirects = 3;
    req.redirectHosts = {"a.example"};
    HttpResponse res = followRedirects(req, std::ref(script));
    bool follows = std::string(method) == "Get" || std::string(method) == "HEAD";
    EXPECT_EQ(res.status, follows ? 200 : 302) << method;
    EXPECT_EQ(res.error, "") << method;
    EXPECT_EQ(script.sent.size(), follows ? 2u : 1u) << method;
  }
}

TEST(Redirect, RefusalsKeepTheRedirectAnswer) {
  struct Case {
    const char* name;
    HttpResponse first;
    std::vector<std::string> hosts;
    std::string error;
  } cases[] = {
      {"no location", [] { HttpResponse r; r.status = 301; return r; }(), {"a.example"}, "redirect refused: no location"},
      {"bad location", redirectTo("  "), {"a.example"}, "redirect refused: bad location"},
      {"clear text", redirectTo("http://a.example/y"), {"a.example"}, "redirect refused: not https: http://a.example/y"},
      {"empty allow-list", redirectTo("/y"), {}, "redirect refused: host not allowed: a.example"},
      {"other host", redirectTo("https://B.example/y", 307), {"a.example"}, "redirect refused: host not allowed: b.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    script.answers["https://a.example/x"] = c.first;
    HttpRequest req;
    req.method = "GET";
    req.url = "https://a.example/x";
    req.maxRedirects = 3;
    req.redirectHosts = c.hosts;
    HttpResponse res = followRedirects(req, std::ref(script));
    EXPECT_EQ(res.status, c.first.status);
    EXPECT_EQ(res.body, c.first.body);
    EXPECT_EQ(res.error, c.error);
    EXPECT_EQ(script.sent.size(), 1u);
  }
}

HttpTransportOptions trusting() {
  HttpTransportOptions o;
  o.caBundle = test::trustedIdentity().caPem;
  o.connectTimeoutSecs = 5;
  return o;
}

TEST(Redirect, FourChainedRedirectsAreTooMany) {
  LoopbackHttpsServer server;
  for (int i = 0; i < 4; ++i) server.route("/r" + std::to_string(i), HttpReply{302, {{"Location", "/r" + std::to_string(i + 1)}}, "hop"});
  server.route("/r4", HttpReply{200, {}, "arrived"});
  HttpRequest req;
  req.method = "GET";
  req.url = server.url("/r0");
  req.maxRedirects = 5;
  req.redirectHosts = {"127.0.0.1"};
  HttpResponse res = makeHttpTransport(trusting())->send(req);
  EXPECT_EQ(res.status, 302);
  EXPECT_EQ(res.error, "redirect refused: too many redirects");
  EXPECT_EQ(res.headers["location"], "/r4");
  EXPECT_EQ(server.requestCount(), 4u);

  // Within the limit the chain ends at the target; maxRedirects 0 returns the 302 itself.
  req.url = server.url("/r2");
  EXPECT_EQ(makeHttpTransport(trusting())->send(req).body, "arrived");
  req.maxRedirects = 0;
  HttpResponse unchanged = makeHttpTransport(trusting())->send(req);
  EXPECT_EQ(unchanged.status, 302);
  EXPECT_EQ(unchanged.error, "");
}

TEST(Redirect, ClearTextAndUnlistedTargetsAreRefusedOnTheWire) {
  LoopbackHttpsServer server;
  server.route("/to-http", HttpReply{302, {{"Location", "http://127.0.0.1:1/x"}}, ""});
  server.route("/to-elsewhere", HttpReply{301, {{"Location", "https://elsewhere.example/x"}}, ""});
  auto transport = makeHttpTransport(trusting());
  HttpRequest req;
  req.method = "GET";
  req.maxRedirects = 3;
  req.redirectHosts = {"127.0.0.1", "elsewhere.example"};
  req.url = server.url("/to-http");
  EXPECT_EQ(transport->send(req).error, "redirect refused: not https: http://127.0.0.1:1/x");
  req.redirectHosts = {"127.0.0.1"};
  req.url = server.url("/to-elsewhere");
  EXPECT_EQ(transport->send(req).error, "redirect refused: host not allowed: elsewhere.example");
}

TEST(Redirect, AHopToAnotherHostDropsCredentialsForGood) {
  LoopbackHttpsServer server;
  // 127.0.0.1 → localhost (another host) → 127.0.0.1 again.
  server.route("/start", HttpReply{302, {{"Location", server.url("/middle", "localhost")}}, ""});
  server.route("/middle", HttpReply{302, {{"Location", server.url("/end")}}, ""});
  server.route("/end", HttpReply{200, {}, "end"});
  HttpRequest req;
  req.method = "GET";
  req.url = server.url("/start");
  req.maxRedirects = 3;
  req.redirectHosts = {"LOCALHOST", "127.0.0.1"};
  req.headers = {{"Authorization", "Bearer t"}, {"COOKIE", "c=1"}, {"proxy-authorization", "p"}, {"X-Keep", "k"}};
  HttpResponse res = makeHttpTransport(trusting())->send(req);
  ASSERT_EQ(res.status, 200);
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].header("authorization"), "Bearer t");
  EXPECT_EQ(seen[0].header("cookie"), "c=1");
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(seen[i].hasHeader("authorization")) << i;
    EXPECT_FALSE(seen[i].hasHeader("cookie")) << i;
    EXPECT_FALSE(seen[i].hasHeader("proxy-authorization")) << i;
    EXPECT_EQ(seen[i].header("x-keep"), "k") << i;
  }
}

TEST(Redirect, AHopWithinOneHostKeepsCredentials) {
  Script script;
  script.answers["https://a.example/x"] = redirectTo("/y", 308);
  HttpRequest req;
  req.method = "GET";
  req.url = "https://a.example/x";
  req.maxRedirects = 1;
  req.redirectHosts = {"a.example"};
  req.headers = {{"Authorization", "Bearer t"}};
  followRedirects(req, std::ref(script));
  ASSERT_EQ(script.sent.size(), 2u);
  EXPECT_EQ(script.sent[1].url, "https://a.example/y");
  EXPECT_EQ(script.sent[1].headers["Authorization"], "Bearer t");
}

}  // namespace
}  // namespace vantrel::net
