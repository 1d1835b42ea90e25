// Notice texts and system messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/json.h"
#include "game/text/notice_text.h"
#include "game/text/system_message.h"

namespace vantrel::game {
namespace {

using net::Json;

TEST(NoticeText, FailureKeys) {
  struct Case {
    const char* key;
    bool failure;
  } cases[] = {
      {"", false},
      {"UIIT_MSG_REINFORCERR_SUCCESS", false},
      {"uiit_msg_reinforcerr_success", false},
      {"UIIT_MSG_REINFORCERR_OTHER", true},
      {"UIIT_MSG_STRGERR_INVENTORY_FULL", true},
      {"uiit_msg_partyerr_x", true},
      {"UIIT_SKILL_USE_FAIL_X", true},
      {"UIIT_STT_SKILL_USE_FAIL_", true},
      {"UIIT_MSG_NOT_ENOUGH_MONEY", true},
      {"UIIT_MSG_COS_NOT_SUMMONABLE", true},
      {"UIIT_MSG_IT_IS_NOT", false},
      {"UIIT_MSG_NOT__ENOUGH", false},  // an empty word between them
      {"UIIT_MSG_2ERR_X", false},
      {"ERR", true},
      {"UIIT_MSG_ER", false},
      {"UIIT_MSG_QUEST_DONE", false},
      {"UIIT_MSG_CANCLE", true},
      {"UIIT_MSG_EXPIRERENT_", true},
      {"UIIT_MSG_FULLY_DONE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isFailureMessageKey(c.key), c.failure) << c.key;
}

TEST(NoticeText, PercentArguments) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {"%d of %d", {"3", "5"}, "3 of 5"},
      {"100%% %s", {"done"}, "100% done"},
      {"100%%", {}, "100%%"},
      {"%5.2f left", {"1.5"}, "1.5 left"},
      {"%q %s", {"x"}, "%q x"},
      {"%I64d|%lld|%hu", {"1", "2", "3"}, "1|2|3"},
      {"no conversion %%", {"x"}, "no conversion %"},
      {"%s and %s", {"%s", "b"}, "b and %s"},  // a brought-in conversion is filled next
      {"%s", {"a", "b"}, "a"},                 // a surplus argument is dropped
      {"%", {"a"}, "%"},
      {"%%%s", {"x"}, "%x"},
  };
  for (const Case& c : cases) EXPECT_EQ(substitutePercentArgs(c.text, c.args), c.want) << c.text;
}

TEST(NoticeText, RepeatLimiter) {
  NoticeRepeatLimiter limiter;
  struct Step {
    double at;
    bool allowed;
  } steps[] = {{0, true},     {1000, false}, {2500, true},  {4600, true},
               {7000, false}, {17001, true}, {18000, false}};
  for (const Step& s : steps) EXPECT_EQ(limiter.allow("CODE", "", s.at), s.allowed) << s.at;
  // Every 5000 ms: three times, then never while it keeps coming.
  NoticeRepeatLimiter steady;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(steady.allow("X", "", i * 5000.0), i < 3) << i;
  // Details count apart; code and detail do not run together.
  EXPECT_TRUE(steady.allow("X", "bob", 40000));
  EXPECT_TRUE(steady.allow("Xb", "ob", 40000));
  // At most 64 entries.
  NoticeRepeatLimiter many;
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(many.allow("C" + std::to_string(i), "", 0));
  EXPECT_EQ(many.size(), 64u);
}

TEST(NoticeText, ChannelSwitchAndLogout) {
  EXPECT_EQ(channelSwitchFailureText("CHANNEL_SWITCH_COOLDOWN", 65000),
            "You can change channel again in 1m 5s.");
  EXPECT_EQ(channelSwitchFailureText("CHANNEL_SWITCH_COOLDOWN", -3), "You can change channel again in 0s.");
  EXPECT_EQ(channelSwitchFailureText("CHANNEL_SWITCH_COOLDOWN", 4500), "You can change channel again in 5s.");
  EXPECT_EQ(channelSwitchFailureText("CHANNEL_SWITCH_IN_COMBAT", 3723000),
            "You cannot change channel during combat. Try again in 1h 2m.");
  EXPECT_EQ(channelSwitchFailureText("CHANNEL_SWITCH_DEAD", 5000), "You cannot change channel while dead.");
  EXPECT_EQ(channelSwitchFailureText("SOMETHING_ELSE", 0), "Channel change is not available.");

  struct Logout {
    double remaining;
    bool inBattle;
    const char* key;
    int32_t value;
  } logouts[] = {
      {9.9, false, "UIIT_MSG_LOGOUT_REMAIN_TIME", 9},
      {-0.5, false, "UIIT_MSG_LOGOUT_REMAIN_TIME", 0},
      {1e12, false, "UIIT_MSG_LOGOUT_REMAIN_TIME", INT32_MAX},
      {std::nan(""), false, "", -1},
      {std::numeric_limits<double>::infinity(), false, "", -1},
      {5, true, "UIIT_MSG_LOGOUT_ERR_CANT_LOGOUT_IN_BATTLE_STATE", -1},
  };
  for (const Logout& l : logouts) {
    const LogoutNotice n = logoutNotice(l.remaining, l.inBattle);
    EXPECT_EQ(n.key, l.key) << l.remaining;
    EXPECT_EQ(n.value, l.value) << l.remaining;
  }
}

Json parse(const char* text) {
  return Json::parse(text).value();
}

SystemMessageContext context() {
  SystemMessageContext c;
  c.lookupText = [](std::string_view key) -> std::string {
    if (key == "K") return "Found %s.";
    if (key == "UIIT_MSG_APPEAR_TIGER_GIRL") return "The tiger girl appears in %s!";
    if (key == "SYS") return "Restart in %d minutes";
    return {};
  };
  c.itemName = [](std::string_view value) -> std::string { return value == "X" ? "Sword" : ""; };
  c.objectName = [](std::string_view value) -> std::string { return value == "7" ? "Jangan" : ""; };
  return c;
}

TEST(SystemMessage, RoutesTextsToTheirSinks) {
  struct Case {
    const char* name;
    const char* json;
    bool announcements;
    SystemMessageView want;
  } cases[] = {
      {"not an object", "[1]", true, {}},
      {"no fields", "{}", true, {}},
      {"plain text",
       R"({"text":"Server restart in 5 minutes"})",
       true,
       {true, "", "Server restart in 5 minutes", "Server restart in 5 minutes", "announce"}},
      {"plain text without announcements", R"({"text":"T"})", false, {true, "", "T", "", ""}},
      {"plain text to the notice line",
       R"({"text":"T","surface":"system-message"})",
       true,
       {true, "T", "", "", ""}},
      {"item argument",
       R"({"messageKey":"K","messageArgs":[{"kind":"item","value":"X"}]})",
       true,
       {true, "Found Sword.", "", "", ""}},
      {"unknown item keeps the value",
       R"({"messageKey":"K","messageArgs":[{"kind":"item","value":"Y"}]})",
       true,
       {true, "Found Y.", "", "", ""}},
      {"key without text is filled itself",
       R"({"messageKey":"NOTEXT %s","messageArgs":[{"value":12.9}]})",
       true,
       {true, "NOTEXT 12", "", "", ""}},
      {"system category with a channel",
       R"({"messageKey":"SYS","category":"system","channelId":3,
         "messageArgs":[{"value":5}]})",
       true,
       {true, "[CH3] Restart in 5 minutes", "", "[CH3] Restart in 5 minutes", "system"}},
      {"channel with a plain text",
       R"({"text":"hi","channelId":3.7})",
       true,
       {true, "", "[CH3] hi", "[CH3] hi", "announce"}},
      {"negative channel",
       R"({"text":"hi","channelId":-2,"surface":"system-message"})",
       true,
       {true, "[CH-2] hi", "", "", ""}},
      {"announce", R"({"text":"A","category":"announce"})", true, {true, "", "A", "A", "announce"}},
      {"announce hidden from the feed",
       R"({"text":"A","category":"announce"})",
       false,
       {true, "", "A", "", ""}},
      {"quest without texts", R"({"category":"quest"})", true, {}},
      {"quest", R"({"text":"Q","category":"quest"})", true, {true, "", "", "Q", "quest"}},
      {"unique monster",
       R"({"messageKey":"uiit_msg_appear_tiger_girl","messageArgs":[{"kind":"object-name","value":7}]})",
       true,
       {true, "uiit_msg_appear_tiger_girl", "uiit_msg_appear_tiger_girl", "uiit_msg_appear_tiger_girl",
        "unique"}},
      {"unique monster with its text",
       R"({"messageKey":"UIIT_MSG_APPEAR_TIGER_GIRL","channelId":1,
         "messageArgs":[{"kind":"object-name","value":7}]})",
       true,
       {true, "[CH1] The tiger girl appears in Jangan!", "[CH1] The tiger girl appears in Jangan!",
        "[CH1] The tiger girl appears in Jangan!", "unique"}},
      {"key with a channel and no category",
       R"({"messageKey":"K","channelId":2,"messageArgs":[{"value":"a"}]})",
       true,
       {true, "[CH2] Found a.", "", "", ""}},
      {"languages",
       R"({"texts":{"de":"Hallo","en":"Hello"}})",
       true,
       {true, "", "Hello", "Hello", "announce"}},
      {"wrong types count as empty", R"({"text":5,"messageKey":true,"category":1})", true, {}},
  };
  for (const Case& c : cases) {
    SystemMessageContext ctx = context();
    ctx.language = "fr";
    ctx.showAnnouncements = c.announcements;
    const SystemMessageView got = decodeSystemMessage(parse(c.json), ctx);
    EXPECT_EQ(got.handled, c.want.handled) << c.name;
    EXPECT_EQ(got.noticeText, c.want.noticeText) << c.name;
    EXPECT_EQ(got.chatText, c.want.chatText) << c.name;
    EXPECT_EQ(got.feedText, c.want.feedText) << c.name;
    EXPECT_EQ(got.feedCategory, c.want.feedCategory) << c.name;
  }
  // A channel id far beyond 64 bits saturates instead of overflowing.
  EXPECT_EQ(
      decodeSystemMessage(parse(R"({"text":"x","channelId":1e300,"surface":"system-message"})"), context())
          .noticeText,
      "[CH9223372036854775807] x");
}

