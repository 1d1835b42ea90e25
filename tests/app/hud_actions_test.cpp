// The HUD bridge's actions: the action words, quick-slot use and the
// automatic potions of the character and its companions.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/actors/remote_entities.h"
#include "game/features/pet_pickup_planner.h"
#include "tests/app/hud_bridge_rig.h"
#include "ui/src/hud/channel_feed.h"

namespace {

using hud_rig::Rig;
using vantrel::game::Intent;

// The intents the game state queued since the last call.
std::vector<Intent> takeActionIntents(Rig& rig) {
  std::vector<Intent> out = std::move(rig.gs.pending);
  rig.gs.pending.clear();
  return out;
}

std::string actionIntentsText(const std::vector<Intent>& intents) {
  std::string out;
  for (const Intent& i : intents) {
    char code[8];
    std::snprintf(code, sizeof code, "%04x ", i.code);
    out += code + i.json + "\n";
  }
  return out;
}

TEST(HudActionWords, PageWords) {
  struct Case {
    int bars, from;
    const char* word;
    int page;
  };
  const Case cases[] = {
      {3, 3, "page", 1},
      {3, 2, "page+", 3},
      {3, 1, "page-", 3},
      {3, 2, "page-", 1},
      {3, 2, "page-set:0", 3},
      {3, 1, "page-set:5", 2},
      {3, 1, "page-set:-1", 2},
      {0, 4, "page", 1},
      {7, 3, "page+", 4},
      {7, 1, "page-", 4},
      {0, 1, "page-set:4", 4},
      {4, 2, "page-set:abc", 4},
      {3, 2, "page-set:-2147483648", 1},     // n - 1 computed in 64 bits
      {3, 2, "page-set:99999999999999", 1},  // saturates at 2147483647
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.bridge.visibleBars = c.bars;
    rig.bridge.slotPage = c.from;
    rig.bridge.lastSampleAt = 42.0;
    EXPECT_TRUE(rig.bridge.handleAction(c.word)) << c.word;
    EXPECT_EQ(rig.bridge.slotPage, c.page) << c.word << " bars " << c.bars << " from " << c.from;
    EXPECT_DOUBLE_EQ(rig.bridge.pageChosenAt, 42.0) << c.word;
  }
}

TEST(HudActionWords, QuickAndPeekReachOnlyFilledSlotsInRange) {
  struct Case {
    const char* word;
    std::vector<int> actions;  // the character actions that ran
  };
  const Case cases[] = {
      {"quick:50", {650}},
      {"quick:51", {}},
      {"quick:abc", {600}},
      {"quick: 7", {607}},
      {"quick:1", {}},
      {"quick:-1", {}},
      {"peek-use:1:0", {600}},
      {"peek-use:5:9", {649}},
      {"peek-use:6:0", {}},
      {"peek-use:1:-1", {}},
      {"peek-use:1", {}},
      {"peek-use:1 :0", {}},
      {"peek-use:x:0", {}},
      {"peek-use:2147483647:2147483647", {}},
      {"peek-use:-2147483648:9", {}},
  };
  for (const Case& c : cases) {
    Rig rig;
    auto& slots = rig.gs.skills.slots;
    slots[0].action = 600;
    slots[7].action = 607;
    slots[49].action = 649;
    slots[50].action = 650;
    EXPECT_TRUE(rig.bridge.handleAction(c.word)) << c.word;
    EXPECT_EQ(rig.actionsRun, c.actions) << c.word;
    EXPECT_TRUE(rig.gs.pending.empty()) << c.word;  // an action slot runs the action and nothing else
  }
}

TEST(HudActionWords, UnknownWordsAndMissingGameState) {
  Rig rig;
  for (const char* word : {"", "Hwan", "pages", "quick", "peek", "unknown", "context"})
    EXPECT_FALSE(rig.bridge.handleAction(word)) << word;

  Rig bare;
  bare.gs.skills.slots[0].action = 600;
  bare.bridge.bindings.gameState = nullptr;
  for (const char* word :
       {"hwan", "cast-cancel", "context:mount", "sit", "emote:5", "quick:0", "peek-use:1:0", "runwalk",
        "quest", "unique-target", "target-select", "bot-toggle", "slot-config:2"})
    EXPECT_TRUE(bare.bridge.handleAction(word)) << word;
  EXPECT_TRUE(bare.actionsRun.empty());
  EXPECT_TRUE(bare.gs.pending.empty());
  EXPECT_FALSE(bare.bridge.runWalk);  // the bridge's own state still flips
}

TEST(HudActionWords, IntentsOfTheWords) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> setUp;
    const char* word;
    std::string sent;  // "code json" lines; empty for nothing
  };
  const Case cases[] = {
      {"hwan", [](Rig&) {}, "hwan", "0078 {\"active\":true}\n"},
      {"hwan while active", [](Rig& r) { r.gs.ownHwan.active = true; }, "hwan", ""},
      {"cast-cancel free PvP pending", [](Rig& r) { r.gs.freePvp.status = "pending"; }, "cast-cancel",
       "0091 {\"requestedTeam\":0}\n"},
      {"cast-cancel suit busy", [](Rig& r) { r.gs.npcServices.suitBusy = true; }, "cast-cancel", ""},
      {"cast-cancel", [](Rig&) {}, "cast-cancel", "0063 {}\n"},
      {"runwalk", [](Rig&) {}, "runwalk", "006a {\"movement\":\"walk\"}\n"},
      {"mount without a transport", [](Rig&) {}, "context:mount", "006b {\"action\":\"mount\"}\n"},
      {"dismount a ridden transport is the transport's",
       [](Rig& r) {
         r.gs.companions.transport.emplace();
         r.gs.companions.transport->active = r.gs.companions.transport->riding = true;
       },
       "context:dismount", "TRANSPORT dismount"},
      {"mount on a transport already ridden is the mount's",
       [](Rig& r) {
         r.gs.companions.transport.emplace();
         r.gs.companions.transport->active = r.gs.companions.transport->riding = true;
       },
       "context:mount", "006b {\"action\":\"mount\"}\n"},
      {"invite a target past 2^31", [](Rig& r) { r.combat.setTarget(3000000000); }, "context:invite",
       "0041 {\"targetEntityId\":3000000000}\n"},
      {"invite without a target", [](Rig&) {}, "context:invite", ""},
      {"cargo", [](Rig&) {}, "context:cargo", ""},
      {"pickup without a candidate", [](Rig&) {}, "context:pickup", ""},
      {"emote 5", [](Rig& r) { r.bridge.bindings.ownClipSeconds = [](uint32_t) { return 2.0f; }; }, "emote:5",
       "00b8 {\"animationType\":5}\n"},
      {"emote of letters", [](Rig& r) { r.bridge.bindings.ownClipSeconds = [](uint32_t) { return 2.0f; }; },
       "emote:x", ""},
      {"emote while riding",
       [](Rig& r) {
         r.bridge.bindings.ownClipSeconds = [](uint32_t) { return 2.0f; };
         r.bridge.mountState = 2;
       },
       "emote:5", ""},
      {"emote while steering",
       [](Rig& r) {
         r.bridge.bindings.ownClipSeconds = [](uint32_t) { return 2.0f; };
         r.bridge.guideActive = true;
       },
       "emote:5", ""},
      {"emote without a clip",
       [](Rig& r) { r.bridge.bindings.ownClipSeconds = [](uint32_t) { return 0.0f; }; }, "emote:5", ""},
  };
  for (const Case& c : cases) {
    Rig rig;
    c.setUp(rig);
    EXPECT_TRUE(rig.bridge.handleAction(c.word)) << c.name;
    const std::vector<Intent> sent = takeActionIntents(rig);
    if (c.sent == "TRANSPORT dismount") {
      ASSERT_EQ(sent.size(), 1u) << c.name;
      EXPECT_EQ(sent[0].code, 0x0062) << c.name;
      EXPECT_NE(sent[0].json.find("\"action\":\"dismount\""), std::string::npos) << sent[0].json;
    } else {
      EXPECT_EQ(actionIntentsText(sent), c.sent) << c.name;
    }
  }
}

