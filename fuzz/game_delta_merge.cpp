// Fuzz target: the friend and quest delta merge. The input is cut at NUL
// bytes; each piece goes to mergeCommunity (odd pieces) or mergeQuests (even
// ones) of one cache. Every merged text must be a JSON object.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "game/model/social/delta_merge_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vantrel::game::DeltaMergeCache cache;
  size_t start = 0;
  for (int piece = 0; start <= input.size(); ++piece) {
    const size_t cut = input.find('\0', start);
    const std::string_view text =
        input.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    const std::optional<std::string> merged =
        piece % 2 ? cache.mergeCommunity(text) : cache.mergeQuests(text);
    if (merged) {
      const std::optional<vantrel::net::Json> value = vantrel::net::Json::parse(*merged);
      if (!value || value->type != vantrel::net::Json::Type::Object) std::abort();
    }
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return 0;
}
