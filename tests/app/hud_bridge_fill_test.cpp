// The HUD bridge's fill: frame step, link, portrait, battery and stick, the own
// frame and the skill bar, labels and the slot configurator.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/hud_bridge_rig.h"
#include "tests/app/log_capture.h"
#include "tests/app/scene_test_windows.h"
#include "tests/support/vhd_writer.h"
#include "ui/src/hud/channel_feed.h"

namespace {

using hud_rig::Rig;

TEST(HudBridgeFill, FrameStepIsCappedAndZeroOnTheFirstFrame) {
  Rig rig;
  rig.bridge.sitState.beginSit(10.0);
  rig.bridge.fill(100.0);
  EXPECT_DOUBLE_EQ(rig.bridge.sitState.transitionLeft, 10.0);
  rig.bridge.fill(105.0);  // a 5 s pause steps 0.2 s
  EXPECT_NEAR(rig.bridge.sitState.transitionLeft, 9.8, 1e-9);
  rig.bridge.fill(105.1);
  EXPECT_NEAR(rig.bridge.sitState.transitionLeft, 9.7, 1e-9);
}

TEST(HudBridgeFill, NothingIsHandedOverWithoutUiOrCombat) {
  Rig rig;
  rig.bridge.fill(1.0);
  ASSERT_EQ(rig.ui.hudUpdates(), 1u);
  rig.name = "Changed";
  rig.bridge.bindings.combat = nullptr;
  rig.bridge.fill(2.0);
  EXPECT_EQ(rig.ui.hudUpdates(), 1u);
  EXPECT_EQ(rig.hud().playerName, "Hero");  // the UI keeps its last record
  rig.bridge.bindings.combat = &rig.combat;
  vantrel_app::HudBridge::Bindings unbound = rig.bridge.bindings;
  unbound.ui = nullptr;
  rig.bridge.bind(unbound);  // bind replaces the record whole
  rig.bridge.fill(3.0);
  EXPECT_EQ(rig.ui.hudUpdates(), 1u);
}

TEST(HudBridgeFill, FreshAndFilledRecordDefaults) {
  vantrel::ui::HudData fresh;
  EXPECT_EQ(fresh.slotsPerPage, 12);
  EXPECT_EQ(fresh.level, 1);
  EXPECT_FALSE(fresh.targetShown);
  EXPECT_FALSE(fresh.mapValid);
  EXPECT_EQ(fresh.targetLevelClass, -1);
  EXPECT_EQ(fresh.uniqueChannel, 1);
  Rig rig;
  rig.bridge.fill(1.0);
  EXPECT_EQ(rig.hud().slotsPerPage, 10);
  EXPECT_EQ(rig.hud().playerName, "Hero");
  EXPECT_EQ(rig.hud().level, 20);
  EXPECT_EQ(rig.hud().batteryLevel, -1);  // the desktop has no battery
}

TEST(HudBridgeFill, LinkStateFollowsTheSession) {
  Rig rig;
  const std::pair<const char*, bool> cases[] = {
      {"open", false}, {"connecting", true}, {"Open", true}, {"idle", true}};
  for (const auto& [state, down] : cases) {
    {
      std::lock_guard<std::mutex> lock(rig.session.mutex);
      rig.session.transportName = state;
    }
    rig.bridge.fill(1.0);
    EXPECT_TRUE(rig.hud().linkKnown);
    EXPECT_EQ(rig.hud().linkDown, down) << state;
    EXPECT_EQ(rig.hud().pingMs, -1);  // no client has measured a round trip
  }
  Rig noSession(false);
  noSession.bridge.fill(1.0);
  EXPECT_FALSE(noSession.hud().linkKnown);
  EXPECT_FALSE(noSession.hud().linkDown);
}

TEST(HudBridgeFill, PingFromRoundTrip) {
  const std::pair<double, int> cases[] = {{12000, 9999}, {12.4, 12},       {12.5, 13}, {-3, -1},
                                          {NAN, -1},     {INFINITY, 9999}, {0, 0}};
  for (const auto& [rtt, ping] : cases) EXPECT_EQ(vantrel_app::HudBridge::pingMsFor(rtt), ping) << rtt;
}

TEST(HudBridgeFill, PortraitLabels) {
  const std::pair<double, const char*> cases[] = {{1907, "face_ch_m1"},
                                                  {1919, "face_ch_m13"},
                                                  {1920, "face_ch_w1"},
                                                  {14888, "face_eu_w1"},
                                                  {14901, ""},
                                                  {0, ""},
                                                  {1932, "face_ch_w13"},
                                                  {14875, "face_eu_m1"},
                                                  {14900, "face_eu_w13"},
                                                  {1933, ""},
                                                  {1906, ""},
                                                  {-1, ""},
                                                  {NAN, ""},
                                                  {1920.9, "face_ch_w1"}};
  for (const auto& [id, label] : cases) EXPECT_EQ(vantrel_app::HudBridge::portraitLabelFor(id), label) << id;
}

TEST(HudBridgeFill, PortraitIsLoggedOncePerChangeEvenForAnUnreadableId) {
  Rig rig;
  LogCapture log;
  rig.session.selectedModelId = 1920;
  rig.bridge.fill(0.5);
  rig.session.selectedModelId = NAN;  // counts as none, once
  for (int i = 0; i < 100; ++i) rig.bridge.fill(1.0 + i * 0.016);
  EXPECT_EQ(log.lines("VantrelHud"), (std::vector<std::string>{"portrait: refCharId 1920 -> 'face_ch_w1'",
                                                               "portrait: refCharId -1 -> ''"}));
  EXPECT_EQ(rig.hud().portrait, "");
  rig.session.selectedModelId = 1920;
  rig.bridge.fill(3.0);
  rig.bridge.fill(3.1);
  EXPECT_EQ(rig.hud().portrait, "face_ch_w1");
  EXPECT_EQ(log.lines("VantrelHud").size(), 3u);
  rig.bridge.resetWorldState();  // worked out again after a world entry
  rig.bridge.fill(4.0);
  EXPECT_EQ(log.lines("VantrelHud").size(), 4u);
}

TEST(HudBridgeFill, NoticesKeepTheLastSeven) {
  vantrel_app::HudBridge bridge;
  for (int i = 0; i < 8; ++i) bridge.pushNotice("n" + std::to_string(i), 0xFFFFFF);
  ASSERT_EQ(bridge.notices.size(), 7u);
  EXPECT_EQ(bridge.notices.front().text, "n1");
  EXPECT_EQ(bridge.notices.back().text, "n7");
}

TEST(HudBridgeFill, StickCastBarAndDecorate) {
  Rig rig;
  rig.ui.setViewport(800, 600, 0, 0, 0, 0, 2.0f);
  rig.ui.setHudLayout({10, 300, 100, 100});
  rig.bridge.guideActive = true;
  rig.bridge.stickMode = 3;
  rig.bridge.stickOffsetX = 50;
  rig.bridge.stickOffsetY = -25;
  rig.bridge.stickFloating = true;
  rig.bridge.stickOrigin = {40, 80};
  rig.bridge.castLabel = "Return Scroll";
  rig.bridge.castProgress = 0.5f;
  rig.bridge.bindings.decorate = [](vantrel::ui::HudData& d) {
    d.cameraYaw = 90;
    d.outsideCircle = true;
    d.playerName = "Alias";
  };
  rig.bridge.fill(1.0);
  const auto& d = rig.hud();
  EXPECT_TRUE(d.stickShown);
  EXPECT_EQ(d.stickMode, 3);
  EXPECT_FLOAT_EQ(d.stickDirX, 0.5f);  // radius 50 dp at scale 2 is 100 px
  EXPECT_FLOAT_EQ(d.stickDirY, -0.25f);
  EXPECT_TRUE(d.stickFloating);
  EXPECT_FLOAT_EQ(d.stickOrigin[0], 20);
  EXPECT_FLOAT_EQ(d.stickOrigin[1], 40);
  EXPECT_EQ(d.castLabel, "Return Scroll");
  EXPECT_FLOAT_EQ(d.castProgress, 0.5f);
  EXPECT_EQ(d.playerName, "Alias");
  EXPECT_FLOAT_EQ(d.cameraYaw, 90);
  EXPECT_TRUE(d.outsideCircle);
}

TEST(HudBridgeStick, GeometryAndHits) {
  Rig rig;
  rig.ui.setViewport(800, 600, 0, 0, 0, 0, 2.0f);
  rig.ui.setHudLayout({10, 300, 100, 100});
  const vantrel_app::StickGeometry g = rig.bridge.stickGeometry();
  EXPECT_FLOAT_EQ(g.centerX, 120);
  EXPECT_FLOAT_EQ(g.centerY, 700);
  EXPECT_FLOAT_EQ(g.radius, 100);
  EXPECT_FLOAT_EQ(g.touchRadius, 156);
  EXPECT_FLOAT_EQ(g.lockY, 550);
  EXPECT_FLOAT_EQ(g.lockRadius, 45);
  EXPECT_TRUE(rig.bridge.hitStick(120 + 156, 700));
  EXPECT_FALSE(rig.bridge.hitStick(120 + 157, 700));
  EXPECT_TRUE(rig.bridge.hitStickLock(120, 550 - 45));
  EXPECT_FALSE(rig.bridge.hitStickLock(120, 550 - 46));
  vantrel_app::HudBridge unbound;
  EXPECT_FLOAT_EQ(unbound.stickGeometry().radius, 0);
  EXPECT_FALSE(unbound.hitStick(0, 0));
  EXPECT_FALSE(unbound.hitStickLock(0, 0));
}

TEST(HudBridgeRest, StandUpSendsTheRequestAndStandsThePose) {
  Rig rig;
  std::vector<bool> poses;
  rig.bridge.bindings.setSitPose = [&](bool sit) { poses.push_back(sit); };
  rig.bridge.bindings.ownClipSeconds = [](uint32_t clip) { return clip == 15 ? 1.5f : 0.0f; };
  EXPECT_FALSE(rig.bridge.standUp());  // standing: nothing
  EXPECT_TRUE(rig.gs.pending.empty());
  rig.bridge.sitState.beginSit(0.5);
  rig.bridge.sitState.advance(1.0);
  ASSERT_EQ(rig.bridge.sitState.sitState, 2);
  EXPECT_TRUE(rig.bridge.standUp());
  EXPECT_EQ(rig.bridge.sitState.sitState, 3);
  EXPECT_DOUBLE_EQ(rig.bridge.sitState.transitionLeft, 1.5);
  ASSERT_EQ(rig.gs.pending.size(), 1u);
  EXPECT_NE(rig.gs.pending[0].json.find("\"resting\":false"), std::string::npos);
  EXPECT_EQ(poses, std::vector<bool>{false});

  rig.bridge.bindings.ownClipSeconds = nullptr;  // no clip: straight to standing
  rig.bridge.sitState.beginSit(0.5);
  EXPECT_TRUE(rig.bridge.standUp());
  EXPECT_EQ(rig.bridge.sitState.sitState, 0);
}

TEST(HudBridgeRest, FillStandsOnSteeringAndResetsWhenDead) {
  Rig rig;
  int standPoses = 0;
  rig.bridge.bindings.setSitPose = [&](bool sit) { standPoses += sit ? 0 : 1; };
  rig.bridge.sitState.beginSit(0.1);
  rig.bridge.guideActive = true;
  rig.bridge.fill(1.0);
  EXPECT_EQ(rig.bridge.sitState.sitState, 0);  // no clip: stands at once
  EXPECT_EQ(standPoses, 1);

  rig.bridge.guideActive = false;
  rig.bridge.sitState.setEmoteTime(3.0);
  rig.bridge.serverRestFlag = 1;
  rig.combat.dead = true;
  rig.bridge.fill(1.1);
  EXPECT_EQ(rig.bridge.sitState.emoteLeft, 0);
  EXPECT_EQ(rig.bridge.serverRestFlag, 255);
  EXPECT_EQ(standPoses, 2);

  rig.combat.dead = false;
  rig.bridge.sitState.setEmoteTime(3.0);
  rig.combat.busyUntil = 10.0;  // the controller is busy: the emote ends
  rig.bridge.fill(1.2);
  EXPECT_EQ(rig.bridge.sitState.emoteLeft, 0);
}

// ---- own frame ----

TEST(HudBridgeVitals, BerserkPips) {
  struct Case {
    const char* name;
    bool active;
    double level;
    double secondsLeft;  // NaN: no snapshot time
    int pips;
  };
  const Case cases[] = {
      {"30 s left", true, 5, 30, 0b11100},  {"60 s left", true, 5, 60, 0b11111},
      {"12 s left", true, 5, 12, 0b10000},  {"ended", true, 5, -5, 0},
      {"no sample", true, 5, NAN, 0b11111}, {"inactive 7.9", false, 7.9, 0, 0b11111},
      {"inactive 2", false, 2, 0, 0b00011}, {"inactive -1", false, -1, 0, 0},
      {"inactive NaN", false, NAN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.session.tickRate = 20;
    rig.bridge.lastSampleAt = 50;
    if (!std::isnan(c.secondsLeft)) {
      rig.bridge.serverTickAtSample = 1000;
      rig.bridge.sampleReceivedAt = 40;  // estimate: 1000 + 10 s × 20 = 1200
    }
    rig.gs.character.hwanActive = c.active;
    rig.gs.character.hwanLevel = c.level;
    rig.gs.character.hwanEndsTick = 1200 + (std::isnan(c.secondsLeft) ? 100 : c.secondsLeft) * 20;
    rig.bridge.fill(50);
    EXPECT_EQ(rig.hud().berserkPips, c.pips);
    EXPECT_EQ(rig.hud().berserkActive, c.active);
    EXPECT_EQ(rig.hud().berserkReady, c.active || c.level >= 5);
  }
}

TEST(HudBridgeVitals, OwnValuesPointsPkAndWeaponClass) {
  Rig rig;
  rig.combat.own = {-5, 0, 30, 0, 7.9, 123};
  rig.combat.levelTable = {10, 20, 30, 40, 50, 60, 700};
  rig.gs.character.skillExp = 1030;
  rig.gs.skills.skillPoints = 4;
  rig.gs.character.statPoints = 2;
  rig.gs.character.pvp.pkGrade = 1;
  rig.put(6, "ITEM_SWORD", hud_rig::kSwordId);
  rig.bridge.bindings.fortressStatus = [] { return std::string("Fortress"); };
  rig.bridge.fill(1.0);
  const auto& d = rig.hud();
  EXPECT_EQ(d.level, 7);
  EXPECT_FLOAT_EQ(d.hp, 0);
  EXPECT_FLOAT_EQ(d.maxHp, 1);
  EXPECT_FLOAT_EQ(d.maxMp, 1);
  EXPECT_DOUBLE_EQ(d.exp, 123);
  EXPECT_DOUBLE_EQ(d.expToNext, 700);
  EXPECT_FLOAT_EQ(d.skillExpFraction, 0.575f);
  EXPECT_EQ(d.skillPoints, 4);
  EXPECT_TRUE(d.statPointsAvailable);
  EXPECT_TRUE(d.pkFlagged);
  EXPECT_EQ(d.weaponClass, 1);  // class byte 3
  EXPECT_EQ(d.fortressStatus, "Fortress");
  EXPECT_EQ(d.battleRankIcon, "");

  rig.gs.character.skillExp = -20;
  rig.gs.character.pvp = {};
  rig.put(6, "ITEM_BOW", hud_rig::kBowId);
  rig.bridge.fill(1.1);
  EXPECT_FLOAT_EQ(rig.hud().skillExpFraction, 0);
  EXPECT_FALSE(rig.hud().pkFlagged);
  EXPECT_EQ(rig.hud().weaponClass, 4);  // class byte 6
}

// ---- skill bar ----

TEST(HudBridgeSkillBar, PagesAndPageCount) {
  const std::pair<int, int> cases[] = {{0, 4}, {9, 4}, {3, 3}, {1, 1}, {-2, 4}};
  for (const auto& [bars, pages] : cases) {
    Rig rig;
    rig.bridge.visibleBars = bars;
    rig.bridge.fill(1.0);
    EXPECT_EQ(rig.hud().slotPageCount, pages) << bars;
  }
}

TEST(HudBridgeSkillBar, SlotViews) {
  Rig rig;
  rig.learn(hud_rig::kFireSkillId);
  auto& slots = rig.gs.skills.slots;
  slots[0].item = "ITEM_POTION";  // none carried
  slots[1].group = "SKILL_FIRE";
  slots[2].action = 7;  // no text
  slots[3].action = 8;
  slots[4].item = "ITEM_SWORD";  // not stackable
  slots[5].group = "SKILL_UNKNOWN";
  slots[11].item = "ITEM_POTION";  // page 2
  rig.ui.setActionText(8, "Sit", "Sit down");
  rig.combat.own.mp = 40;
  rig.combat.skillBar = {{hud_rig::kFireSkillId, "SKILL_FIRE", 10000}};
  rig.combat.cooldownEnds["SKILL_FIRE"] = 6.0;
  rig.combat.skillInfoHook = [](double id) {
    vantrel_app::SkillInfo info;
    info.valid = true;
    if (id == hud_rig::kFireSkillId) info.texts[2] = "Needs a sword";
    return info;
  };
  rig.bridge.pressedSlot = 0;
  rig.bridge.pressedAt = 0.9;
  rig.put(14, "ITEM_POTION", hud_rig::kPotionId, 3);
  rig.put(15, "ITEM_POTION", hud_rig::kPotionId, 4);
  rig.bridge.fill(1.0);
  const auto& s = rig.hud().pageSlots;
  EXPECT_EQ(s[0].count, 7);
  EXPECT_TRUE(s[0].enabled);
  EXPECT_EQ(s[0].icon, 11);
  EXPECT_EQ(s[0].itemRefId, int(hud_rig::kPotionId));
  EXPECT_TRUE(s[0].occupied);
  EXPECT_EQ(s[1].icon, 21);
  EXPECT_EQ(s[1].skillId, int(hud_rig::kFireSkillId));
  EXPECT_FALSE(s[1].enabled);  // the skill-info text says it cannot be used
  EXPECT_TRUE(s[1].lacksMp);
  EXPECT_FLOAT_EQ(s[1].cooldownLeft, 5.0f);
  EXPECT_FLOAT_EQ(s[1].cooldown, 0.5f);
  EXPECT_TRUE(s[1].justPressed);
  EXPECT_EQ(s[2].label, "?");
  EXPECT_EQ(s[2].action, 7);
  EXPECT_EQ(s[3].actionText, "Sit");
  EXPECT_EQ(s[3].label, "");
  EXPECT_TRUE(s[4].enabled);
  EXPECT_EQ(s[4].count, 0);
  EXPECT_TRUE(s[4].itemClassFlag);
  EXPECT_FALSE(s[5].enabled);
  EXPECT_EQ(s[5].label, "SKILL_UNKNOWN");
  EXPECT_FALSE(s[6].occupied);

  rig.gs.inventory.items.clear();
  rig.gs.inventory.slotIndex.clear();
  rig.bridge.slotPage = 2;
  rig.bridge.fill(1.1);
  EXPECT_EQ(rig.hud().slotPage, 2);
  EXPECT_EQ(rig.hud().pageSlots[1].count, 0);  // stackable, none carried
  EXPECT_FALSE(rig.hud().pageSlots[1].enabled);
  EXPECT_EQ(rig.hud().pageSlots[1].itemRefId, int(hud_rig::kPotionId));
}

TEST(HudBridgeSkillBar, DeadCharacterDisablesEverySlot) {
  Rig rig;
  rig.combat.dead = true;
  rig.bridge.fill(1.0);
  EXPECT_FALSE(rig.hud().pageSlots[0].enabled);
  EXPECT_FALSE(rig.hud().extraSlot.enabled);
}

TEST(HudBridgeSkillBar, ImbueSlotAndWeaponSwapSets) {
  Rig rig;
  rig.learn(hud_rig::kFireSkillId);
  rig.bridge.bindings.imbueSkillCode = [] { return std::string("SKILL_FIRE"); };
  rig.put(6, "ITEM_SWORD", hud_rig::kSwordId);
  rig.put(20, "ITEM_BOW", hud_rig::kBowId);
  rig.bridge.bindings.weaponSwapSets = [](std::array<vantrel_app::WeaponSwapEntry, 4>& sets) {
    sets[0] = {"ITEM_SWORD", ""};
    sets[1] = {"", "ITEM_BOW"};
    sets[2] = {"ITEM_MISSING", ""};
    return true;
  };
  rig.bridge.fill(1.0);
  const auto& d = rig.hud();
  EXPECT_TRUE(d.imbueSlotShown);
  EXPECT_EQ(d.imbueSlot.icon, 21);
  EXPECT_TRUE(d.weaponSwapShown);
  EXPECT_TRUE(d.weaponSwap[0].current);
  EXPECT_EQ(d.weaponSwap[0].weaponIcon, 12);
  EXPECT_EQ(d.weaponSwap[0].shieldIcon, -1);
  EXPECT_EQ(d.weaponSwap[1].weaponIcon, 13);  // empty weapon: the shield's icon
  EXPECT_TRUE(d.weaponSwap[1].used);
  EXPECT_FALSE(d.weaponSwap[1].current);
  EXPECT_EQ(d.weaponSwap[2].weaponIcon, -1);
  EXPECT_FALSE(d.weaponSwap[3].used);
}

TEST(HudBridgeSkillBar, ResolveQuickSlotPicksTheBestStack) {
  Rig rig;
  rig.gs.skills.slots[0].item = "ITEM_SWORD";
  rig.put(14, "ITEM_SWORD", hud_rig::kSwordId, 1, 3);
  rig.put(15, "ITEM_SWORD", hud_rig::kSwordId, 1, 5);
  rig.put(16, "ITEM_SWORD", hud_rig::kSwordId, 1, 5);
  EXPECT_EQ(rig.bridge.resolveQuickSlot(0).itemSlot, 15);  // first of the highest
  EXPECT_TRUE(rig.bridge.resolveQuickSlot(0).isItem);
  rig.put(6, "ITEM_SWORD", hud_rig::kSwordId, 1, 6);
  EXPECT_EQ(rig.bridge.resolveQuickSlot(0).itemSlot, -1);  // the equipped one is better
  EXPECT_FALSE(rig.bridge.resolveQuickSlot(51).isItem);
  EXPECT_EQ(rig.gs.inventory.bestItemByCode("ITEM_SWORD")->slot, 6);
  EXPECT_EQ(rig.gs.inventory.bestItemByCode(""), nullptr);

  rig.learn(hud_rig::kFireSkillId);
  rig.gs.skills.slots[1].group = "SKILL_FIRE";
  rig.combat.skillBar = {{9, "OTHER", 0}, {hud_rig::kFireSkillId, "X", 0}};
  EXPECT_TRUE(rig.bridge.resolveQuickSlot(1).isSkill);
  EXPECT_EQ(rig.bridge.resolveQuickSlot(1).barSlot, 1);
  EXPECT_EQ(rig.bridge.skillBarIndex(77, "OTHER"), 0);
  EXPECT_EQ(rig.bridge.skillBarIndex(77, ""), -1);
}

TEST(HudBridgeSkillBar, DevilSpiritSpecialSkill) {
  Rig rig;
  auto tree = std::make_shared<vantrel::game::SkillTree>();
  tree->groups["SKILL_SPIRIT"].specials.push_back(
      {hud_rig::kSpiritSkillId, "SKILL_SPIRIT_X", hud_rig::kSpiritSkillId, 20000, ""});
  rig.ui.setSkillTree(tree);
  rig.gs.skills.slots[0].group = "SKILL_SPIRIT";
  rig.bridge.fill(1.0);
  EXPECT_FALSE(rig.hud().pageSlots[0].enabled);  // no spirit worn: an unlearned skill
  EXPECT_EQ(rig.bridge.resolveQuickSlot(0).special, nullptr);

  vantrel::game::ItemStack spirit;
  spirit.codeName = "ITEM_SPIRIT";
  rig.gs.inventory.avatars[4] = spirit;
  rig.combat.cooldownEnds["SKILL_SPIRIT"] = 6.0;
  rig.bridge.fill(1.0);
  EXPECT_TRUE(rig.hud().pageSlots[0].enabled);
  EXPECT_EQ(rig.hud().pageSlots[0].icon, 30);
  EXPECT_FLOAT_EQ(rig.hud().pageSlots[0].cooldown, 0.25f);
  EXPECT_NE(rig.bridge.resolveQuickSlot(0).special, nullptr);
}

// The automatic page choice: pages of skills needing class 3 (the sword) or 6 (the bow).
class HudBridgeAutoPage : public ::testing::Test {
 protected:
  void SetUp() override {
    auto tree = std::make_shared<vantrel::game::SkillTree>();
    tree->groups["S_SWORD"].weaponClasses = {3};
    tree->groups["S_BOW"].requirements = {{6, 6}, {1, 99}};
    tree->groups["S_ANY"].weaponClasses = {3, 6};
    rig.ui.setSkillTree(tree);
    rig.bridge.visibleBars = 4;
  }
  void page(int p, std::initializer_list<const char*> groups) {
    int i = (p - 1) * 10;
    for (const char* g : groups) rig.gs.skills.slots[size_t(i++)].group = g;
  }
  // Equips a weapon and runs a frame at t.
  void equipAndFill(const char* code, uint32_t id, double t) {
    rig.put(6, code, id);
    rig.bridge.fill(t);
    rig.bridge.fill(t + 0.01);  // the choice reads the time of the previous fill
  }
  Rig rig;
};

TEST_F(HudBridgeAutoPage, ChoosesTheBestPageAndKeepsTiesLow) {
  page(1, {"S_SWORD", "S_BOW"});
  page(2, {"S_BOW", "S_BOW"});
  page(3, {"S_BOW", "S_BOW"});
  equipAndFill("ITEM_BOW", hud_rig::kBowId, 10);
  EXPECT_EQ(rig.bridge.slotPage, 2);  // pages 2 and 3 tie: the lower one
  EXPECT_EQ(rig.hud().slotPage, 2);
  equipAndFill("ITEM_SWORD", hud_rig::kSwordId, 20);
  EXPECT_EQ(rig.bridge.slotPage, 1);
}

TEST_F(HudBridgeAutoPage, CurrentPageAsGoodAsTheBestIsKept) {
  page(1, {"S_BOW"});
  page(3, {"S_BOW"});
  rig.bridge.slotPage = 3;
  equipAndFill("ITEM_BOW", hud_rig::kBowId, 10);
  EXPECT_EQ(rig.bridge.slotPage, 3);
}

TEST_F(HudBridgeAutoPage, NoSwitchJustAfterAQuickUseUnlessThatWeaponWasAsked) {
  page(2, {"S_BOW"});
  rig.bridge.quickUsedAt = 9.0;  // one second before the change
  equipAndFill("ITEM_BOW", hud_rig::kBowId, 10);
  EXPECT_EQ(rig.bridge.slotPage, 1);

  Rig& r = rig;
  r.put(6, "ITEM_SWORD", hud_rig::kSwordId);
  r.bridge.fill(11);
  r.bridge.swapRequestedCode = "ITEM_BOW";
  r.bridge.swapRequestedAt = r.bridge.lastSampleAt - 1.0;
  r.bridge.quickUsedAt = r.bridge.lastSampleAt - 0.5;
  equipAndFill("ITEM_BOW", hud_rig::kBowId, 12);
  EXPECT_EQ(rig.bridge.slotPage, 2);
  EXPECT_TRUE(rig.bridge.swapRequestedCode.empty());
}

TEST_F(HudBridgeAutoPage, APageThePlayerChoseLaterWins) {
  page(2, {"S_BOW"});
  rig.bridge.pageChosenAt = 1e6;
  equipAndFill("ITEM_BOW", hud_rig::kBowId, 10);
  EXPECT_EQ(rig.bridge.slotPage, 1);
  rig.bridge.bindings.autoPageAllowed = [] { return false; };
  rig.bridge.pageChosenAt = -1e9;
  rig.bridge.lastWeaponCode.clear();
  equipAndFill("ITEM_BOW", hud_rig::kBowId, 20);
  EXPECT_EQ(rig.bridge.slotPage, 1);
}

// ---- labels and the configurator ----

TEST(HudBridgeLabels, NamesNeverShowRawCodes) {
  vantrel_app::resetRawCodeNamesForTesting();
  vantrel::test::VhdFile f;
  f.records = {{7, "Wolf", 1, "MOB_WOLF", 0, 0, 0, 0, {}}, {8, "MOB_RAW_NAME", 1, "MOB_RAW", 0, 0, 0, 0, {}}};
  Rig rig;
  ASSERT_TRUE(rig.bridge.tables.parseBytes(f.bytes()));
  rig.bridge.openMarketLabel = "Open market";
  LogCapture log;
  struct Case {
    const char* name;
    const char* code;
    uint32_t refId;
    const char* label;
  };
  const Case cases[] = {
      {"Bob", "MOB_WOLF", 7, "Bob"},  // a plain name beats the table
      {"", "MOB_X", 7, "Wolf"},       // by reference id
      {"MOB_WOLF", "", 0, "Wolf"},    // by the name as a code
      {"", "NPC_OPEN_MARKET_JUEL", 0, "Open market"},
      {"", "Guard", 0, "Guard"},  // a code that is not raw
      {"MOB_SEEN_TWICE", "MOB_SEEN_TWICE", 0, ""},
      {"MOB_SEEN_TWICE", "MOB_SEEN_TWICE", 0, ""},
      {"", "MOB_RAW", 8, ""},  // the table's name is raw too
  };
  for (const Case& c : cases)
    EXPECT_EQ(rig.bridge.entityLabel(c.name, c.code, c.refId), c.label) << c.name << c.code;
  EXPECT_EQ(log.lines("VantrelHud"),
            (std::vector<std::string>{"raw code name kept out of the UI: MOB_SEEN_TWICE",
                                      "raw code name kept out of the UI: MOB_RAW"}));
}

TEST(HudBridgeLabels, SlotConfiguratorForADigitOfThePage) {
  using vantrel::ui::WindowId;
  Rig rig;
  LogCapture log;
  vantrel_app::SceneTestWindows windows(rig.ui, {WindowId::QuickSlot, WindowId::Bag});
  // The window manager tells the hook of every window it closes.
  std::vector<WindowId> closed;
  vantrel::ui::UiHooks hooks;
  hooks.windowShown = [&](WindowId id, bool shown) {
    if (!shown) closed.push_back(id);
  };
  rig.ui.setHooks(std::move(hooks));
  rig.ui.openWindow(WindowId::QuickSlot);
  rig.ui.openWindow(WindowId::Bag);
  vantrel::ui::quickSlotPicker().entry = "old";
  vantrel::ui::quickSlotPicker().message = "old message";
  rig.bridge.slotPage = 2;
  rig.bridge.openSlotConfigurator(3);
  EXPECT_EQ(vantrel::ui::quickSlotPicker().slot, 14);
  EXPECT_EQ(vantrel::ui::quickSlotPicker().entry, "");
  EXPECT_EQ(vantrel::ui::quickSlotPicker().message, "");
  // Closed and opened again.
  EXPECT_EQ(closed, std::vector<WindowId>{WindowId::QuickSlot});
  EXPECT_TRUE(rig.ui.isOpen(WindowId::QuickSlot));
  EXPECT_EQ(log.lines("VantrelWorld"), std::vector<std::string>{"quick slot configurator: slot 14 (ask)"});

  rig.ui.closeWindow(WindowId::QuickSlot);
  closed.clear();
  rig.bridge.slotPage = 6;
  rig.bridge.openSlotConfigurator(0);
  rig.bridge.slotPage = 1;
  rig.bridge.openSlotConfigurator(10);
  EXPECT_EQ(vantrel::ui::quickSlotPicker().slot, 14);
  EXPECT_TRUE(closed.empty());
  EXPECT_FALSE(rig.ui.isOpen(WindowId::QuickSlot));
  rig.bridge.slotPage = 5;
  rig.bridge.openSlotConfigurator(9);
  EXPECT_EQ(vantrel::ui::quickSlotPicker().slot, 50);
  EXPECT_TRUE(rig.ui.isOpen(WindowId::QuickSlot));
}

TEST(HudBridgeLabels, CurableAilments) {
  for (const char* s : {"freeze", "frostbite", "electric-shock", "burn", "poison", "zombie"})
    EXPECT_TRUE(vantrel_app::isCurableAilment(s)) << s;
  for (const char* s : {"Poison", "stun", "sleep", ""}) EXPECT_FALSE(vantrel_app::isCurableAilment(s)) << s;
}

TEST(HudBridgeCompanions, TableFieldsFillWhileTheLevelIsUnknown) {
  vantrel::test::VhdFile f;
  f.records = {{50, "Horse", 9, "COS_HORSE", 3, 800, 60, 70, {}}, {51, "Dog", 4, "COS_DOG", 1, 2, 3, 4, {}}};
  Rig rig;
  ASSERT_TRUE(rig.bridge.tables.parseBytes(f.bytes()));
  vantrel::game::CompanionInfo horse;
  horse.codeName = "COS_HORSE";
  rig.gs.companions.mount = horse;
  vantrel::game::CompanionInfo dog;
  dog.codeName = "COS_DOG";
  dog.level = 5;  // known: left alone
  rig.gs.companions.pickupPet = dog;
  rig.bridge.fill(1.0);
  const auto& m = *rig.gs.companions.mount;
  EXPECT_EQ(m.tableLevel, 9);
  EXPECT_EQ(m.tableValueA, 3u);
  EXPECT_DOUBLE_EQ(m.tableMaxHp, 800);
  EXPECT_TRUE(m.tableFilled);
  EXPECT_DOUBLE_EQ(m.hp, 800);
  EXPECT_DOUBLE_EQ(m.maxMp, 60);
  EXPECT_DOUBLE_EQ(m.maxHgp, 70);
  EXPECT_EQ(rig.gs.companions.pickupPet->tableLevel, 0);
}

}  // namespace
