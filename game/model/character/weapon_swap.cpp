#include "game/model/character/weapon_swap.h"

#include <string_view>
#include <vector>

namespace vantrel::game {

std::string weaponSwapNormalize(const std::string& text) {
  constexpr size_t kMaxKeyBytes = 64;
  constexpr size_t kMaxKeys = 32;
  std::vector<std::string_view> pieces;
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const size_t colon = piece.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > kMaxKeyBytes) continue;
    const std::string_view key = piece.substr(0, colon);
    for (auto it = pieces.begin(); it != pieces.end(); ++it) {
      if (it->substr(0, it->find(':')) == key) {
        pieces.erase(it);
        break;
      }
    }
    pieces.push_back(piece);
  }
  const size_t first = pieces.size() > kMaxKeys ? pieces.size() - kMaxKeys : 0;
  std::string out;
  for (size_t i = first; i < pieces.size(); ++i) {
    if (i > first) out += ',';
    out += pieces[i];
  }
  return out;
}

}  // namespace vantrel::game
