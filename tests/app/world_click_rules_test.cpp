// The desktop click's action table, the companion kinds, the "slot:" verb
// and the outbound filter's verdicts.
#include "app/world/world_click_rules.h"

#include <gtest/gtest.h>

#include "game/intents/messages.h"

using namespace vantrel_app;
namespace clickop = vantrel::game::intents::code;

TEST(WorldClickRules, ActionTable) {
  ClickInfo mob;
  mob.hitPoints = 80;
  mob.maximum = 100;
  ClickInfo targetMob = mob;
  targetMob.currentTarget = true;
  ClickInfo deadTargetMob = targetMob;
  deadTargetMob.dead = true;
  ClickInfo npc;  // no hit points
  ClickInfo targetNpc = npc;
  targetNpc.currentTarget = true;
  ClickInfo player;
  player.player = true;
  player.hitPoints = 10;
  ClickInfo targetPlayer = player;
  targetPlayer.currentTarget = true;
  ClickInfo hostileTarget = targetPlayer;
  hostileTarget.hostile = true;
  ClickInfo stallOwner = targetPlayer;
  stallOwner.hasStall = true;
  ClickInfo ownPet;
  ownPet.ownCompanion = true;
  ownPet.companionKind = 2;
  ownPet.maximum = 100;
  ClickInfo otherPickupPet;
  otherPickupPet.companionKind = 3;
  ClickInfo otherTransport;
  otherTransport.companionKind = 1;
  otherTransport.hitPoints = 100;
  otherTransport.maximum = 100;

  struct Case {
    const char* name;
    ClickInfo info;
    bool named;
    int modifiers;
    int action;
  };
  const Case cases[] = {
      {"first click on a monster selects", mob, false, 0, kClickSelect},
      {"second click attacks", targetMob, false, 0, kClickAttack},
      {"Control-click attacks at once", mob, false, 2, kClickAttack},
      {"Alt does not force a monster", mob, false, 4, kClickSelect},
      {"a dead target is selected again", deadTargetMob, false, 0, kClickSelect},
      {"an NPC without hit points talks", npc, false, 0, kClickTalk},
      {"the selected NPC talks again", targetNpc, false, 0, kClickTalk},
      {"Shift on a named player whispers", player, true, 1, kClickWhisper},
      {"Shift+Control does not whisper", player, true, 3, kClickSelect},
      {"Shift on an unnamed player selects", player, false, 1, kClickSelect},
      {"Alt forces a player", player, true, 4, kClickAttack},
      {"a friendly target player stays selected", targetPlayer, true, 0, kClickSelect},
      {"a hostile target player is attacked", hostileTarget, true, 0, kClickAttack},
      {"a target player's stall is browsed", stallOwner, true, 0, kClickStall},
      {"the own companion is only selected", ownPet, false, 2, kClickSelect},
      {"any pickup pet is only selected", otherPickupPet, false, 2, kClickSelect},
      {"Control forces another's transport", otherTransport, false, 2, kClickAttack},
  };
  for (const Case& c : cases) EXPECT_EQ(clickAction(c.info, c.named, c.modifiers), c.action) << c.name;
}

TEST(WorldClickRules, CompanionKinds) {
  EXPECT_EQ(companionKind("transport", ""), 1);
  EXPECT_EQ(companionKind("pet", "COS_P_WOLF_001"), 2);
  EXPECT_EQ(companionKind("pet", "COS_P_A_001"), 2);  // 11 characters
  EXPECT_EQ(companionKind("pet", "COS_P__001"), 3);   // 10 characters: not longer than 10
  EXPECT_EQ(companionKind("pet", "COS_P_WOLF_0A1"), 3);
  EXPECT_EQ(companionKind("pet", "COS_C_DOG_001"), 3);
  EXPECT_EQ(companionKind("mob", "COS_P_WOLF_001"), 0);
}

