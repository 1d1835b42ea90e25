#include "ui/src/framework/scroll_hints.h"

#include <algorithm>
#include <string>

#include "core/memory.h"
#include "rml/dom/element.h"

namespace vantrel::ui {

namespace {

// Sizes in dp.
constexpr float kMinClientDp = 40;
constexpr float kMinOverflowDp = 2;
constexpr float kFadeDp = 22;
constexpr float kChevronDp = 7;
constexpr float kStrokeDp = 2;
constexpr float kChevronInsetDp = 4.5f;
constexpr float kTrackDp = 3;
constexpr float kTrackLeftDp = 3;
constexpr float kTrackBottomDp = 5;
constexpr float kTrackMinDp = 8;
constexpr float kThumbMinDp = 18;
constexpr float kEdgeToleranceDp = 1;

constexpr const char* kFadeDark = "#0c0a07d6";
constexpr const char* kFadeClear = "#0c0a0700";
constexpr const char* kGold = "#ffd978";

std::string px(float v) {
  return mem::fixedText(v, 1) + "px";
}

void setShown(rml::Element* e, bool shown) {
  e->SetProperty("display", shown ? "block" : "none");
}

void styleChildren(rml::Element& hint, bool horizontal, float d) {
  for (int i = 0; i < 5; ++i) {
    rml::Element* child = hint.GetChild(i);
    child->SetProperty("position", "absolute");
    child->SetProperty("pointer-events", "none");
  }
  rml::Element* start = hint.GetChild(0);
  rml::Element* end = hint.GetChild(1);
  rml::Element* track = hint.GetChild(2);
  rml::Element* thumb = track->GetChild(0);
  rml::Element* chevrons[2] = {hint.GetChild(3), hint.GetChild(4)};
  const std::string fade = px(kFadeDp * d), stroke = px(kStrokeDp * d), bar = px(kTrackDp * d);
  const std::string gradient = horizontal ? "horizontal-gradient(" : "vertical-gradient(";
  const char* across = horizontal ? "height" : "width";
  const char* along = horizontal ? "width" : "height";
  start->SetProperty("left", "0px");
  start->SetProperty("top", "0px");
  start->SetProperty(across, "100%");
  start->SetProperty(along, fade);
  start->SetProperty("decorator", gradient + kFadeDark + " " + kFadeClear + ")");
  end->SetProperty(horizontal ? "right" : "left", "0px");
  end->SetProperty(horizontal ? "top" : "bottom", "0px");
  end->SetProperty(across, "100%");
  end->SetProperty(along, fade);
  end->SetProperty("decorator", gradient + kFadeClear + " " + kFadeDark + ")");
  track->SetProperty(across, bar);
  track->SetProperty("background-color", "#00000066");
  track->SetProperty("border-radius", stroke);
  thumb->SetProperty("position", "absolute");
  thumb->SetProperty(horizontal ? "top" : "left", "0px");
  thumb->SetProperty(across, bar);
  thumb->SetProperty("background-color", "#ffd978cc");
  thumb->SetProperty("border-radius", stroke);
  // Two borders of a box turned by 45 degrees draw an arrow head.
  const std::string edge = stroke + " " + kGold;
  const char* strokes[2][2] = {{"border-left", horizontal ? "border-bottom" : "border-top"},
                               {"border-right", horizontal ? "border-top" : "border-bottom"}};
  for (int i = 0; i < 2; ++i) {
    rml::Element* chevron = chevrons[i];
    chevron->SetProperty("width", px(kChevronDp * d));
    chevron->SetProperty("height", px(kChevronDp * d));
    chevron->SetProperty(horizontal ? "top" : "left", "50%");
    chevron->SetProperty(horizontal ? "margin-top" : "margin-left", px(-kChevronDp / 2 * d));
    chevron->SetProperty(strokes[i][0], edge);
    chevron->SetProperty(strokes[i][1], edge);
    chevron->SetProperty("transform", "rotate(45deg)");
  }
}

rml::Element* createHint(rml::Element& area, bool horizontal, float d) {
  rml::Element* parent = area.GetParentNode();
  auto owned = std::make_unique<rml::Element>("div");
  rml::Element* hint = parent->InsertBefore(std::move(owned), area.GetNextSibling());
  hint->SetClass("sh", true);
  hint->SetProperty("position", "absolute");
  hint->SetProperty("pointer-events", "none");
  hint->SetProperty("overflow", "hidden");
  hint->SetInnerRML("<div></div><div></div><div><div></div></div><div></div><div></div>");
  styleChildren(*hint, horizontal, d);
  return hint;
}

void updateArea(rml::Element& area, float d) {
  if (area.IsClassSet("sh") || !area.GetParentNode()) return;
  const bool horizontal = area.IsClassSet("hscroll") && !area.IsClassSet("scroll");
  rml::Element* next = area.GetNextSibling();
  rml::Element* hint = next && next->IsClassSet("sh") ? next : nullptr;
  const float client = horizontal ? area.GetClientWidth() : area.GetClientHeight();
  const float size = horizontal ? area.GetScrollWidth() : area.GetScrollHeight();
  if (client < kMinClientDp * d || size - client <= kMinOverflowDp * d) {
    if (hint) {
      hint->SetProperty("display", "none");
      hint->SetAttribute("data-k", std::string());  // drawn again in full when shown
    }
    return;
  }
  if (!hint) hint = createHint(area, horizontal, d);
  const float pos = horizontal ? area.GetScrollLeft() : area.GetScrollTop();
  const float tolerance = kEdgeToleranceDp * d;
  const bool atStart = pos <= tolerance;
  const bool atEnd = pos + client >= size - tolerance;

  // The area's border box in the hint's coordinates.
  const float width = area.GetOffsetWidth(), height = area.GetOffsetHeight();
  float left = area.GetOffsetLeft(), top = area.GetOffsetTop();
  if (const rml::Element* frame = hint->GetOffsetParent()) {
    const rml::Vector2f at = area.GetAbsoluteOffset(rml::BoxArea::Border);
    const rml::Vector2f origin = frame->GetAbsoluteOffset(rml::BoxArea::Padding);
    left = at.x - origin.x;
    top = at.y - origin.y;
  }
  const std::string key = mem::fixedText(left, 0) + "," + mem::fixedText(top, 0) + "," +
                          mem::fixedText(width, 0) + "," + mem::fixedText(height, 0) + "," +
                          (atStart ? "1" : "0") + (atEnd ? "1" : "0") + "," + mem::fixedText(pos, 0) + "," +
                          mem::fixedText(size, 0);
  const std::string* drawn = hint->findAttribute("data-k");
  if (drawn && *drawn == key) return;
  hint->SetAttribute("data-k", key);
  hint->SetProperty("display", "block");
  hint->SetProperty("left", px(left));
  hint->SetProperty("top", px(top));
  hint->SetProperty("width", px(width));
  hint->SetProperty("height", px(height));

  const bool startShown = pos > tolerance;
  setShown(hint->GetChild(0), startShown);
  setShown(hint->GetChild(3), startShown);
  setShown(hint->GetChild(1), !atEnd);
  setShown(hint->GetChild(4), !atEnd);
  hint->GetChild(3)->SetProperty(horizontal ? "left" : "top", px(kChevronInsetDp * d));
  hint->GetChild(4)->SetProperty(horizontal ? "right" : "bottom", px(kChevronInsetDp * d));

  rml::Element* track = hint->GetChild(2);
  setShown(track, horizontal);
  if (!horizontal) return;
  const float trackLength = std::max(width - 2 * kTrackLeftDp * d, kTrackMinDp * d);
  const float thumb = std::max(std::min(trackLength, trackLength * client / size), kThumbMinDp * d);
  const float ratio = std::clamp(pos / std::max(size - client, 1.0f), 0.0f, 1.0f);
  track->SetProperty("left", px(kTrackLeftDp * d));
  track->SetProperty("top", px(height - kTrackBottomDp * d));
  track->SetProperty("width", px(trackLength));
  rml::Element* bar = track->GetChild(0);
  bar->SetProperty("left", px((trackLength - thumb) * ratio));
  bar->SetProperty("width", px(thumb));
}

}  // namespace

void updateScrollHints(rml::Element* root, float dpScale, uint32_t tick) {
  if (!root || !(dpScale > 0) || tick % 3 != 0) return;
  rml::ElementList areas = root->GetElementsByClassName("scroll");
  const rml::ElementList horizontal = root->GetElementsByClassName("hscroll");
  areas.insert(areas.end(), horizontal.begin(), horizontal.end());
  for (rml::Element* area : areas) updateArea(*area, dpScale);
}

}  // namespace vantrel::ui
