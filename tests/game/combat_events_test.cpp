// The CombatEvents readers and the weapon skill code rule.
#include "game/combat/combat_events.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json.h"

namespace vantrel::game {
namespace {

CombatEvt one(const std::string& eventJson) {
  CombatBatch batch;
  EXPECT_TRUE(parseCombatBatch(R"({"serverTick":1,"events":[)" + eventJson + "]}", batch)) << eventJson;
  EXPECT_EQ(batch.events.size(), 1u) << eventJson;
  return batch.events.empty() ? CombatEvt{} : batch.events.front();
}

TEST(CombatBatchParse, BatchShapes) {
  struct Case {
    const char* text;
    bool ok;
    double serverTick;
    size_t events;
  } cases[] = {
      {R"({"serverTick":7,"events":[]})", true, 7, 0},
      {R"({"serverTick":7})", false, 7, 0},  // the tick of a parsed object is kept
      {R"({"serverTick":7,"events":{}})", false, 7, 0},
      {R"({"events":[{"type":"hit"},3,"x",null,[],{"type":"drop"}]})", true, 0, 2},  // non-objects skipped
      {R"({"serverTick":"9","events":[]})", true, 0, 0},
      {R"([{"type":"hit"}])", false, 0, 0},
      {"not json", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CombatBatch batch;
    batch.serverTick = 99;
    batch.events.resize(3);
    EXPECT_EQ(parseCombatBatch(c.text, batch), c.ok);
    EXPECT_EQ(batch.serverTick, c.serverTick);
    EXPECT_EQ(batch.events.size(), c.events);
  }
}

TEST(CombatBatchParse, HitReadsItsKeysAndDecodesTheResult) {
  const CombatEvt e = one(R"({"type":"hit","targetId":5,"attackerId":9,"damage":30,"result":129})");
  EXPECT_EQ(e.type, combat_type::hit);
  EXPECT_EQ(e.typeText, "hit");
  EXPECT_EQ(e.entityId, 5);
  EXPECT_EQ(e.targetId, 5);
  EXPECT_EQ(e.attackerId, 9);
  EXPECT_EQ(e.amount, 30);
  EXPECT_TRUE(e.lethal);
  EXPECT_FALSE(e.blocked);
  EXPECT_EQ(e.result, 129);
  EXPECT_EQ(e.hp, -1);
  EXPECT_EQ(e.hitIndex, 0);

  struct Case {
    const char* members;
    bool blocked, lethal, r4, r5, r134, r7, r8;
  } results[] = {
      {R"("result":2,"blocked":false)", true, false, false, false, false, false, false},
      // The low seven bits decide the block, also beside the lethal bit.
      {R"("result":130,"blocked":false)", true, true, false, false, false, false, false},
      {R"("result":2.5,"blocked":false)", false, false, false, false, false, false, false},
      {R"("result":2.5,"blocked":true)", true, false, false, false, false, false, false},
      {R"("result":0,"blocked":true)", false, false, false, false, false, false, false},
      {R"("result":134)", false, true, false, false, true, false, false},
      {R"("result":4)", false, false, true, false, false, false, false},
      {R"("result":133)", false, true, false, true, false, false, false},
      {R"("result":7)", false, false, false, false, false, true, false},
      {R"("result":255)", false, true, false, false, false, false, false},
      {R"("result":8,"blocked":true)", false, false, false, false, false, false, true},
      {R"("result":300,"blocked":true)", true, false, false, false, false, false, false},
      {R"("result":-1,"blocked":true)", true, false, false, false, false, false, false},
      {R"("blocked":true)", true, false, false, false, false, false, false},
  };
  for (const auto& c : results) {
    SCOPED_TRACE(c.members);
    const CombatEvt h = one(std::string(R"({"type":"hit",)") + c.members + "}");
    EXPECT_EQ(h.blocked, c.blocked);
    EXPECT_EQ(h.lethal, c.lethal);
    EXPECT_EQ(h.result4, c.r4);
    EXPECT_EQ(h.result5, c.r5);
    EXPECT_EQ(h.result134, c.r134);
    EXPECT_EQ(h.result7, c.r7);
    EXPECT_EQ(h.result8, c.r8);
  }

  const CombatEvt flags =
      one(R"({"type":"hit","critical":1,"miss":true,"recipient":"mount","hitIndex":2.9})");
  EXPECT_FALSE(flags.critical);  // only JSON true counts
  EXPECT_TRUE(flags.miss);
  EXPECT_TRUE(flags.recipientMount);
  EXPECT_EQ(flags.hitIndex, 2);
}

TEST(CombatBatchParse, TypesFillTheirOwnMembersOnly) {
  const CombatEvt unknown = one(R"({"type":"sparkle","entityId":5,"hp":3})");
  EXPECT_EQ(unknown.type, 0);
  EXPECT_EQ(unknown.typeText, "sparkle");
  EXPECT_EQ(unknown.entityId, 0);
  EXPECT_EQ(unknown.hp, -1);

  const CombatEvt drop = one(R"({"type":"drop","lootEntityId":8,"regionId":3,"x":1,"z":2,"heading":0.5})");
  EXPECT_EQ(drop.type, combat_type::drop);
  EXPECT_EQ(drop.quantity, 1);
  EXPECT_EQ(drop.sourceId, -1);
  EXPECT_TRUE(drop.hasPosition);
  EXPECT_EQ(drop.y, 0);
  EXPECT_EQ(drop.heading, 0.5);

  const CombatEvt zone = one(R"({"type":"event-zone","mapObjectUid":4,"state":"ON"})");
  EXPECT_EQ(zone.type, combat_type::eventZone);
  EXPECT_EQ(zone.regionId, -1);
  EXPECT_FALSE(zone.hasPosition);
  EXPECT_EQ(zone.status, "ON");

  const CombatEvt noRegion = one(R"({"type":"died","entityId":4,"x":1,"z":2})");
  EXPECT_FALSE(noRegion.hasPosition);
  EXPECT_EQ(noRegion.x, 0);
  EXPECT_EQ(noRegion.heading, -1e300);

  EXPECT_EQ(one(R"({"type":"death-penalty","expLoss":1234.9})").expText, "1234");
  EXPECT_EQ(one(R"({"type":"death-penalty","expLoss":"98765432109876543210"})").expText,
            "98765432109876543210");
  EXPECT_EQ(one(R"({"type":"death-penalty","expLoss":1e300})").expText, "9223372036854775807");
  EXPECT_EQ(one(R"({"type":"death-penalty","expLoss":true})").expText, "");
  EXPECT_EQ(one(R"({"type":"leveled-up","exp":123})").expText, "");  // text only

  const CombatEvt gear = one(
      R"({"type":"equipment-changed","entityId":3,"equipment":[{"slot":6,"codeName":"S","optLevel":4.7},5],)"
      R"("avatarEquipment":[]})");
  ASSERT_EQ(gear.equipment.size(), 1u);
  EXPECT_EQ(gear.equipment[0].slot, 6);
  EXPECT_EQ(gear.equipment[0].optLevel, 4);
  EXPECT_TRUE(gear.hasAvatarEquipment);
  EXPECT_FALSE(one(R"({"type":"equipment-changed","equipment":[]})").hasAvatarEquipment);

  const CombatEvt attack =
      one(R"({"type":"attack-started","attackerId":9,"targetId":5,"attackId":null,"impactTicks":[3,"x",4],)"
          R"("dash":true,"dashDestination":{"x":2},"hits":3.9})");
  EXPECT_EQ(attack.entityId, 9);
  EXPECT_TRUE(attack.hasAttackId);  // the key is there, whatever its value
  EXPECT_EQ(attack.attackId, -1);
  EXPECT_EQ(attack.impactTicks, (std::vector<double>{3, 4}));
  EXPECT_TRUE(attack.dash);
  EXPECT_TRUE(attack.hasDashDestination);
  EXPECT_EQ(attack.dashX, 2);
  EXPECT_EQ(attack.hits, 3);

  const CombatEvt cos = one(R"({"type":"cos-teleported","entityId":2,"from":{"regionId":1,"x":4,"z":5}})");
  EXPECT_TRUE(cos.hasFromPosition);
  EXPECT_EQ(cos.fromZ, 5);
  EXPECT_FALSE(one(R"({"type":"cos-teleported","from":{"x":4,"z":5}})").hasFromPosition);

  EXPECT_EQ(one(R"({"type":"damage-diverted","amount":3})").type, combat_type::statusDamaged);
  EXPECT_EQ(one(R"({"type":"status-damaged","damage":3})").amount, 3);
  EXPECT_EQ(one(R"({"type":"hit-state-consumed"})").hitStateKind, 1);
  EXPECT_EQ(one(R"({"type":"trap-removed"})").type, combat_type::trapRemoved);
  EXPECT_EQ(one(R"({"type":"loot-removed","pickerId":12})").killerId, 12);
  EXPECT_EQ(one(R"({"type":"pill-cleansed","removed":["a",1,"b"]})").removed,
            (std::vector<std::string>{"a", "b"}));
}

TEST(CombatBatchParse, WeaponAttackSkillCodesBecomeTheirBase) {
  EXPECT_EQ(one(R"({"type":"hit","skillCode":"TSKILL_SWORD_PHYSICAL_03"})").skillCode,
            "SKILL_CH_SWORD_BASE_01");
  EXPECT_EQ(one(R"({"type":"attack-started","skillCode":"TSKILL_EU_FIRE_07"})").skillCode,
            "SKILL_EU_STAFF_BASE_01");
  EXPECT_EQ(one(R"({"type":"status-applied","skillCode":"TSKILL_SWORD_PHYSICAL_03"})").skillCode,
            "TSKILL_SWORD_PHYSICAL_03");
}

TEST(BaseSkillCode, Rules) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"TSKILL_SWORD_PHYSICAL_03", "SKILL_CH_SWORD_BASE_01"},
      {"HSKILL_SWORD_MAGIC_1", "SKILL_CH_SWORD_BASE_01"},
      {"TSKILL_BOW_PHYSICAL_12", "SKILL_CH_BOW_BASE_01"},
      {"TSKILL_SPEAR_MAGIC_2", "SKILL_CH_SPEAR_BASE_01"},
      {"TSKILL_EU_DAGGER_02", "SKILL_EU_DAGGER_BASE_01"},
      {"TSKILL_EU_TSWORD_01", "SKILL_EU_TSWORD_BASE_01"},
      {"TSKILL_EU_FIRE_07", "SKILL_EU_STAFF_BASE_01"},
      {"TSKILL_EU_LIGHTNING_1", "SKILL_EU_STAFF_BASE_01"},
      {"TSKILL_EU_WARLOCK_01", "SKILL_EU_WAND_WARLOCK_BASE_01"},
      {"TSKILL_EU_ROG_TRANSFORMA_MASK_A_05", "SKILL_EU_ROG_TRANSFORMA_MASK_A_01"},
      {"TSKILL_EU_ROG_TRANSFORM_MASK_A_05", "TSKILL_EU_ROG_TRANSFORM_MASK_A_05"},
      {"TSKILL_EU_ROG_TRANSFORMA_MASK_B_A_05", "TSKILL_EU_ROG_TRANSFORMA_MASK_B_A_05"},
      {"TSKILL_EU_A_BA_C_A_05", "SKILL_EU_A_BA_C_A_01"},     // second "_" just far enough
      {"TSKILL_EU_A_A_C_A_05", "TSKILL_EU_A_A_C_A_05"},      // second "_" too close to the first
      {"TSKILL_EU_a_BA_C_A_05", "TSKILL_EU_a_BA_C_A_05"},    // a lower-case letter
      {"TSKILL_EU__ABA_CD_A_05", "TSKILL_EU__ABA_CD_A_05"},  // first "_" at the start
      {"TSKILL_EU_A_BA__A_05", "TSKILL_EU_A_BA__A_05"},      // nothing after the second "_"
      {"TSKILL_EU_ABA_CD_A_05", "TSKILL_EU_ABA_CD_A_05"},    // one "_" only
      {"SKILL_CH_SWORD_BASE_01", "SKILL_CH_SWORD_BASE_01"},
      {"XSKILL_SWORD_PHYSICAL_01", "XSKILL_SWORD_PHYSICAL_01"},
      {"TSKILL_SWORD_PHYSICAL_0A", "TSKILL_SWORD_PHYSICAL_0A"},
      {"TSKILL_SWORD_PHYSICAL_", "TSKILL_SWORD_PHYSICAL_"},
      {"TSKILL_SWORD_01", "TSKILL_SWORD_01"},
      {"TSKILL_SWORD_PHYSICALX_01", "TSKILL_SWORD_PHYSICALX_01"},
      {"TSKILL_", "TSKILL_"},
      {"TSKILL", "TSKILL"},
      {"TSKILL_1", "TSKILL_1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(baseSkillCode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vantrel::game
