#include "game/settings/pickup_filter.h"

#include <algorithm>

namespace vantrel::game {
namespace {

enum ItemKind : uint8_t { KEquipment, KPotion, KStone, KTablet, KElixir, KMaterial, KScroll, KOther };

bool startsWith(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

ItemKind itemKindOf(const uint8_t* t, std::string_view code) {
  if (t && t[0] == 3 && t[1] == 1) return KEquipment;
  if (startsWith(code, "ITEM_EVENT_") || startsWith(code, "ITEM_QNO_") ||
      (code.size() > 10 && startsWith(code, "ITEM_ETC_E") && isDigit(code[10])))
    return KScroll;
  if (!t || t[0] != 3 || t[1] != 3) return KOther;
  switch (t[2]) {
    case 1: case 2: return KPotion;
    case 10: return KElixir;
    case 3: case 12: case 13: case 14: case 15: case 16: return KScroll;
    case 11:
      if (t[3] == 3) return KTablet;
      if (t[3] == 1 || t[3] == 2 || t[3] == 7 || t[3] == 8) return KStone;
      return KMaterial;
    default: return KOther;
  }
}

// A marker counts where it is followed by the end of the name or by "_".
bool hasMarker(std::string_view code, std::string_view marker) {
  for (size_t at = code.find(marker); at != std::string_view::npos; at = code.find(marker, at + 1)) {
    const size_t end = at + marker.size();
    if (end == code.size() || code[end] == '_') return true;
  }
  return false;
}

bool wordAt(std::string_view rest, std::string_view word) {
  return startsWith(rest, word) && (rest.size() == word.size() || rest[word.size()] == '_');
}

std::string_view subKindOf(ItemKind kind, const uint8_t* t, std::string_view code) {
  switch (kind) {
    case KEquipment:
      if (t && (t[2] == 13 || t[2] == 14)) return {};
      if (code.size() >= 11 && (hasMarker(code, "_SET_A_RARE") || hasMarker(code, "_SET_B_RARE"))) return "sealStar";
      if (code.size() < 7) return "sealNone";
      if (hasMarker(code, "_C_RARE")) return "sealSun";
      if (hasMarker(code, "_B_RARE")) return "sealMoon";
      if (hasMarker(code, "_A_RARE")) return "sealStar";
      return "sealNone";
    case KElixir: {
      if (t && t[3] == 2) return "elixirPowder";
      const size_t at = code.find("REINFORCE_RECIPE_");
      if (at == std::string_view::npos) return {};
      const std::string_view rest = code.substr(at + 17);
      if (wordAt(rest, "WEAPON") || wordAt(rest, "WE")) return "elixirWeapon";
      if (wordAt(rest, "ARMOR") || wordAt(rest, "AR")) return "elixirProtector";
      if (wordAt(rest, "SHIELD") || wordAt(rest, "SH")) return "elixirShield";
      if (wordAt(rest, "ACCESSARY") || wordAt(rest, "AC")) return "elixirAccessory";
      return {};
    }
    case KStone: return t[3] == 1 ? "stoneMagic" : t[3] == 2 ? "stoneAttr" : "stoneSpecial";
    case KTablet:
      if (code.find("MAGICTABLET") != std::string_view::npos) return "tabletMagic";
      if (code.find("ATTRTABLET") != std::string_view::npos) return "tabletAttr";
      if (code.find("POTIONTABLET") != std::string_view::npos) return "tabletPotion";
      return {};
    default: return {};
  }
}

std::vector<std::string_view> equipClassesOf(const uint8_t* t, std::string_view code) {
  std::vector<std::string_view> out;
  if (!t || t[0] != 3 || t[1] != 1) return out;
  const uint8_t t3 = t[2], t4 = t[3];
  if (t3 == 1 || t3 == 2 || t3 == 3 || t3 == 5 || (t3 == 4 && t4 == 1) || (t3 == 6 && t4 >= 2 && t4 <= 6) ||
      (t3 == 7 && startsWith(code, "ITEM_CH_")))
    out.push_back("equipCh");
  else if ((t3 >= 9 && t3 <= 12) || (t3 == 4 && t4 == 2) || (t3 == 6 && t4 >= 7 && t4 <= 15) ||
           (t3 == 7 && startsWith(code, "ITEM_EU_")))
    out.push_back("equipEu");
  if ((t3 == 1 || t3 == 2 || t3 == 3 || t3 == 9 || t3 == 10 || t3 == 11 || t3 == 7) && code.size() >= 10) {
    if (startsWith(code, "ITEM_CH_M_") || startsWith(code, "ITEM_EU_M_")) out.push_back("equipMale");
    else if (startsWith(code, "ITEM_CH_W_") || startsWith(code, "ITEM_EU_W_") || startsWith(code, "ITEM_CH_F_") ||
             startsWith(code, "ITEM_EU_F_"))
      out.push_back("equipFemale");
  }
  switch (t3) {
    case 6: out.push_back("equipWeapon"); break;
    case 4: out.push_back("equipShield"); break;
    case 5: case 12: out.push_back("equipAccessory"); break;
    case 1: case 9: out.push_back("equipClothes"); break;
    case 2: case 10: out.push_back("equipLight"); break;
    case 3: case 11: out.push_back("equipHeavy"); break;
    default: break;
  }
  return out;
}

bool allUpper(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string alchemyKindOf(std::string_view code) {
  if (startsWith(code, "ITEM_ETC_ARCHEMY_")) code.remove_prefix(17);
  else if (startsWith(code, "ITEM_EVENT_ARCHEMY_")) code.remove_prefix(19);
  else return {};
  std::string_view prefix;
  for (std::string_view p : {"MAGICTABLET", "ATTRTABLET", "MAGICSTONE", "ATTRSTONE"}) {
    if (startsWith(code, p) && code.size() > p.size() && code[p.size()] == '_') {
      prefix = p;
      break;
    }
  }
  if (prefix.empty()) return {};
  const std::string_view rest = code.substr(prefix.size() + 1);
  std::string_view option;
  bool found = false;
  for (size_t u = rest.find('_'); u != std::string_view::npos && !found; u = rest.find('_', u + 1)) {
    size_t d = u + 1;
    while (d < rest.size() && isDigit(rest[d])) ++d;
    if (d == u + 1) continue;
    if (d == rest.size() || (rest[d] == '_' && allUpper(rest.substr(d + 1)))) {
      option = rest.substr(0, u);
      found = true;
    }
  }
  if (!found || option.empty()) return {};
  for (char c : option)
    if (!((c >= 'A' && c <= 'Z') || c == '_')) return {};
  std::string key = std::string(prefix) + "_" + std::string(option);
  const auto& names = alchemyKindNames();
  return std::find(names.begin(), names.end(), key) != names.end() ? key : std::string();
}

}  // namespace

const std::vector<AlchemyKindGroup>& alchemyKindGroups() {
  static const std::vector<AlchemyKindGroup> groups = [] {
    const std::vector<std::string> magic = {"STR",  "INT",         "HP",           "MP",     "DUR",
                                            "ER",   "HR",          "EVADE_BLOCK",  "EVADE_CRITICAL", "BURN",
                                            "FROSTBITE", "ESHOCK", "POISON",       "ZOMBIE", "ASTRAL",
                                            "ATHANASIA", "LUCK",   "SOLID"};
    const std::vector<std::string> attr = {"PASTR", "MAINT", "PA", "MA", "PAR", "MAR", "PD",
                                           "PDSTR", "MD",    "MDINT", "HR", "ER", "BR", "CRITICAL"};
    return std::vector<AlchemyKindGroup>{
        {"tabletMagic", "MAGICTABLET", magic},
        {"tabletAttr", "ATTRTABLET", attr},
        {"stoneMagic", "MAGICSTONE", std::vector<std::string>(magic.begin(), magic.begin() + 14)},
        {"stoneAttr", "ATTRSTONE", attr},
        {"stoneSpecial", "MAGICSTONE", {"ASTRAL", "ATHANASIA", "LUCK", "SOLID", "APE"}},
    };
  }();
  return groups;
}

std::vector<std::string> buildAlchemyKindNames() {
  std::vector<std::string> out;
  for (const AlchemyKindGroup& g : alchemyKindGroups())
    for (const std::string& n : g.names) out.push_back(g.prefix + "_" + n);
  return out;
}

const std::vector<std::string>& alchemyKindNames() {
  static const std::vector<std::string> names = buildAlchemyKindNames();
  return names;
}

std::vector<std::string> alchemyKindsIn(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& k : alchemyKindNames())
    if (std::find(names.begin(), names.end(), k) != names.end()) out.push_back(k);
  return out;
}

bool PickupFilter::isOn(std::string_view key) const {
  const std::pair<std::string_view, bool> flags[] = {
      {"sealSun", sealSun},           {"sealMoon", sealMoon},         {"sealStar", sealStar},
      {"sealNone", sealNone},         {"elixirWeapon", elixirWeapon}, {"elixirProtector", elixirProtector},
      {"elixirShield", elixirShield}, {"elixirAccessory", elixirAccessory}, {"elixirPowder", elixirPowder},
      {"stoneMagic", stoneMagic},     {"stoneAttr", stoneAttr},       {"stoneSpecial", stoneSpecial},
      {"tabletMagic", tabletMagic},   {"tabletAttr", tabletAttr},     {"tabletPotion", tabletPotion},
      {"equipCh", equipCh},           {"equipEu", equipEu},           {"equipMale", equipMale},
      {"equipFemale", equipFemale},   {"equipWeapon", equipWeapon},   {"equipShield", equipShield},
      {"equipClothes", equipClothes}, {"equipLight", equipLight},     {"equipHeavy", equipHeavy},
      {"equipAccessory", equipAccessory},
  };
  for (const auto& [name, on] : flags)
    if (name == key) return on;
  return true;
}

uint8_t PickupFilter::verdict(std::string_view code, const uint8_t* t, int32_t degree) const {
  if (!enabled) return PickupFilterOff;
  if (code.size() >= 14 && startsWith(code, "ITEM_ETC_GOLD_")) return gold ? PickupPass : PickupGoldOff;
  const ItemKind kind = itemKindOf(t, code);
  const bool kindFlags[] = {equipment, potion, stone, tablet, elixir, material, scroll, other};
  if (!kindFlags[kind]) return PickupKindOff;
  const std::string_view sub = subKindOf(kind, t, code);
  if (!sub.empty() && !isOn(sub)) return PickupKindOff;
  const bool alchemy = kind == KStone || kind == KTablet;
  if (alchemy) {
    const std::string key = alchemyKindOf(code);
    if (!key.empty() && std::find(kindsOff.begin(), kindsOff.end(), key) != kindsOff.end()) return PickupKindOff;
  }
  if (kind == KEquipment)
    for (std::string_view c : equipClassesOf(t, code))
      if (!isOn(c)) return PickupKindOff;
  if ((alchemy || sub == "elixirPowder") && t && degree > 0 &&
      (degree < alchemyMinDegree || degree > alchemyMaxDegree))
    return PickupDegreeOutOfRange;
  if (kind == KEquipment && minDegree > 0 && t && t[2] != 13 && t[2] != 14 && degree < minDegree)
    return PickupDegreeOutOfRange;
  return PickupPass;
}

bool PickupFilter::passes(std::string_view codeName, const uint8_t* typeIds, int32_t degree) const {
  if (!enabled) return true;
  return verdict(codeName, typeIds, degree) == PickupPass;
}

}  // namespace vantrel::game