TEST(WorldClickRules, SlotVerbUsesTheCurrentPage) {
  EXPECT_EQ(quickSlotOfVerb("3", 2), 12);
  EXPECT_EQ(quickSlotOfVerb("3", 0), 2);  // page 0 counts as 1
  EXPECT_EQ(quickSlotOfVerb("10", 1), 9);
  for (const char* bad : {"11", "0", "-1", "", "3x", "x"}) EXPECT_EQ(quickSlotOfVerb(bad, 2), -1) << bad;
}

TEST(WorldClickRules, OutboundFilterTable) {
  OutboundState stunned;
  stunned.hardStatusWithRoot = true;
  stunned.hardStatusWithoutRoot = true;
  OutboundState rooted;
  rooted.hardStatusWithRoot = true;
  OutboundState dialog;
  dialog.dialogOrTradeOpen = true;
  OutboundState shop;
  shop.npcShopOpen = true;
  shop.npcTalkWindowOpen = true;
  OutboundState shopWindowClosed;
  shopWindowClosed.npcShopOpen = true;
  OutboundState sitting;
  sitting.sitting = true;
  OutboundState staleTalk;
  staleTalk.npcTalkHeld = true;
  OutboundState staleTalkInCombat = staleTalk;
  staleTalkInCombat.combatStepMark = true;
  const std::string stun = "hard status (stun / freeze / sleep)";
  const std::string npcOpen = "NPC dialog / trade open (outbound filter)";
  struct Case {
    const char* name;
    uint16_t opcode;
    OutboundState state;
    bool blocked;
    std::string reason;
    bool close;
  };
  const Case cases[] = {
      {"a stun blocks moves", clickop::MoveIntent, stunned, true, "", false},
      {"a stun blocks pickups with its reason", clickop::PickupIntent, stunned, true, stun, false},
      {"a stun blocks skills", clickop::SkillIntent, stunned, true, "", false},
      {"a root blocks moves", clickop::MoveIntent, rooted, true, "", false},
      {"a root lets attacks through", clickop::AttackIntent, rooted, false, "", false},
      {"a dialog blocks moves", clickop::MoveIntent, dialog, true, "", false},
      {"a dialog blocks flight", clickop::FlightIntent, dialog, true, "", false},
      {"a dialog blocks pickups with its reason", clickop::PickupIntent, dialog, true, npcOpen, false},
      {"a dialog lets stall browsing through", clickop::StallBrowseIntent, dialog, false, "", false},
      {"the NPC shop window blocks exchanges", clickop::ExchangeRequestIntent, shop, true, "", false},
      {"the NPC shop window blocks pickups", clickop::PickupIntent, shop, true, npcOpen, false},
      {"the shop alone blocks nothing", clickop::MoveIntent, shopWindowClosed, false, "", false},
      {"sitting blocks emotes", clickop::EmoteIntent, sitting, true, "", false},
      {"sitting lets moves through", clickop::MoveIntent, sitting, false, "", false},
      {"a stale talk is closed first", clickop::MoveIntent, staleTalk, false, "", true},
      {"a stale talk stays during combat", clickop::MoveIntent, staleTalkInCombat, false, "", false},
      {"other intents pass untouched", clickop::UseItemIntent, stunned, false, "", false},
      {"other intents leave a stale talk", clickop::UseItemIntent, staleTalk, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutboundVerdict v = outboundVerdict(c.opcode, c.state);
    EXPECT_EQ(v.blocked, c.blocked);
    EXPECT_EQ(v.pickupReason, c.reason);
    EXPECT_EQ(v.closeStaleTalk, c.close);
  }
  for (bool OutboundState::*flag : {&OutboundState::dead, &OutboundState::actionLocked,
                                    &OutboundState::riding, &OutboundState::npcInteractionOpen}) {
    OutboundState state;
    state.*flag = true;
    EXPECT_TRUE(outboundVerdict(clickop::EmoteIntent, state).blocked);
  }
  EXPECT_FALSE(outboundVerdict(clickop::EmoteIntent, OutboundState{}).blocked);
}
