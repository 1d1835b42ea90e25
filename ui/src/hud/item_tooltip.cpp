#include "ui/src/hud/item_tooltip.h"

#include <algorithm>

#include "ui/src/framework/rml_utils.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/item_info_context.h"

namespace vantrel::ui {
namespace {

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The magic opcode table and the folder it was read for; main thread only.
const game::MagicOpcodeTable& opcodeTableFor(const std::string& dataDir) {
  static game::MagicOpcodeTable table;
  static std::string tableDir;
  if (dataDir != tableDir) {
    table.rows.clear();
    table.load(dataDir + "/magic_opcodes.txt");
    tableDir = dataDir;
  }
  return table;
}

}  // namespace

bool isSafeSpanColour(std::string_view colour) {
  if (colour.empty()) return false;
  if (colour[0] == '#') {
    const size_t digits = colour.size() - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8) return false;
    return std::all_of(colour.begin() + 1, colour.end(), isHex);
  }
  for (std::string_view head : {std::string_view("rgb("), std::string_view("rgba(")}) {
    if (!colour.starts_with(head)) continue;
    if (colour.back() != ')') return false;
    const std::string_view inner = colour.substr(head.size(), colour.size() - head.size() - 1);
    return std::all_of(inner.begin(), inner.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == ' '; });
  }
  return std::all_of(colour.begin(), colour.end(), isLetter);
}

std::string itemTooltipMarkup(const std::vector<TipLine>& lines) {
  std::string out;
  for (const TipLine& line : lines) {
    if (line.spans.empty()) {
      out += "<div class=\"w-tip\">&nbsp;</div>";
      continue;
    }
    out += "<div class=\"w-tip\">";
    if (line.sign)
      out +=
          "<span class=\"tsign\"><skin class=\"sk\" mode=\"stretch\" "
          "src=\"interface/ifcommon/com_itemsign\"/></span>";
    for (const TipSpan& span : line.spans) {
      // Colours come from the markup of downloaded texts: only plain colour
      // forms are written, anything else leaves the span uncoloured.
      const bool coloured = isSafeSpanColour(span.color);
      out += "<span";
      if (coloured || span.bold) {
        out += " style=\"";
        if (coloured) out += "color: " + span.color + ";";
        if (span.bold) out += " font-weight: bold;";
        out += "\"";
      }
      out += ">";
      out += rmlSafeText(span.text);
      out += "</span>";
    }
    out += "</div>";
  }
  return out;
}

std::string itemTooltip(WindowHost& host, const game::ItemInfo& item, const game::ItemStack* stack,
                        const ItemTipOptions& options) {
  HostItemInfo context;
  fillItemInfoContext(host, item, stack, context);
  context.quantity = options.quantity;

  if (options.magicText && !options.magicText->empty() && !host.dataDir.empty())
    context.magicTextOptions =
        game::decodeOptionMarkup(*options.magicText, item.typeIds, opcodeTableFor(host.dataDir));

  if (options.showRepairCost && stack && !game::repairPriceHidden(item.typeIds)) {
    const game::RepairQuote quote = game::makeRepairQuote(*stack, context.tip);
    if (!quote.noRepair && !(quote.hasRepairCharges && quote.repairCharges <= 1))
      context.repairCost = quote.cost();
  }

  context.showPrice = options.showPrice;
  context.price = options.price;
  context.priceInVesk = options.priceInVesk;
  context.priceCurrency = options.priceCurrency;
  context.priceColor = options.priceColor;
  context.pointPrice = options.pointPrice;
  context.unitPriceText = options.unitPriceText;
  context.packageParts = options.packageParts;
  context.buyBackPrice = options.buyBackPrice;
  context.extraLines = options.extraLines;

  const std::vector<game::ItemModelLine> modelLines =
      game::flattenSections(game::buildItemInfoLines(item, context));
  std::vector<TipLine> lines;
  lines.reserve(modelLines.size());
  bool signed_ = false;
  for (const game::ItemModelLine& model : modelLines) {
    TipLine line{model.spans, false};
    if (!signed_ && !line.spans.empty() && !model.noSign) {
      line.sign = true;
      signed_ = true;
    }
    lines.push_back(std::move(line));
  }
  return itemTooltipMarkup(lines);
}

std::vector<game::ItemInfoLine> itemBlueLines(WindowHost& host, const game::ItemInfo& item,
                                              const game::ItemStack* stack) {
  HostItemInfo context;
  fillItemInfoContext(host, item, stack, context);
  return game::blueLines(item, stack, context);
}

std::vector<std::string> blueLineDiff(const std::vector<game::ItemInfoLine>& before,
                                      const std::vector<game::ItemInfoLine>& after) {
  std::vector<std::string> out;
  for (const game::ItemInfoLine& line : after) {
    const auto old = std::find_if(before.begin(), before.end(),
                                  [&](const game::ItemInfoLine& b) { return b.key == line.key; });
    if (old == before.end())
      out.push_back("+ " + line.text);
    else if (old->text != line.text)
      out.push_back(old->text + "  \xE2\x96\xBA  " + line.text);
  }
  for (const game::ItemInfoLine& line : before) {
    const bool kept = std::any_of(after.begin(), after.end(),
                                  [&](const game::ItemInfoLine& a) { return a.key == line.key; });
    if (!kept) out.push_back("- " + line.text);
  }
  return out;
}

}  // namespace vantrel::ui
