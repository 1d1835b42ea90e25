// The label push's rules: the bars text, the guild and player name colours,
// the character scale factor, the composed lines of one entity, the ring
// label of countdowns, the quest-mark table and the ground-item texts.
#include <gtest/gtest.h>

#include <map>

#include "app/world/world_label_rules.h"

using namespace vantrel_app;

namespace {

std::vector<std::pair<uint8_t, std::string>> pushLines(const LabelGroup& group) {
  std::vector<std::pair<uint8_t, std::string>> out;
  for (const auto& label : group.labels) out.emplace_back(label.kind, label.text);
  return out;
}

using PushLines = std::vector<std::pair<uint8_t, std::string>>;

// An effect system that remembers what plays, where, and what stopped.
struct QuestMarkFx {
  uint32_t next = 1;
  std::map<uint32_t, std::string> live;
  std::vector<std::string> played;
  std::vector<uint32_t> stopped;
  std::array<float, 16> lastTransform{};
  QuestMarkEffects hooks() {
    QuestMarkEffects fx;
    fx.play = [this](const std::string& name, const std::array<float, 16>& transform) {
      played.push_back(name);
      lastTransform = transform;
      live[next] = name;
      return next++;
    };
    fx.move = [this](uint32_t, const std::array<float, 16>& transform) { lastTransform = transform; };
    fx.alive = [this](uint32_t handle) { return live.count(handle) != 0; };
    fx.stop = [this](uint32_t handle) {
      stopped.push_back(handle);
      live.erase(handle);
    };
    return fx;
  }
};

}  // namespace

TEST(WorldLabelPush, BarsText) {
  struct Case {
    double hp, maxHp, mp, maxMp;
    const char* text;
  };
  const Case cases[] = {
      {50, 100, 0, 0, "35,-1"},     // no mana: one bar
      {150, 100, 20, 80, "70,18"},  // clamped to 70; 17.5 rounds up
      {-5, 100, 80, 80, "0,70"},
      {10, 0, 10, 10, ""},  // no max HP: no bars
  };
  for (const Case& c : cases)
    EXPECT_EQ(barsText(c.hp, c.maxHp, c.mp, c.maxMp), c.text) << c.hp << "/" << c.maxHp;
}

TEST(WorldLabelPush, GuildNameColour) {
  GuildColourContext context;
  context.ownGuild = "Home";
  context.unionGuilds = {"Ally"};
  context.atWar = true;
  context.warOpponent = "Foe";
  EXPECT_EQ(guildNameColour("", context), 0x66B9FFu);
  EXPECT_EQ(guildNameColour("Home", context), 0xFEAD2Eu);
  EXPECT_EQ(guildNameColour("Ally", context), 0xA0FE68u);
  EXPECT_EQ(guildNameColour("Foe", context), 0xFF0000u);
  EXPECT_EQ(guildNameColour("Other", context), 0x66B9FFu);
  context.atWar = false;
  EXPECT_EQ(guildNameColour("Foe", context), 0x66B9FFu);
}

TEST(WorldLabelPush, PlayerNameColourFirstMatchWins) {
  struct Case {
    const char* what;
    PlayerColourInputs in;
    uint32_t colour;
  };
  auto with = [](auto change) {
    PlayerColourInputs in;
    in.name = "Ann";
    change(in);
    return in;
  };
  const Case cases[] = {
      {"plain", with([](PlayerColourInputs&) {}), 0xFFFFFF},
      {"GM in a match", with([](PlayerColourInputs& in) {
         in.name = "[GM]Bob";
         in.matchRelation = 2;
       }),
       0xFFD87A},
      {"other team", with([](PlayerColourInputs& in) { in.matchRelation = 2; }), 0xFF6262},
      {"same team", with([](PlayerColourInputs& in) { in.matchRelation = 1; }), 0x62F5B1},
      {"free battle teams differ", with([](PlayerColourInputs& in) {
         in.freePvp = 1;
         in.ownFreePvp = 2;
       }),
       0xFF6262},
      {"same free battle team", with([](PlayerColourInputs& in) {
         in.freePvp = 2;
         in.ownFreePvp = 2;
       }),
       0xFFFFFF},
      {"team 5 is everyone's enemy", with([](PlayerColourInputs& in) {
         in.freePvp = 5;
         in.ownFreePvp = 5;
       }),
       0xFF6262},
      {"hunter meets thief", with([](PlayerColourInputs& in) {
         in.jobType = 2;
         in.ownJobType = 1;
       }),
       0xFF6262},
      {"hostile but in the party", with([](PlayerColourInputs& in) {
         in.jobType = 2;
         in.ownJobType = 1;
         in.inParty = true;
       }),
       0x62F5B1},
      {"fortress war", with([](PlayerColourInputs& in) { in.fortressColour = 0x1ABAFF; }), 0x1ABAFF},
      {"killer, own job", with([](PlayerColourInputs& in) {
         in.pkState = 1;
         in.ownJobType = 1;
       }),
       0xFF6262},
      {"killer", with([](PlayerColourInputs& in) { in.pkState = 1; }), 0xFF58FE},
      {"guild war", with([](PlayerColourInputs& in) {
         in.guildName = "Foe";
         in.ownGuildAtWar = true;
         in.warOpponent = "Foe";
       }),
       0xFF0000},
  };
  for (const Case& c : cases) EXPECT_EQ(playerNameColour(c.in), c.colour) << c.what;
}

