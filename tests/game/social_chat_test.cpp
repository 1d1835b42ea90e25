#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/file_write.h"
#include "core/json.h"
#include "game/social/chat_links.h"
#include "game/social/chat_model.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;

net::Json parse(const std::string& text) {
  auto json = net::Json::parse(text);
  EXPECT_TRUE(json.has_value()) << text;
  return json ? *json : net::Json();
}

const std::string kM0 = "\xEE\x80\x80";
const std::string kM1 = "\xEE\x80\x81";
const std::string kM2 = "\xEE\x80\x82";

TEST(SocialChatLinks, Encode) {
  std::vector<ChatLinkRef> refs;
  const std::string typed = "a" + kM1 + "b\xEF\xA4\x80" + "c";  // U+E001 typed, U+F900 typed
  EXPECT_EQ(encodeChatLinks(typed, {}, refs),
            "ab\xEF\xA4\x80"
            "c");
  // Stray bytes around a typed marker join into another once it is gone:
  // that one goes too, and no link stands in the text.
  EXPECT_EQ(encodeChatLinks("x\xEE" + kM1 + "\x80\x80y", {}, refs), "xy");
  EXPECT_TRUE(refs.empty());
  const std::vector<ChatLinkCandidate> four = {
      {1, "Sword", ""}, {2, "Sword", "pet"}, {3, "Shield", ""}, {4, "x", ""}, {5, "missing", ""}};
  EXPECT_EQ(encodeChatLinks("Sword Sword Shield x", four, refs), kM0 + " " + kM1 + " " + kM2 + " x");
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[1].slot, 2);
  EXPECT_EQ(refs[1].container, "pet");
}

TEST(SocialChatLinks, DecodeAndProtect) {
  EXPECT_EQ(decodeChatLinks("a" + kM0 + "b" + kM2 + "c\xEF\xA4\x80", {"X", "Y"}), "a[X]bc\xEF\xA4\x80");
  EXPECT_EQ(decodeChatLinks(kM1, {"X", ""}), "");
  const std::vector<ChatLinkCandidate> links = {{1, "[Sword]", ""}};
  std::string after = "hi [Swrd] there";
  EXPECT_TRUE(protectChatLinkLabels("hi [Sword] there", after, links));
  EXPECT_EQ(after, "hi  there");
  after = "h [Sword] there";
  EXPECT_FALSE(protectChatLinkLabels("hi [Sword] there", after, links));
  after = "hi [Sword] theree";
  EXPECT_FALSE(protectChatLinkLabels("hi [Sword] there", after, links));
}

TEST(SocialChatModel, HistoryWhispersAndBlocks) {
  ChatModel chat;
  chat.setOwnName("Me");
  chat.chatBlocks = {"troll"};
  EXPECT_FALSE(chat.applyMessage(parse(R"({"channel":"local","senderName":"TROLL","text":"x"})")));
  EXPECT_TRUE(chat.applyMessage(parse(R"({"channel":"local","senderName":"Me","text":"x"})")));
  chat.setOwnName("Troll");
  EXPECT_TRUE(chat.applyMessage(parse(R"({"channel":"local","senderName":"troll","text":"own line"})")));

  EXPECT_TRUE(
      chat.applyMessage(parse(R"({"channel":"whisper","direction":"in","senderName":"Bob","text":"hi"})")));
  EXPECT_EQ(chat.replyTarget, "Bob");
  EXPECT_TRUE(chat.applyMessage(parse(
      R"({"channel":"whisper","direction":"out","senderName":"Troll","recipientName":"Carl","text":"yo"})")));
  EXPECT_EQ(chat.replyTarget, "Bob");
  ASSERT_NE(chat.whisperThread(" carl "), nullptr);
  EXPECT_EQ(chat.whisperThread("CARL")->name, "Carl");
  EXPECT_TRUE(
      chat.applyMessage(parse(R"({"channel":"whisper","direction":"in","senderName":"  ","text":"?"})")));
  EXPECT_EQ(chat.whisperThreads.size(), 2u);

  for (int i = 0; i < 201; ++i) {
    chat.applyMessage(parse(R"({"channel":"whisper","direction":"in","senderName":"Bob","text":"n)" +
                            std::to_string(i) + "\"}"));
  }
  EXPECT_EQ(chat.whisperThread("bob")->lines.size(), 200u);
  EXPECT_EQ(chat.whisperThread("bob")->lines.front().text, "n1");
  for (int i = 0; i < 300; ++i) chat.addLocalLine("notice", "l" + std::to_string(i), 0);
  EXPECT_EQ(chat.history.size(), 500u);
  EXPECT_EQ(chat.history.back().text, "l299");

  EXPECT_EQ(chat.recentLinesFrom("BOB", 2), (std::vector<std::string>{"Bob: n199", "Bob: n200"}));
}