TEST(HudActionWords, SitAndStand) {
  Rig rig;
  std::vector<std::string> calls;
  rig.bridge.bindings.ownClipSeconds = [&](uint32_t clip) {
    calls.push_back("clip " + std::to_string(clip));
    return clip == 13 ? 1.5f : 0.0f;
  };
  rig.bridge.bindings.stopFollowing = [&] { calls.push_back("stopFollowing"); };
  rig.bridge.bindings.stopOwnMovement = [&] { calls.push_back("stopOwnMovement"); };
  rig.bridge.bindings.setSitPose = [&](bool sit) { calls.push_back(sit ? "pose sit" : "pose stand"); };
  EXPECT_TRUE(rig.bridge.handleAction("sit"));
  EXPECT_EQ(actionIntentsText(takeActionIntents(rig)), "0074 {\"resting\":true}\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"clip 13", "stopFollowing", "stopOwnMovement", "pose sit"}));
  EXPECT_EQ(rig.bridge.sitState.sitState, 1);
  EXPECT_DOUBLE_EQ(rig.bridge.sitState.transitionLeft, 1.5);

  calls.clear();
  EXPECT_TRUE(rig.bridge.handleAction("sit"));  // seated or sitting down: stand up (no stand-up clip)
  EXPECT_EQ(actionIntentsText(takeActionIntents(rig)), "0074 {\"resting\":false}\n");
  EXPECT_EQ(rig.bridge.sitState.sitState, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"clip 15", "pose stand"}));
}

