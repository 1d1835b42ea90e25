// Default equipment of job monsters (hunter and thief monsters drawn with a
// player body) and two smaller item classifications: held item types and the
// shine value of an item code with its suffix fall-backs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vantrel::cook {

using KnownItemCodes = std::unordered_set<std::string>;

// The levels a job monster must reach for each equipment degree 1..14.
inline constexpr std::array<uint32_t, 14> jobLevelThresholds = {1,  8,  16, 24,  32,  42,  52,
                                                                64, 76, 90, 104, 120, 141, 164};

// The default equipment list of one job monster: "slot:CODE" entries joined by
// "," (weapon 6, shield 7, armour 0-5 for hunters, trade suit 8), each code
// the best known one at or below the monster's degree.
std::string dressJobMonster(int32_t rowId, uint32_t level, std::string_view bodyCode, bool hunter,
                            bool european, int32_t weaponType, const KnownItemCodes& known);

// Builds a code from a degree ("%02d") and its number.
using ItemCodeBuilder = std::function<std::string(std::string_view degreeText, int degree)>;

// The first known code from `startDegree` down to 1; empty when none is or
// when the start degree is 0 or less.
std::string bestItemCode(int startDegree, const ItemCodeBuilder& build, const KnownItemCodes& known);

std::string weaponItemCode(std::string_view region, std::string_view kind, std::string_view degree);
std::string shieldItemCode(std::string_view region, std::string_view degree);
// The quality word is "A" up to degree 11 and "A_RARE" from 12 on.
std::string armourItemCode(std::string_view region, bool woman, std::string_view armourClass,
                           std::string_view degree, std::string_view part, int degreeNumber);

// Appends "slot:code" (after a "," when the list is not empty); an empty code
// adds nothing.
void appendEquipment(std::string& list, int slot, std::string_view code);

// Items worn in the weapon or shield slot: (3,1,6,*), (3,1,4,1|2), (3,3,4,*).
bool isHeldItemType(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t t4);

// The shine value of the code, else of the code without "_HONOR", then
// without "_RARE" too, then with "_SET_A_RARE" or "_SET_B_RARE" turned into
// "_A" / "_B"; 0 when none is in the table.
uint32_t itemShineValue(const std::map<std::string, uint32_t, std::less<>>& table, std::string_view code);

// `text` without `suffix` when it ends with it.
std::string stripSuffix(std::string_view text, std::string_view suffix);

}  // namespace vantrel::cook
