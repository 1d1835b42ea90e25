// Premium and event items whose names table entries are placeholders: the UI
// names them from string-table keys with built-in English texts.
#pragma once

#include <string_view>

namespace vantrel::ui {

struct SpecialItemName {
  std::string_view code;  // empty for the vesk cards, matched by veskCardAmount
  std::string_view key;
  std::string_view english;
};

// The rows in the window host's order, the character capsule first.
inline constexpr SpecialItemName kCapsuleName{"ITEM_EVENT_CHAR_SKIN_CHANGE_SCROLL", "cap.capsule",
                                              "Character Capsule"};
inline constexpr SpecialItemName kVeskCardName{"", "veskcard.name", "Vesk Card {n}"};
inline constexpr SpecialItemName kDimensionResetName{"ITEM_CUSTOM_DIMENSION_HOLE_RESET", "dimreset.name",
                                                     "Dimension Hole Reset Scroll"};
inline constexpr SpecialItemName kSkillResetName{"ITEM_CUSTOM_SKILL_RESET", "skillreset.name",
                                                 "Skill Reset Scroll"};
inline constexpr SpecialItemName kUnlimitedNames[] = {
    {"ITEM_CUSTOM_UNLIMITED_HP_POTION", "unlimited.hp.name", "Unlimited HP Potion"},
    {"ITEM_CUSTOM_UNLIMITED_MP_POTION", "unlimited.mp.name", "Unlimited MP Potion"},
    {"ITEM_CUSTOM_UNLIMITED_UNIVERSAL_PILL", "unlimited.pill.name", "Unlimited Universal Pill"},
};
inline constexpr SpecialItemName kCharacterRenameName{"ITEM_CUSTOM_CHARACTER_RENAME", "renamechar.name",
                                                      "Character Name Change"};
inline constexpr SpecialItemName kGuildRenameName{"ITEM_CUSTOM_GUILD_RENAME", "renameguild.name",
                                                  "Guild Name Change"};
inline constexpr SpecialItemName kLaterNames[] = {
    {"ITEM_GM_EVENT_PREMIUM_GOLDTIME", "prem.remover.name", "Premium Remover"},
    {"ITEM_ETC_JAPAN_CAMPAIGN_GOLD_TIME_3D", "tsrem.name", "Time Service Remover"},
    {"ITEM_ETC_JAPAN_CAMPAIGN_GOLD_TIME_4W", "exp3h.name", "150% EXP Scroll (3 Hours)"},
    {"ITEM_MALL_MOVE_SPEED_UP_100", "speed7d.name", "Speed Scroll 100% (7 Days)"},
};

}  // namespace vantrel::ui
