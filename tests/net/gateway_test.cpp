#include "core/net/gateway.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <set>
#include <thread>

#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"

namespace vantrel::net {
namespace {

using test::HttpExchange;
using test::HttpReply;
using test::LoopbackHttpsServer;

const char* kTokens = R"({"accessToken":"acc","refreshToken":"ref","expiresIn":3600.9,"role":"gm"})";

std::shared_ptr<HttpTransport> transport() {
  HttpTransportOptions o;
  o.caBundle = test::trustedIdentity().caPem;
  o.connectTimeoutSecs = 5;
  return makeHttpTransport(o);
}

// Answers a route from a list, one entry per request; the last one repeats.
LoopbackHttpsServer::Handler sequence(std::vector<HttpReply> replies) {
  auto state = std::make_shared<std::pair<std::vector<HttpReply>, std::atomic<size_t>>>(std::move(replies), 0);
  return [state](const HttpExchange&) {
    size_t i = state->second++;
    return state->first[std::min(i, state->first.size() - 1)];
  };
}

Json parsed(const std::string& text) { return *Json::parse(text); }

std::string challenge(const std::string& extra = "") {
  return R"({"error":"IBUV_REQUIRED","challenge":{"challengeId":"123456789012345678901234567890123456",)"
         R"("mimeType":"image/jpeg","width":200,"height":64.5,"stringSize":5,"imageBase64":"AAAA")" +
         extra + "}}";
}

TEST(Gateway, BaseUrlKeepsSchemeAndAuthorityOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"wss://Host:8443/realtime?q", "https://Host:8443/"},
      {"ws://127.0.0.1:9/realtime", "http://127.0.0.1:9/"},
      {"https://gw.example/api/v1", "https://gw.example/"},
      {"WSS://h/x", "WSS://h/"},
      {"", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(gatewayHttpBase(c.in), c.out);
}

TEST(Gateway, RealtimeUrlSendsLoginToAuthLoginWithoutToken) {
  LoopbackHttpsServer server;
  server.route("/auth/login", HttpReply{200, {}, kTokens});
  std::string wss = "wss://127.0.0.1:" + std::to_string(server.port()) + "/realtime?q";
  GatewayClient client(wss, transport());
  auto result = client.login("alice", "pw", nullptr);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.value.accessToken, "acc");
  EXPECT_EQ(result.value.expiresIn, 3600);
  EXPECT_EQ(result.value.role, "gm");
  EXPECT_EQ(client.accessToken(), "acc");
  EXPECT_EQ(client.refreshToken(), "ref");
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/auth/login");
  EXPECT_EQ(seen[0].body, R"({"userId":"alice","password":"pw"})");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_FALSE(seen[0].hasHeader("authorization"));
}

TEST(Gateway, ClearTextGatewayToAnotherMachineIsRefused) {
  GatewayClient client("ws://gateway.example.com/realtime", transport());
  auto result = client.login("alice", "pw", nullptr);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error.code, "GATEWAY_UNAVAILABLE");
  EXPECT_EQ(result.error.status, 0);
}

