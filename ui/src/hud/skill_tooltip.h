// The skill tooltip: a short form straight from the catalog's skill record
// while the skill tree is not loaded, else the rank the player has or would
// learn next with its costs, weapons, texts, conditions, reuse time and the
// devil's spirit's lines, in the item tooltip's "w-tip" markup.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/catalog.h"
#include "game/items/item_model.h"
#include "ui/src/hud/item_tooltip.h"

namespace vantrel::ui {

struct WindowHost;

// remainingCooldownMs is shown by the short form only.
std::string skillTooltip(WindowHost& host, const game::SkillEntry& skill, double remainingCooldownMs);

// The text key and English name of a weapon type number (2 to 15); false for
// other numbers.
bool weaponTypeKey(int number, std::string_view& key, std::string_view& fallback);

std::vector<TipLine> diroduLines(const WindowHost& host, const game::ItemStack* stack,
                                 const game::ItemTipData* tip);
// A parameter template with its keys (between 0x01 and 0x02) replaced by
// their UI texts; empty when a marker is open or a key has no text.
std::string expandSkillParam(const WindowHost& host, const std::string& tmpl);
TipLine tipLineOf(const std::string& text, const std::string& colour);
std::string tipLineDiv(const std::string& text, const std::string& className);
std::string replaceFirstPercentD(std::string text, const std::string& value);
std::vector<TipLine> tipLinesFromInfoLines(std::vector<game::ItemModelLine> lines);
std::vector<TipLine> skillDescriptionLines(const std::string& description);
int masteryLevelOf(const std::map<int32_t, int32_t>& masteries, int32_t masteryId);

}  // namespace vantrel::ui
