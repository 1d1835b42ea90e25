#include "game/intents/messages.h"

namespace vantrel::game::intents {

std::span<const MessageEntry> messageTable() {
#define VANTREL_INTENT_ENTRY(Name, Code, Record) {Code, #Name},
  static constexpr MessageEntry kTable[] = {
      VANTREL_INTENT_MESSAGES(VANTREL_INTENT_ENTRY){code::QuickSlotUpdateIntent, "QuickSlotUpdateIntent"},
      {code::ExchangeCancelIntent, "ExchangeCancelIntent"}};
#undef VANTREL_INTENT_ENTRY
  return kTable;
}

}  // namespace vantrel::game::intents