TEST(Gateway, LoginFailuresMapToTheirCodes) {
  struct Case {
    const char* name;
    std::vector<HttpReply> replies;
    std::string code;
    int status;
    int retryAfter;
  } cases[] = {
      {"wrong password", {{401, {}, R"({"error":"BAD"})"}}, "INVALID_CREDENTIALS", 401, 0},
      {"rate limited with header", {{429, {{"Retry-After", "90"}}, "{}"}}, "LOGIN_RATE_LIMITED", 429, 90},
      {"rate limited without header", {{429, {}, ""}}, "LOGIN_RATE_LIMITED", 429, 30},
      {"rate limited with a date", {{429, {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, ""}}, "LOGIN_RATE_LIMITED", 429, 30},
      {"rate limited too long", {{429, {{"Retry-After", "7200"}}, ""}}, "LOGIN_RATE_LIMITED", 429, 3600},
      {"2xx without token", {{200, {}, R"({"accessToken":""})"}}, "GATEWAY_UNAVAILABLE", 200, 0},
      {"server error", {{503, {}, "not json"}}, "GATEWAY_UNAVAILABLE", 503, 0},
      {"already connected, no eviction", {{409, {}, R"({"error":"ACCOUNT_ALREADY_CONNECTED"})"}}, "ACCOUNT_ALREADY_CONNECTED", 409, 0},
      {"challenge without solver", {{428, {}, challenge()}}, "IBUV_REQUIRED", 428, 0},
      {"challenge of another size", {{428, {}, challenge().replace(challenge().find("200"), 3, "201")}}, "GATEWAY_UNAVAILABLE", 428, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpsServer server;
    server.route("/auth/login", sequence(c.replies));
    GatewayClient client(server.url(""), transport());
    client.setTokens({"old", "oldref", 5, "player"});
    auto result = client.login("u", "p", nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.code, c.code);
    EXPECT_EQ(result.error.status, c.status);
    EXPECT_EQ(result.error.retryAfterSeconds, c.retryAfter);
    EXPECT_EQ(client.accessToken(), "old");  // a failure keeps the previous tokens
  }
}

TEST(Gateway, EvictionWaitSleepsThenPostsAgain) {
  struct Case {
    std::string eviction;
    int64_t expectMs;
  } cases[] = {{R"({"secondsRemaining":3})", 4000}, {R"({"secondsRemaining":0.2})", 2000},
               {R"({"secondsRemaining":30})", 10000}, {"{}", 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eviction);
    LoopbackHttpsServer server;
    server.route("/auth/login",
                 sequence({{409, {}, R"({"error":"ACCOUNT_ALREADY_CONNECTED","eviction":)" + c.eviction + "}"},
                           {200, {}, kTokens}}));
    GatewayClient client(server.url(""), transport());
    std::vector<int64_t> sleeps;
    std::vector<Json> notices;
    LoginOptions options;
    options.sleep = [&](int64_t ms) { sleeps.push_back(ms); };
    options.onEviction = [&](const Json& e) { notices.push_back(e); };
    auto result = client.login("u", "p", &options);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(sleeps, std::vector<int64_t>{c.expectMs});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], parsed(c.eviction));
    EXPECT_EQ(server.requestCount(), 2u);
  }
}

TEST(Gateway, EvictionThatNeverEndsGivesUpAfterTheDeadline) {
  LoopbackHttpsServer server;
  server.route("/auth/login", HttpReply{409, {}, R"({"error":"ACCOUNT_ALREADY_CONNECTED","eviction":{"secondsRemaining":1}})"});
  GatewayClient client(server.url(""), transport());
  LoginOptions options;
  // The deadline runs on the real clock: a wait of seconds, in steps of half a
  // second, so a slow first request on a loaded machine still leaves time to retry.
  options.evictionWaitMs = 2000;
  options.sleep = [](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
  auto result = client.login("u", "p", &options);
  EXPECT_EQ(result.error.code, "ACCOUNT_ALREADY_CONNECTED");
  EXPECT_EQ(result.error.status, 409);
  EXPECT_GE(server.requestCount(), 2u);
  EXPECT_LE(server.requestCount(), 5u);
}

TEST(Gateway, ImageChallengeIsAnsweredAtMostThreeTimes) {
  LoopbackHttpsServer server;
  server.route("/auth/login", HttpReply{428, {}, challenge()});
  server.route("/auth/ibuv", HttpReply{428, {}, challenge(R"(},"ibuvResult":{"opcode":41763,"result":0)")});
  GatewayClient client(server.url(""), transport());
  int calls = 0;
  LoginOptions options;
  options.solver = [&](const Json& c, const Json&) -> std::optional<std::string> {
    ++calls;
    EXPECT_EQ(jsonString(c.find("mimeType")), "image/jpeg");
    return "ab12c";
  };
  auto result = client.login("u", "p", &options);
  EXPECT_EQ(result.error.code, "IBUV_BLOCKED");
  EXPECT_EQ(result.error.status, 423);
  EXPECT_EQ(calls, 3);
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].body, R"({"opcode":25379,"challengeId":"123456789012345678901234567890123456","answer":"ab12c"})");
}

