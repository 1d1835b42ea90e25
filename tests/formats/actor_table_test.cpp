#include "assets/formats/actor_table.h"

#include <gtest/gtest.h>

namespace vantrel::actor {
namespace {

TEST(ActorTable, LookupsByIdAndNameKeepTheFirstRow) {
  ModelRow hero{1907, "CHAR_CH_MAN_ADVENTURER", "ch_man.vpk", 100, ModelKind::Char, 0, 'm'};
  ModelRow wolf{2001, "MOB_CH_WOLF", "wolf.vpk", 120, ModelKind::Mob, -1, 0};
  ModelRow duplicate{1907, "MOB_CH_WOLF", "other.vpk", 50, ModelKind::Mob, -1, 0};
  ItemRow sword{"ITEM_CH_SWORD_01_A", {1, 1, 6, 2}, 0, {"sword_01"}};
  const ActorTable table({hero, wolf, duplicate}, {sword});

  ASSERT_NE(table.findModel(1907), nullptr);
  EXPECT_EQ(table.findModel(1907)->package, "ch_man.vpk");
  ASSERT_NE(table.findModelByName("MOB_CH_WOLF"), nullptr);
  EXPECT_EQ(table.findModelByName("MOB_CH_WOLF")->scalePercent, 120);
  ASSERT_NE(table.findItem("ITEM_CH_SWORD_01_A"), nullptr);
  EXPECT_EQ(table.findItem("ITEM_CH_SWORD_01_A")->parts.size(), 1u);

  EXPECT_EQ(table.findModel(7), nullptr);
  EXPECT_EQ(table.findModelByName("mob_ch_wolf"), nullptr);  // names compare exactly
  EXPECT_EQ(table.findItem(""), nullptr);
  EXPECT_EQ(ActorTable().findModel(1907), nullptr);
}

}  // namespace
}  // namespace vantrel::actor
