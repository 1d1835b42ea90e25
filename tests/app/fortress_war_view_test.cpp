// The fortress war view: countdown notices, war music, battle ranks with the
// PK counters, the notice kinds and the queues it drains every frame.
#include "app/world/feedback/fortress_war_view.h"

#include <gtest/gtest.h>

#include <map>

using namespace vantrel_app;
using vantrel::game::FortressWarModel;

namespace {

struct FortressViewRig {
  FortressWarView view;
  FortressWarModel model;
  std::vector<std::string> announced;
  std::vector<std::string> raw;  // key and arguments joined by '|'
  std::map<std::string, std::string> texts = {{"SN_SKILL_CENTURION", "Centurion"},
                                              {"UIIT_MSG_FORT_BATTLERANK_GRANT", "%s became %s"},
                                              {"SN_FORTRESS_BIJEOKDAN", "Bijeokdan"}};

  FortressViewRig() {
    view.text = [this](const std::string& key) {
      auto it = texts.find(key);
      return it == texts.end() ? std::string() : it->second;
    };
    view.rawMessage = [this](const std::string& key, const std::vector<std::string>& args) {
      std::string line = key;
      for (const std::string& a : args) line += "|" + a;
      raw.push_back(line);
    };
    view.entityName = [](unsigned id) { return id == 7 ? std::string("Tower") : std::string(); };
    view.ownName = [] { return std::string("Me"); };
    view.announce = [this](const std::string& line) { announced.push_back(line); };
  }
  // A running war for fortress 6 with its heart window ending at deadlineMs.
  void war(double deadlineMs) {
    model.stateBits = 1;
    model.myFortressId = 6;
    model.fortresses = {{6, "Owners"}};
    model.heartWindows = {{6, deadlineMs}};
  }
};

TEST(FortressWarViewTest, CountdownNoticesOncePerSecondValue) {
  FortressViewRig rig;
  rig.war(601000);
  std::vector<int> noticed;
  rig.view.announce = [&](const std::string& line) {
    noticed.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
  };
  // Every 250 ms over the ten minutes of the heart window.
  for (double now = 0; now <= 601000; now += 250) rig.view.update(rig.model, now, 6);
  std::vector<int> expected;
  for (int s = 600; s >= 120; s -= 60) expected.push_back(s);
  expected.push_back(90);
  expected.push_back(60);
  for (int s = 30; s >= 1; --s) expected.push_back(s);
  EXPECT_EQ(noticed, expected);  // none at 45, none repeated
}

TEST(FortressWarViewTest, StatusTextWithLabelsAndFallbacks) {
  FortressViewRig rig;
  rig.war(125000);
  rig.view.update(rig.model, 0, 6);
  EXPECT_EQ(rig.view.statusText,
            "Fortress name : Bijeokdan\nOccupying guild : Owners\nPeriod available of attacking the heart : "
            "2Minute 5Second ");
  rig.texts["PARAM_SECOND"] = "s";
  rig.view.update(rig.model, 100000, 6);
  EXPECT_EQ(
      rig.view.statusText,
      "Fortress name : Bijeokdan\nOccupying guild : Owners\nPeriod available of attacking the heart : 25s ");
  rig.model.stateBits = 0;
  rig.view.update(rig.model, 100000, 6);
  EXPECT_EQ(rig.view.statusText, "");
}

TEST(FortressWarViewTest, MusicOnStartEndAndWalkingIn) {
  FortressViewRig rig;
  rig.view.update(rig.model, 0, 6);  // in the area, no war
  EXPECT_EQ(rig.view.musicMode, "");
  rig.model.stateBits = 1;
  rig.model.notifyCounts[2] = 1;  // the war starts while standing there
  rig.view.update(rig.model, 0, 6);
  EXPECT_EQ(rig.view.musicMode, "fortress_war");
  rig.view.update(rig.model, 0, 0);  // walking out
  EXPECT_EQ(rig.view.musicMode, "");
  rig.view.update(rig.model, 0, 6);  // walking in during the war
  EXPECT_EQ(rig.view.musicMode, "fortress_war");
  rig.model.notifyCounts[6] = 1;  // the war ends
  rig.model.stateBits = 0;
  rig.view.update(rig.model, 0, 6);
  EXPECT_EQ(rig.view.musicMode, "");
}

TEST(FortressWarViewTest, RanksAndPkCounters) {
  struct Case {
    double kills;
    const char* icon;
    bool zeroed;
  };
  const Case cases[] = {
      {40, "", true},
      {45, "icon/etc/rank_assault_soilder", false},
      {135, "icon/etc/rank_centurion", false},
      {10000, "icon/etc/rank_combat_commander", false},
  };
  for (const Case& c : cases) {
    FortressViewRig rig;
    rig.war(0);
    rig.model.kills = c.kills;
    rig.model.killed = 3;
    rig.view.update(rig.model, 0, 6);
    EXPECT_EQ(rig.view.rankIcon, c.icon) << c.kills;
    EXPECT_EQ(rig.model.kills, c.zeroed ? 0 : c.kills) << c.kills;
    EXPECT_EQ(rig.model.killed, c.zeroed ? 0 : 3) << c.kills;
    EXPECT_EQ(rig.view.pkText.empty(), c.zeroed) << c.kills;
  }
  FortressViewRig rig;
  rig.war(0);
  rig.model.kills = 140.9;
  rig.model.killed = 2;
  rig.view.update(rig.model, 0, 6);
  EXPECT_EQ(rig.view.pkText, "Centurion\nCurrent PK number: 140\nCurrent number subject to PK: 2");
  // Outside the fortress area the counters go back to 0.
  rig.view.update(rig.model, 0, 0);
  EXPECT_EQ(rig.model.kills, 0);
  EXPECT_EQ(rig.view.rankIcon, "");
}

TEST(FortressWarViewTest, QueuesDrainedAndDispatchedByKind) {
  FortressViewRig rig;
  rig.war(0);
  rig.model.entityMessages = {{"UIIT_MSG_FORT_STRUCTURE_STATUS_DESTROY", false, "", 7},
                              {"UIIT_MSG_FORT_CAMP_STATUS_DESTROY", true, "Guild", 99}};
  rig.model.rankGrantMessages = {{true, "ignored", 3}, {false, "Other", 6}, {false, "Nobody", 9}};
  rig.model.plainMessages = {"UIIT_MSG_FORT_OFFICIAL_WARAPPLY_COMPLETE", "SOME_OTHER_KEY"};
  rig.model.namedMessages = {{"NAMED", "CENTURION", true}, {"NAMED", "UNKNOWN", true}, {"BARE", "", false}};
  rig.model.fortressMessages = {{"UIIT_MSG_FORT_WAR_CONQUER", 6, {"Winners"}}, {"PLAIN", 3, {}}};
  rig.texts["SN_CENTURION"] = "Centurion rank";
  rig.view.update(rig.model, 0, 6);

  EXPECT_TRUE(rig.model.entityMessages.empty());
  EXPECT_TRUE(rig.model.rankGrantMessages.empty());
  EXPECT_TRUE(rig.model.plainMessages.empty());
  EXPECT_TRUE(rig.model.namedMessages.empty());
  EXPECT_TRUE(rig.model.fortressMessages.empty());

  EXPECT_EQ(rig.announced, (std::vector<std::string>{
                               "UIIT_MSG_FORT_STRUCTURE_STATUS_DESTROY Tower",
                               "UIIT_MSG_FORT_CAMP_STATUS_DESTROY Guild 99",
                               "Me became Centurion",
                               "Other became SN_SKILL_COMBAT_COMMANDER",
                               "UIIT_MSG_FORT_OFFICIAL_WARAPPLY_COMPLETE",
                               "UIIT_MSG_FORT_WAR_CONQUER Bijeokdan Winners",
                           }));
  EXPECT_EQ(rig.raw, (std::vector<std::string>{
                         "UIIT_MSG_FORT_STRUCTURE_STATUS_DESTROY|Tower",
                         "UIIT_MSG_FORT_CAMP_STATUS_DESTROY|Guild|99",
                         "UIIT_MSG_FORT_BATTLERANK_GRANT|Me|Centurion",
                         "UIIT_MSG_FORT_BATTLERANK_GRANT|Other|SN_SKILL_COMBAT_COMMANDER",
                         "SOME_OTHER_KEY",
                         "NAMED|Centurion rank",
                         "NAMED|UNKNOWN",
                         "BARE",
                         "UIIT_MSG_FORT_WAR_CONQUER|Bijeokdan|Winners",
                         "PLAIN|3",
                     }));

  // A second update has nothing left to show.
  rig.announced.clear();
  rig.raw.clear();
  rig.view.update(rig.model, 0, 6);
  EXPECT_TRUE(rig.announced.empty());
  EXPECT_TRUE(rig.raw.empty());

  // Without an announce hook, kind 2 goes to the raw handler; without a raw
  // handler, the named and fortress queues are still emptied.
  rig.view.announce = nullptr;
  rig.model.plainMessages = {"UIIT_MSG_FORT_OFFICIAL_WARAPPLY_COMPLETE"};
  rig.view.update(rig.model, 0, 6);
  EXPECT_EQ(rig.raw, std::vector<std::string>{"UIIT_MSG_FORT_OFFICIAL_WARAPPLY_COMPLETE"});
  rig.view.rawMessage = nullptr;
  rig.model.namedMessages = {{"NAMED", "X", true}};
  rig.model.fortressMessages = {{"PLAIN", 1, {}}};
  rig.view.update(rig.model, 0, 6);
  EXPECT_TRUE(rig.model.namedMessages.empty());
  EXPECT_TRUE(rig.model.fortressMessages.empty());
}

TEST(FortressWarViewTest, TextsFromTheTableAreNotFormats) {
  FortressViewRig rig;
  rig.texts["UIIT_MSG_FORT_REVIVE_COUNT"] = "Revive in %d s %n %s";
  rig.view.reviveNotice();  // no war here: nothing
  EXPECT_TRUE(rig.announced.empty());
  rig.war(0);
  rig.view.update(rig.model, 0, 6);
  rig.view.reviveNotice();
  ASSERT_EQ(rig.announced.size(), 1u);
  EXPECT_EQ(rig.announced[0].rfind("Revive in 15 s ", 0), 0u);
}

TEST(FortressWarViewTest, ReviveTextsAndReset) {
  FortressViewRig rig;
  EXPECT_TRUE(rig.view.reviveTexts(rig.model, 5, "Owners").empty());
  rig.war(0);
  rig.model.fortressGuildLists = {{6, {5, 8}}};
  rig.view.update(rig.model, 0, 6);
  EXPECT_EQ(rig.view.reviveTexts(rig.model, 5, "Owners"),
            (std::vector<std::string>{"UIIT_MSG_FORT_REVIVE_TEXT_03", "UIIT_MSG_FORT_REVIVE_PENALTY_TEXT_01",
                                      "UIIT_MSG_FORT_REVIVE_PENALTY_TEXT_02"}));
  EXPECT_EQ(rig.view.reviveTexts(rig.model, 8, "Allies")[0], "UIIT_MSG_FORT_REVIVE_TEXT_04");
  EXPECT_EQ(rig.view.reviveTexts(rig.model, 0, "")[0], "UIIT_MSG_FORT_REVIVE_TEXT_01");

  rig.view.reset();
  EXPECT_EQ(rig.view.lastFortressHere, -1);
  EXPECT_EQ(rig.view.activeFortress, 0);
  EXPECT_TRUE(rig.view.statusText.empty());
  EXPECT_TRUE(rig.view.countdownKey.empty());
  EXPECT_EQ(fortressCounter(rig.model, 53), 0);
  EXPECT_EQ(fortressCounter(rig.model, -1), 0);
}

}  // namespace
