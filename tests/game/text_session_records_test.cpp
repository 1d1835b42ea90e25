// Reconnect notices and link timing, resurrection choices, the event guide
// tracker and the bot's status words.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "game/data/event_guide.h"
#include "game/data/resurrection.h"
#include "game/model/action_kind.h"
#include "game/text/bot_status.h"
#include "game/text/link_timing.h"

namespace vantrel::game {
namespace {

TEST(ReconnectNotifier, CountsSecondsThenStopsAndReportsTheReconnection) {
  ReconnectNotifier n;
  EXPECT_TRUE(
      n.connectionEvent(ReconnectNotifier::kLostRetrying, 0).notices.empty());  // before the first open
  EXPECT_TRUE(n.connectionEvent(ReconnectNotifier::kOpen, 0).notices.empty());  // no loss before
  std::vector<TimedNotice> seen;
  ReconnectUpdate u = n.connectionEvent(ReconnectNotifier::kLostRetrying, 10);
  EXPECT_TRUE(u.started);
  seen.insert(seen.end(), u.notices.begin(), u.notices.end());
  EXPECT_TRUE(
      n.connectionEvent(ReconnectNotifier::kLostRetrying, 10.5).notices.empty());  // already reconnecting
  EXPECT_TRUE(n.tick(10.9).notices.empty());                                       // before the next step
  for (int i = 1; i <= 44; ++i) {
    u = n.tick(10 + i);
    EXPECT_FALSE(u.stopped);
    seen.insert(seen.end(), u.notices.begin(), u.notices.end());
  }
  ASSERT_EQ(seen.size(), 45u);
  EXPECT_EQ(seen.front().text, "You have been disconnected from the server. Reconnecting... (0s)");
  EXPECT_EQ(seen.back().text, "You have been disconnected from the server. Reconnecting... (44s)");
  for (const TimedNotice& notice : seen) EXPECT_EQ(notice.durationMs, 1250);
  u = n.tick(55);
  EXPECT_TRUE(u.stopped);
  EXPECT_TRUE(u.notices.empty());
  EXPECT_EQ(n.mode, ReconnectNotifier::kStopped);
  EXPECT_TRUE(n.tick(100).notices.empty());
  // Keep trying: a new count from 0; a tick long after adds one step only.
  u = n.retry(200);
  ASSERT_EQ(u.notices.size(), 1u);
  EXPECT_EQ(u.notices[0].text, "You have been disconnected from the server. Reconnecting... (0s)");
  u = n.tick(500);
  ASSERT_EQ(u.notices.size(), 1u);
  EXPECT_EQ(n.seconds, 1);
  u = n.connectionEvent(ReconnectNotifier::kOpen, 501);
  ASSERT_EQ(u.notices.size(), 1u);
  EXPECT_EQ(u.notices[0].text, "Reconnected.");
  EXPECT_EQ(u.notices[0].durationMs, 2000);
  EXPECT_TRUE(u.reconnected);
  EXPECT_EQ(n.reconnects, 1);
  // Lost for good: stopped at once, no notice.
  u = n.connectionEvent(ReconnectNotifier::kLostForGood, 600);
  EXPECT_TRUE(u.started && u.stopped && u.notices.empty());
  EXPECT_TRUE(n.retry(601).notices.size() == 1);
}

TEST(ReconnectNotifier, NoticeTexts) {
  EXPECT_EQ(disconnectNoticeText("Kicked: maintenance \n ", 3), "Kicked: maintenance Reconnecting... (3s)");
  EXPECT_EQ(disconnectNoticeText("", -4), "You have been disconnected from the server. Reconnecting... (0s)");
  ReconnectNotifier n;
  n.reason = "Server moved. ";
  n.connectionEvent(ReconnectNotifier::kOpen, 0);
  EXPECT_EQ(n.connectionEvent(ReconnectNotifier::kLostRetrying, 1).notices.at(0).text,
            "Server moved. Reconnecting... (0s)");
}

TEST(LinkTiming, ClockOffsetConflictWindowAndChannelSwitch) {
  ClockOffsetEstimator clock;
  EXPECT_EQ(clock.offset(), 0);
  EXPECT_FALSE(clock.addSample(0, 10, 100));
  EXPECT_FALSE(clock.addSample(1000, -1, 100));
  EXPECT_FALSE(clock.addSample(std::nan(""), 1, 100));
  EXPECT_TRUE(clock.addSample(1000, 0, 900));    // offset 100, delay 0
  EXPECT_TRUE(clock.addSample(5000, 40, 4000));  // offset 1020
  EXPECT_EQ(clock.offset(), 100);                // the smallest delay, not the newest sample
  EXPECT_TRUE(clock.addSample(7000, 0, 6000));   // equal delay: the earlier one stays
  EXPECT_EQ(clock.offset(), 100);
  for (int i = 0; i < 6; ++i) clock.addSample(9000, 50, 8000);
  EXPECT_EQ(clock.sampleCount(), 8u);
  EXPECT_EQ(clock.offset(), 1000);  // the first sample was pushed out

  double start = -1;
  EXPECT_FALSE(accountConflictWindowElapsed(start, 5000));
  EXPECT_EQ(start, 5000);
  EXPECT_FALSE(accountConflictWindowElapsed(start, 35000));
  EXPECT_TRUE(accountConflictWindowElapsed(start, 35001));

  const Intent intent = channelSwitchIntent(3);
  EXPECT_EQ(intent.code, 0x00C0);
  EXPECT_EQ(intent.json, R"({"channelId":3})");
}

TEST(Resurrection, OptionsAndIntents) {
  const auto choices = [](int value, bool standingOnly) {
    std::string out;
    for (const ResurrectOption& o : resurrectionOptions(value, standingOnly)) out += o.choice + " ";
    return out;
  };
  EXPECT_EQ(choices(10, false), "point standing ");
  EXPECT_EQ(choices(11, false), "point help ");
  EXPECT_EQ(choices(99, true), "standing ");
  const auto options = resurrectionOptions(11, false);
  EXPECT_EQ(options[0].key, "UIIT_MSG_MSGBOX_REBIRTH_POINT_BUTTON");
  EXPECT_EQ(options[0].fallback, "Return to resurrection point");
  EXPECT_EQ(options[1].key, "UIIT_MSG_MSGBOX_REBIRTH_HELP_BUTTON");
  EXPECT_EQ(options[1].fallback, "Waiting for other player's help.");

  EXPECT_EQ(resurrectIntent("point").code, 0x0032);
  EXPECT_EQ(resurrectIntent("point").json, R"({"choice":"point"})");
  EXPECT_EQ(resurrectIntent("standing").json, R"({"choice":"standing"})");
  for (const char* word : {"help", "", "Point"}) {
    EXPECT_EQ(resurrectIntent(word).code, 0) << word;
    EXPECT_EQ(resurrectIntent(word).json, "") << word;
  }
}

TEST(EventGuide, RequestsAndAnswers) {
  EventGuideTracker t;
  uint32_t low = 0xAAAA, high = 0xBBBB;
  struct Request {
    int number;
    bool ok;
    uint32_t low;
    uint32_t high;
  } requests[] = {
      {50000, false, 0, 0},       {50065, false, 0, 0}, {50001, true, 1, 0},
      {50032, true, 1u << 31, 0}, {50033, true, 0, 1},  {50064, true, 0, 1u << 31},
  };
  for (const Request& r : requests) {
    EXPECT_EQ(t.request(r.number, low, high), r.ok) << r.number;
    EXPECT_EQ(low, r.low) << r.number;
    EXPECT_EQ(high, r.high) << r.number;
  }
  low = high = 7;
  EXPECT_FALSE(t.request(50001, low, high));  // already pending: masks untouched
  EXPECT_EQ(low, 7u);
  EXPECT_EQ(t.applyResult(true, 3, 0), 0);  // two bits: nothing changes
  EXPECT_EQ(t.pending.size(), 4u);
  EXPECT_EQ(t.applyResult(true, 1, 0), 50001);
  EXPECT_EQ(t.seenLow, 1u);
  EXPECT_FALSE(t.request(50001, low, high));  // seen
  EXPECT_EQ(low, 7u);
  EXPECT_EQ(t.applyResult(false, 0, 1), 0);  // a failure forgets the pending ones, keeps the seen mask
  EXPECT_TRUE(t.pending.empty());
  EXPECT_EQ(t.seenLow, 1u);

  // Silent requests: the first confirmation shows nothing, a second one does.
  EXPECT_TRUE(t.requestSilently(50064, low, high));
  t.resetMasks(0, 0);  // keeps silent
  EXPECT_TRUE(t.pending.empty());
  EXPECT_EQ(t.applyResult(true, 0, 1u << 31), 0);
  EXPECT_TRUE(t.silent.empty());
  EXPECT_EQ(t.applyResult(true, 0, 1u << 31), 50064);
}

TEST(BotStatus, NamesAndTheStatusRules) {
  EXPECT_STREQ(bot::actionName(0), "idle");
  EXPECT_STREQ(bot::actionName(6), "resurrect");
  EXPECT_STREQ(bot::actionName(20), "chat");
  EXPECT_STREQ(bot::actionName(21), "idle");
  EXPECT_STREQ(bot::actionName(255), "idle");
  EXPECT_STREQ(bot::statusName(0), "DISCONNECTED");
  EXPECT_STREQ(bot::statusName(15), "WALKING_TO_HUNTING_AREA");
  EXPECT_STREQ(bot::statusName(20), "STOPPED");
  EXPECT_STREQ(bot::statusName(21), "?");
  EXPECT_STREQ(actionKindName(14), "resurrect");
  EXPECT_STREQ(actionKindName(19), "pet-summon");
  EXPECT_STREQ(actionKindName(0), "idle");
  EXPECT_STREQ(actionKindName(20), "idle");

  const auto world = [](std::optional<bot::BotAction> action) {
    bot::BotStatusInput in;
    in.connection = "in-world";
    in.running = true;
    in.inWorld = true;
    in.health = 1;
    in.action = std::move(action);
    return in;
  };
  const auto with = [&](auto change) {
    bot::BotStatusInput in = world(std::nullopt);
    change(in);
    return in;
  };
  struct Case {
    const char* name;
    bot::BotStatusInput in;
    uint8_t want;
  } cases[] = {
      {"stopped bot", with([](auto& in) { in.running = false, in.connection = "reconnecting"; }), 20},
      {"reconnecting in any case", with([](auto& in) { in.connection = "ReConnecting"; }), 18},
      {"closed", with([](auto& in) { in.connection = "closed"; }), 0},
      {"connecting", with([](auto& in) { in.connection = "connecting"; }), 1},
      {"negotiating", with([](auto& in) { in.connection = "negotiating"; }), 2},
      {"selecting", with([](auto& in) { in.connection = "selecting-character"; }), 3},
      {"not in world", with([](auto& in) { in.inWorld = false; }), 4},
      {"stuck", with([](auto& in) { in.linkReason = "timeout", in.lastError = "BOT_ROUTE_NO_PROGRESS"; }),
       19},
      {"quarantine without a route error",
       with([](auto& in) { in.linkReason = "quarantine", in.lastError = "X"; }), 6},
      {"attacking", world(bot::BotAction{2, ""}), 8},
      {"dead attacking", with([](auto& in) {
         in.health = 0, in.action = bot::BotAction{2, ""};
       }),
       16},
      {"dead with a resurrect request", with([](auto& in) { in.health = 0, in.requestKind = 14; }), 17},
      {"request names the activity", with([](auto& in) { in.requestKind = 15; }), 13},
      {"buy", world(bot::BotAction{9, ""}), 14},
      {"sell", world(bot::BotAction{10, ""}), 12},
      {"pickup", world(bot::BotAction{4, ""}), 9},
      {"use-item", world(bot::BotAction{5, ""}), 10},
      {"skill", world(bot::BotAction{3, ""}), 8},
      {"shop approach", world(bot::BotAction{1, "APPROACH_ARMOR_SHOP"}), 11},
      {"shop approach across a line break", world(bot::BotAction{1, "APPROACH_ARMOR\n_SHOP"}), 15},
      {"mob approach", world(bot::BotAction{1, "APPROACH_MOB"}), 7},
      {"travel to a shop", world(bot::BotAction{1, "x TRAVEL_TO_POTION_SHOP"}), 11},
      {"travel without a shop", world(bot::BotAction{1, "TRAVEL_SHOP"}), 15},
      {"plain move", world(bot::BotAction{1, ""}), 15},
      {"stop", world(bot::BotAction{7, "WAIT_FOR_MOB"}), 5},
      {"equip", world(bot::BotAction{12, ""}), 5},
      {"chat", world(bot::BotAction{20, ""}), 5},
      {"waiting for a mob", world(bot::BotAction{0, "WAIT_FOR_MOB"}), 6},
      {"idle action", world(bot::BotAction{0, "NOTHING"}), 5},
      {"nothing at all", world(std::nullopt), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(bot::classifyStatus(c.in), c.want) << c.name;
}

// The move-detail patterns by hand against the regular expressions, on short texts.
TEST(BotStatus, PatternsAgreeWithTheRegularExpressions) {
  const std::regex town("RETREAT|RETURN_TO_TOWN|SAFE_HAVEN|TRAVEL_.*_SHOP|APPROACH_.*_SHOP|MERCHANT_TO_SELL");
  const std::regex target("APPROACH_(TARGET|MOB)|ENGAGE|CHASE");
  const char* pieces[] = {"",   "TRAVEL_", "APPROACH_", "_SHOP",  "SHOP",  "\n",
                          "\r", "X",       "MOB",       "TARGET", "CHASE", "_"};
  for (const char* a : pieces)
    for (const char* b : pieces)
      for (const char* c : pieces) {
        const std::string detail = std::string(a) + b + c;
        const uint8_t want = std::regex_search(detail, town)     ? 11
                             : std::regex_search(detail, target) ? 7
                                                                 : 15;
        bot::BotStatusInput in;
        in.connection = "in-world";
        in.running = in.inWorld = true;
        in.action = bot::BotAction{1, detail};
        EXPECT_EQ(bot::classifyStatus(in), want) << detail;
      }
  bot::BotStatusInput longText;
  longText.connection = "in-world";
  longText.running = longText.inWorld = true;
  longText.action = bot::BotAction{1, "TRAVEL_" + std::string(100000, 'A') + "_SHOP"};
  EXPECT_EQ(bot::classifyStatus(longText), 11);
}

}  // namespace
}  // namespace vantrel::game
