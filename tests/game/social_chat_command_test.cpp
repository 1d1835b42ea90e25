// The chat command handler driven through ChatModel::submitLine: whole-line
// party and guild commands (with the 32-bit limit of guild numbers), keyword
// commands from the shared word table, channel checks and job commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "game/social/chat_command.h"
#include "game/state/game_state.h"

namespace vantrel::game {
namespace {

struct Sent {
  uint16_t code;
  net::Json json;
};

struct CommandFixture : ::testing::Test {
  GameState state;
  std::vector<std::pair<std::string, std::string>> notices;
  uint32_t targetId = 0;
  std::string targetKind;
  std::vector<std::string> usedItems;
  std::vector<std::string> fallbackLines;
  bool fallbackTakes = false;

  void SetUp() override {
    setChatCommandWords({});
    ChatCommandEnv env;
    env.findPlayerId = [](const std::string& name) -> uint32_t { return name == "Bob" ? 77 : 0; };
    env.notice = [this](const std::string& key, const std::string& arg) { notices.emplace_back(key, arg); };
    env.useItemByCode = [this](const std::string& code) {
      usedItems.push_back(code);
      return true;
    };
    env.currentTarget = [this](uint32_t& id, std::string& kind) {
      if (targetKind.empty()) return false;
      id = targetId;
      kind = targetKind;
      return true;
    };
    env.isEventOpponent = [](uint32_t id) { return id == 666; };
    env.fallbackCommand = [this](const std::string& line) {
      fallbackLines.push_back(line);
      return fallbackTakes;
    };
    installChatInput(state, std::move(env));
  }

  ChatSubmitStatus type(const std::string& line, ChatTab tab = ChatTab::All) {
    return state.chat.submitLine(line, tab, 0, {}).status;
  }

  std::vector<Sent> sent() {
    std::vector<Sent> out;
    for (Intent& i : state.takePendingIntents()) {
      auto json = net::Json::parse(i.json);
      out.push_back({i.code, json ? *json : net::Json()});
    }
    return out;
  }
};

std::string text(const net::Json& j, const char* key) {
  const net::Json* v = j.find(key);
  return v && v->type == net::Json::Type::String ? v->stringValue : std::string();
}
double number(const net::Json& j, const char* key) {
  return net::Json::numberOr(j.find(key), -1);
}

TEST_F(CommandFixture, InviteForms) {
  // Alone, with a player selected: a party invitation for the target.
  targetKind = "player";
  targetId = 42;
  EXPECT_EQ(type("/invite"), ChatSubmitStatus::CommandTaken);
  auto out = sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 0x0041);
  EXPECT_EQ(number(out[0].json, "targetEntityId"), 42);

  // With a name: a friend request by name (the keyword row "/invite").
  type("/invite Bob");
  out = sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 0x0097);
  EXPECT_EQ(text(out[0].json, "action"), "request");
  EXPECT_EQ(text(out[0].json, "targetName"), "Bob");
  EXPECT_EQ(out[0].json.objectValue.front().first, "operationId");

  // An event opponent is refused; with no player selected the target is missing.
  targetId = 666;
  type("/invite");
  targetKind = "mob";
  type("/invite");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, std::string>>{
                         {"UIIT_MSG_PARTYERR_CREATE_PARTY_REFUSED", ""}, {"UIIT_MSG_STRGERR_CANNOT_FIND_TARGET", ""}}));
}