TEST(SystemMessage, LanguageChoiceAndJailState) {
  const Json both = parse(R"({"de":"Hallo","en":"Hello"})");
  const Json german = parse(R"({"de":"Hallo","en":"  "})");
  EXPECT_EQ(messageTextFor(&both, "", "fr"), "Hello");
  EXPECT_EQ(messageTextFor(&both, "", "de"), "Hallo");
  EXPECT_EQ(messageTextFor(&german, "", "fr"), "Hallo");
  EXPECT_EQ(messageTextFor(&german, "fallback", "fr"), "fallback");
  EXPECT_EQ(messageTextFor(&german, " \t", "fr"), "Hallo");
  const Json blank = parse(R"({"de":" ","fr":7})");
  EXPECT_EQ(messageTextFor(&blank, "", "fr"), "");
  const Json notObject = parse("[\"x\"]");
  EXPECT_EQ(messageTextFor(&notObject, "fb", "en"), "fb");
  EXPECT_EQ(messageTextFor(nullptr, "fb", "en"), "fb");

  EXPECT_TRUE(isUniqueMonsterNoticeKey("UIIT_MSG_ANYONE_DEAD_UNIC"));
  EXPECT_FALSE(isUniqueMonsterNoticeKey("UIIT_MSG_APPEAR_UNICORN"));

  const JailState full =
      readJailState(parse(R"({"active":true,"endsAt":"2030-01-01T00:00:00Z","reason":"r","announce":true})"));
  EXPECT_TRUE(full.active);
  EXPECT_EQ(full.endsAt, "2030-01-01T00:00:00Z");
  EXPECT_EQ(full.reason, "r");
  EXPECT_TRUE(full.announce);
  const JailState numeric = readJailState(parse(R"({"active":1,"reason":5,"announce":"yes"})"));
  EXPECT_FALSE(numeric.active);
  EXPECT_EQ(numeric.reason, "");
  EXPECT_FALSE(numeric.announce);
  EXPECT_FALSE(readJailState(parse("true")).active);
}

}  // namespace
}  // namespace vantrel::game
