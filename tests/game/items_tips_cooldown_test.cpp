// The item tips pack and the cooldown model that reads its cooldown groups.
#include <gtest/gtest.h>

#include "core/json.h"
#include "game/items/cooldown_model.h"
#include "game/items/item_tips.h"
#include "game_packs.h"

using namespace vantrel::game;
using namespace vantrel::test;
using vantrel::net::Json;

TEST(ItemsTips, RecordFieldsAndAttributes) {
  TempDir dir;
  ItemTipTable tips;
  const std::string full = tipRecord(2, 255, 0x0102, "N\x01" "D\x02" "cr=12.5;rv=0;ct=7:3000;xyz=1;dk;dk=KEY");
  ASSERT_TRUE(tips.load(dir.file("t.vit", tipsPack({{5, tipRecord(0, 254, 0, "")},
                                                     {9, full},
                                                     {12, tipRecord(0, 0, 0, "Only\x02" "fp=5:6:7;p0=2.5;cv=3")},
                                                     {14, tipRecord(0, 0, 0, "x\x02" "fp=5:6;ct=9")}}))));
  auto tip = tips.find(9);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->optionSlots, 2);
  EXPECT_EQ(tip->headerByte, -1);
  EXPECT_EQ(tip->reqLevel, 0x0102);
  EXPECT_EQ(tip->name, "N");
  EXPECT_EQ(tip->description, "D");
  EXPECT_TRUE(tip->hasPrice);
  EXPECT_EQ(tip->price, 12.5);
  EXPECT_TRUE(tip->brokenRepairable);
  EXPECT_EQ(tip->cooldownGroup, 7u);
  EXPECT_EQ(tip->cooldownMs, 3000u);
  EXPECT_EQ(tip->dk, "KEY");

  auto bare = tips.find(5);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->headerByte, 254);
  EXPECT_TRUE(bare->name.empty());
  EXPECT_EQ(bare->p0, -1.0);
  EXPECT_EQ(bare->fp, (std::array<int32_t, 3>{-1, -1, 0}));

  auto other = tips.find(12);
  EXPECT_EQ(other->name, "Only");
  EXPECT_TRUE(other->description.empty());
  EXPECT_EQ(other->fp, (std::array<int32_t, 3>{5, 6, 7}));
  EXPECT_EQ(other->p0, 2.5);
  EXPECT_EQ(other->brokenFee, 3);
  EXPECT_FALSE(other->hasPrice);
  auto partial = tips.find(14);
  EXPECT_EQ(partial->fp, (std::array<int32_t, 3>{-1, -1, 0}));
  EXPECT_EQ(partial->cooldownGroup, 0u);

  EXPECT_FALSE(tips.find(10));  // between two listed ids
  EXPECT_FALSE(tips.find(4));
  EXPECT_FALSE(tips.find(15));
}

TEST(ItemsTips, RefusedAndDamagedPacks) {
  TempDir dir;
  ItemTipTable tips;
  EXPECT_TRUE(tips.load(dir.file("empty.vit", tipsPack({}))));  // 8 bytes, count 0
  EXPECT_FALSE(tips.find(1));

  ASSERT_TRUE(tips.load(dir.file("ok.vit", tipsPack({{1, tipRecord(0, 0, 0, "A")}}))));
  Bytes overrun = tipsPack({{1, tipRecord(0, 0, 0, "A")}});
  setU32(overrun, 4, 0x15555556u);  // 12 * count wraps in 32 bits
  EXPECT_FALSE(tips.load(dir.file("overrun.vit", overrun)));
  EXPECT_FALSE(tips.find(1));  // a failed load leaves the table empty
  EXPECT_FALSE(tips.load(dir.file("foreign.vit", {'V', 'I', 'X', '1', 0, 0, 0, 0})));
  EXPECT_FALSE(tips.load(dir.file("short.vit", {'V', 'I', 'T'})));
  EXPECT_FALSE(tips.load((dir.path / "missing.vit").string()));

  Bytes badRecord = tipsPack({{1, tipRecord(0, 0, 0, "A")}, {2, "abc"}, {3, tipRecord(0, 0, 0, "C")}});
  setU32(badRecord, 8 + 12 * 2 + 4, 0xFFFFFFF0u);  // record 3 points far outside the file
  ASSERT_TRUE(tips.load(dir.file("bad.vit", badRecord)));
  EXPECT_TRUE(tips.find(1));
  EXPECT_FALSE(tips.find(2));  // shorter than its header
  EXPECT_FALSE(tips.find(3));
}

