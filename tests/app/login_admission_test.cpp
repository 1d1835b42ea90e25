// The admission polling loop against the loopback gateway over TLS. Its waits
// go through a hook that records them instead of sleeping.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "app/session/login_flow.h"
#include "core/net/gateway.h"
#include "tests/support/loopback_gateway.h"
#include "tests/support/test_pki.h"

namespace vantrel_app {
namespace {

using vantrel::net::GatewayClient;
using vantrel::net::Json;
using vantrel::test::admissionQueued;
using vantrel::test::gatewayJson;
using vantrel::test::HttpReply;
using vantrel::test::LoopbackGateway;

class Admission : public ::testing::Test {
 protected:
  void SetUp() override {
    vantrel::net::HttpTransportOptions options;
    options.caBundle = vantrel::test::trustedIdentity().caPem;
    client = std::make_shared<GatewayClient>(gateway.url(), vantrel::net::makeHttpTransport(options));
    gateway.setTokens("A1", "R1");
    client->setTokens({"A1", "R1", 3600, "player"});
  }

  // One run of the loop over `replies` (then the gateway's other answers).
  struct Run {
    bool admitted = false;
    std::string code;
    std::vector<int64_t> waits;
    std::vector<int32_t> positions;
    size_t polls = 0;
    Json details;
  };
  Run run(std::vector<HttpReply> replies, bool withProgress,
          const std::function<bool(int32_t)>& progress = {}) {
    gateway.script("POST /admission", std::move(replies));
    const size_t before = gateway.count("POST /admission");
    Run r;
    std::function<bool(int32_t)> onPosition;
    if (withProgress)
      onPosition = [&](int32_t position) {
        r.positions.push_back(position);
        return progress ? progress(position) : true;
      };
    r.admitted = pollAdmission(client, cancel, r.code, &r.details, onPosition,
                               [&](int64_t ms) { r.waits.push_back(ms); });
    r.polls = gateway.count("POST /admission") - before;
    return r;
  }

  LoopbackGateway gateway;
  std::shared_ptr<GatewayClient> client;
  std::atomic<bool> cancel{false};
};

TEST_F(Admission, WaitsFollowTheGatewayHintWithinTheirBounds) {
  struct Case {
    const char* name;
    HttpReply reply;
    int64_t waitWithout;
    int64_t waitWith;
    int32_t position;
  } cases[] = {
      {"no hint", gatewayJson(200, R"({"status":"queued"})"), 1500, 1500, 1},
      {"hint as text", gatewayJson(200, R"({"status":"queued","retryAfterMs":"9000","position":"5"})"), 1500,
       1500, 1},
      {"short hint", admissionQueued(7, 100), 500, 1000, 7},
      {"long hint", admissionQueued(0, 60000), 3000, 5000, 1},
      {"fractions", gatewayJson(200, R"({"status":"queued","retryAfterMs":2500.9,"position":7.9})"), 2500,
       2500, 7},
      {"negative", gatewayJson(200, R"({"status":"queued","retryAfterMs":-5,"position":-3})"), 500, 1000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run without = run({c.reply}, false);
    EXPECT_TRUE(without.admitted);
    EXPECT_EQ(without.waits, std::vector<int64_t>{c.waitWithout});
    EXPECT_EQ(without.polls, 2u);
    Run with = run({c.reply}, true);
    EXPECT_TRUE(with.admitted);
    EXPECT_EQ(with.waits, std::vector<int64_t>{c.waitWith});
    EXPECT_EQ(with.positions, std::vector<int32_t>{c.position});
  }
}

TEST_F(Admission, RefusalsNameTheirReason) {
  struct Case {
    HttpReply reply;
    const char* code;
  } cases[] = {
      {gatewayJson(403, R"({"reason":"maintenance","message":"Back soon"})"), "SERVER_MAINTENANCE"},
      {gatewayJson(403, R"({"reason":"banned"})"), "ACCOUNT_BANNED"},
      {gatewayJson(403, R"({"reason":"other"})"), "GATEWAY_UNAVAILABLE"},
      {gatewayJson(503, R"({"reason":"maintenance"})"), "GATEWAY_UNAVAILABLE"},
      {gatewayJson(200, R"({"status":"denied"})"), "SERVER_FULL"},
      {gatewayJson(200, R"({"status":"later"})"), "SERVER_FULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body);
    Run r = run({c.reply}, true);
    EXPECT_FALSE(r.admitted);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.details, *Json::parse(c.reply.body));
    EXPECT_EQ(r.polls, 1u);
    EXPECT_TRUE(r.waits.empty());
  }
}

TEST_F(Admission, FortyQueuedRepliesWithoutACallbackAreAFullServer) {
  gateway.always("POST /admission", admissionQueued(3, 100));
  Run r = run({}, false);
  EXPECT_FALSE(r.admitted);
  EXPECT_EQ(r.code, "SERVER_FULL");
  EXPECT_EQ(r.polls, 40u);
  EXPECT_EQ(r.waits.size(), 40u);

  // With a callback there is no limit: the callback ends the wait.
  gateway.always("POST /admission", admissionQueued(3, 100));
  int calls = 0;
  std::string code;
  const bool admitted = pollAdmission(
      client, cancel, code, nullptr,
      [&](int32_t) {
        if (++calls < 45) return true;
        code = "LOGIN_QUEUE_CANCELLED";
        return false;
      },
      [](int64_t) {});
  EXPECT_FALSE(admitted);
  EXPECT_EQ(calls, 45);
  EXPECT_EQ(code, "LOGIN_QUEUE_CANCELLED");
}

TEST_F(Admission, CancelIsTestedBeforeEachPoll) {
  cancel = true;
  Run before = run({admissionQueued(1, 100)}, false);
  EXPECT_FALSE(before.admitted);
  EXPECT_EQ(before.code, "SERVER_FULL");
  EXPECT_EQ(before.polls, 0u);

  // Raised during a wait: the loop ends before the next poll.
  cancel = false;
  gateway.clearScript("POST /admission");
  gateway.always("POST /admission", admissionQueued(1, 100));
  std::string code;
  size_t waits = 0;
  EXPECT_FALSE(pollAdmission(client, cancel, code, nullptr, nullptr, [&](int64_t) {
    ++waits;
    cancel = true;
  }));
  EXPECT_EQ(code, "SERVER_FULL");
  EXPECT_EQ(waits, 1u);
  EXPECT_EQ(gateway.count("POST /admission"), 1u);

  std::string none;
  EXPECT_FALSE(pollAdmission(nullptr, cancel, none, nullptr, nullptr));
  EXPECT_EQ(none, "NETWORK");
}

}  // namespace
}  // namespace vantrel_app
