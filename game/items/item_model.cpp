#include "game/items/item_model.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace vantrel::game {

ItemModelStandIn& itemModelStandIn() {
  static ItemModelStandIn instance;
  return instance;
}

std::vector<ItemTipSection> buildItemInfoLines(const ItemInfo& item, const HostItemInfo& context) {
  ItemModelStandIn& model = itemModelStandIn();
  model.calls.push_back("buildItemInfoLines " + std::to_string(item.id));
  if (model.onSections) model.onSections(item, context);
  return model.sections;
}

std::vector<ItemModelLine> flattenSections(const std::vector<ItemTipSection>& sections) {
  std::vector<ItemModelLine> lines;
  for (const ItemTipSection& section : sections) {
    if (section.empty()) continue;
    if (!lines.empty()) lines.emplace_back();
    lines.insert(lines.end(), section.begin(), section.end());
  }
  return lines;
}

std::vector<ItemInfoLine> blueLines(const ItemInfo& item, const ItemStack*, const HostItemInfo&) {
  ItemModelStandIn& model = itemModelStandIn();
  model.calls.push_back("blueLines " + std::to_string(item.id));
  return model.blue;
}

std::vector<ItemModelLine> richTextLines(std::string_view text, std::string_view key) {
  ItemModelStandIn& model = itemModelStandIn();
  model.calls.push_back("richTextLines " + std::string(key));
  if (model.markup) return model.markup(text, key);
  std::vector<ItemModelLine> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    ItemModelLine line;
    line.key = std::string(key);
    line.spans.push_back({std::string(text.substr(0, end)), {}, false});
    lines.push_back(std::move(line));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

RepairQuote makeRepairQuote(const ItemStack& stack, const ItemTipData*) {
  ItemModelStandIn& model = itemModelStandIn();
  model.calls.push_back("makeRepairQuote " + stack.codeName);
  return model.quote;
}

const MagicRowsTable* magicRowsFor(const std::string& dataDir) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<MagicRowsTable>> tables;
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<MagicRowsTable>& table = tables[dataDir];
  if (!table) table = std::make_unique<MagicRowsTable>(MagicRowsTable{dataDir});
  return table.get();
}

bool repairPriceHidden(const std::array<uint8_t, 4>& typeIds) {
  return typeIds[0] == 3 && (typeIds[1] == 3 || (typeIds[1] == 1 && (typeIds[2] == 5 || typeIds[2] == 12)));
}

std::vector<ItemModelLine> diroduAwakenLines(const HostItemInfo& context, const ItemStack* stack,
                                             double periodSeconds) {
  auto label = [&context](std::string_view key, std::string_view fallback) {
    return context.text ? context.text(key, fallback) : std::string(fallback);
  };
  auto duration = [&context](double ms) { return formatDuration(ms, context.durationWords, 3, false); };
  std::vector<ItemModelLine> lines(2);
  lines[0].key = lines[1].key = "dirodu";
  lines[0].spans.push_back({label("UIIT_STT_DIRODU_AWAKE_TIME", "Awaken period."), "#efdaa4", false});
  std::string second;
  if (stack && !stack->awakenedAt.empty()) {
    std::optional<double> remaining;
    if (!stack->rentEndsAt.empty())
      remaining = std::max(parseIsoTime(stack->rentEndsAt) - context.nowMs, 0.0);
    else if (periodSeconds > 0)
      remaining = (periodSeconds + stack->rentExtensionSeconds) * 1000.0;
    second = remaining && *remaining >= 1000
                 ? duration(*remaining)
                 : label("UIIT_STT_DIRODU_AWAKE_TIMEOVER", "Awaken period is over.");
  } else {
    second = periodSeconds > 0 ? duration(periodSeconds * 1000.0)
                               : label("UIIT_STT_DIRODU_NOT_AWAKE", "This devil's spirit is not awaken.");
  }
  lines[1].spans.push_back({std::move(second), {}, false});
  return lines;
}

}  // namespace vantrel::game
