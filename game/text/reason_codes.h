// Server reason codes ("INVENTORY_FULL", "NPC_TOO_FAR") turned into the text
// keys of the notices the player sees. An empty key means this table has no
// notice for the code; callers then use a text of their own or show nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vantrel::game {

// The notice key of a refusal: an exact code first, then the code prefixes,
// then the whole-code patterns; empty when nothing matches or the code's row
// has no notice. Codes compare exactly (case-sensitive, no trimming).
std::string reasonTextKey(std::string_view code);

// The key of "REQUEST_TARGET_BUSY" and "REQUEST_TIMEOUT" by the kind of the
// request ("party", "guild", "union", "exchange", "friend"); empty otherwise.
std::string requestNoticeKey(std::string_view code, std::string_view kind);

// The exact codes and their keys, in table order.
struct ReasonRow {
  std::string_view code;
  std::string_view key;
};
std::span<const ReasonRow> reasonCodeRows();

}  // namespace vantrel::game
