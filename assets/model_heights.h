// The model-height table of the world data: the height of each model by its
// code name (world units / 10) and the size percentage of the actor table's
// rows. Empty until the world data load fills it; unknown codes answer below 0.
#pragma once

#include <string>
#include <unordered_map>

namespace vantrel::assets {

struct ModelHeights {
  bool present = false;  // the table was loaded
  std::unordered_map<std::string, float> heights;
  std::unordered_map<std::string, int> sizePercent;

  float modelHeightByCode(const std::string& code) const {
    auto it = heights.find(code);
    return it == heights.end() ? -1.0f : it->second;
  }
  // The actor table row's size percentage; 0 without a row.
  int sizeByCode(const std::string& code) const {
    auto it = sizePercent.find(code);
    return it == sizePercent.end() ? 0 : it->second;
  }
};

}  // namespace vantrel::assets
