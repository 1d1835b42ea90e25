// Start-up tables: font fallback groups (with the Debian font files present),
// character-creation equipment and the grouped server error-code patterns.
#include "app/startup_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace vantrel_app {
namespace {

TEST(FontFallbackGroups, OrderNamesAndFlags) {
  const auto& groups = fontFallbackGroups();
  ASSERT_EQ(groups.size(), 6u);
  const char* names[] = {"vantrel-fb-cjk",    "vantrel-fb-symbols", "vantrel-fb-arabic",
                         "vantrel-fb-hebrew", "vantrel-fb-thai",    "vantrel-fb-emoji"};
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].id, int(i) + 1);
    EXPECT_STREQ(groups[i].name, names[i]);
    EXPECT_FALSE(groups[i].tried);
    EXPECT_EQ(groups[i].colour, i == 5) << names[i];
  }
  // The phone and Windows candidates keep their places at the head of each list.
  EXPECT_EQ(groups[0].files.front(), "/system/fonts/NotoSansCJK-Regular.ttc");
  EXPECT_EQ(groups[0].files[14], "C:/Windows/Fonts/simsun.ttc");
  EXPECT_EQ(groups[5].files[10], "/system/fonts/OplusColorEmoji.ttf");
  EXPECT_EQ(fontFallbackGroup(3), &fontFallbackGroups()[2]);
  EXPECT_EQ(fontFallbackGroup(7), nullptr);
  // The tried flag is the one field that changes, and it stays changed.
  fontFallbackGroup(2)->tried = true;
  EXPECT_TRUE(fontFallbackGroups()[1].tried);
  fontFallbackGroup(2)->tried = false;
}

// On Linux every group must reach a file that exists once the Debian font
// packages of scripts/deps/fonts.txt are installed.
TEST(FontFallbackGroups, EachGroupHasAnInstalledFile) {
  const std::string expected[] = {
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
  };
  const auto& groups = fontFallbackGroups();
  for (size_t i = 0; i < groups.size(); ++i) {
    const auto& files = groups[i].files;
    EXPECT_NE(std::find(files.begin(), files.end(), expected[i]), files.end()) << groups[i].name;
    std::string firstPresent;
    for (const std::string& f : files) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(f, ec)) {
        firstPresent = f;
        break;
      }
    }
    EXPECT_EQ(firstPresent, expected[i]) << groups[i].name;
  }
}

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
