#include "assets/cook/equipment_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

namespace vantrel::cook {
namespace {

struct WeaponKind {
  std::string_view kind;
  bool shield;
  std::string_view armourClass;
};

// Weapon types 2..15.
constexpr std::array<WeaponKind, 14> kWeaponKinds = {{
    {"SWORD", true, "CLOTHES"},
    {"BLADE", true, "HEAVY"},
    {"SPEAR", false, "CLOTHES"},
    {"TBLADE", false, "HEAVY"},
    {"BOW", false, "HEAVY"},
    {"SWORD", true, "HEAVY"},
    {"TSWORD", false, "HEAVY"},
    {"AXE", false, "HEAVY"},
    {"DARKSTAFF", false, "CLOTHES"},
    {"TSTAFF", false, "CLOTHES"},
    {"CROSSBOW", false, "LIGHT"},
    {"DAGGER", false, "LIGHT"},
    {"HARP", false, "CLOTHES"},
    {"STAFF", true, "CLOTHES"},
}};

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string weaponItemCode(std::string_view region, std::string_view kind, std::string_view degree) {
  return concat({"ITEM_", region, "_", kind, "_", degree, "_A"});
}

std::string shieldItemCode(std::string_view region, std::string_view degree) {
  return concat({"ITEM_", region, "_SHIELD_", degree, "_A"});
}

std::string armourItemCode(std::string_view region, bool woman, std::string_view armourClass,
                           std::string_view degree, std::string_view part, int degreeNumber) {
  return concat({"ITEM_", region, "_", woman ? "W" : "M", "_", armourClass, "_", degree, "_", part, "_",
                 degreeNumber <= 11 ? "A" : "A_RARE"});
}

std::string bestItemCode(int startDegree, const ItemCodeBuilder& build, const KnownItemCodes& known) {
  for (int d = startDegree; d >= 1; --d) {
    char degree[16];
    std::snprintf(degree, sizeof degree, "%02d", d);
    std::string code = build(degree, d);
    if (known.count(code)) return code;
  }
  return {};
}

void appendEquipment(std::string& list, int slot, std::string_view code) {
  if (code.empty()) return;
  if (!list.empty()) list.push_back(',');
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, slot).ptr;
  list.append(digits, end);
  list.push_back(':');
  list += code;
}

std::string dressJobMonster(int32_t rowId, uint32_t level, std::string_view bodyCode, bool hunter,
                            bool european, int32_t weaponType, const KnownItemCodes& known) {
  const int reached = static_cast<int>(std::count_if(jobLevelThresholds.begin(), jobLevelThresholds.end(),
                                                     [level](uint32_t t) { return t <= level; }));
  const int degree = std::max(std::min(reached, 14), 1);
  const std::string_view region = european ? "EU" : "CH";
  const bool woman = bodyCode.find("_WOMAN_") != std::string_view::npos;
  if (weaponType < 2 || weaponType > 15) weaponType = 2;
  const WeaponKind& weapon = kWeaponKinds[static_cast<size_t>(weaponType - 2)];

  std::string list;
  appendEquipment(
      list, 6,
      bestItemCode(
          degree, [&](std::string_view d, int) { return weaponItemCode(region, weapon.kind, d); }, known));
  if (weapon.shield) {
    appendEquipment(list, 7,
                    bestItemCode(
                        degree, [&](std::string_view d, int) { return shieldItemCode(region, d); }, known));
  }
  if (hunter) {
    const bool odd = (rowId & 1) != 0;
    const std::array<std::string_view, 6> parts = {odd ? "HA" : "CA", "SA", "BA", "LA", "AA", "FA"};
    for (size_t slot = 0; slot < parts.size(); ++slot) {
      appendEquipment(list, static_cast<int>(slot),
                      bestItemCode(
                          degree,
                          [&](std::string_view d, int n) {
                            return armourItemCode(region, woman, weapon.armourClass, d, parts[slot], n);
                          },
                          known));
    }
  }
  const std::string suit = concat({"ITEM_", region, "_", woman ? "F" : "M", "_TRADE_",
                                   hunter ? "HUNTER" : "THIEF", "_", (rowId & 1) != 0 ? "03" : "02"});
  if (known.count(suit)) appendEquipment(list, 8, suit);
  return list;
}

bool isHeldItemType(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t t4) {
  if (t1 != 3) return false;
  if (t2 == 1 && t3 == 6) return true;
  if (t2 == 1 && t3 == 4) return t4 == 1 || t4 == 2;
  return t2 == 3 && t3 == 4;
}

std::string stripSuffix(std::string_view text, std::string_view suffix) {
  if (endsWith(text, suffix)) text.remove_suffix(suffix.size());
  return std::string(text);
}

uint32_t itemShineValue(const std::map<std::string, uint32_t, std::less<>>& table, std::string_view code) {
  std::vector<std::string> candidates;
  candidates.emplace_back(code);
  candidates.push_back(stripSuffix(code, "_HONOR"));
  candidates.push_back(stripSuffix(candidates[1], "_RARE"));
  for (const auto& [ending, replacement] :
       {std::pair<std::string_view, std::string_view>{"_SET_A_RARE", "_A"},
        std::pair<std::string_view, std::string_view>{"_SET_B_RARE", "_B"}}) {
    if (code.size() > ending.size() && endsWith(code, ending)) {
      std::string c(code.substr(0, code.size() - ending.size()));
      c += replacement;
      candidates.push_back(std::move(c));
    }
  }
  for (const std::string& c : candidates) {
    if (const auto it = table.find(c); it != table.end()) return it->second;
  }
  return 0;
}

}  // namespace vantrel::cook