TEST(WorldLabelPush, CharacterScaleFactor) {
  const std::pair<int, float> cases[] = {{0, 0.94f}, {1, 0.97f},  {2, 1.0f},  {4, 1.06f},
                                         {-1, 1.0f}, {255, 1.0f}, {7, 0.94f}, {0x13, 1.03f}};
  for (const auto& [scale, factor] : cases) EXPECT_FLOAT_EQ(characterScaleFactor(scale), factor) << scale;
}

TEST(WorldLabelPush, TheLinesOfOneEntity) {
  LabelLayout layout;
  layout.scale = 2.0f;
  EntityLabelArgs args;
  args.labelKind = 1;
  args.name = "Ann";
  args.guildName = "Home";
  args.bars = "35,-1";
  ChatBubble bubble{"hello", 10.0, 0xFFFF00};

  LabelGroup group = composeEntityLabel(args, 100.0f, 200.0f, layout, &bubble);
  EXPECT_EQ(pushLines(group), (PushLines{{0, "Ann"}, {1, "[Home]"}, {7, "35,-1"}, {2, "hello"}}));
  // Bottom up: the name 2.5 dp over the anchor, the guild 20 dp over it,
  // a one-bar line of 6 dp, the bubble 9 dp over the bar's top.
  EXPECT_FLOAT_EQ(group.labels[0].y, 195.0f);
  EXPECT_FLOAT_EQ(group.labels[1].y, 155.0f);
  EXPECT_FLOAT_EQ(group.labels[2].height, 12.0f);
  EXPECT_FLOAT_EQ(group.labels[2].y, 115.0f - 29.0f + 12.0f);
  EXPECT_FLOAT_EQ(group.labels[3].y, 115.0f - 29.0f - 18.0f);
  args.bars = "35,70";
  EXPECT_FLOAT_EQ(composeEntityLabel(args, 0, 200.0f, layout, nullptr).labels[2].height, 24.0f);

  // A title stands instead of the bubble.
  args.title = "Hero";
  EXPECT_EQ(pushLines(composeEntityLabel(args, 0, 0, layout, &bubble)).back(),
            (std::pair<uint8_t, std::string>{2, "Hero"}));
  // A player behind cave walls keeps only its title or bubble.
  args.title.clear();
  args.occluded = true;
  EXPECT_EQ(pushLines(composeEntityLabel(args, 0, 0, layout, &bubble)), (PushLines{{2, "hello"}}));
  // A pet: its owner line, no guild line; nothing at all without a line.
  EntityLabelArgs pet;
  pet.labelKind = 2;
  pet.name = "<Rex>";
  pet.guildName = "Home";
  pet.ownerName = "Ann";
  EXPECT_EQ(pushLines(composeEntityLabel(pet, 0, 0, layout, nullptr)),
            (PushLines{{0, "<Rex>"}, {1, "*Ann"}}));
  pet.ownerName.clear();
  pet.nameShown = false;
  EXPECT_TRUE(composeEntityLabel(pet, 0, 0, layout, nullptr).labels.empty());
}