TEST(Gateway, ImageChallengeAnswerOutcomes) {
  struct Case {
    const char* name;
    HttpReply ibuv;
    std::optional<std::string> answer;
    bool ok;
    std::string code;
    int status;
  } cases[] = {
      {"accepted", {200, {}, R"({"accessToken":"new","ibuvResult":{"opcode":41763.0,"result":1}})"}, "x", true, "", 0},
      {"tokens without verdict", {200, {}, R"({"accessToken":"new"})"}, "x", false, "GATEWAY_UNAVAILABLE", 200},
      {"expired", {410, {}, R"({"error":"IBUV_CHALLENGE_UNKNOWN"})"}, "x", false, "IBUV_CHALLENGE_EXPIRED", 410},
      {"blocked by the gateway", {423, {}, R"({"error":"IBUV_BLOCKED"})"}, "x", false, "IBUV_BLOCKED", 423},
      {"no answer", {200, {}, ""}, std::nullopt, false, "IBUV_ANSWER_INVALID", 0},
      {"answer too long", {200, {}, ""}, std::string(65536, 'a'), false, "IBUV_ANSWER_INVALID", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpsServer server;
    server.route("/auth/login", HttpReply{428, {}, challenge()});
    server.route("/auth/ibuv", c.ibuv);
    GatewayClient client(server.url(""), transport());
    LoginOptions options;
    options.solver = [&](const Json&, const Json&) { return c.answer; };
    auto result = client.login("u", "p", &options);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.error.code, c.code);
    EXPECT_EQ(result.error.status, c.status);
    if (c.ok) EXPECT_EQ(client.accessToken(), "new");
  }
}

TEST(Gateway, RefreshAndRegisterFailures) {
  struct Case {
    const char* name;
    std::string path;
    HttpReply reply;
    std::string code;
    int status;
  } cases[] = {
      {"refresh 503", "/auth/refresh", {503, {}, ""}, "SESSION_EXPIRED", 503},
      {"refresh 429", "/auth/refresh", {429, {}, ""}, "GATEWAY_UNAVAILABLE", 429},
      {"refresh connected", "/auth/refresh", {409, {}, R"({"error":"ACCOUNT_ALREADY_CONNECTED"})"}, "ACCOUNT_ALREADY_CONNECTED", 409},
      {"refresh 2xx without token", "/auth/refresh", {200, {}, "{}"}, "SESSION_EXPIRED", 200},
      {"register captcha", "/auth/register", {400, {}, R"({"error":"CAPTCHA_REQUIRED","site":"k"})"}, "CAPTCHA_REQUIRED", 400},
      {"register 500", "/auth/register", {500, {}, ""}, "REGISTRATION_UNAVAILABLE", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpsServer server;
    server.route(c.path, c.reply);
    GatewayClient client(server.url(""), transport());
    client.setTokens({"a", "r1", 0, ""});
    auto result = c.path == "/auth/refresh" ? client.refresh() : client.registerAccount("u", "p", nullptr);
    EXPECT_EQ(result.error.code, c.code);
    EXPECT_EQ(result.error.status, c.status);
    EXPECT_EQ(result.error.body, parseGatewayBody(c.reply.body));
    EXPECT_EQ(client.refreshToken(), "r1");
    if (c.path == "/auth/refresh") EXPECT_EQ(server.requests()[0].body, R"({"refreshToken":"r1"})");
  }
  GatewayClient offline("https://127.0.0.1:1", transport());
  auto down = offline.refresh();
  EXPECT_EQ(down.error.code, "GATEWAY_UNAVAILABLE");
  EXPECT_EQ(down.error.status, 0);
  EXPECT_EQ(down.error.body.type, Json::Type::Null);
}

TEST(Gateway, RegisterSendsTheCaptchaWhenGiven) {
  LoopbackHttpsServer server;
  server.route("/auth/register", HttpReply{201, {}, kTokens});
  GatewayClient client(server.url(""), transport());
  Json captcha = parsed(R"({"token":"t","v":3})");
  EXPECT_TRUE(client.registerAccount("u", "p", &captcha).ok);
  EXPECT_EQ(server.requests()[0].body, R"({"userId":"u","password":"p","captcha":{"token":"t","v":3}})");
}

TEST(Gateway, AdmissionOutcomes) {
  struct Case {
    HttpReply reply;
    bool ok;
    std::string code;
    int status;
  } cases[] = {
      {{200, {}, R"({"status":"queued","position":12})"}, true, "", 0},
      {{200, {}, R"({"status":"admitted"})"}, true, "", 0},
      {{200, {}, R"({"status":"denied"})"}, false, "SERVER_FULL", 200},
      {{200, {}, ""}, false, "SERVER_FULL", 200},
      {{403, {}, R"({"reason":"banned"})"}, false, "ACCOUNT_BANNED", 403},
      {{403, {}, R"({"reason":"maintenance"})"}, false, "GATEWAY_UNAVAILABLE", 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body);
    LoopbackHttpsServer server;
    server.route("/admission", c.reply);
    GatewayClient client(server.url(""), transport());
    client.setTokens({"tok", "", 0, ""});
    auto result = client.admission();
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.error.code, c.code);
    EXPECT_EQ(result.error.status, c.status);
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer tok");
    EXPECT_EQ(server.requests()[0].body, "");
    EXPECT_FALSE(server.requests()[0].hasHeader("content-type"));
  }
}

