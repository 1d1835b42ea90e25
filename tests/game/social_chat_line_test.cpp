// The chat input line: prefix channels, whisper targets, slash tokens, the
// tab's default channel, the command hook and the local-chat flood mute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "game/social/chat_line.h"
#include "game/social/chat_model.h"

namespace vantrel::game {
namespace {

TEST(SocialChatLine, ParsesPrefixesWhispersAndSlashLines) {
  struct Case {
    const char* line;
    int kind;
    const char* channel;
    const char* text;
    const char* target;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {" \t \r\n", 0, "", "", "", {}},
      {"#", 1, "party", "", "", {}},
      {"@   ", 1, "guild", "", "", {}},
      {"#  hello there ", 2, "party", "hello there", "", {}},
      {"%union line", 2, "union", "union line", "", {}},
      {"&class", 2, "academy", "class", "", {}},
      {"$Bob", 1, "whisper", "", "", {}},
      {"$ Bob hi", 1, "whisper", "", "", {}},  // a space after "$" leaves no name
      {"$Bob  word   ", 2, "whisper", "word", "Bob", {}},
      {"$Bob\tone  two", 2, "whisper", "one  two", "Bob", {}},
      {"  plain text\t", 2, "", "plain text", "", {}},
      {"/w  Bob \t hi   there", 3, "", "", "", {"/w", "Bob", "hi", "there"}},
      {"/", 3, "", "", "", {"/"}},
      // Vertical tab and form feed are not white space for the line.
      {"/a\vb", 3, "", "", "", {"/a\vb"}},
  };
  for (const Case& c : cases) {
    const ParsedChat p = parseChatLine(c.line);
    EXPECT_EQ(p.kind, c.kind) << c.line;
    EXPECT_EQ(p.channel, c.channel) << c.line;
    EXPECT_EQ(p.text, c.text) << c.line;
    EXPECT_EQ(p.target, c.target) << c.line;
    EXPECT_EQ(p.tokens, c.tokens) << c.line;
    EXPECT_EQ(p.command, c.tokens.empty() ? std::string() : c.tokens.front()) << c.line;
    EXPECT_EQ(p.raw, trimChatWhitespace(c.line)) << c.line;
  }
}

struct SentChat {
  std::string channel, text, targetName;
  size_t links = 0;
};

SentChat readChat(const ChatSubmitResult& r) {
  SentChat out;
  if (!r.intent) return out;
  EXPECT_EQ(r.intent->code, 0x0040);
  auto json = net::Json::parse(r.intent->json);
  EXPECT_TRUE(json.has_value()) << r.intent->json;
  if (!json) return out;
  if (const auto* v = json->find("channel")) out.channel = v->stringValue;
  if (const auto* v = json->find("text")) out.text = v->stringValue;
  if (const auto* v = json->find("targetName")) out.targetName = v->stringValue;
  if (const auto* v = json->find("links")) out.links = v->arrayValue.size();
  return out;
}

TEST(SocialChatLine, SubmitPicksChannelAndStatus) {
  struct Case {
    const char* line;
    ChatTab tab;
    ChatSubmitStatus status;
    const char* channel;  // of the intent, when sent
    const char* text;
    const char* target;
  };
  const Case cases[] = {
      {"   ", ChatTab::All, ChatSubmitStatus::Empty, "", "", ""},
      {"#", ChatTab::All, ChatSubmitStatus::NothingToSend, "", "", ""},
      {"$Bob", ChatTab::All, ChatSubmitStatus::NothingToSend, "", "", ""},
      {"&hello class", ChatTab::All, ChatSubmitStatus::NothingToSend, "", "", ""},
      {"hi", ChatTab::All, ChatSubmitStatus::Send, "local", "hi", ""},
      {"hi", ChatTab::Party, ChatSubmitStatus::Send, "party", "hi", ""},
      {"hi", ChatTab::Guild, ChatSubmitStatus::Send, "guild", "hi", ""},
      {"hi", ChatTab::Union, ChatSubmitStatus::Send, "union", "hi", ""},
      {"hi", static_cast<ChatTab>(9), ChatSubmitStatus::Send, "local", "hi", ""},
      {"@hi", ChatTab::Union, ChatSubmitStatus::Send, "guild", "hi", ""},
      {"$Bob  word  ", ChatTab::Party, ChatSubmitStatus::Send, "whisper", "word", "Bob"},
      {"/anything at all", ChatTab::All, ChatSubmitStatus::CommandTaken, "", "", ""},
  };
  for (const Case& c : cases) {
    ChatModel chat;
    const ChatSubmitResult r = chat.submitLine(c.line, c.tab, 0, {});
    EXPECT_EQ(r.status, c.status) << c.line;
    EXPECT_EQ(r.intent.has_value(), c.status == ChatSubmitStatus::Send) << c.line;
    const SentChat sent = readChat(r);
    EXPECT_EQ(sent.channel, c.channel) << c.line;
    EXPECT_EQ(sent.text, c.text) << c.line;
    EXPECT_EQ(sent.targetName, c.target) << c.line;
  }
}

TEST(SocialChatLine, CommandHookSeesTheLinksOnlyDuringTheCall) {
  ChatModel chat;
  std::vector<ChatLinkRef> links = {{13, ""}, {2, "storage"}};
  size_t seenLinks = 0;
  std::vector<int> kinds;
  bool takeMessages = false;
  chat.commandHook = [&](const ParsedChat& p, ChatTab) {
    seenLinks = chat.pendingLinks.size();
    kinds.push_back(p.kind);
    return takeMessages;
  };

  // A slash line is taken whatever the hook answers.
  EXPECT_EQ(chat.submitLine("/x <link>", ChatTab::All, 0, links).status, ChatSubmitStatus::CommandTaken);
  EXPECT_EQ(seenLinks, 2u);
  EXPECT_TRUE(chat.pendingLinks.empty());

  // A message the hook passes is sent with its links; one it takes is not.
  ChatSubmitResult sent = chat.submitLine("#look", ChatTab::All, 0, links);
  EXPECT_EQ(sent.status, ChatSubmitStatus::Send);
  EXPECT_EQ(readChat(sent).links, 2u);
  takeMessages = true;
  sent = chat.submitLine("#look", ChatTab::All, 0, links);
  EXPECT_EQ(sent.status, ChatSubmitStatus::NothingToSend);
  EXPECT_FALSE(sent.intent);
  EXPECT_TRUE(chat.pendingLinks.empty());
  EXPECT_EQ(kinds, (std::vector<int>{3, 2, 2}));
}

TEST(SocialChatLine, LocalFloodMutesEveryKindOfLine) {
  ChatModel chat;
  std::vector<std::string> notices;
  chat.noticeHook = [&](const std::string& key) { notices.push_back(key); };
  int hookCalls = 0;
  chat.commandHook = [&](const ParsedChat&, ChatTab) {
    ++hookCalls;
    return false;
  };

  for (double t : {0.0, 1000.0, 2000.0}) EXPECT_EQ(chat.submitLine("hi", ChatTab::All, t, {}).status, ChatSubmitStatus::Send);
  // The fourth local line within 4 s floods: refused without a notice, muted for 10 s.
  EXPECT_EQ(chat.submitLine("hi", ChatTab::All, 3000, {}).status, ChatSubmitStatus::Refused);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(chat.floodGuard.muteUntilMs, 13000);

  hookCalls = 0;
  for (const char* line : {"hi", "#party", "/w Bob x"}) {
    EXPECT_EQ(chat.submitLine(line, ChatTab::All, 5000, {}).status, ChatSubmitStatus::Refused) << line;
  }
  EXPECT_EQ(hookCalls, 0);  // the mute comes before the command handler
  EXPECT_EQ(notices, (std::vector<std::string>(3, "UIIT_MSG_CANT_CHATTING")));
  // An empty line or a lone prefix is answered before the mute is checked.
  EXPECT_EQ(chat.submitLine("#", ChatTab::All, 5000, {}).status, ChatSubmitStatus::NothingToSend);
  EXPECT_EQ(chat.submitLine("hi", ChatTab::All, 13000, {}).status, ChatSubmitStatus::Send);
}

TEST(SocialChatLine, SteadyLocalChatAndExplicitChannelsAreCountedRight) {
  ChatModel chat;
  for (double t : {0.0, 1500.0, 3000.0, 4500.0, 6000.0})
    EXPECT_EQ(chat.submitLine("hi", ChatTab::All, t, {}).status, ChatSubmitStatus::Send) << t;
  EXPECT_EQ(chat.submitLine("hi", ChatTab::All, 7500, {}).status, ChatSubmitStatus::Refused);
  EXPECT_EQ(chat.floodGuard.muteUntilMs, 17500);

  // Lines with a channel prefix, or sent from a party/guild/union tab, never count.
  ChatModel other;
  double t = 0;
  for (const char* line : {"#a", "@b", "%c", "$Bob d", "#e", "@f", "%g"}) {
    EXPECT_EQ(other.submitLine(line, ChatTab::All, t, {}).status, ChatSubmitStatus::Send) << line;
    t += 10;
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(other.submitLine("x", ChatTab::Guild, t++, {}).status, ChatSubmitStatus::Send);
  EXPECT_TRUE(other.floodGuard.recentSends.empty());
}

TEST(SocialChatLine, MuteSurvivesTheChatReset) {
  ChatModel chat;
  for (double t : {0.0, 100.0, 200.0, 300.0}) chat.submitLine("hi", ChatTab::All, t, {});
  chat.reset();
  EXPECT_EQ(chat.submitLine("hi", ChatTab::All, 400, {}).status, ChatSubmitStatus::Refused);
}

}  // namespace
}  // namespace vantrel::game