TEST(HudActionWords, SitIsRefusedWhileRidingLockedBusyOrInADialog) {
  const std::pair<const char*, std::function<void(Rig&)>> cases[] = {
      {"riding", [](Rig& r) { r.bridge.mountState = 2; }},
      {"locked", [](Rig& r) { r.combat.locked = true; }},
      {"busy", [](Rig& r) { r.combat.busyUntil = 11.0; }},
      {"dialog", [](Rig& r) { r.bridge.bindings.dialogOrTradeOpen = [] { return true; }; }},
      {"no clip", [](Rig& r) { r.bridge.bindings.ownClipSeconds = nullptr; }},
  };
  for (const auto& [name, setUp] : cases) {
    Rig rig;
    rig.bridge.lastSampleAt = 10.0;
    rig.bridge.bindings.ownClipSeconds = [](uint32_t) { return 1.0f; };
    setUp(rig);
    EXPECT_TRUE(rig.bridge.handleAction("sit")) << name;
    EXPECT_TRUE(rig.gs.pending.empty()) << name;
    EXPECT_EQ(rig.bridge.sitState.sitState, 0) << name;
  }
}

TEST(HudActionWords, HooksAndHint) {
  Rig rig;
  std::vector<std::string> calls;
  rig.bridge.bindings.targetNearestUnique = [&] { calls.push_back("unique"); };
  rig.bridge.bindings.cycleTarget = [&] { calls.push_back("cycle"); };
  rig.bridge.bindings.toggleBot = [&] { calls.push_back("bot"); };
  for (const char* word : {"unique-target", "target-select", "bot-toggle", "quest"})
    EXPECT_TRUE(rig.bridge.handleAction(word));
  EXPECT_EQ(calls, (std::vector<std::string>{"unique", "cycle", "bot"}));

  EXPECT_TRUE(rig.bridge.handleAction("hwan-hint"));
  ASSERT_FALSE(rig.ui.notices().empty());
  EXPECT_EQ(rig.ui.notices().back(), "hud.hwanhint");  // no string table: the key
  EXPECT_TRUE(rig.bridge.notices.empty());
  rig.bridge.bindings.ui = nullptr;
  EXPECT_TRUE(rig.bridge.handleAction("hwan-hint"));
  ASSERT_EQ(rig.bridge.notices.size(), 1u);
  EXPECT_EQ(rig.bridge.notices[0].text, "Hold the portrait to start Berserk.");
  EXPECT_EQ(rig.bridge.notices[0].color, 0xEF99FF);
}

