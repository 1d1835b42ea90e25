#include "app/world/world_file_rules.h"

#include <charconv>
#include <cstdint>

namespace vantrel_app::worldfiles {
namespace {

bool startsWith(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Reads a signed decimal number at the front of `s` (as "%d" does: an optional
// sign, then digits). Moves `s` past it; false when there is none or it does
// not fit an int.
bool takeInt(std::string_view& s, int& out) {
  size_t skip = 0;
  // from_chars takes "-" but not "+"; "%d" takes both.
  if (!s.empty() && s[0] == '+') skip = 1;
  const char* begin = s.data() + skip;
  if (begin < s.data() + s.size() && *begin == '-' && skip) return false;
  auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), out);
  if (ec != std::errc()) return false;
  s.remove_prefix(static_cast<size_t>(ptr - s.data()));
  return true;
}

bool takeText(std::string_view& s, std::string_view word) {
  if (!startsWith(s, word)) return false;
  s.remove_prefix(word.size());
  return true;
}

}  // namespace

bool isFlatName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  return name.find("..") == std::string_view::npos;
}

std::string groupOf(std::string_view name) {
  if (!isFlatName(name) || name.size() <= 5) return {};
  // A tile name holds both cells ("tile_12_7.bin"); "tile_1.bin" is none.
  if (startsWith(name, "tile_") && name.size() > 10 && endsWith(name, ".bin")) {
    return "tiles/" + std::string(name.substr(5, name.size() - 5 - 4));
  }
  if (!endsWith(name, ".vwpk")) return {};
  if (startsWith(name, "obj_")) return "objects/" + std::string(name.substr(0, name.size() - 5));
  std::string_view rest = name;
  int a = 0;
  int b = 0;
  if (takeText(rest, "r_") && takeInt(rest, a) && takeText(rest, "_") && takeInt(rest, b) &&
      rest == ".vwpk") {
    return "region/" + std::to_string(a) + "/" + std::to_string(b);
  }
  rest = name;
  if (takeText(rest, "d_") && takeInt(rest, a) && rest == ".vwpk") return "dungeon/" + std::to_string(a);
  return {};
}

std::string musicGroupOf(std::string_view path) {
  if (path.size() <= 10 || !startsWith(path, "music/") || !endsWith(path, ".vop")) return {};
  return "audio/music/" + std::string(path.substr(6, path.size() - 6 - 4));
}

}  // namespace vantrel_app::worldfiles
