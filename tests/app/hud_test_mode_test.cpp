// The HUD test mode: keywords of the property "debug.vantrel.hudtest" add
// sample data to the HUD record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/props.h"
#include "tests/app/hud_bridge_rig.h"

namespace {

using hud_rig::Rig;

// Sets the property for one test and forgets every override afterwards.
struct HudTestProperty {
  explicit HudTestProperty(const std::string& value) {
    vantrel::resetPropertiesForTesting();
    set(value);
  }
  ~HudTestProperty() { vantrel::resetPropertiesForTesting(); }
  void set(const std::string& value) { vantrel::systemPropertySet("debug.vantrel.hudtest", value); }
};

TEST(HudTestMode, KeywordsFillTheirPartsAnywhereInTheValue) {
  HudTestProperty prop("xxfloatsy,marks;buffs quest-context+msgs:target");
  Rig rig;
  rig.player.x = 960;
  rig.bridge.fill(12.5);
  const auto& d = rig.hud();

  ASSERT_EQ(d.floatingNumbers.size(), 5u);
  const float xs[] = {870, 1170, 1470, 1020, 1320};
  const int32_t values[] = {1234, 5678, 321, 0, 77};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(d.floatingNumbers[i].x, xs[i]);
    EXPECT_FLOAT_EQ(d.floatingNumbers[i].y, 520);
    EXPECT_EQ(d.floatingNumbers[i].value, values[i]);
    EXPECT_NEAR(d.floatingNumbers[i].ageMs, std::fmod(12.5, 1.4) * 600.0, 0.01);
  }
  EXPECT_EQ(d.floatingNumbers[1].kind, 1);
  EXPECT_EQ(d.floatingNumbers[4].colour, 0xFFD33Au);

  ASSERT_EQ(d.markers.size(), 4u);
  EXPECT_DOUBLE_EQ(d.markers[0].x, 100.5 + 0.6);
  EXPECT_EQ(d.markers[1].kind, 5);
  EXPECT_EQ(d.markerRevision, 9012);

  ASSERT_EQ(d.selfBuffs.size(), 6u);
  EXPECT_EQ(d.selfBuffs[3].refId, 121);
  EXPECT_FLOAT_EQ(d.selfBuffs[0].secondsLeft, 47.5f);
  EXPECT_FLOAT_EQ(d.selfBuffs[2].secondsLeft, 8.0f);
  EXPECT_FLOAT_EQ(d.selfBuffs[4].secondsLeft, -1.0f);
  EXPECT_TRUE(d.selfBuffs[5].isStatus);

  EXPECT_FALSE(d.questTitle.empty());
  EXPECT_NE(d.questText.find("3/10"), std::string::npos);
  EXPECT_EQ(d.contextActions, (std::vector<std::string>{"pickup", "mount", "invite"}));

  ASSERT_EQ(d.notices.size(), 3u);
  EXPECT_EQ(d.notices[1].text, "You obtained 12 Vesk");
  EXPECT_FLOAT_EQ(d.notices[2].age, 7.0f);
  EXPECT_FLOAT_EQ(d.notices[2].lifetime, 8.0f);

  ASSERT_EQ(d.targetBuffs.size(), 17u);
  EXPECT_EQ(d.targetBuffs[2].statusName, "burn");
  EXPECT_EQ(d.targetBuffs[3].refId, 300);
  EXPECT_EQ(d.targetBuffs[16].refId, 365);
  EXPECT_TRUE(d.targetShown);
  EXPECT_TRUE(d.targetHostile);
  EXPECT_FLOAT_EQ(d.targetHp, 70);

  EXPECT_TRUE(d.party.empty());  // "party" is not in the value
}

TEST(HudTestMode, PartyReplacesTheRealFramesWhileSet) {
  HudTestProperty prop("party");
  Rig rig;
  rig.bridge.bindings.decorate = [](vantrel::ui::HudData& d) {
    vantrel::ui::HudPartyMember real;
    real.name = "Real";
    d.party.push_back(real);
  };
  rig.bridge.fill(1.0);
  ASSERT_EQ(rig.hud().party.size(), 4u);
  EXPECT_EQ(rig.hud().party[1].name, "Borg");
  EXPECT_TRUE(rig.hud().party[1].dead);
  EXPECT_FALSE(rig.hud().party[3].inRange);
  EXPECT_FLOAT_EQ(rig.hud().party[3].mpFraction, 0.5f);

  // A changed value takes effect within half a second.
  prop.set("none");
  rig.bridge.fill(1.4);
  EXPECT_EQ(rig.hud().party.size(), 4u);
  rig.bridge.fill(1.6);
  ASSERT_EQ(rig.hud().party.size(), 1u);
  EXPECT_EQ(rig.hud().party[0].name, "Real");
}

TEST(HudTestMode, AssignPutsBagStacksOnceIntoQuickSlots) {
  HudTestProperty prop("assign");
  Rig rig;
  rig.put(2, "ITEM_SWORD", hud_rig::kSwordId, 3);  // equipment: passed over
  rig.put(13, "ITEM_A", hud_rig::kPotionId, 5);
  rig.put(14, "ITEM_B", hud_rig::kPotionId, 1);  // a single item: passed over
  rig.put(15, "ITEM_C", hud_rig::kPotionId, 2);
  rig.put(16, "ITEM_D", hud_rig::kPotionId, 9);
  rig.put(17, "ITEM_E", hud_rig::kPotionId, 9);
  rig.bridge.fill(1.0);
  EXPECT_TRUE(rig.bridge.testAssigned);
  EXPECT_EQ(rig.gs.pending.size(), 3u);
  const auto& slots = rig.gs.skills.slots;
  EXPECT_EQ(slots[3].item, "ITEM_A");
  EXPECT_EQ(slots[4].item, "ITEM_C");
  EXPECT_EQ(slots[5].item, "ITEM_D");
  EXPECT_TRUE(slots[6].empty());

  rig.put(18, "ITEM_F", hud_rig::kPotionId, 9);
  rig.bridge.fill(2.0);
  EXPECT_EQ(rig.gs.pending.size(), 3u);
}

TEST(HudTestMode, AssignPutsTheFirstBarSkillsIntoTheFirstSlots) {
  HudTestProperty prop("assign");
  Rig rig;
  auto& skills = rig.gs.skills;
  for (const char* group : {"SKILL_A", "SKILL_PASSIVE", "SKILL_B", "SKILL_C", "SKILL_D"}) {
    vantrel::game::SkillEntry e;
    e.group = group;
    e.active = std::string(group) != "SKILL_PASSIVE";
    skills.skills.push_back(e);
  }
  skills.skillsStale = false;
  rig.bridge.fill(1.0);
  EXPECT_EQ(rig.gs.pending.size(), 3u);
  EXPECT_EQ(skills.slots[0].group, "SKILL_A");
  EXPECT_EQ(skills.slots[1].group, "SKILL_B");
  EXPECT_EQ(skills.slots[2].group, "SKILL_C");
  EXPECT_TRUE(skills.slots[3].empty());
}

TEST(HudTestMode, NothingWithoutTheProperty) {
  HudTestProperty prop("");
  Rig rig;
  rig.bridge.fill(1.0);
  EXPECT_TRUE(rig.hud().floatingNumbers.empty());
  EXPECT_TRUE(rig.hud().notices.empty());
  EXPECT_FALSE(rig.hud().targetShown);
}

}  // namespace