TEST(HudActionPickup, HookThenPlannerThenExactFallback) {
  constexpr int64_t kLootPast53 = (int64_t(1) << 53) + 1;
  Rig rig;
  rig.session.latestSnapshotTick = 12345.9;
  rig.bridge.pickupCandidate = kLootPast53;
  int64_t hooked = 0;
  rig.bridge.bindings.pickupLoot = [&](int64_t id) { hooked = id; };
  vantrel::game::PetPickupPlanner planner;
  planner.petId = 77;
  rig.bridge.petPickup = &planner;
  EXPECT_TRUE(rig.bridge.handleAction("context:pickup"));
  EXPECT_EQ(hooked, kLootPast53);
  EXPECT_TRUE(rig.gs.pending.empty());

  rig.bridge.bindings.pickupLoot = nullptr;
  rig.bridge.pickupCandidate = 4242;
  EXPECT_TRUE(rig.bridge.handleAction("context:pickup"));
  EXPECT_TRUE(planner.isRequested(4242));
  EXPECT_EQ(actionIntentsText(takeActionIntents(rig)), "004e {\"cosId\":77,\"lootEntityId\":4242}\n");

  rig.bridge.petPickup = nullptr;
  rig.bridge.pickupCandidate = kLootPast53;
  EXPECT_TRUE(rig.bridge.handleAction("context:pickup"));
  EXPECT_EQ(actionIntentsText(takeActionIntents(rig)),
            "0031 {\"lootEntityId\":9007199254740993,\"clientTick\":12345}\n");

  rig.bridge.bindings.session = nullptr;  // no session: tick 0
  EXPECT_TRUE(rig.bridge.handleAction("context:pickup"));
  EXPECT_EQ(actionIntentsText(takeActionIntents(rig)),
            "0031 {\"lootEntityId\":9007199254740993,\"clientTick\":0}\n");
}

// A rig with the fire skill learned on skill-bar slot 0 and recorders on the
// controller's notice hooks.
struct QuickSlotRig : Rig {
  std::vector<std::string> notices, itemNotices;
  QuickSlotRig() {
    learn(hud_rig::kFireSkillId);
    combat.skillBar = {{hud_rig::kFireSkillId, "SKILL_FIRE", 10000}};
    combat.noticeHook = [this](const std::string& text) { notices.push_back(text); };
    combat.itemNoticeHook = [this](const std::string& text) { itemNotices.push_back(text); };
  }
};

TEST(HudQuickSlots, KeysOfThePageAndTaps) {
  QuickSlotRig rig;
  rig.gs.skills.slots[13].action = 613;
  rig.bridge.slotPage = 2;
  rig.bridge.lastSampleAt = 7.0;
  rig.bridge.pressSlotKey(3);  // page 2, key 3: flat 13
  EXPECT_EQ(rig.actionsRun, std::vector<int>{613});
  EXPECT_DOUBLE_EQ(rig.bridge.quickUsedAt, 7.0);

  vantrel::ui::quickSlotPicker() = {};
  rig.bridge.pressSlotKey(4);  // empty: the configurator for slot 15 (1-based)
  EXPECT_EQ(vantrel::ui::quickSlotPicker().slot, 15);

  vantrel::ui::quickSlotPicker() = {};
  rig.bridge.useSlot(14);  // the same slot tapped: nothing at all
  rig.bridge.useSlot(51);
  rig.bridge.pressSlotKey(10);
  EXPECT_EQ(vantrel::ui::quickSlotPicker().slot, 0);
  EXPECT_EQ(rig.actionsRun.size(), 1u);
  EXPECT_TRUE(rig.gs.pending.empty());
  EXPECT_TRUE(rig.notices.empty());
  EXPECT_TRUE(rig.itemNotices.empty());
}

TEST(HudQuickSlots, SkillPressesAndSittingStandsUp) {
  QuickSlotRig rig;
  rig.gs.skills.slots[0].group = "SKILL_FIRE";
  rig.bridge.sitState.beginSit(1.0);
  rig.bridge.useSlot(0);
  EXPECT_EQ(rig.combat.lastPressedSkill, hud_rig::kFireSkillId);
  EXPECT_TRUE(rig.bridge.sitState.standRequested);

  int hooked = -1;
  rig.combat.lastPressedSkill = 0;
  rig.bridge.bindings.pressSkillBarSlot = [&](int slot) { hooked = slot; };
  rig.bridge.useSlot(0);
  EXPECT_EQ(hooked, 0);
  EXPECT_EQ(rig.combat.lastPressedSkill, 0u);
}