TEST(ItemsCooldowns, KeysAndItemWaits) {
  EXPECT_EQ(itemCooldownKeys(0x0302, 1), (std::vector<std::string>{"g:2", "g:3"}));
  EXPECT_EQ(itemCooldownKeys(0, 1234), (std::vector<std::string>{"i:1234"}));
  CooldownModel model;
  model.applyCooltimes(*Json::parse(R"({"cooltimes":[{"key":"g:2","ms":5000},{"key":"g:3","ms":9000},
      {"key":"i:7","ms":"100"},{"key":"i:8","ms":100}]})"), 1000);
  EXPECT_EQ(model.revision, 1u);
  EXPECT_EQ(model.cooltimes.count("i:7"), 0u);  // ms as text is skipped
  EXPECT_DOUBLE_EQ(model.itemSecondsLeft(0x0302, 1, 2000), 8.0);
  EXPECT_EQ(model.itemSecondsLeft(0x0302, 1, 20000), -1);
  model.applyCooltimes(*Json::parse(R"({"reset":true,"cooltimes":[{"key":"i:8","ms":0},{"key":"g:9","ms":1}]})"), 0);
  EXPECT_EQ(model.cooltimes.size(), 1u);  // cleared first, then applied
  EXPECT_EQ(model.cooltimes.count("g:9"), 1u);
  model.applyCooltimes(Json("x"), 0);
  EXPECT_EQ(model.revision, 2u);
}

TEST(ItemsCooldowns, PotionFamiliesAndFractions) {
  struct Case {
    std::array<uint8_t, 4> t;
    int kind;
  } cases[] = {{{3, 3, 1, 1}, 0}, {{3, 3, 1, 2}, 1}, {{3, 3, 1, 3}, 2}, {{3, 3, 2, 6}, 3}, {{3, 3, 2, 8}, 3},
               {{3, 3, 2, 1}, 4}, {{3, 3, 1, 4}, 5}, {{3, 3, 2, 7}, 6}, {{3, 1, 1, 1}, -1}, {{3, 3, 3, 1}, -1}};
  for (const Case& c : cases) EXPECT_EQ(potionKindOf(c.t.data()), c.kind);
  EXPECT_STREQ(potionKindName(cases[3].t.data()), "pill");
  EXPECT_EQ(potionKindName(cases[8].t.data()), nullptr);

  CooldownModel model;
  const uint8_t hp[4] = {3, 3, 1, 1};
  model.startPotionCooldown("hp", 2000, 1000);
  EXPECT_DOUBLE_EQ(model.potionFraction(hp, 1000), 1.0);
  EXPECT_DOUBLE_EQ(model.potionFraction(hp, 2000), 0.5);
  EXPECT_DOUBLE_EQ(model.remainingSeconds(hp, 2000), 1.0);
  EXPECT_EQ(model.potionFraction(hp, 3000), 0);
  model.startPotionCooldown("elixir", 1000, 0);
  model.startPotionCooldown("mp", 0, 0);
  EXPECT_EQ(model.revision, 1u);

  model.applyPotionCooldowns(*Json::parse(R"({"potionCooldowns":{"hp":0,"mp":4000}})"), 500);
  EXPECT_EQ(model.potions[0].endMs, 3000);  // hp 0 keeps the slot
  EXPECT_EQ(model.potions[1].endMs, 4500);
  model.applyTrijob(*Json::parse(R"({"trijob":{"suitCooldownRemainingMs":700}})"), 100);
  EXPECT_EQ(model.suitCooldownEndMs, 800);
  model.applyTrijob(*Json::parse(R"({"trijob":{}})"), 100);
  EXPECT_EQ(model.suitCooldownEndMs, 0);
  model.reset();
  EXPECT_EQ(model.potions[1].endMs, 0);
}
