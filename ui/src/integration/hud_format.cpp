#include "ui/src/integration/hud_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory.h"
#include "core/text.h"

namespace vantrel::ui {
namespace {

std::string rem(double value) {
  return mem::fixedText(value, 2) + "rem";
}

bool overlaps(const HudRect& a, const HudRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

float hudPercent(float value, float maximum) {
  if (maximum <= 0) return 0;
  return std::clamp(value / maximum, 0.f, 1.f) * 100;
}

std::string pxText(float value) {
  return mem::fixedText(value, 1) + "px";
}

void HudFormatter::hudStackTop(std::string_view id, float step) {
  view_.setStyle(view_.element(id), "top", rem(stackOffset));
  stackOffset += step;
}

std::string HudFormatter::hudLength(float value) const {
  return mem::fixedText(value, 3) + unit;
}

void HudFormatter::hudSetBar(std::string_view fillId, std::string_view textId, float value, float maximum) {
  rml::Element* fill = view_.element(fillId);
  rml::Element* text = view_.element(textId);
  if (!(maximum > 0)) {
    view_.setStyle(fill, "width", "0.00%");
    view_.setRml(text, "\u2014");
    return;
  }
  const double percent = std::round(double(value) * 100 / maximum);
  view_.setStyle(fill, "width", mem::fixedText(percent, 2) + "%");
  view_.setRml(text, std::to_string(saturatingCast<int>(std::round(value))) + " / " +
                         std::to_string(saturatingCast<int>(std::round(maximum))));
}

std::string HudFormatter::hudGridLeft(int index) const {
  return rem((index % std::max(1, columns)) * 19);
}

std::string HudFormatter::hudGridTop(int index) const {
  return rem((index / std::max(1, columns)) * 19);
}

bool HudFormatter::hudListHas(const char* name) const {
  if (!name) return false;
  return std::find(names.begin(), names.end(), std::string_view(name)) != names.end();
}

void HudFormatter::hudCollectRect(const rml::Element* element) {
  if (!element || element->IsClassSet("hidden") || !element->IsVisible()) return;
  const rml::Vector2f at = element->GetAbsoluteOffset(rml::BoxArea::Border);
  const rml::Vector2f size = element->GetBoxSize(rml::BoxArea::Border);
  if (!(size.x > 0 && size.y > 0)) return;
  rects.push_back({at.x / uiScale, at.y / uiScale, size.x / uiScale, size.y / uiScale});
}

bool HudFormatter::hudRectBlocked(const HudRect& rect) const {
  HudRect list = listPanel;
  list.height = 49.f * static_cast<float>(listRows);
  const HudRect none;
  const HudRect* areas[] = {&firstPanel,
                            &list,
                            &secondPanel,
                            &callerRect,
                            featurePanel1Shown ? &featurePanel1 : &none,
                            featurePanel2Shown ? &featurePanel2 : &none};
  for (const HudRect* area : areas) {
    if (area->width > 0 && area->height > 0 && overlaps(rect, *area)) return true;
  }
  return false;
}

void HudFormatter::setDisplayed(rml::Element* element, bool shown) {
  view_.setStyle(element, "display", shown ? "block" : "none");
}

}  // namespace vantrel::ui
