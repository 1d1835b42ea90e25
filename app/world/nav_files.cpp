#include "app/world/nav_files.h"

#include <charconv>
#include <string_view>

namespace vantrel_app {

namespace {

// A decimal integer with an optional '-' at the front of `text`; advances it.
bool takeInt(std::string_view& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (ec != std::errc() || ptr == text.data()) return false;
  text.remove_prefix(static_cast<size_t>(ptr - text.data()));
  return true;
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

bool parseNavCensus(const std::vector<uint8_t>& bytes, NavCensus& out) {
  out = NavCensus{};
  if (bytes.size() < 8) return false;
  out.declared =
      uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
  for (size_t pos = 8; out.regions.size() < out.declared && pos + 2 <= bytes.size(); pos += 2) {
    out.regions.emplace_back(bytes[pos], bytes[pos + 1]);
  }
  return true;
}

std::string navFileGroup(const std::string& name) {
  std::string_view text(name);
  int a = 0;
  int b = 0;
  // The names are read as a scanf of "nr_%d_%d.vnav" or "dn_%d.vnav" reads them:
  // the numbers and the separators must be there; what follows is not looked at.
  std::string_view region = text;
  if (takePrefix(region, "nr_") && takeInt(region, a) && takePrefix(region, "_") && takeInt(region, b)) {
    return "region/" + std::to_string(a) + "/" + std::to_string(b);
  }
  std::string_view dungeon = text;
  if (takePrefix(dungeon, "dn_") && takeInt(dungeon, a)) return "dungeon/" + std::to_string(a);
  return {};
}

std::string caveNavFileName(int caveId) {
  return "dn_" + std::to_string(caveId | 0x8000) + ".vnav";
}

}  // namespace vantrel_app
