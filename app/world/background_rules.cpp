#include "app/world/background_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text.h"

namespace vantrel_app::bgcard {

std::string joinLabels(const std::function<std::string(const char* key, const char* english)>& localized) {
  std::string out;
  for (size_t i = 0; i < kLabels.size(); ++i) {
    std::string text = localized(kLabels[i].key, kLabels[i].english);
    for (char& c : text) {
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    if (i) out += '\t';
    out += text;
  }
  return out;
}

CardLayout layoutCard(float layoutWidth, float layoutHeight, float surfaceWidth, float surfaceHeight) {
  float w = layoutWidth, h = layoutHeight;
  if (!(w > 0) || !(h > 0)) {
    w = surfaceWidth;
    h = surfaceHeight;
  }
  CardLayout out;
  out.logoHeight = 0.4f * h;
  out.logoWidth = out.logoHeight * 400.0f / 148.0f;
  if (out.logoWidth > 0.4f * w) {
    out.logoHeight = out.logoHeight * 0.4f * w / out.logoWidth;
    out.logoWidth = 0.4f * w;
  }
  out.columnWidth = std::max(120.0f, std::min(0.46f * w, 280.0f));
  return out;
}

CardTexts cardTexts(const std::string& ownName, int level, double exp, double expToNext, int64_t skillPoints,
                    const std::string& levelLabel, const std::string& expLabel, const std::string& spLabel) {
  double ratio = exp / std::max(1.0, expToNext);
  if (!std::isfinite(ratio)) ratio = 0.0;
  ratio = std::clamp(ratio, 0.0, 1.0);
  const int p = vantrel::saturatingCast<int>(ratio * 1000.0);
  CardTexts out;
  out.name = ownName + "  " + levelLabel + " " + std::to_string(level);
  out.exp = expLabel + " " + std::to_string(p / 10) + "." + std::to_string(p % 10) + "%";
  out.sp = spLabel + " " + std::to_string(skillPoints);
  char fill[32];
  std::snprintf(fill, sizeof fill, "%.1f%%", ratio * 100.0);
  out.fill = fill;
  return out;
}

std::string dp(float value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2fdp", static_cast<double>(value));
  return text;
}

}  // namespace vantrel_app::bgcard