TEST(SocialChatModel, WhisperThreadsAreCappedWithoutLosingOpenTabs) {
  ChatModel chat;
  auto whisperFrom = [&](const std::string& name) {
    chat.applyMessage(
        parse(R"({"channel":"whisper","direction":"in","senderName":")" + name + R"(","text":"x"})"));
  };
  whisperFrom("p0");
  whisperFrom("p1");
  ASSERT_TRUE(chat.openWhisperTab("P0"));
  EXPECT_FALSE(chat.openWhisperTab(" p0 "));
  EXPECT_EQ(chat.whisperTabs.back(), "p0");
  for (int i = 2; i < 100; ++i) whisperFrom("p" + std::to_string(i));
  whisperFrom("p1");  // p1 was filed again: p2 is now the stalest without a tab
  whisperFrom("p100");
  EXPECT_EQ(chat.whisperThreads.size(), kMaxWhisperThreads);
  EXPECT_NE(chat.whisperThread("p0"), nullptr);
  EXPECT_NE(chat.whisperThread("p1"), nullptr);
  EXPECT_EQ(chat.whisperThread("p2"), nullptr);
  EXPECT_NE(chat.whisperThread("p100"), nullptr);
  EXPECT_TRUE(chat.closeWhisperTab("P0"));
  EXPECT_FALSE(chat.closeWhisperTab("P0"));
}

TEST(SocialChatModel, TabsAndAcademy) {
  ChatModel chat;
  for (const char* channel :
       {"party", "guild", "union", "academy", "local", "system", "notice", "global", "whisper"}) {
    chat.addLocalLine(channel, channel, 0);
  }
  std::vector<std::string> party;
  for (const ChatLine* line : chat.tabMessages(ChatTab::Party)) party.push_back(line->channel);
  EXPECT_EQ(party, (std::vector<std::string>{"party", "system", "notice", "global", "whisper"}));
  EXPECT_EQ(chat.tabMessages(ChatTab::All).size(), 9u);
  EXPECT_FALSE(chat.applyAcademyMessage(parse(R"({"senderName":"A","message":""})")));
  EXPECT_TRUE(
      chat.applyAcademyMessage(parse(R"({"senderName":"A","message":"m","senderCharacterId":4294967297})")));
  EXPECT_EQ(chat.history.back().senderEntityId, 1u);
}

TEST(SocialChatModel, BlockFileIsReplacedWhole) {
  const fs::path dir = fs::temp_directory_path() / ("gs3_chat_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "chat_block.txt";
  { std::ofstream(file, std::ios::binary) << "Alice\r\n\r\n  Bob \t\nCarl"; }
  ChatModel chat;
  chat.loadChatBlocks(file);
  EXPECT_EQ(chat.chatBlocks, (std::vector<std::string>{"Alice", "  Bob", "Carl"}));
  EXPECT_TRUE(chat.isChatBlocked("alice"));
  EXPECT_TRUE(chat.removeChatBlock("ALICE"));
  EXPECT_FALSE(chat.removeChatBlock("nobody"));
  auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(), "  Bob\nCarl\n");
  setFileWriteHookForTesting([](const fs::path&) { return false; });
  chat.addChatBlock("Dave");
  setFileWriteHookForTesting(nullptr);
  EXPECT_EQ(read(), "  Bob\nCarl\n");
  EXPECT_FALSE(fs::exists(dir / "chat_block.txt.tmp"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantrel::game