TEST(HudQuickSlots, OwnStallOpen) {
  QuickSlotRig rig;
  rig.gs.skills.slots[0].group = "SKILL_FIRE";
  rig.gs.skills.slots[1].item = "ITEM_POTION";
  rig.put(20, "ITEM_POTION", hud_rig::kPotionId, 5);
  rig.bridge.bindings.stallOpen = [] { return true; };
  rig.bridge.lastSampleAt = 3.0;
  rig.bridge.useSlot(0);
  EXPECT_EQ(rig.bridge.pressedSlot, 0u);
  EXPECT_DOUBLE_EQ(rig.bridge.pressedAt, 3.0);
  EXPECT_EQ(rig.combat.lastPressedSkill, 0u);  // marked, not cast

  rig.bridge.useSlot(1);  // the controller does not know of the stall: silent
  EXPECT_TRUE(rig.notices.empty());
  rig.combat.stallOpenHook = [] { return true; };
  rig.bridge.useSlot(1);
  EXPECT_EQ(rig.notices, std::vector<std::string>{"UIIT_MSG_FLEAMARKET_ERR_IM_BUSY"});
  EXPECT_TRUE(rig.gs.pending.empty());
}

TEST(HudQuickSlots, ItemsAndUnlearnedSkills) {
  QuickSlotRig rig;
  auto& slots = rig.gs.skills.slots;
  slots[0].item = "ITEM_POTION";
  slots[1].item = "ITEM_SWORD";
  slots[2].item = "ITEM_BOW";
  slots[3].group = "SKILL_NEVER";
  rig.put(20, "ITEM_POTION", hud_rig::kPotionId, 5);
  rig.put(6, "ITEM_SWORD", hud_rig::kSwordId);  // only equipped

  rig.bridge.useSlot(0);
  const std::vector<Intent> used = takeActionIntents(rig);
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].code, 0x0034);
  EXPECT_NE(used[0].json.find("\"slot\":20"), std::string::npos) << used[0].json;

  rig.bridge.useSlot(1);
  EXPECT_TRUE(rig.itemNotices.empty());
  rig.bridge.useSlot(2);
  EXPECT_EQ(rig.itemNotices, std::vector<std::string>{"You have none of this item left."});

  rig.bridge.useSlot(3);
  EXPECT_EQ(rig.notices, std::vector<std::string>{"SKILL_NOT_LEARNED"});
  vantrel::game::ItemStack spirit;
  spirit.codeName = "ITEM_SPIRIT";
  rig.gs.inventory.avatars[4] = spirit;  // a devil spirit while the tree still loads: nothing
  rig.bridge.useSlot(3);
  EXPECT_EQ(rig.notices.size(), 1u);
  rig.ui.setSkillTree(std::make_shared<vantrel::game::SkillTree>());
  rig.bridge.useSlot(3);
  EXPECT_EQ(rig.notices.size(), 2u);
  EXPECT_TRUE(rig.gs.pending.empty());
}

TEST(HudQuickSlots, MarksOfTheSkillBar) {
  Rig rig;
  rig.bridge.lastSampleAt = 9.5;
  rig.bridge.markSlotFailed(4);
  EXPECT_EQ(rig.bridge.failedSlot, 4);
  EXPECT_DOUBLE_EQ(rig.bridge.failedAt, 9.5);
  rig.bridge.markPressed(2);
  EXPECT_EQ(rig.bridge.pressedSlot, 2u);
  EXPECT_DOUBLE_EQ(rig.bridge.pressedAt, 9.5);
}

// A rig for the automatic potions: the session's tick 1000, a pickup pet with
// entity id 3000000000 and its companion record.
struct PotionRig : Rig {
  vantrel_app::RemoteEntities entities;
  static constexpr int64_t kPetEntity = 3000000000;
  PotionRig() {
    session.latestSnapshotTick = 1000;
    bridge.bindings.entities = &entities;
    vantrel_app::RemoteEntities::Info pet;
    pet.id = kPetEntity;
    pet.ownerId = 100;
    pet.codeName = "COS_P_RABBIT_001";
    entities.entities[kPetEntity] = pet;
    auto& record = gs.companions.pickupPet.emplace();
    record.active = true;
    record.hp = record.maxHp = 100;
    record.hgp = 90;
    record.maxHgp = 100;
  }
  void enable(uint8_t kind, int threshold, const std::string& item = {}) {
    auto& e = gs.autoPotion.entries[kind];
    e.enabled = true;
    e.threshold = threshold;
    e.item = item;
  }
};