TEST_F(CommandFixture, GuildNumbersStayWithin32Bits) {
  struct Case {
    const char* line;
    uint16_t code;  // 0: nothing sent
    const char* key;
    double value;
  };
  const Case cases[] = {
      {"/kickguild 12", 0x0055, "characterId", 12},
      {"/kickguild   4294967295 ", 0x0055, "characterId", 4294967295.0},
      {"/kickguild 4294967296", 0, "", 0},
      {"/kickguild 4294967297", 0, "", 0},
      {"/kickguild 12a", 0, "", 0},
      {"/kickguild -1", 0, "", 0},
      {"/kickguild 99999999999999999999", 0, "", 0},
      {"/kickguild ", 0, "", 0},
      {"/delegateguild 7", 0x0058, "characterId", 7},
      {"/delegateguild 4294967296", 0, "", 0},
      {"/donategp 1000", 0x005b, "amount", 1000},
      {"/donategp 4294967296", 0, "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(type(c.line), ChatSubmitStatus::CommandTaken) << c.line;
    const auto out = sent();
    if (c.code == 0) {
      EXPECT_TRUE(out.empty()) << c.line;
      continue;
    }
    ASSERT_EQ(out.size(), 1u) << c.line;
    EXPECT_EQ(out[0].code, c.code) << c.line;
    EXPECT_EQ(number(out[0].json, c.key), c.value) << c.line;
  }
}

TEST(ChatCommandNumbers, ParseCommandNumber) {
  struct Case {
    const char* text;
    size_t offset;
    int64_t value;
  };
  const Case cases[] = {{"/x 42", 3, 42},   {"/x \t 42 \r\n", 3, 42}, {"/x", 3, -1},
                        {"/x 4 2", 3, -1},  {"/x +4", 3, -1},         {"/x 9223372036854775807", 3, INT64_MAX},
                        {"/x 9223372036854775808", 3, -1}, {"abc", 10, -1}};
  for (const Case& c : cases) EXPECT_EQ(parseCommandNumber(c.text, c.offset), c.value) << c.text;
}

TEST_F(CommandFixture, PartyGuildChatAndChannelChecks) {
  // Without party or guild, messages to those channels are refused with a notice.
  EXPECT_EQ(type("#hi"), ChatSubmitStatus::NothingToSend);
  EXPECT_EQ(type("hi", ChatTab::Guild), ChatSubmitStatus::Send);  // a tab's channel is not checked
  EXPECT_EQ(type("@hi"), ChatSubmitStatus::NothingToSend);
  EXPECT_EQ(type("%hi"), ChatSubmitStatus::NothingToSend);
  EXPECT_EQ(type("&hi"), ChatSubmitStatus::NothingToSend);
  state.guild.hasGuild = true;
  EXPECT_EQ(type("%hi"), ChatSubmitStatus::NothingToSend);
  state.guildUnion.allianceId = 5;
  EXPECT_EQ(type("%hi"), ChatSubmitStatus::Send);
  state.party.partyId = 1;
  EXPECT_EQ(type("#hi"), ChatSubmitStatus::Send);
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, std::string>>{
                         {"UIIT_MSG_PARTYERR_CANT_FIND_PARTY", ""},
                         {"UIIT_MSG_GUILD_NON_EXISTING", ""},
                         {"UIIT_MSG_GUILD_NON_EXISTING", ""},
                         {"UIIT_MSG_TC_ERROR_NOT_POSITION", ""},
                         {"UIIT_MSG_UNION_NOT_ERROR", ""}}));

  // "/p " and "/g " send the rest of the line with the links typed into it.
  sent();
  std::vector<ChatLinkRef> links = {{13, ""}};
  EXPECT_EQ(state.chat.submitLine("/g  two  words", ChatTab::All, 0, links).status, ChatSubmitStatus::CommandTaken);
  type("/leaveparty");
  const auto out = sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].code, 0x0040);
  EXPECT_EQ(text(out[0].json, "channel"), "guild");
  EXPECT_EQ(text(out[0].json, "text"), " two  words");
  ASSERT_NE(out[0].json.find("links"), nullptr);
  EXPECT_EQ(out[0].json.find("links")->arrayValue.size(), 1u);
  EXPECT_EQ(out[1].code, 0x0043);
  EXPECT_EQ(out[1].json.objectValue.size(), 0u);
}

TEST_F(CommandFixture, BlockListsAndFallback) {
  type("/ban Eve");
  type("/ban Eve");
  type("/ban a@b");
  type("/ban " + std::string(33, 'x'));
  type("/unban Eve");
  type("/unban Eve");
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, std::string>>{
                         {"UIIT_MSG_CHAT_BLOCK_MSG", "Eve"},
                         {"UIIT_MSG_COSPETERR_PETNAME_SUMENESS", ""},
                         {"UIO_MSG_ERROR_CHARACTER_WRONGSTRING", ""},
                         {"UIO_MSG_ERROR_CHARACTER_WRONGSTRING", ""},
                         {"UIIT_MSG_CHAT_ADMISSION", "Eve"}}));
  EXPECT_FALSE(state.chat.isChatBlocked("Eve"));

  // A name with a reason, and words not in the table, go to the host's fallback first.
  fallbackTakes = true;
  type("/ban  Eve   spam");
  type("/gmcmd x");
  EXPECT_FALSE(state.chat.isChatBlocked("Eve"));
  EXPECT_EQ(fallbackLines, (std::vector<std::string>{"/ban Eve spam", "/gmcmd x"}));

  type("/mute Eve");
  type("/mute a#b");
  type("/unmute Eve");
  const auto out = sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].code, 0x0098);
  EXPECT_EQ(out[1].code, 0x0098);
  EXPECT_NE(text(out[0].json, "action"), text(out[1].json, "action"));
  EXPECT_EQ(text(out[0].json, "targetName"), "Eve");
}

