#include "app/startup_tables.h"

#include <array>
#include <regex>

namespace vantrel_app {
namespace {

constexpr CreationArmour kChineseArmour[] = {
    {"clothes", "UIO_NEWCHAR_STT_CLOTHES"},
    {"light", "UIO_NEWCHAR_STT_LIGHT_ARMOR"},
    {"heavy", "UIO_NEWCHAR_STT_HEAVY_ARMOR"},
};

constexpr CreationArmour kEuropeanArmour[] = {
    {"clothes", "UIO_NEWCHAR_STT_EU_ROBE"},
    {"light", "UIO_NEWCHAR_STT_EU_LIGHT_ARMOR"},
    {"heavy", "UIO_NEWCHAR_STT_EU_HEAVY_ARMOR"},
};

constexpr CreationWeapon kChineseWeapons[] = {
    {"sword", "UIO_NEWCHAR_STT_SWORD", 1, nullptr},
    {"blade", "UIO_NEWCHAR_STT_BLADE", 1, nullptr},
    {"spear", "UIO_NEWCHAR_STT_SPEAR", 2, nullptr},
    {"tblade", "UIO_NEWCHAR_STT_TBLADE", 2, nullptr},
    {"bow", "UIO_NEWCHAR_STT_BOW", 2, "ITEM_ETC_AMMO_ARROW_01_DEF"},
};

constexpr CreationWeapon kEuropeanWeapons[] = {
    {"sword", "UIO_NEWCHAR_STT_EU_ONEHANDSWORD", 1, nullptr},
    {"tsword", "UIO_NEWCHAR_STT_EU_TWOHANDSWORD", 2, nullptr},
    {"axe", "UIO_NEWCHAR_STT_EU_DUELAXE", 2, nullptr},
    {"darkstaff", "UIO_NEWCHAR_STT_EU_DARKSTAFF", 1, nullptr},
    {"tstaff", "UIO_NEWCHAR_STT_EU_TWOHANDSTAFF", 2, nullptr},
    {"crossbow", "UIO_NEWCHAR_STT_EU_CROSSBOW", 2, "ITEM_ETC_AMMO_BOLT_01_DEF"},
    {"dagger", "UIO_NEWCHAR_STT_EU_DAGGER", 2, nullptr},
    {"harp", "UIO_NEWCHAR_STT_EU_HARP", 2, nullptr},
    {"staff", "UIO_NEWCHAR_STT_EU_ONEHANDSTAFF", 1, nullptr},
};

// Compiled once, ECMAScript, case-sensitive, matched against the whole code.
const std::array<std::regex, 4>& errorCodePatterns() {
  static const std::array<std::regex, 4> patterns = {
      std::regex("FORT_POSITION_GRANT_FAIL_0[1-7]"),
      std::regex("GUILDERR_(IM_DEAD|TOO_LOW_CREATOR_ALLIANCE|TOO_LOW_JOINER_ALLIANCE|CANT_FIND_TARGET_GUILD|"
                 "CANT_ALLY_TO_OWN_GUILD|TARGET_GUILD_HAS_ALLIANCE_ALREADY|TARGET_PERMISSION_DENIED|"
                 "ALLIANCE_FULL|ALREADY_ALLIED)"),
      std::regex(
          "GUILDERR_(TOO_LOW_CREATOR_LEVEL|NOT_ENOUGH_GOLD|MEMBER_OF_ANOTHER_GUILD|INVALID_GUILDNAME_LEN|"
          "NOT_ALLOWED_GUILDNAME|SAME_GUILDNAME_EXIST)"),
      std::regex("GUILD_[A-Z_]+_FAILED"),
  };
  return patterns;
}

// Built with the other static tables, before main.
[[maybe_unused]] const bool kBuiltAtStart = (errorCodePatterns(), true);

}  // namespace

const char* nationText(int nation) {
  return nation == kNationEurope ? "EU" : "CH";
}

std::span<const CreationArmour> creationArmour(int nation) {
  if (nation == kNationEurope) return kEuropeanArmour;
  return kChineseArmour;
}

std::span<const CreationWeapon> creationWeapons(int nation) {
  if (nation == kNationEurope) return kEuropeanWeapons;
  return kChineseWeapons;
}

const CreationWeapon* creationWeapon(int nation, std::string_view key) {
  for (const CreationWeapon& w : creationWeapons(nation)) {
    if (key == w.key) return &w;
  }
  return nullptr;
}

std::string creationOffHandItem(int nation, std::string_view weaponKey) {
  const CreationWeapon* w = creationWeapon(nation, weaponKey);
  if (w == nullptr) return {};
  if (w->ammunition != nullptr) return w->ammunition;
  if (w->hands == 1) return std::string("ITEM_") + nationText(nation) + "_SHIELD_01_A_DEF";
  return {};
}

ErrorCodeGroup errorCodeGroup(const std::string& code) {
  const auto& patterns = errorCodePatterns();
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (std::regex_match(code, patterns[i])) return static_cast<ErrorCodeGroup>(i);
  }
  return ErrorCodeGroup::None;
}

}  // namespace vantrel_app
