// Start-up tables: character-creation equipment and the grouped server
// error-code patterns.
#include "app/startup_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel_app {
namespace {

TEST(CreationTables, NationsAndRows) {
  EXPECT_STREQ(nationText(1), "EU");
  EXPECT_STREQ(nationText(0), "CH");
  EXPECT_STREQ(nationText(2), "CH");
  ASSERT_EQ(creationArmour(1).size(), 3u);
  EXPECT_STREQ(creationArmour(1)[0].labelKey, "UIO_NEWCHAR_STT_EU_ROBE");
  EXPECT_STREQ(creationArmour(2)[2].labelKey, "UIO_NEWCHAR_STT_HEAVY_ARMOR");
  ASSERT_EQ(creationWeapons(1).size(), 9u);
  ASSERT_EQ(creationWeapons(2).size(), 5u);
  EXPECT_STREQ(creationWeapons(1)[8].key, "staff");
  EXPECT_STREQ(creationWeapon(2, "tblade")->labelKey, "UIO_NEWCHAR_STT_TBLADE");
  EXPECT_EQ(creationWeapon(2, "darkstaff"), nullptr);  // European only
}

TEST(CreationTables, OffHandItem) {
  struct Case {
    int nation;
    const char* weapon;
    const char* offHand;
  };
  for (const Case& c : {
           Case{1, "darkstaff", "ITEM_EU_SHIELD_01_A_DEF"},
           Case{1, "sword", "ITEM_EU_SHIELD_01_A_DEF"},
           Case{1, "staff", "ITEM_EU_SHIELD_01_A_DEF"},
           Case{1, "crossbow", "ITEM_ETC_AMMO_BOLT_01_DEF"},
           Case{1, "dagger", ""},
           Case{1, "harp", ""},
           Case{1, "bow", ""},  // no such European row
           Case{2, "sword", "ITEM_CH_SHIELD_01_A_DEF"},
           Case{2, "blade", "ITEM_CH_SHIELD_01_A_DEF"},
           Case{3, "blade", "ITEM_CH_SHIELD_01_A_DEF"},
           Case{2, "bow", "ITEM_ETC_AMMO_ARROW_01_DEF"},
           Case{2, "spear", ""},
           Case{2, "crossbow", ""},
       }) {
    EXPECT_EQ(creationOffHandItem(c.nation, c.weapon), c.offHand) << c.nation << " " << c.weapon;
  }
}

TEST(ErrorCodeGroups, WholeCodeMatching) {
  struct Case {
    const char* code;
    ErrorCodeGroup group;
  };
  for (const Case& c : {
           Case{"FORT_POSITION_GRANT_FAIL_01", ErrorCodeGroup::FortressPositionGrant},
           Case{"FORT_POSITION_GRANT_FAIL_07", ErrorCodeGroup::FortressPositionGrant},
           Case{"FORT_POSITION_GRANT_FAIL_08", ErrorCodeGroup::None},
           Case{"FORT_POSITION_GRANT_FAIL_011", ErrorCodeGroup::None},
           Case{"GUILDERR_ALLIANCE_FULL", ErrorCodeGroup::GuildAlliance},
           Case{"GUILDERR_ALLIANCE_FULL_X", ErrorCodeGroup::None},
           Case{"XGUILDERR_ALLIANCE_FULL", ErrorCodeGroup::None},
           Case{"GUILDERR_IM_DEAD", ErrorCodeGroup::GuildAlliance},
           Case{"GUILDERR_SAME_GUILDNAME_EXIST", ErrorCodeGroup::GuildCreation},
           Case{"GUILDERR_NOT_ENOUGH_GOLD", ErrorCodeGroup::GuildCreation},
           Case{"GUILD_INVITE_FAILED", ErrorCodeGroup::GuildFailed},
           Case{"GUILD_KICK_MEMBER_FAILED", ErrorCodeGroup::GuildFailed},
           Case{"GUILD_FAILED", ErrorCodeGroup::None},
           Case{"guild_invite_failed", ErrorCodeGroup::None},
           Case{"GUILD_INVITE_FAILED\n", ErrorCodeGroup::None},
           Case{"", ErrorCodeGroup::None},
       }) {
    EXPECT_EQ(errorCodeGroup(c.code), c.group) << c.code;
  }
}

}  // namespace
}  // namespace vantrel_app