TEST(HudAutoPotion, CharacterKinds) {
  struct Case {
    const char* name;
    std::function<void(PotionRig&)> setUp;
    int usedSlot;  // -1: nothing sent
  };
  const Case cases[] = {
      {"max HP 0",
       [](PotionRig& r) {
         r.enable(0, 100, "ITEM_POTION");
         r.combat.own.hp = 0;
         r.combat.own.maxHp = 0;
       },
       -1},
      {"max MP 0",
       [](PotionRig& r) {
         r.enable(1, 100, "ITEM_MP");
         r.combat.own.maxMp = 0;
       },
       -1},
      {"MP 40 of 200 at 20",
       [](PotionRig& r) {
         r.enable(1, 20, "ITEM_MP");
         r.combat.own.mp = 40;
       },
       23},
      {"either of HP and MP low, through the hotbar cell",
       [](PotionRig& r) {
         r.enable(2, 20);
         r.gs.autoPotion.entries[2].page = 2;
         r.gs.autoPotion.entries[2].slot = 3;
         r.gs.skills.slots[12].item = "ITEM_VIGOR";
         r.combat.own.mp = 40;
       },
       24},
      {"HP 50 of 100 at 50",
       [](PotionRig& r) {
         r.enable(0, 50, "ITEM_POTION");
         r.combat.own.hp = 50;
         r.combat.own.maxHp = 100;
       },
       20},
      {"HP 51 of 100 at 50",
       [](PotionRig& r) {
         r.enable(0, 50, "ITEM_POTION");
         r.combat.own.hp = 51;
         r.combat.own.maxHp = 100;
       },
       -1},
      {"cure mask 0 cures sleep",
       [](PotionRig& r) {
         r.enable(3, 0, "ITEM_CURE");
         r.combat.effects = {{"sleep", -1}};
       },
       21},
      {"cure mask 0 leaves stun",
       [](PotionRig& r) {
         r.enable(3, 0, "ITEM_CURE");
         r.combat.effects = {{"stun", -1}};
       },
       -1},
      {"the hook's mask cures stun",
       [](PotionRig& r) {
         r.enable(3, 0, "ITEM_CURE");
         r.combat.effects = {{"stun", -1}};
         r.bridge.bindings.itemCureMask = [](uint32_t id) {
           return id == hud_rig::kCureId ? double(1 << 14) : 0.0;
         };
       },
       21},
      {"a status ending at the tick",
       [](PotionRig& r) {
         r.enable(3, 0, "ITEM_CURE");
         r.combat.effects = {{"sleep", 1000}, {"sleep", 999}};
       },
       -1},
      {"a status ending after the tick",
       [](PotionRig& r) {
         r.enable(3, 0, "ITEM_CURE");
         r.combat.effects = {{"sleep", 1001}};
       },
       21},
      {"own stall open",
       [](PotionRig& r) {
         r.enable(0, 100, "ITEM_POTION");
         r.enable(4, 100);
         r.gs.companions.pickupPet->hp = 10;
         r.bridge.bindings.stallOpen = [] { return true; };
       },
       -1},
      {"locked",
       [](PotionRig& r) {
         r.enable(0, 100, "ITEM_POTION");
         r.combat.locked = true;
       },
       -1},
      {"cool-down running",
       [](PotionRig& r) {
         r.enable(0, 100, "ITEM_POTION");
         r.gs.cooldowns.startPotionCooldown("hp", 5000, 10000);
       },
       -1},
  };
  for (const Case& c : cases) {
    PotionRig rig;
    rig.put(20, "ITEM_POTION", hud_rig::kPotionId, 5);
    rig.put(21, "ITEM_CURE", hud_rig::kCureId, 5);
    rig.put(22, "ITEM_PET_HP", hud_rig::kPetHpId, 5);
    rig.put(23, "ITEM_MP", hud_rig::kMpId, 5);
    rig.put(24, "ITEM_VIGOR", hud_rig::kVigorId, 5);
    c.setUp(rig);
    rig.bridge.updateAutoPotion(10.0);
    const std::vector<Intent> sent = takeActionIntents(rig);
    if (c.usedSlot < 0) {
      EXPECT_TRUE(sent.empty()) << c.name << ": " << actionIntentsText(sent);
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.name;
      EXPECT_EQ(sent[0].code, 0x0034) << c.name;
      EXPECT_NE(sent[0].json.find("\"slot\":" + std::to_string(c.usedSlot)), std::string::npos)
          << sent[0].json;
    }
  }
}

