// Fuzz target: the loot and quest feed on any message body, for both codes it
// reads, and the hand-written gold pattern against the regular expression on
// short codes.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "app/world/feedback/quest_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static vantrel_app::QuestFeed feed = [] {
    vantrel_app::QuestFeed f;
    f.sysLine = [](const vantrel_app::SysLine& line) {
      if (line.key.empty()) std::abort();
    };
    f.stackLimit = [](const std::string& code) {
      return code.size() % 3 == 0 ? 0 : static_cast<int>(code.size());
    };
    f.questStatuses = [] { return std::vector<vantrel_app::QuestStatus>{{1, "active"}, {2, "ready"}}; };
    return f;
  }();
  if (!feed.handle(vantrel_app::kInventoryChangedCode, text)) std::abort();
  if (!feed.handle(vantrel_app::kQuestChangedCode, text)) std::abort();
  if (size <= 64) {
    static const std::regex gold("^ITEM_ETC_GOLD_[0-9]+$");
    const std::string code = "ITEM_ETC_GOLD_" + text;
    if (vantrel_app::isGoldCode(code) != std::regex_match(code, gold)) std::abort();
    if (vantrel_app::isGoldCode(text) != std::regex_match(text, gold)) std::abort();
  }
  return 0;
}
