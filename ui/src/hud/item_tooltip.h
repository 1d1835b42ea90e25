// The item tooltip: one item (its catalog record, optionally its stack, and
// what the calling window knows, such as a price) as "w-tip" RML lines; and
// the blue option lines of an item with the change list between two sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/items/item_model.h"

namespace vantrel::ui {

struct WindowHost;

using game::TipSpan;

struct TipLine {
  std::vector<TipSpan> spans;  // none: a spacer
  bool sign = false;           // the item sign at the line's start
};

struct ItemTipOptions {
  bool showPrice = false;
  int64_t price = 0;
  bool priceInVesk = false;
  std::string priceCurrency;
  const char* priceLabelKey = "shop.price";  // for the calling windows
  int quantity = 0;
  bool showRepairCost = false;
  const std::string* magicText = nullptr;  // magic options and plus level as markup
  std::vector<std::string> extraLines;
  std::string priceColor;
  int64_t pointPrice = 0;
  std::string unitPriceText;
  std::vector<game::PackagePart> packageParts;
  std::optional<int64_t> buyBackPrice;
};

std::string itemTooltip(WindowHost& host, const game::ItemInfo& item, const game::ItemStack* stack,
                        const ItemTipOptions& options);

// The "w-tip" markup of the lines.
std::string itemTooltipMarkup(const std::vector<TipLine>& lines);

// Whether a span colour may be written into a style attribute: "#" with 3, 4,
// 6 or 8 hexadecimal digits, a name of letters, or rgb()/rgba() of digits,
// dots, commas and blanks.
bool isSafeSpanColour(std::string_view colour);

std::vector<game::ItemInfoLine> itemBlueLines(WindowHost& host, const game::ItemInfo& item,
                                              const game::ItemStack* stack);
// Changed lines as "before  ►  after", new ones as "+ after", then vanished
// ones as "- before".
std::vector<std::string> blueLineDiff(const std::vector<game::ItemInfoLine>& before,
                                      const std::vector<game::ItemInfoLine>& after);

}  // namespace vantrel::ui
