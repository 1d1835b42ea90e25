// The chat command keyword table and the NPC service table: lookups in table
// order, exact matching, localised words, and services collected once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chat_commands.h"
#include "game/npc_services.h"

namespace vantrel::game {
namespace {

TEST(ChatCommands, BuiltInWords) {
  ASSERT_EQ(chatCommandTable().size(), kChatCommandCount);
  EXPECT_STREQ(chatCommandTable()[0].uiKey, "UIIT_STT_CHAT_COMMAND_FINDUSER");
  EXPECT_STREQ(chatCommandTable()[11].uiKey, "UIIT_STT_PREMIUM_COMMAND_RESURRECTION_100%");
  EXPECT_STREQ(chatCommandTable()[28].uiKey, "UIIT_STT_CHAT_COMMAND_WHISPER5");
  ChatCommandMatcher m;
  struct Case {
    const char* typed;
    const char* action;
  };
  for (const Case& c :
       {Case{"/R", "reply"}, Case{"/r", "reply"}, Case{"/re", "reply"}, Case{"/Reply", "reply"},
        Case{"/reply", ""}, Case{"/Acquire", "find-user"}, Case{"/trade", "exchange"},
        Case{"/Reverse Return", "premium-reverse-return"}, Case{"/Reverse", ""}, Case{"/W", "whisper"},
        Case{"/w", "whisper"}, Case{"/Whisper", "secret-talk"}, Case{"/whisper", "whisper"},
        Case{"/unban", "chat-unblock"}, Case{"/ban", "chat-block"}, Case{"/r ", ""}, Case{"r", ""},
        Case{"", ""}}) {
    EXPECT_EQ(m.action(c.typed), c.action) << '"' << c.typed << '"';
  }
}

TEST(ChatCommands, LocalizedWords) {
  std::vector<std::string> words;
  for (size_t i = 0; i < kChatCommandCount; ++i) words.push_back("/cmd" + std::to_string(i));
  words[23] = "/antworten";  // the fourth reply row
  words[2] = "/handel";
  words[1] = "/handel";  // an earlier row with the same word wins
  ChatCommandMatcher m;
  m.setLocalizedWords(words);
  ASSERT_TRUE(m.hasLocalizedWords());
  EXPECT_EQ(m.action("/antworten"), "reply");
  EXPECT_EQ(m.action("/handel"), "exchange");
  EXPECT_EQ(m.action("/cmd0"), "find-user");
  EXPECT_EQ(m.action("/R"), "");  // built-in words no longer apply

  // A list of the wrong length leaves the words unset: the built-in words apply.
  words.pop_back();
  m.setLocalizedWords(words);
  EXPECT_FALSE(m.hasLocalizedWords());
  EXPECT_EQ(m.action("/R"), "reply");
  EXPECT_EQ(m.action("/antworten"), "");
}

TEST(NpcServices, CollectedInRowOrderOnce) {
  struct Case {
    const char* code;
    std::vector<uint8_t> services;
  };
  for (const Case& c : {
           Case{"NPC_CH_SMITH", {4, 32}},
           Case{"NPC_WC_GENARAL_SW", {14, 22}},
           Case{"NPC_SD_M_AREA_WAREHOUSE", {3, 1}},
           Case{"NPC_CH_WAREHOUSE_W", {3, 1}},
           Case{"npc_warehouse_2", {3, 1}},
           Case{"NPC_CH_FORTRESS_SMITH", {26, 4}},            // "_FORTRESS_SMITH" alone
           Case{"NPC_CH_SMITH_FORTRESS_SMITH", {4, 32, 26}},  // 4 only once
           Case{"NPC_CH_HORSE", {1, 11}},
           Case{"NPC_SD_M_AREA_WAREHOUSE_HORSE", {3, 1}},  // contains no horse fragment of its own
           Case{"NPC_EU_GUILD_HORSE", {15, 1}},
           Case{"NPC_CA_GUILD_NPC_CA_HORSE", {1, 11, 15}},  // row order, not text order
           Case{"NPC_CH_FORTRESS_OFFICIAL", {24, 1}},
           Case{"STRUCTURE_GATE_PULLEY_A", {31}},
           Case{"STRUCTURE_GATE_PULLEY", {}},
           Case{"NPC_INS_EXIT_TELEPORT", {41}},
           Case{"NPC_CH_ARMOR", {4}},
           Case{"npc_ch_smith", {}},  // case-sensitive
           Case{"MOB_CH_TIGER", {}},
           Case{"", {}},
       }) {
    EXPECT_EQ(npcServices(c.code), c.services) << c.code;
  }
}

}  // namespace
}  // namespace vantrel::game
