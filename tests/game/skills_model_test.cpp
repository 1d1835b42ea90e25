// The skill model: learned ids and the derived skill list, masteries and points,
// world-entry cooldowns, quick-slot pushes and the quick-slot edits.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game/intents/messages.h"
#include "game/skills/skill_model.h"
#include "model_test_support.h"
#include "intent_test_support.h"

using namespace vantrel::game;
using namespace vantrel::test;
using vantrel::net::Json;

namespace {

class SkillModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogPack pack;
    // Rows sorted by id. FIRE has levels 1-3 (and a second level-3 row),
    // "ARMOR" and "AURA" are passive, "BOLT" active.
    pack.skills = {{101, "SKILL_FIRE", 1, true},  {102, "SKILL_FIRE", 2, true}, {103, "SKILL_FIRE", 3, true},
                   {104, "SKILL_FIRE", 3, true},  {200, "SKILL_ARMOR", 1, false}, {300, "SKILL_BOLT", 2, true},
                   {400, "SKILL_AURA", 1, false}};
    ASSERT_TRUE(takePack(catalog, pack));
    model.catalog = &catalog;
  }

  std::vector<std::string> skillList() {
    std::vector<std::string> out;
    for (const SkillEntry& e : model.quickSlots().skills) {
      out.push_back(std::string(e.group) + ":" + std::to_string(e.level) + ":" + std::to_string(e.id));
    }
    return out;
  }

  GameCatalog catalog;
  SkillModel model;
};

// The "slots" array of a quick-slot update.
std::string slotsOf(const Intent& intent) {
  EXPECT_EQ(intent.code, intents::code::QuickSlotUpdateIntent);
  auto payload = Json::parse(intent.json);
  const Json* slots = payload ? payload->find("slots") : nullptr;
  return slots ? slots->dump() : std::string("<none>");
}

std::string emptySlotsExcept(std::map<int, std::string> filled) {
  std::string out = "[";
  for (int i = 0; i < kQuickSlotCount; ++i) {
    if (i) out += ",";
    out += filled.count(i) ? filled[i] : "null";
  }
  return out + "]";
}

}  // namespace

TEST_F(SkillModelTest, SkillListKeepsTheHighestLevelPerGroupActiveFirst) {
  model.applyWorldEntry(j(R"({"learnedSkillIds":[400,103,101,104,102,-5,200,300,999,"x",4.5]})"), 0);
  EXPECT_EQ(model.learnedSkillIds, (std::set<uint32_t>{4, 101, 102, 103, 104, 200, 300, 400, 999}));
  // Active (BOLT, FIRE) before passive (ARMOR, AURA), each part by group;
  // of two rows of level 3 the lower id stays; unknown ids are left out.
  EXPECT_EQ(skillList(), (std::vector<std::string>{"SKILL_BOLT:2:300", "SKILL_FIRE:3:103", "SKILL_ARMOR:1:200",
                                                   "SKILL_AURA:1:400"}));
  ASSERT_TRUE(model.findSkill("SKILL_ARMOR"));
  EXPECT_FALSE(model.hasSkill("SKILL_NONE"));

  // A progress message replaces the learned ids; the list follows.
  const uint32_t counter = model.changeCounter;
  EXPECT_TRUE(model.applyProgress(j(R"({"learnedSkillIds":[101],"result":"ok","skillPoints":3})")));
  EXPECT_EQ(model.changeCounter, counter + 1);
  EXPECT_EQ(model.result, "ok");
  EXPECT_EQ(model.skillPoints, 3);
  EXPECT_EQ(skillList(), (std::vector<std::string>{"SKILL_FIRE:1:101"}));
  EXPECT_FALSE(model.applyProgress(j("[1]")));

  // Without a catalog the list is empty but the ids stay.
  model.catalog = nullptr;
  model.skillsStale = true;
  EXPECT_TRUE(skillList().empty());
  EXPECT_EQ(model.learnedSkillIds.size(), 1u);
}

TEST_F(SkillModelTest, MasteriesPointsAndCooldowns) {
  model.applyWorldEntry(j(R"({"masteries":{"257":10," +258":2.9,"x":4,"259":"no"},"skillPoints":12,
      "skillCooldowns":[{"skillGroup":"SKILL_FIRE","remainingMs":1500},{"skillGroup":"SKILL_BOLT","remainingMs":0},
                        {"skillGroup":5,"remainingMs":100},{"skillGroup":"SKILL_BOLT"}]})"),
                        10000);
  EXPECT_EQ(model.masteries, (std::map<int32_t, int32_t>{{0, 4}, {257, 10}, {258, 2}}));
  EXPECT_EQ(model.skillPoints, 12);
  EXPECT_EQ(model.cooldowns.size(), 1u);
  struct Case {
    double now, remaining;
    float fraction;
  };
  for (const Case c : {Case{10000, 1500, 1}, {10750, 750, 0.5f}, {11000, 500, 1.f / 3}, {12000, 0, 0}, {13000, 0, 0}}) {
    EXPECT_DOUBLE_EQ(model.cooldownRemaining("SKILL_FIRE", c.now), c.remaining) << c.now;
    EXPECT_FLOAT_EQ(model.cooldownFraction("SKILL_FIRE", c.now), c.fraction) << c.now;
  }
  EXPECT_EQ(model.cooldownRemaining("SKILL_BOLT", 0), 0);
  EXPECT_EQ(model.cooldownFraction("SKILL_BOLT", 0), 0);

  // Points from CharacterChanged count only when they change.
  const uint32_t counter = model.changeCounter;
  model.applySkillPoints(j(R"({"skillPoints":12})"));
  EXPECT_EQ(model.changeCounter, counter);
  model.applySkillPoints(j(R"({"skillPoints":13.7})"));
  EXPECT_EQ(model.skillPoints, 13);
  EXPECT_EQ(model.changeCounter, counter + 1);

  // A progress message keeps the cooldowns; a world entry without them clears them.
  model.applyProgress(j(R"({"skillPoints":1})"));
  EXPECT_EQ(model.cooldowns.size(), 1u);
  model.applyWorldEntry(j("{}"), 0);
  EXPECT_TRUE(model.cooldowns.empty());
  EXPECT_EQ(model.masteries.size(), 3u);  // absent: kept
}

