#include "assets/formats/skill_lookups.h"

#include <cmath>

#include "core/text.h"

namespace vantrel::fx {

AttachType classifyAttachType(std::string_view keyword) {
  static constexpr std::string_view kKeywords[] = {
      "AT_ONE_FOLLOW", "AT_LOOP",   "AT_STOP",     "AT_DMG_POS",    "AT_TARGET",
      "AT_TARGET_F",   "AT_SOURCE", "AT_MOV_1TAR", "AT_MOV_SPLASH", "AT_MOV_OPTION",
  };
  for (size_t i = 0; i < std::size(kKeywords); ++i)
    if (keyword == kKeywords[i]) return AttachType(i);
  return AttachType::other;
}

float lookupModelHeight(const ModelHeightTable& table, std::string_view code) {
  if (code.empty()) return 0;
  if (auto it = table.exact.find(std::string(code)); it != table.exact.end()) return it->second.height;
  if (code.size() < 4) return 0;
  const std::string_view digits = code.substr(code.size() - 3);
  int32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  const std::string_view prefix = code.substr(0, code.size() - 3);
  for (const ModelHeightRange& r : table.ranges)
    if (r.low <= n && n <= r.high && r.prefix == prefix) return r.height;
  return 0;
}

uint32_t roundIndex(double x) {
  if (!std::isfinite(x) || x <= 0) return 0;
  return saturatingCast<uint32_t>(std::floor(x + 0.5));
}

}  // namespace vantrel::fx