TEST_F(CommandFixture, WhispersRepliesAndKeywords) {
  type("/w Bob");            // no text: nothing
  type("/r hello");          // no incoming whisper yet: nothing
  EXPECT_TRUE(sent().empty());
  type("/w  Bob  hi   there ");
  state.chat.replyTarget = "Ann";
  type("/R back  at you");
  type("/r");
  EXPECT_EQ(state.chat.pendingWhisperTarget, "Ann");
  type("/Exchange Bob");
  type("/Exchange Nobody");
  type("/Resurrection");
  auto out = sent();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(text(out[0].json, "targetName"), "Bob");
  EXPECT_EQ(text(out[0].json, "text"), "hi there");
  EXPECT_EQ(text(out[1].json, "targetName"), "Ann");
  EXPECT_EQ(text(out[1].json, "text"), "back at you");
  EXPECT_EQ(out[2].code, 0x0044);
  EXPECT_EQ(usedItems, std::vector<std::string>{"ITEM_MALL_RESURRECTION_100P_SCROLL"});

  // The party leader banishes members by name, never himself.
  state.ownEntityId = 1;
  state.party.partyId = 3;
  state.party.leaderEntityId = 1;
  state.party.members = {PartyMember{}, PartyMember{}, PartyMember{}};
  state.party.members[0].entityId = 1;
  state.party.members[0].name = "Bob";
  state.party.members[1].entityId = 2;
  state.party.members[1].name = "bOB";
  state.party.members[2].entityId = 3;
  state.party.members[2].name = "Cy";
  type("/BanishFromParty BOB");
  out = sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 0x0043);
  EXPECT_EQ(number(out[0].json, "targetEntityId"), 2);
}

TEST_F(CommandFixture, JobAndGuildCreationNeedAnNpc) {
  targetKind = "npc";
  targetId = 900;
  type("/JOINJOB  HuNtEr ");
  type("/joinjob pirate");  // not a job: the keyword table gets it, nothing sent
  type("/createguild  Knights ");
  type("/CREATEGUILD Knights");  // case-sensitive: not recognised
  type("/leavejob");
  auto out = sent();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].code, 0x0056);
  EXPECT_EQ(number(out[0].json, "npcEntityId"), 900);
  EXPECT_EQ(out[1].code, 0x0051);
  EXPECT_EQ(text(out[1].json, "name"), "Knights");
  EXPECT_EQ(out[2].code, 0x0057);
  EXPECT_EQ(fallbackLines, (std::vector<std::string>{"/joinjob pirate", "/CREATEGUILD Knights"}));

  targetKind = "player";
  type("/joinjob trader");
  type("/disbandguild");
  out = sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 0x0059);

  // Pet commands without an active pet raise the notice.
  type("/Attack ");
  EXPECT_EQ(notices.back().first, "UIIT_MSG_COSERR_YOU_DONT_HAVE_ACTIVE_COS_OBJ");
}

TEST(ChatCommandWords, TranslatedWordsReplaceRowsOnlyWhenValid) {
  setChatCommandWords({});
  EXPECT_EQ(chatCommandKey("/r"), "reply");
  EXPECT_EQ(chatCommandKey("/R"), "reply");
  EXPECT_EQ(chatCommandKey("/Reverse"), "");
  std::vector<std::string> words(29);
  words[21] = "  /antwort\t";  // reply row "/r"
  words[0] = "suche";         // no "/": the default word stays
  setChatCommandWords(words);
  EXPECT_EQ(chatCommandKey("/antwort"), "reply");
  EXPECT_EQ(chatCommandKey("/r"), "");
  EXPECT_EQ(chatCommandKey("/Acquire"), "find-user");
  setChatCommandWords(std::vector<std::string>(28, "/x"));
  EXPECT_EQ(chatCommandKey("/r"), "reply");
  EXPECT_EQ(chatCommandKey("/x"), "");
}

TEST(ChatCommandNames, BlockNames) {
  for (const char* bad : {"", "a b", "a\tb", "a#", "$a", "a%", "&", "a/b", "@a"}) EXPECT_FALSE(isValidBlockName(bad)) << bad;
  EXPECT_TRUE(isValidBlockName(std::string(32, 'x')));
  EXPECT_FALSE(isValidBlockName(std::string(33, 'x')));
}

}  // namespace
}  // namespace vantrel::game