TEST(HudAutoPotion, OncePerSecondPerKind) {
  PotionRig rig;
  rig.put(20, "ITEM_POTION", hud_rig::kPotionId, 5);
  rig.enable(0, 100, "ITEM_POTION");
  rig.gs.clockMs = [] { return 0.0; };
  int sent = 0;
  for (double t : {10.0, 10.5, 10.99, 11.0, 11.2}) {
    rig.bridge.updateAutoPotion(t);
    sent += int(takeActionIntents(rig).size());
    rig.gs.potionUses.clear();  // no pending use in the way
  }
  EXPECT_EQ(sent, 2);
}

TEST(HudAutoPotion, CompanionKindsTargetThePetAndWarnOncePerRunOut) {
  PotionRig rig;
  rig.enable(6, 30);
  rig.gs.companions.pickupPet->hgp = 20;
  rig.bridge.updateCosAutoPotion(10.0);
  rig.bridge.updateCosAutoPotion(13.0);
  ASSERT_EQ(rig.bridge.notices.size(), 1u);
  EXPECT_EQ(rig.bridge.notices[0].text, "No pet/mount potion of this kind in your inventory.");
  EXPECT_EQ(rig.bridge.notices[0].color, 0xEF99FF);
  EXPECT_TRUE(rig.gs.pending.empty());

  rig.put(30, "ITEM_PET_FOOD", hud_rig::kPetFoodId, 1);
  rig.bridge.updateCosAutoPotion(16.0);
  const std::vector<Intent> fed = takeActionIntents(rig);
  ASSERT_EQ(fed.size(), 1u);
  EXPECT_NE(fed[0].json.find("\"slot\":30"), std::string::npos) << fed[0].json;
  EXPECT_NE(fed[0].json.find("\"targetEntityId\":3000000000"), std::string::npos) << fed[0].json;

  rig.gs.inventory.items.clear();
  rig.bridge.updateCosAutoPotion(17.0);  // within 2 s of the last use
  rig.bridge.updateCosAutoPotion(19.0);
  EXPECT_EQ(rig.bridge.notices.size(), 2u);

  // Not the pet of another owner, nor a code that is not a pickup pet's.
  for (auto [owner, code] : {std::pair<int64_t, const char*>{101, "COS_P_RABBIT_001"},
                             {100, "COS_P_RABBIT"},
                             {100, "COS_P_RABBIT_0A1"}}) {
    PotionRig other;
    other.enable(6, 30);
    other.gs.companions.pickupPet->hgp = 20;
    other.entities.entities[PotionRig::kPetEntity].ownerId = owner;
    other.entities.entities[PotionRig::kPetEntity].codeName = code;
    other.bridge.updateCosAutoPotion(10.0);
    EXPECT_TRUE(other.bridge.notices.empty()) << code;
  }
}

TEST(HudAutoPotion, RiddenMountAndPetStatuses) {
  PotionRig rig;
  rig.put(22, "ITEM_PET_HP", hud_rig::kPetHpId, 5);
  rig.enable(5, 50);
  auto& mount = rig.gs.companions.mount.emplace();
  mount.hp = 40;
  mount.maxHp = 100;
  rig.bridge.updateCosAutoPotion(10.0);
  std::vector<Intent> sent = takeActionIntents(rig);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].json.find("\"targetEntityId\":100"), std::string::npos)
      << sent[0].json;  // the own entity

  rig.gs.companions.mount.reset();
  auto& transport = rig.gs.companions.transport.emplace();
  transport.active = true;
  transport.hp = 10;
  transport.maxHp = 100;
  rig.bridge.updateCosAutoPotion(20.0);
  EXPECT_TRUE(rig.gs.pending.empty());  // a caravan transport needs its id from the hook
  rig.bridge.bindings.ownTransportId = [] { return 4000000000u; };
  rig.bridge.updateCosAutoPotion(30.0);
  sent = takeActionIntents(rig);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].json.find("\"targetEntityId\":4000000000"), std::string::npos) << sent[0].json;

  PotionRig pill;
  pill.enable(7, 0);
  pill.bridge.updateCosAutoPotion(10.0);
  EXPECT_TRUE(pill.bridge.notices.empty());  // no elemental status on the pet
  pill.entities.entities[PotionRig::kPetEntity].statuses = {"stun", "burn"};
  pill.bridge.updateCosAutoPotion(20.0);
  EXPECT_EQ(pill.bridge.notices.size(), 1u);  // wanted, none carried
}

}  // namespace
