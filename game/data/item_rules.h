// Item rules that the game data does not state and the client fixes: the magic
// options of the trade hunter outfits, minimum stack sizes, the gender-change
// scroll and its target check, the regions travel planning leaves out, and the
// attack formulas of the character window. Items are named by code name and
// classified by their four type ids (a, b, c, d). Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/catalog.h"
#include "game/items/item_stack.h"

namespace vantrel::game {

// The two built-in options (STR 5 and INT 5) of the eight trade hunter
// outfits; empty for every other item.
std::vector<MagicOption> tradeHunterMagicOptions(std::string_view codeName);

// The stack size with the fixed minimums: 500 for some consumables, 5000 for
// arrows and bolts, 50 or 500 for alchemy items; rented items keep theirs.
int effectiveMaxStack(std::string_view codeName, int maxStack, const uint8_t* typeIds);

// The degree a gender-change scroll (type ids 3, 3, 13, 8) covers: the whole
// part of its value when positive; none otherwise.
std::optional<int> genderSwapScrollDegree(const uint8_t* scrollTypeIds, double scrollValue);

// The same armour for the other gender ('M' and 'W' exchanged after "ITEM_CH_"
// or "ITEM_EU_"), when the catalog has it with the same type ids.
std::optional<ItemInfo> findGenderTwin(const GameCatalog& catalog, const std::string& codeName,
                                       const uint8_t* typeIds);

// Empty when a scroll of `scrollDegree` may change the target, else the
// message key "EQUIP_GENDER_WRONG_TARGET".
std::string genderSwapTargetError(const GameCatalog& catalog, int scrollDegree, const ItemInfo& target);

// Regions the bot's travel planning leaves out: dungeon ids 0x8002-0x8007 (by
// their low 16 bits) and two blocks of field regions.
bool isExcludedTravelRegion(uint32_t regionId);

// Character window: attack bounds from the equipment's summed bounds (base),
// the stat and the summed specialisation percentages.
double physicalAttackBound(double base, double stat, double specialize, bool isMax);
double magicalAttackBound(double base, double stat, double specialize, bool isMax);
double addStatPercent(double base, double stat, double percent);

}  // namespace vantrel::game