TEST(WorldLabelPush, RingLabelCaptionAndShare) {
  std::vector<vantrel::ui::WorldLabel> out;
  addRingLabel(out, 10.0f, 20.0f, 50.0f, 2.0f, 600.0f, 1.0f, countdownCaption("Taking", -3), 1.4, 0xE8C35A);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, 5);
  EXPECT_EQ(out[0].text, "Taking -3s");
  EXPECT_EQ(out[0].color, 0xFFF4D0u);
  EXPECT_EQ(out[1].kind, 6);
  EXPECT_EQ(out[1].text, "100");
  EXPECT_EQ(out[1].color, 0xE8C35Au);
  // Nearer points draw bigger.
  std::vector<vantrel::ui::WorldLabel> near;
  addRingLabel(near, 10.0f, 20.0f, 10.0f, 2.0f, 600.0f, 1.0f, "x", 0.25, 0);
  EXPECT_GT(near[1].width, out[1].width);
  EXPECT_EQ(near[1].text, "25");
}

TEST(WorldLabelPush, QuestMarksFollowTheirRequests) {
  QuestMarkFx fx;
  std::unordered_map<int64_t, QuestMarkEntry> table;
  syncQuestMarkTable(table, {{7, 1, 1, 2, 3}, {8, 100, 4, 5, 6}}, fx.hooks());
  EXPECT_EQ(fx.played,
            (std::vector<std::string>{"system/system_questmark_going", "system/system_questmonster_mark"}));
  EXPECT_FLOAT_EQ(fx.lastTransform[0], 1.5f);  // quest monsters' marks are larger
  EXPECT_FLOAT_EQ(fx.lastTransform[13], 5.0f);
  const uint32_t going = table[7].effect;

  // The NPC's quest is ready: "going" stops and "end" starts in the same pass;
  // the monster no longer requested loses its mark.
  fx.played.clear();
  syncQuestMarkTable(table, {{7, 3, 1, 2, 3}}, fx.hooks());
  EXPECT_EQ(fx.played, (std::vector<std::string>{"system/system_questmark_end"}));
  EXPECT_EQ(fx.stopped.size(), 2u);
  EXPECT_EQ(fx.stopped[0], going);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table[7].kind, 3);

  // A live mark moves; a dead one plays again.
  fx.played.clear();
  syncQuestMarkTable(table, {{7, 3, 9, 9, 9}}, fx.hooks());
  EXPECT_TRUE(fx.played.empty());
  EXPECT_FLOAT_EQ(fx.lastTransform[12], 9.0f);
  fx.live.clear();
  syncQuestMarkTable(table, {{7, 3, 9, 9, 9}}, fx.hooks());
  EXPECT_EQ(fx.played, (std::vector<std::string>{"system/system_questmark_end"}));
  EXPECT_EQ(std::string(questMarkEffect(2)), "system/system_questmark_start");
}

TEST(WorldLabelPush, GroundItemTexts) {
  struct Case {
    GroundItemText item;
    const char* text;
  };
  auto item = [](const char* code, double amount, const char* name, const char* ref = "",
                 const char* note = "", const char* second = "",
                 bool loot = false) { return GroundItemText{code, amount, name, ref, note, second, loot}; };
  const Case cases[] = {
      {item("GOLD", 1234.9, ""), "1234 Gold"},
      {item("ITEM_ETC_GOLD_02", 0.5, ""), "0 Gold"},
      {item("ITEM_ETC_HP_POTION_01", 1, "Potion", "", "", "", true), "Loot"},
      {item("ITEM_CH_SWORD", 1, "Sword", "Wolf"), "Sword [Wolf]"},
      {item("ITEM_CH_SWORD", 1, "Sword", "", "Ann", "Bob"), "Sword(*Ann)"},
      {item("ITEM_CH_SWORD", 1, "Sword", "", "", "Bob"), "Sword(Bob)"},
  };
  for (const Case& c : cases) EXPECT_EQ(groundItemLabel(c.item, "Gold", "Loot"), c.text) << c.text;

  EXPECT_FALSE(battleRoyaleDropShowsAsLoot(false, "ITEM_ETC_HP_POTION_01", "INS_BATTLE_ROYALE"));
  EXPECT_TRUE(battleRoyaleDropShowsAsLoot(true, "ITEM_ETC_HP_POTION_01", ""));
  EXPECT_TRUE(battleRoyaleDropShowsAsLoot(true, "ITEM_CH_SWORD", "INS_BATTLE_ROYALE"));
  EXPECT_FALSE(battleRoyaleDropShowsAsLoot(true, "ITEM_CH_SWORD", "TOWN"));
}
