#include "game/data/item_rules.h"

#include <algorithm>

#include "core/text.h"

namespace vantrel::game {

namespace {

bool typeIs(const uint8_t* t, int a, int b, int c) {
  return t && t[0] == a && t[1] == b && t[2] == c;
}

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes) {
    if (text.starts_with(p)) return true;
  }
  return false;
}

}  // namespace

std::vector<MagicOption> tradeHunterMagicOptions(std::string_view code) {
  static constexpr std::string_view kOutfits[] = {"ITEM_CH_M_TRADE_HUNTER_04", "ITEM_CH_M_TRADE_HUNTER_05",
                                                  "ITEM_CH_W_TRADE_HUNTER_04", "ITEM_CH_W_TRADE_HUNTER_05",
                                                  "ITEM_EU_M_TRADE_HUNTER_01", "ITEM_EU_M_TRADE_HUNTER_02",
                                                  "ITEM_EU_F_TRADE_HUNTER_01", "ITEM_EU_F_TRADE_HUNTER_02"};
  if (std::find(std::begin(kOutfits), std::end(kOutfits), code) == std::end(kOutfits)) return {};
  return {MagicOption{0, "MATTR_STR", "str", 0, 5.0}, MagicOption{0, "MATTR_INT", "int", 0, 5.0}};
}

int effectiveMaxStack(std::string_view code, int maxStack, const uint8_t* t) {
  if (code.size() >= 6 && code.find("_RENT_") != std::string_view::npos) return maxStack;
  if (typeIs(t, 3, 3, 1) && ((t[3] >= 1 && t[3] <= 4) || t[3] == 9)) return std::max(maxStack, 500);
  if (typeIs(t, 3, 3, 2) && t[3] == 7) return std::max(maxStack, 500);
  if (typeIs(t, 3, 3, 4) && (t[3] == 1 || t[3] == 2)) return std::max(maxStack, 5000);
  if (startsWithAny(code, {"ITEM_ETC_ARCHEMY_REINFORCE_RECIPE_", "ITEM_EVENT_ARCHEMY_REINFORCE_RECIPE_"}))
    return std::max(maxStack, 50);
  if (startsWithAny(code, {"ITEM_ETC_ARCHEMY_MAGICSTONE_", "ITEM_ETC_ARCHEMY_ATTRSTONE_"}))
    return std::max(maxStack, 500);
  for (std::string_view family :
       {std::string_view("ITEM_ETC_ARCHEMY_"), std::string_view("ITEM_EVENT_ARCHEMY_")}) {
    if (!code.starts_with(family)) continue;
    if (startsWithAny(code.substr(family.size()),
                      {"MAGICTABLET_", "ATTRTABLET_", "POTIONTABLET_", "MAGICSTONE_", "ATTRSTONE_",
                       "REINFORCE_PROB_UP_", "UPPER_REINFORCE_RECIPE_"}))
      return std::max(maxStack, 50);
  }
  return maxStack;
}

std::optional<int> genderSwapScrollDegree(const uint8_t* t, double scrollValue) {
  if (!typeIs(t, 3, 3, 13) || t[3] != 8) return std::nullopt;
  const int whole = saturatingCast<int>(scrollValue);
  if (whole <= 0) return std::nullopt;
  return whole;
}

std::optional<ItemInfo> findGenderTwin(const GameCatalog& catalog, const std::string& code,
                                       const uint8_t* t) {
  if (!t || t[0] != 3 || t[1] != 1) return std::nullopt;
  switch (t[2]) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
      break;
    default:
      return std::nullopt;
  }
  for (std::string_view prefix : {std::string_view("ITEM_CH_"), std::string_view("ITEM_EU_")}) {
    if (!std::string_view(code).starts_with(prefix)) continue;
    const size_t at = prefix.size();
    if (code.size() < at + 3 || (code[at] != 'M' && code[at] != 'W') || code[at + 1] != '_')
      return std::nullopt;
    std::string twin = code;
    twin[at] = code[at] == 'M' ? 'W' : 'M';
    std::optional<ItemInfo> found = catalog.itemByCodeName(twin);
    if (found && std::equal(found->typeIds.begin(), found->typeIds.end(), t)) return found;
    return std::nullopt;
  }
  return std::nullopt;
}

std::string genderSwapTargetError(const GameCatalog& catalog, int scrollDegree, const ItemInfo& target) {
  static const std::string kWrongTarget = "EQUIP_GENDER_WRONG_TARGET";
  const std::optional<ItemInfo> twin =
      findGenderTwin(catalog, std::string(target.codeName), target.typeIds.data());
  if (!twin) return kWrongTarget;
  const int level = target.level != 0 ? target.level : twin->level;
  const int degree = itemDegree(target.typeIds.data(), level);
  return degree > 0 && degree <= scrollDegree ? std::string() : kWrongTarget;
}

bool isExcludedTravelRegion(uint32_t regionId) {
  const uint32_t low16 = regionId & 0xFFFFu;
  if (low16 >= 0x8002 && low16 <= 0x8007) return true;
  if (regionId >= 1 && regionId <= 0x7FFF) {
    const uint32_t x = regionId & 0xFF;
    const uint32_t y = regionId >> 8;
    return (x >= 0xDC && x <= 0xFC && y >= 0x68 && y <= 0x75) ||
           (x >= 0x28 && x <= 0x4C && y >= 0x49 && y <= 0x60);
  }
  return false;
}

double physicalAttackBound(double base, double stat, double specialize, bool isMax) {
  return base + ((isMax ? 34.2 : 30.6) + specialize) * stat / 100;
}

double magicalAttackBound(double base, double stat, double specialize, bool isMax) {
  return base + ((isMax ? 54.8 : 49.0) + specialize) * stat / 100;
}

double addStatPercent(double base, double stat, double percent) {
  return base + stat * percent / 100;
}

}  // namespace vantrel::game
