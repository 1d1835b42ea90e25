// The character looks catalogue: bodies by reference id, the looks a request
// resolves to, body text keys, weapon classes and their default skills.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/text/character_looks.h"

namespace vantrel::game {
namespace {

TEST(CharacterLooks, FindBody) {
  struct Case {
    double id;
    bool found;
    int32_t race;
    char sex;
    int32_t index;
  } cases[] = {
      {1907, true, 0, 'm', 0},          {1919, true, 0, 'm', 12},
      {1102000, true, 0, 'm', 13},      {1920, true, 0, 'w', 0},
      {1102001, true, 0, 'w', 13},      {14875, true, 1, 'm', 0},
      {14887, true, 1, 'm', 12},        {14888, true, 1, 'w', 0},
      {14900, true, 1, 'w', 12},        {14901, false, 0, 'm', 0},
      {1901, false, 0, 'm', 0},         {1933, false, 0, 'm', 0},
      {1907.5, false, 0, 'm', 0},       {-1, false, 0, 'm', 0},
      {1e300, false, 0, 'm', 0},        {std::numeric_limits<double>::infinity(), false, 0, 'm', 0},
      {std::nan(""), false, 0, 'm', 0},
  };
  for (const Case& c : cases) {
    const BodyMatch m = CharacterLooks::instance().findBody(c.id);
    EXPECT_EQ(m.found, c.found) << c.id;
    if (!c.found) continue;
    EXPECT_EQ(m.race, c.race) << c.id;
    EXPECT_EQ(m.sex, c.sex) << c.id;
    EXPECT_EQ(m.bodyIndex, c.index) << c.id;
  }
}

TEST(CharacterLooks, ResolveLooks) {
  struct Case {
    const char* name;
    LookRequest request;
    int32_t race;
    char sex;
    int32_t index;
    uint32_t refId;
    const char* refCode;
    const char* model;
    const char* portrait;
  } cases[] = {
      {"first race by default",
       {std::nullopt, "m", 2.0, ""},
       0,
       'm',
       2,
       1909,
       "CHAR_CH_MAN_FIGHTER",
       "res/char/china/chinaman_fighter.bsr",
       "interface/character/char_ch_man3.ddj"},
      {"second race",
       {1.0, "w", 4.0, ""},
       1,
       'w',
       4,
       14892,
       "CHAR_EU_WOMAN_ORACLE",
       "res/char/europe/europewoman_oracle.bsr",
       "interface/character/char_eu_woman5.ddj"},
      {"race 2 is the first",
       {2.0, "W", 0.0, ""},
       0,
       'm',
       0,
       1907,
       "CHAR_CH_MAN_ADVENTURER",
       "res/char/china/chinaman_adventurer.bsr",
       "interface/character/char_ch_man1.ddj"},
      {"only \"w\" is a woman",
       {1.0, "woman", 99.0, ""},
       1,
       'm',
       12,
       14887,
       "CHAR_EU_MAN_WEREWOLF",
       "res/char/europe/europeman_werewolf.bsr",
       "interface/character/char_eu_man13.ddj"},
      {"negative index",
       {0.0, "w", -3.0, ""},
       0,
       'w',
       0,
       1920,
       "CHAR_CH_WOMAN_ADVENTURER",
       "res/char/china/chinawoman_adventurer.bsr",
       "interface/character/char_ch_woman1.ddj"},
      {"NaN index",
       {0.0, "w", std::nan(""), ""},
       0,
       'w',
       0,
       1920,
       "CHAR_CH_WOMAN_ADVENTURER",
       "res/char/china/chinawoman_adventurer.bsr",
       "interface/character/char_ch_woman1.ddj"},
      {"fractional index truncated",
       {0.0, "w", 4.9, ""},
       0,
       'w',
       4,
       1924,
       "CHAR_CH_WOMAN_FOX",
       "res/char/china/chinawoman_fox.bsr",
       "interface/character/char_ch_woman5.ddj"},
      {"code names the body",
       {0.0, "w", 11.0, "CHAR_CH_WOMAN_FOX"},
       0,
       'w',
       4,
       1924,
       "CHAR_CH_WOMAN_FOX",
       "res/char/china/chinawoman_fox.bsr",
       "interface/character/char_ch_woman5.ddj"},
      {"code of the other sex",
       {0.0, "m", 1.0, "CHAR_CH_WOMAN_FOX"},
       0,
       'm',
       1,
       1908,
       "CHAR_CH_MAN_BOGY",
       "res/char/china/chinaman_bogy.bsr",
       "interface/character/char_ch_man2.ddj"},
      {"the custom body",
       {std::nullopt, "w", 13.0, ""},
       0,
       'w',
       13,
       1102001,
       "CHAR_CUSTOM_CLASSIC_PLAYER_FEMALE",
       "res/char/china/chinawoman_adventurer.bsr",
       ""},
      {"the custom body by code",
       {0.0, "m", 0.0, "CHAR_CH_MAN_CLASSIC"},
       0,
       'm',
       13,
       1102000,
       "CHAR_CUSTOM_CLASSIC_PLAYER_MALE",
       "res/char/china/chinaman_adventurer.bsr",
       ""},
  };
  for (const Case& c : cases) {
    const LookResolution r = resolveLooks(c.request);
    EXPECT_EQ(r.race, c.race) << c.name;
    EXPECT_EQ(r.sex, c.sex) << c.name;
    EXPECT_EQ(r.bodyIndex, c.index) << c.name;
    EXPECT_EQ(r.refId, c.refId) << c.name;
    EXPECT_EQ(r.refCode, c.refCode) << c.name;
    EXPECT_EQ(r.modelPath, c.model) << c.name;
    EXPECT_EQ(r.portraitPath, c.portrait) << c.name;
    EXPECT_EQ(r.error, "") << c.name;
  }
  EXPECT_EQ(resolveLooks({0.0, "m", 13.0, ""}).identity, "classic:player-male-base");
  EXPECT_EQ(resolveLooks({0.0, "m", 12.0, ""}).identity, "");
}

TEST(CharacterLooks, BodyTextKeys) {
  struct Case {
    int32_t race;
    char sex;
    int32_t index;
    const char* key;
  } cases[] = {
      {0, 'm', 0, "UIO_NEWCHAR_MAN_ADVENTURER"},      {1, 'm', 2, "UIO_NEWCHAR_EU_MAN_NECROMANCER"},
      {0, 'w', 8, "UIO_NEWCHAR_FEMALE_NECROMANCERB"}, {0, 'm', 6, "UIO_NEWCHAR_MAN_NECROMANCER"},
      {1, 'w', 12, "UIO_NEWCHAR_EU_FEMALE_SUCCUBUS"}, {1, 'w', 40, "UIO_NEWCHAR_EU_FEMALE_SUCCUBUS"},
      {0, 'w', -2, "UIO_NEWCHAR_FEMALE_ADVENTURER"},  {7, 'x', 1, "UIO_NEWCHAR_MAN_BOGY"},
      {0, 'm', 13, "CUSTOM_BODY_CLASSIC_MALE"},       {0, 'w', 13, "CUSTOM_BODY_CLASSIC_FEMALE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bodyTextKey(c.race, c.sex, c.index), c.key) << c.race << c.sex << c.index;
}

TEST(CharacterLooks, WeaponClassesAndSkills) {
  struct Skill {
    int32_t race;
    const char* weapon;
    const char* skill;
  } skills[] = {
      {0, "unarmed", "SKILL_PUNCH_01"},
      {1, "Unarmed", "SKILL_PUNCH_01"},
      {0, "bow", "SKILL_CH_BOW_BASE_01"},
      {1, "BOW", ""},
      {0, "blade", "SKILL_CH_SWORD_BASE_01"},
      {1, "darkstaff", "SKILL_EU_WAND_WARLOCK_BASE_01"},
      {1, "staff", "SKILL_EU_WAND_CLERIC_BASE_01"},
      {0, "", ""},
  };
  for (const Skill& s : skills) EXPECT_EQ(defaultSkillCode(s.race, s.weapon), s.skill) << s.race << s.weapon;

  struct ById {
    double id;
    const char* code;
    int32_t hands, ammunition;
  } ids[] = {{7, "SWORD", 1, 0},      {2, "SWORD", 1, 0},   {6, "BOW", 2, 1},    {12, "CROSSBOW", 2, 2},
             {10, "DARKSTAFF", 1, 0}, {2.5, nullptr, 0, 0}, {16, nullptr, 0, 0}, {1, nullptr, 0, 0}};
  for (const ById& b : ids) {
    const WeaponClass* w = findWeaponClassById(b.id);
    ASSERT_EQ(w != nullptr, b.code != nullptr) << b.id;
    if (!w) continue;
    EXPECT_EQ(w->code, b.code) << b.id;
    EXPECT_EQ(w->id, int32_t(b.id)) << b.id;
    EXPECT_EQ(w->hands, b.hands) << b.id;
    EXPECT_EQ(w->ammunition, b.ammunition) << b.id;
  }
  EXPECT_EQ(findWeaponClass(0, "tblade")->itemType, "SPEAR");
  EXPECT_EQ(findWeaponClass(1, "tblade"), nullptr);
  EXPECT_EQ(equipmentSlots(1), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace vantrel::game
