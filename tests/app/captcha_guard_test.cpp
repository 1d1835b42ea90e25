// The captcha guard: which refusals it takes over, the version 3 to version 2
// escalation, the waiting list, the resends and the give-ups.
#include "app/session/captcha_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace vantrel_app {
namespace {

constexpr uint16_t kBuy = 0x0038;
constexpr uint16_t kSell = 0x0070;
constexpr uint16_t kChat = 0x0040;  // never guarded here

std::string refusal(const char* code, double sequence, const std::string& captcha) {
  std::string seq = std::to_string(sequence);
  return std::string(R"({"code":")") + code + R"(","requestSequence":)" + seq + R"(,"captcha":)" + captcha +
         "}";
}

constexpr const char* kV3 = R"({"action":"buy","siteKey":"K3","v2SiteKey":"K2","fallback":true})";

struct Guard : ::testing::Test {
  CaptchaGuard guard;
  std::vector<CaptchaGuard::Request> challenges;
  std::vector<std::pair<std::string, std::string>> failures;
  std::vector<std::pair<uint16_t, std::string>> sent;
  uint32_t nextSequence = 100;
  bool sendWorks = true;

  void SetUp() override {
    guard.isGuarded = [](uint16_t opcode, const vantrel::net::Json&) { return opcode != kChat; };
    guard.onChallenge = [this](const CaptchaGuard::Request& r) { challenges.push_back(r); };
    guard.onFailure = [this](const std::string& code, const std::string& action) {
      failures.emplace_back(code, action);
    };
    guard.send = [this](uint16_t opcode, const std::string& payload) -> uint32_t {
      if (!sendWorks) return 0;
      sent.emplace_back(opcode, payload);
      return nextSequence++;
    };
  }
};

TEST_F(Guard, OnlyGuardedPlainIntentsWithASequenceAreRemembered) {
  guard.remember(kBuy, R"({"q":1})", 0, 1);                          // no frame went out
  guard.remember(kChat, R"({"q":1})", 5, 1);                         // not guarded
  guard.remember(kBuy, "not json", 6, 1);                            // unreadable
  guard.remember(kBuy, R"({"q":1,"captcha":{"token":"x"}})", 7, 1);  // carries its own token
  guard.remember(kSell, "[1,2]", 8, 1);                              // any JSON value the owner guards
  guard.remember(kBuy, R"({"q":1})", 9, 1);
  guard.remember(kBuy, R"({"q":2})", 9, 2);  // same sequence: replaced
  ASSERT_EQ(guard.pending().size(), 2u);
  EXPECT_EQ(guard.pending().at(9).payload, R"({"q":2})");
  EXPECT_EQ(guard.pending().at(9).sentAt, 2);
  EXPECT_EQ(guard.pending().count(8), 1u);
}

TEST_F(Guard, ErrorsItDoesNotTakeOver) {
  guard.remember(kBuy, R"({"q":1})", 17, 1);
  for (const std::string& text :
       {std::string("not json"), std::string("[]"), std::string(R"({"code":"CAPTCHA_REQUIRED"})"),
        std::string(R"({"code":"CAPTCHA_REQUIRED","requestSequence":"17"})"),
        std::string(R"({"code":"OTHER","requestSequence":17,"captcha":{}})"),
        refusal("CAPTCHA_REQUIRED", 18, kV3), refusal("CAPTCHA_REQUIRED", 0, kV3)}) {
    EXPECT_FALSE(guard.onError(text)) << text;
  }
  EXPECT_EQ(guard.pending().size(), 1u);
  // Found but without a usable captcha object: refused, and the entry is gone.
  EXPECT_FALSE(guard.onError(refusal("CAPTCHA_REQUIRED", 17, R"({"action":"buy"})")));
  EXPECT_TRUE(guard.pending().empty());
  EXPECT_FALSE(guard.onError(refusal("CAPTCHA_REQUIRED", 17, kV3)));
  EXPECT_TRUE(challenges.empty());
}

// One intent through its refusals: each step is the error, whether the guard
// takes it over, and the challenge version it opens (answered at once).
TEST_F(Guard, EscalationFromVersion3ToAtMostThreeVersion2Tokens) {
  struct Step {
    const char* code;
    const char* captcha;
    bool taken;
    int version;  // of the challenge opened
    const char* key;
  };
  const char* v2only = R"({"action":"buy","siteKey":"","v2SiteKey":"K2"})";
  const char* noFallback = R"({"action":"buy","siteKey":"K3","v2SiteKey":"K2","fallback":"yes"})";
  const char* noKeys = R"({"action":"buy","siteKey":""})";
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"v3 then three v2 then given up",
       {{"CAPTCHA_REQUIRED", kV3, true, 3, "K3"},
        {"CAPTCHA_FAILED", kV3, true, 2, "K2"},
        {"CAPTCHA_FAILED", kV3, true, 2, "K2"},
        {"CAPTCHA_FAILED", kV3, true, 2, "K2"},
        {"CAPTCHA_FAILED", kV3, false, 0, ""}}},
      {"empty v3 key opens v2 at once", {{"CAPTCHA_REQUIRED", v2only, true, 2, "K2"}}},
      {"no key at all", {{"CAPTCHA_REQUIRED", noKeys, false, 0, ""}}},
      {"v3 failure without the fallback",
       {{"CAPTCHA_REQUIRED", noFallback, true, 3, "K3"}, {"CAPTCHA_FAILED", noFallback, false, 0, ""}}},
      {"a second REQUIRED after a token",
       {{"CAPTCHA_REQUIRED", kV3, true, 3, "K3"}, {"CAPTCHA_REQUIRED", kV3, false, 0, ""}}},
      {"FAILED for a plain intent", {{"CAPTCHA_FAILED", kV3, false, 0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guard.reset();
    challenges.clear();
    sent.clear();
    uint32_t sequence = 17;
    guard.remember(kBuy, R"({"operationId":"op","q":1})", sequence, 1);
    int v2Tokens = 0;
    for (const Step& step : c.steps) {
      // "requestSequence" is truncated toward zero.
      EXPECT_EQ(guard.onError(refusal(step.code, sequence + 0.9, step.captcha)), step.taken);
      if (!step.taken) break;
      ASSERT_FALSE(challenges.empty());
      EXPECT_EQ(challenges.back().version, step.version);
      EXPECT_EQ(challenges.back().siteKey, step.key);
      EXPECT_EQ(challenges.back().action, "buy");
      EXPECT_EQ(challenges.back().requestSequence, sequence);
      guard.complete("TOK", 3, "");  // the result's version is not consulted
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(
          sent.back().second,
          std::string(R"({"operationId":"op","q":1,"captcha":{"token":"TOK","action":"buy","version":)") +
              std::to_string(step.version) + "}}");
      sequence = nextSequence - 1;
      const CaptchaGuard::PendingRequest& again = guard.pending().at(sequence);
      if (step.version == 2) ++v2Tokens;
      EXPECT_EQ(again.captchaVersion, step.version == 2 ? 2 : 1);
      EXPECT_EQ(again.v2Attempts, v2Tokens);
      EXPECT_EQ(again.payload, R"({"operationId":"op","q":1})");  // as first sent
      EXPECT_EQ(again.sentAt, 1);
    }
    EXPECT_TRUE(failures.empty());
  }
}

TEST_F(Guard, RefusalsForTheOpenCaptchaWaitAndShareItsToken) {
  guard.remember(kBuy, R"({"n":1})", 1, 1);
  guard.remember(kSell, R"({"n":2})", 2, 1);
  guard.remember(kBuy, R"({"n":3})", 3, 1);
  ASSERT_TRUE(guard.onError(refusal("CAPTCHA_REQUIRED", 1, kV3)));
  ASSERT_TRUE(guard.onError(refusal("CAPTCHA_REQUIRED", 2, kV3)));
  // Another action while the captcha shows: refused and forgotten.
  EXPECT_FALSE(guard.onError(refusal("CAPTCHA_REQUIRED", 3, R"({"action":"sell","siteKey":"K3"})")));
  EXPECT_EQ(challenges.size(), 1u);
  EXPECT_EQ(guard.waitingCount(), 1u);
  EXPECT_TRUE(guard.pending().empty());

  guard.complete("TOK", 2, "");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(
      sent[0],
      std::make_pair(kBuy, std::string(R"({"n":1,"captcha":{"token":"TOK","action":"buy","version":3}})")));
  EXPECT_EQ(
      sent[1],
      std::make_pair(kSell, std::string(R"({"n":2,"captcha":{"token":"TOK","action":"buy","version":3}})")));
  EXPECT_EQ(guard.pending().size(), 2u);
  EXPECT_EQ(guard.pending().at(101).payload, R"({"n":2})");
  EXPECT_FALSE(guard.challengeOpen());
  EXPECT_EQ(guard.challengeVersion(), 3);
}

TEST_F(Guard, GiveUps) {
  struct Case {
    const char* token;
    const char* error;
    bool sendWorks;
    const char* failure;
  } cases[] = {
      {"", "cancelled", true, "CAPTCHA_CANCELLED"},
      {"", "load_timeout", true, "CAPTCHA_UNAVAILABLE"},
      {"", "", true, "CAPTCHA_UNAVAILABLE"},
      {"TOK", "", false, "CAPTCHA_FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    guard.reset();
    failures.clear();
    sent.clear();
    sendWorks = c.sendWorks;
    guard.remember(kBuy, R"({"n":1})", 1, 1);
    guard.remember(kBuy, R"({"n":2})", 2, 1);
    ASSERT_TRUE(guard.onError(refusal("CAPTCHA_REQUIRED", 1, kV3)));
    ASSERT_TRUE(guard.onError(refusal("CAPTCHA_REQUIRED", 2, kV3)));
    guard.complete(c.token, 3, c.error);
    // One give-up with the challenge's action; the waiting intent goes with it.
    EXPECT_EQ(failures, (std::vector<std::pair<std::string, std::string>>{{c.failure, "buy"}}));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(guard.pending().empty());
    EXPECT_EQ(guard.waitingCount(), 0u);
    // A result with no open challenge is ignored.
    guard.complete("TOK", 3, "");
    EXPECT_EQ(failures.size(), 1u);
  }
}

TEST_F(Guard, PendingIntentsAgeOutAndStayBounded) {
  for (uint32_t s = 1; s <= 65; ++s) guard.remember(kBuy, "{}", s, 100);
  EXPECT_EQ(guard.pending().size(), 65u);
  guard.remember(kBuy, "{}", 500, 100);
  // The lowest sequences go until 64 are left, then the new one is added.
  EXPECT_EQ(guard.pending().size(), 65u);
  EXPECT_EQ(guard.pending().begin()->first, 2u);
  EXPECT_EQ(guard.pending().count(500), 1u);

  guard.reset();
  guard.remember(kBuy, "{}", 1, 100);
  guard.remember(kBuy, "{}", 2, 140);
  guard.remember(kBuy, "{}", 3, 160);  // 60 s after the first: kept
  EXPECT_EQ(guard.pending().size(), 3u);
  guard.remember(kBuy, "{}", 4, 160.5);  // more than 60 s after the first
  EXPECT_EQ(guard.pending().count(1), 0u);
  EXPECT_EQ(guard.pending().size(), 3u);
}

TEST(AttachCaptcha, SetsTheMemberLastOrInPlace) {
  EXPECT_EQ(attachCaptcha(R"({"a":1})", "T", "buy", 3),
            R"({"a":1,"captcha":{"token":"T","action":"buy","version":3}})");
  EXPECT_EQ(attachCaptcha(R"({"captcha":null,"a":1})", "T\"", "x", 2),
            R"({"captcha":{"token":"T\"","action":"x","version":2},"a":1})");
  EXPECT_EQ(attachCaptcha("[1]", "T", "buy", 3), "[1]");
  EXPECT_EQ(attachCaptcha("not json", "T", "buy", 3), "not json");
}

}  // namespace
}  // namespace vantrel_app