TEST_F(SkillModelTest, QuickSlotPushes) {
  struct Case {
    const char* name;
    std::string json;
    bool applied;
  };
  const std::string filled = R"({"slots":[{"item":"","group":"SKILL_FIRE"},{"item":"ITEM_HP"},{"action":3},
      {"action":2.5},{"action":1000000},7]})";
  for (const Case& c : std::vector<Case>{
           {"operation id empty", R"({"operationId":"","slots":[{"action":1}]})", true},
           {"operation id 0", R"({"operationId":0,"slots":[{"action":1}]})", true},
           {"operation id false", R"({"operationId":false,"slots":[{"action":1}]})", true},
           {"own update by text", R"({"operationId":"abc","slots":[{"action":1}]})", false},
           {"own update by number", R"({"operationId":7,"slots":[{"action":1}]})", false},
           {"no slots", R"({"operationId":""})", false},
       }) {
    SkillModel fresh;
    EXPECT_EQ(fresh.applyQuickSlots(j(c.json)), c.applied) << c.name;
  }

  ASSERT_TRUE(model.applyQuickSlots(j(filled)));
  EXPECT_EQ(model.slots[0].group, "SKILL_FIRE");
  EXPECT_EQ(model.slots[1].item, "ITEM_HP");
  EXPECT_EQ(model.slots[2].action, 3);
  for (int i = 3; i < kQuickSlotCount; ++i) EXPECT_TRUE(model.slots[size_t(i)].empty()) << i;

  // An all-empty push over a filled bar is refused and changes nothing.
  const uint32_t counter = model.changeCounter;
  EXPECT_FALSE(model.applyQuickSlots(j(R"({"slots":[null,{}]})")));
  EXPECT_EQ(model.changeCounter, counter);
  EXPECT_EQ(model.slots[0].group, "SKILL_FIRE");

  // 60 elements: the first 51 count.
  std::string sixty = R"({"slots":[)";
  for (int i = 0; i < 60; ++i) sixty += (i ? "," : "") + std::string(R"({"action":)") + std::to_string(i + 1) + "}";
  ASSERT_TRUE(model.applyQuickSlots(j(sixty + "]}")));
  EXPECT_EQ(model.slots.size(), size_t(kQuickSlotCount));
  EXPECT_EQ(model.slots[50].action, 51);

  // On an empty bar an empty push is accepted and counted.
  SkillModel empty;
  const uint32_t before = empty.changeCounter;
  EXPECT_TRUE(empty.applyQuickSlots(j(R"({"slots":[]})")));
  EXPECT_EQ(empty.changeCounter, before + 1);
}

TEST_F(SkillModelTest, QuickSlotEditsReturnTheWholeBar) {
  EXPECT_EQ(slotsOf(model.setSlotItem(0, "ITEM_HP")), emptySlotsExcept({{0, R"({"item":"ITEM_HP"})"}}));
  EXPECT_EQ(slotsOf(model.setSlotSkill(50, "SKILL_FIRE")),
            emptySlotsExcept({{0, R"({"item":"ITEM_HP"})"}, {50, R"({"group":"SKILL_FIRE"})"}}));
  const std::string before = slotsOf(model.setSlotAction(4, 7));

  struct Case {
    const char* name;
    std::function<Intent()> edit;
  };
  for (const Case& c : std::vector<Case>{{"item on 51", [&] { return model.setSlotItem(51, "X"); }},
                                         {"action on -1", [&] { return model.setSlotAction(-1, 3); }},
                                         {"action 0", [&] { return model.setSlotAction(5, 0); }},
                                         {"swap with itself", [&] { return model.swapSlots(4, 4); }},
                                         {"swap out of range", [&] { return model.swapSlots(4, 51); }}}) {
    const uint32_t counter = model.changeCounter;
    EXPECT_EQ(slotsOf(c.edit()), before) << c.name;
    EXPECT_EQ(model.changeCounter, counter) << c.name;
  }

  model.swapSlots(0, 4);
  EXPECT_EQ(model.slots[0].action, 7);
  EXPECT_EQ(model.slots[4].item, "ITEM_HP");
  const Intent cleared = model.clearSlot(4);
  EXPECT_TRUE(model.slots[4].empty());
  EXPECT_EQ(Json::parse(cleared.json)->find("autoPotion"), nullptr);  // the submit path adds it

  model.reset();
  for (const QuickSlot& slot : model.slots) EXPECT_TRUE(slot.empty());
  EXPECT_EQ(model.slots.size(), size_t(kQuickSlotCount));
  EXPECT_EQ(model.catalog, &catalog);
  EXPECT_TRUE(model.skillsStale);
}
