#include "render/world/region_title.h"

namespace vantrel::render {

RegionTitle regionTitle(const FortressTownKeys& towns, const std::string& regionNameKey,
                        const std::string& title, const std::string& second, const std::string& third,
                        const std::vector<RegionFortressEntry>& fortresses,
                        const std::string& guildLineTemplate) {
  RegionTitle out;
  out.title = title;
  out.subtitle = second == "xxx" ? std::string() : second;
  out.extra = third == "xxx" ? std::string() : third;
  int32_t id = 0;
  if (!regionNameKey.empty() && regionNameKey == towns.first)
    id = 1;
  else if (!regionNameKey.empty() && regionNameKey == towns.second)
    id = 3;
  if (id == 0) return out;
  for (const RegionFortressEntry& entry : fortresses) {
    if (entry.fortressId != id) continue;
    out.extra = fillTemplate(guildLineTemplate, entry.first, entry.second);
    out.fortressCode = uint8_t(id);
    break;
  }
  return out;
}

std::string fillTemplate(const std::string& pattern, const std::string& first, const std::string& second) {
  std::string out;
  int used = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      if (used == 0) out += first;
      if (used == 1) out += second;
      ++used;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

bool assignIfChanged(std::string& held, const std::string& text) {
  if (text.empty() || text == held) return false;
  held = text;
  return true;
}

bool assignUnlessHeld(std::string& held, const std::string& text, bool hold) {
  if (text.empty() || hold) return false;
  held = text;
  return true;
}

float regionTitleOpacity(double t) {
  if (!(t >= 0)) return t < 0 ? 0.f : -1.f;  // NaN counts as over
  if (t < 500) return float(t / 500);
  if (t <= 3000) return 1.f;
  if (t < 3500) return float(1 - (t - 3000) / 500);
  return -1.f;
}

}  // namespace vantrel::render
