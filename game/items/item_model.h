// The item model's side of the item tooltips: the record of everything the
// line builders need to know about one item and its viewer (HostItemInfo,
// filled by the UI's tooltip builder), the line records, and the builders.
//
// The section, blue-line, markup, repair-quote and magic-row builders stand
// in for the item model that is still to come: they record their calls and
// answer what ItemModelStandIn holds (neutral answers by default). The
// never-repaired test and the devil's spirit lines are the real rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/catalog.h"
#include "game/items/item_stack.h"
#include "game/items/item_tips.h"
#include "game/items/magic_options.h"
#include "game/text/formatting.h"

namespace vantrel::game {

// One run of tooltip text with one style.
struct TipSpan {
  std::string text;
  std::string color;  // a CSS colour; empty for the default
  bool bold = false;
};

// One line of the item model; a line without spans is a spacer.
struct ItemModelLine {
  std::string key;
  std::vector<TipSpan> spans;
  bool noSign = false;  // never carries the item sign (the repair cost line)
};
using ItemTipSection = std::vector<ItemModelLine>;

// A plain line (the blue option lines the alchemy window compares).
struct ItemInfoLine {
  std::string key;
  std::string text;
};

// The magic rows table of a data folder (its "/magic_rows.txt").
struct MagicRowsTable {
  std::string dataDir;
};

struct ItemAlchemyParam {
  double number = 0;
  std::string text;
};

struct SkillBonusInfo {
  int kind = 0;
  std::string text;
  std::string extra;
  int value = 0;
  double amount = 0;
};

struct PackagePart {
  std::string name;
  int count = 0;
};

struct CompanionTipInfo {
  std::string name;
  int level = 0;
  uint8_t state = 0;
  std::string extra;
};

// Everything the line builders know of one item and its viewer. It points
// into itself (tip, catalogEntry, companion), so it is built in place and
// never copied or moved.
struct HostItemInfo {
  HostItemInfo() = default;
  HostItemInfo(const HostItemInfo&) = delete;
  HostItemInfo& operator=(const HostItemInfo&) = delete;

  const ItemStack* stack = nullptr;
  int quantity = 0;
  std::function<std::string(std::string_view key, std::string_view fallback)> text;
  std::function<std::string(const ItemInfo&)> itemName;
  std::function<std::optional<ItemInfo>(const std::string& codeName)> itemByCodeName;
  std::string locale;
  DurationUnits durationWords;
  const ItemTipData* tip = nullptr;
  const ItemDetail* catalogEntry = nullptr;
  const MagicRowsTable* magicRows = nullptr;
  std::vector<ItemAlchemyParam> alchemyParams;
  std::string description;
  double cooldownLeftSeconds = -1.0;
  double jobSuitLockLeftMs = 0;
  const CompanionTipInfo* companion = nullptr;
  bool hasCharacter = false;
  int characterLevel = 1;
  int characterRace = -1;
  uint8_t genderCode = 0;
  bool requirementWaiver = false;
  std::function<int(int)> masteryLevel;
  double nowMs = 0;
  std::optional<MagicTextOptions> magicTextOptions;
  std::vector<SkillBonusInfo> skillBonusLines;
  std::string transformName;
  int transformLevel = 0;
  std::optional<int64_t> repairCost;
  bool showPrice = false;
  int64_t price = 0;
  bool priceInVesk = false;
  std::string priceCurrency;
  std::string priceColor;
  int64_t pointPrice = 0;
  std::string unitPriceText;
  std::vector<PackagePart> packageParts;
  std::optional<int64_t> buyBackPrice;
  std::vector<std::string> extraLines;
  std::optional<ItemTipData> tipStorage;
  std::optional<ItemDetail> catalogStorage;
  CompanionTipInfo companionStorage;
};

struct RepairQuote {
  bool noRepair = false;          // the magic option "nrep"
  bool hasRepairCharges = false;  // the magic option "rep"
  int32_t repairCharges = 0;      // its value
  int64_t price = 0;
  int64_t cost() const { return price; }
};

// The tooltip sections of an item.
std::vector<ItemTipSection> buildItemInfoLines(const ItemInfo& item, const HostItemInfo& context);
// The sections as one list: each non-empty section's lines in order, one
// spacer line between two non-empty sections.
std::vector<ItemModelLine> flattenSections(const std::vector<ItemTipSection>& sections);
// The magic option lines of an item.
std::vector<ItemInfoLine> blueLines(const ItemInfo& item, const ItemStack* stack,
                                    const HostItemInfo& context);
// The lines of a text with font and strong markup.
std::vector<ItemModelLine> richTextLines(std::string_view text, std::string_view key);
RepairQuote makeRepairQuote(const ItemStack& stack, const ItemTipData* tip);
// The magic rows table of a data folder, kept for the process.
const MagicRowsTable* magicRowsFor(const std::string& dataDir);

// True for items whose tooltip shows no repair price: type 3-3-any, 3-1-5
// and 3-1-12.
bool repairPriceHidden(const std::array<uint8_t, 4>& typeIds);
// The devil's spirit's awaken-period lines (key "dirodu"): the heading, then
// the time left, "over", the full period or "not awaken". periodSeconds is
// -1 when the item has none.
std::vector<ItemModelLine> diroduAwakenLines(const HostItemInfo& context, const ItemStack* stack,
                                             double periodSeconds);

// What the stand-in builders answer, and the calls they received in order.
struct ItemModelStandIn {
  std::vector<ItemTipSection> sections;
  std::vector<ItemInfoLine> blue;
  // Empty: one plain line per "\n" piece of the text.
  std::function<std::vector<ItemModelLine>(std::string_view text, std::string_view key)> markup;
  RepairQuote quote;
  // Called by buildItemInfoLines with the context it was given.
  std::function<void(const ItemInfo&, const HostItemInfo&)> onSections;
  std::vector<std::string> calls;
};
ItemModelStandIn& itemModelStandIn();

}  // namespace vantrel::game