TEST(Gateway, LobbyBootstrap) {
  LoopbackHttpsServer server;
  auto admission = std::make_shared<std::string>(R"({"status":"queued","position":3})");
  server.route("/admission", [admission](const HttpExchange&) { return HttpReply{200, {}, *admission}; });
  server.route("/shards", HttpReply{200, {}, R"({"shards":[{"id":1}]})"});
  server.route("/characters", HttpReply{200, {}, R"({"characters":[],"betaStarter":{"enabled":true,"builds":[1]},"creation":{}})"});
  GatewayClient client(server.url(""), transport());
  client.setTokens({"tok", "", 0, ""});

  auto queued = client.loadLobby();
  EXPECT_EQ(queued.error.code, "SERVER_FULL");
  EXPECT_EQ(queued.error.status, 200);
  EXPECT_EQ(queued.error.body, parsed(*admission));
  EXPECT_EQ(server.requestCount(), 1u);

  *admission = R"({"status":"admitted"})";
  auto lobby = client.loadLobby();
  ASSERT_TRUE(lobby.ok);
  EXPECT_EQ(lobby.value.shards, parsed(R"([{"id":1}])"));
  EXPECT_EQ(lobby.value.characters, Json::array());
  EXPECT_EQ(lobby.value.betaStarter, parsed(R"({"enabled":true,"builds":[1]})"));
  EXPECT_EQ(lobby.value.classes.type, Json::Type::Null);

  client.setTokens({});
  auto noToken = client.loadLobby();
  EXPECT_EQ(noToken.error.code, "NO_SHARDS");  // admission answered, then shards needs a token
  EXPECT_EQ(noToken.error.status, 401);
}

