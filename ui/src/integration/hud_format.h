// Formatting and placement helpers of the HUD and the windows: lengths as RCSS
// texts ("rem", "dp", "px"), bar fills, icon grid cells, and the rectangles
// the HUD occupies. The values the helpers keep between calls (the running
// offset, the unit, the column count, the name list, the collected rectangles
// and the HUD's areas) are members of one HudFormatter; the elements are found
// and written through its HudView.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rml/dom/element.h"
#include "ui/src/hud/hud_view.h"

namespace vantrel::ui {

// x, y, width, height in dp.
struct HudRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// value / maximum within 0..1, times 100; 0 when maximum is 0 or less.
float hudPercent(float value, float maximum);
// "%.1fpx".
std::string pxText(float value);

class HudFormatter {
 public:
  explicit HudFormatter(HudView& view) : view_(view) {}

  // Sets the element's top to the running offset ("%.2frem"), then moves the
  // offset on by step.
  void hudStackTop(std::string_view id, float step);
  // "%.3f" followed by the unit.
  std::string hudLength(float value) const;
  // The fill's width as "%.2f%%" of the whole percent value x 100 / maximum,
  // and the text "value / maximum" of the rounded numbers; with a maximum not
  // above 0 the width 0.00% and an em dash.
  void hudSetBar(std::string_view fillId, std::string_view textId, float value, float maximum);
  // Column and row of an icon grid cell, 19 rem apart: "%.2frem".
  std::string hudGridLeft(int index) const;
  std::string hudGridTop(int index) const;
  // Whether the name list holds exactly this name.
  bool hudListHas(const char* name) const;
  // Appends the element's border box in dp (pixels / uiScale) to rects, unless
  // it is missing, has the class "hidden", is not shown (itself or an
  // ancestor) or has no area.
  void hudCollectRect(const rml::Element* element);
  // Whether the rectangle overlaps one of the HUD's areas: overlapping means
  // strictly inside each other's edges, so rectangles that touch do not.
  bool hudRectBlocked(const HudRect& rect) const;
  // display: block or none.
  void setDisplayed(rml::Element* element, bool shown);

  float stackOffset = 0;           // hudStackTop's running offset, rem
  std::string unit = "dp";         // hudLength's suffix
  int columns = 1;                 // hudGridLeft and hudGridTop; below 1 counts as 1
  std::vector<std::string> names;  // hudListHas
  std::vector<HudRect> rects;      // hudCollectRect appends here
  float uiScale = 1;               // pixels per dp

  // The HUD's occupied areas, in the order hudRectBlocked tests them; an area
  // takes part only with a width and height above 0.
  HudRect firstPanel;
  HudRect listPanel;  // its height is 49 per row
  int listRows = 0;
  HudRect secondPanel;
  HudRect callerRect;
  HudRect featurePanel1;  // only while its feature is shown
  bool featurePanel1Shown = false;
  HudRect featurePanel2;
  bool featurePanel2Shown = false;

 private:
  HudView& view_;
};

}  // namespace vantrel::ui
