// The sides of a fortress war: relation codes, name colours, stances and the
// mark icons, seen from an attacker and from a defender.
#include "game/model/social/fortress_war_sides.h"

#include <gtest/gtest.h>

#include <string>

using vantrel::game::FortressWarSides;

namespace {

// Own guild 10 with union guild 11; defenders 20 and 21; 30 owns a fortress.
FortressWarSides sidesAsAttacker() {
  FortressWarSides sides;
  sides.active = true;
  sides.ownGuildId = 10;
  sides.unionGuildIds = {11};
  sides.defenderGuildIds = {20, 21};
  sides.ownerGuildIds = {30};
  return sides;
}

std::string sidesIcon(const char* icon) {
  return icon ? icon : "-";
}

}  // namespace

TEST(FortressWarSides, RelationsColoursAndStancesOfAnAttacker) {
  const FortressWarSides sides = sidesAsAttacker();
  struct Case {
    double guild;
    int relation, side;
    int64_t colour;
    uint32_t stance;
    const char* mark;
  };
  const Case cases[] = {
      {10, 203, 1, 0xFFFFFF, 0, "icon/etc/mark_fortress2"},
      {11, 203, 1, 0xFFFFFF, 0, "icon/etc/mark_fortress2"},
      {20, 202, 2, 0xFF6262, 3, "icon/etc/mark_defensive2"},
      {40, 204, 2, 0x1ABAFF, 4, "icon/etc/mark_aggressive2"},
      {0, 200, 0, -1, 0, "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sides.relation(c.guild), c.relation) << c.guild;
    EXPECT_EQ(sides.side(c.guild), c.side) << c.guild;
    EXPECT_EQ(sides.nameColor(c.guild, false), c.colour) << c.guild;
    EXPECT_EQ(sides.attackStance(c.guild), c.stance) << c.guild;
    EXPECT_EQ(sidesIcon(sides.markIcon(c.guild, 1)), c.mark) << c.guild;
  }
  EXPECT_EQ(sides.nameColor(40, true), 0x62F5B1);
  EXPECT_EQ(sidesIcon(sides.markIcon(20, 2)), "icon/etc/mark_defensive3");
  EXPECT_EQ(sidesIcon(sides.markIcon(20, 3)), "-");
  EXPECT_TRUE(sides.isFriendlyMob("mob", 11));
  EXPECT_FALSE(sides.isFriendlyMob("npc", 11));
  EXPECT_FALSE(sides.isFriendlyMob("mob", 20));
  EXPECT_EQ(sides.isOtherGuild(11), 0);
  EXPECT_EQ(sides.isOtherGuild(40), 1);

  // Without defenders every other guild is plain red.
  FortressWarSides open = sidesAsAttacker();
  open.defenderGuildIds.clear();
  EXPECT_EQ(open.nameColor(40, false), 0xFF6262);
  EXPECT_EQ(open.attackStance(40), 3u);
}

TEST(FortressWarSides, ADefenderAndNoWar) {
  FortressWarSides sides = sidesAsAttacker();
  sides.ownGuildId = 20;
  EXPECT_EQ(sides.relation(21), 201);
  EXPECT_EQ(sides.relation(10), 204);
  EXPECT_EQ(sides.nameColor(21, false), 0xFFFFFF);
  EXPECT_EQ(sides.nameColor(10, false), 0xFF6262);
  EXPECT_EQ(sides.attackStance(21), 0u);
  EXPECT_EQ(sides.attackStance(10), 3u);
  EXPECT_EQ(sidesIcon(sides.markIcon(10, 1)), "icon/etc/mark_defensive2");

  sides.active = false;
  EXPECT_EQ(sides.relation(21), 205);
  EXPECT_EQ(sides.side(21), 0);
  EXPECT_EQ(sides.nameColor(21, false), -1);
  EXPECT_EQ(sides.attackStance(21), 0xFFFFFFFFu);
  EXPECT_EQ(sides.isOtherGuild(21), -1);
  EXPECT_EQ(sidesIcon(sides.markIcon(21, 1)), "-");
  // The owner mark does not look at the war.
  EXPECT_EQ(sidesIcon(sides.ownerMarkIcon(30, 1)), "icon/etc/mark_fortress2");
  EXPECT_EQ(sidesIcon(sides.ownerMarkIcon(31, 1)), "-");
}