TEST(Gateway, ShardsAndCharacters) {
  LoopbackHttpsServer server;
  server.route("/shards/public", HttpReply{200, {}, R"({"shards":[]})"});
  server.route("/characters", HttpReply{200, {}, "{}"});
  GatewayClient client(server.url(""), transport());
  auto noToken = client.shards();
  EXPECT_EQ(noToken.error.code, "NO_SHARDS");
  EXPECT_EQ(noToken.error.status, 401);
  EXPECT_EQ(server.requestCount(), 0u);
  auto empty = client.publicShards();
  EXPECT_EQ(empty.error.code, "NO_SHARDS");
  EXPECT_EQ(empty.error.status, 200);
  auto roster = client.characters();
  EXPECT_EQ(roster.error.code, "CHARACTERS_UNAVAILABLE");
  // "Bearer " goes out even without a token (HTTP drops the trailing blank on arrival).
  EXPECT_TRUE(server.requests().back().hasHeader("authorization"));
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer");
}

TEST(Gateway, CharacterMutationsAndHelpRequests) {
  LoopbackHttpsServer server;
  server.route("/characters/delete", HttpReply{200, {}, R"({"characters":[]})"});
  server.route("/characters/create", HttpReply{409, {}, R"({"error":"NAME_TAKEN"})"});
  server.route("/characters/restore", HttpReply{500, {}, ""});
  server.route("/help-requests", HttpReply{201, {}, R"({"request":{"id":9}})"});
  GatewayClient client(server.url(""), transport());
  client.setTokens({"tok", "", 0, ""});

  EXPECT_TRUE(client.deleteCharacter(77).ok);
  EXPECT_TRUE(client.deleteCharacter(77).ok);
  auto created = client.createCharacter(parsed(R"({"name":"Ann","operationId":"mine"})"));
  EXPECT_EQ(created.error.code, "NAME_TAKEN") << created.error.body.dump();
  EXPECT_EQ(created.error.status, 409);
  auto restored = client.restoreCharacter(5);
  EXPECT_EQ(restored.error.code, "CHARACTER_MUTATION_FAILED");
  EXPECT_EQ(restored.error.status, 500);

  auto seen = server.requests();
  Json first = parsed(seen[0].body), second = parsed(seen[1].body);
  EXPECT_EQ(first.objectValue[0].first, "operationId");
  EXPECT_EQ(*first.find("characterId"), Json(77));
  EXPECT_NE(*first.find("operationId"), *second.find("operationId"));
  EXPECT_EQ(seen[2].body, R"({"operationId":"mine","name":"Ann"})");

  auto help = client.submitHelpRequest(parsed(R"({"text":"stuck"})"));
  ASSERT_TRUE(help.ok);
  EXPECT_EQ(help.value, parsed(R"({"id":9})"));
  Json sent = parsed(server.requests().back().body);
  EXPECT_EQ(sent.objectValue.back().first, "operationId");

  client.setTokens({});
  size_t before = server.requestCount();
  auto refused = client.submitHelpRequest(parsed("{}"));
  EXPECT_EQ(refused.error.code, "HELP_REQUEST_UNAVAILABLE");
  EXPECT_EQ(refused.error.status, 0);
  EXPECT_EQ(server.requestCount(), before);
}

TEST(Gateway, ReachabilityAndOperationIds) {
  LoopbackHttpsServer server;
  server.route("/auth/login", sequence({{405, {}, ""}, {502, {}, ""}}));
  GatewayClient client(server.url(""), transport());
  EXPECT_TRUE(client.isReachable());
  EXPECT_FALSE(client.isReachable());
  EXPECT_FALSE(GatewayClient("https://127.0.0.1:1", transport()).isReachable());

  std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = newOperationId();
    EXPECT_TRUE(std::regex_match(id, shape)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Gateway, RetryAfterTable) {
  struct Case {
    const char* value;
    int expect;
  } cases[] = {{"120", 120}, {"7200", 3600}, {"0", 30}, {"12a", 30}, {"-5", 30}, {"", 30},
               {"99999999999999999999999", 3600}};
  for (const Case& c : cases) {
    HttpResponse r;
    r.headers["retry-after"] = c.value;
    EXPECT_EQ(retryAfterSeconds(r, 30), c.expect) << c.value;
  }
  EXPECT_EQ(retryAfterSeconds(HttpResponse{}, 30), 30);
}

}  // namespace
}  // namespace vantrel::net
