// The generated scroll bars of scroll containers. Each bar lies along an inner
// edge of the container's padding box: the decrease arrow, the track, the
// increase arrow, and the slider bar over the track sized by the visible share
// of the content and placed by the scroll offset. Bar thickness, arrow lengths
// and the slider's minimum length come from the sheet (width/height and
// min-width/min-height in px); an unstyled bar has no thickness and is not shown.
#include <algorithm>

#include "rml/dom/element.h"
#include "rml/layout/formatting.h"
#include "rml/layout/layout_engine.h"

namespace vantrel::rml {
namespace {

float pxOr(const Length& l, float base, float fallback = 0) {
  return l.kind == Length::Kind::Px || l.kind == Length::Kind::Percent ? std::max(0.f, l.resolve(base)) : fallback;
}

// Border-box thickness of a bar (its width for the vertical bar, height for the horizontal).
float thickness(const Element& bar, int axis) {
  const BoxStyle& b = bar.style().box;
  if (b.display == Display::None) return 0;
  float content = pxOr(axis == 0 ? b.width : b.height, 0);
  if (content <= 0) return 0;
  if (b.boxSizing == BoxSizing::BorderBox) return content;
  float extra = axis == 0 ? b.borderWidth[1] + b.borderWidth[3] + pxOr(b.padding[1], 0) + pxOr(b.padding[3], 0)
                          : b.borderWidth[0] + b.borderWidth[2] + pxOr(b.padding[0], 0) + pxOr(b.padding[2], 0);
  return content + extra;
}

void place(Element& e, Rect r) {
  LayoutBox& box = e.layoutMutable();
  for (int i = 0; i < 4; ++i) {
    box.margin[i] = 0;
    box.padding[i] = 0;
    box.border[i] = e.style().box.borderWidth[i];
  }
  box.position = {r.x, r.y};
  box.size = {std::max(0.f, r.width), std::max(0.f, r.height)};
  box.fragments.clear();
  box.runs.clear();
  box.laidOut = e.style().box.display != Display::None;
}

Element* part(Element& bar, const char* tag) {
  for (const auto& c : bar.children())
    if (c->GetTagName() == tag) return c.get();
  return nullptr;
}

}  // namespace

void placePart(Element& e, Rect r) { place(e, r); }

float scrollbarReserve(const Element& container, int axis) {
  if (!container.hasScrollbars()) return 0;
  Overflow o = axis == 0 ? container.style().box.overflowY : container.style().box.overflowX;
  if (o != Overflow::Auto && o != Overflow::Scroll) return 0;
  return thickness(*container.scrollbar(axis), axis);
}

bool scrollbarNeeded(const Element& container, int axis) {
  Overflow o = axis == 0 ? container.style().box.overflowY : container.style().box.overflowX;
  if (o == Overflow::Scroll) return true;
  if (o != Overflow::Auto) return false;
  const LayoutBox& box = container.layout();
  Rect pad = box.area(BoxArea::Padding);
  return axis == 0 ? box.scrollSize.y > pad.height + 0.5f : box.scrollSize.x > pad.width + 0.5f;
}

void layoutScrollbars(Element& container) {
  if (!container.hasScrollbars()) return;
  const LayoutBox& box = container.layout();
  Rect pad = box.area(BoxArea::Padding);
  bool shown[2] = {false, false};
  float thick[2] = {0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    thick[axis] = scrollbarReserve(container, axis);
    shown[axis] = thick[axis] > 0 && scrollbarNeeded(container, axis);
  }
  for (int axis = 0; axis < 2; ++axis) {
    Element& bar = *container.scrollbar(axis);
    if (!shown[axis]) {
      bar.layoutMutable().laidOut = false;
      for (const auto& c : bar.children()) c->layoutMutable().laidOut = false;
      continue;
    }
    Rect r = axis == 0 ? Rect{pad.right() - thick[0], pad.y, thick[0], pad.height - (shown[1] ? thick[1] : 0)}
                       : Rect{pad.x, pad.bottom() - thick[1], pad.width - (shown[0] ? thick[0] : 0), thick[1]};
    place(bar, r);
    float length = axis == 0 ? r.height : r.width;
    float across = axis == 0 ? r.width : r.height;
    auto arrowLength = [&](Element* arrow) {
      if (!arrow || arrow->style().box.display == Display::None) return 0.f;
      return pxOr(axis == 0 ? arrow->style().box.height : arrow->style().box.width, length);
    };
    Element* dec = part(bar, "sliderarrowdec");
    Element* inc = part(bar, "sliderarrowinc");
    float decLen = arrowLength(dec), incLen = arrowLength(inc);
    auto along = [&](float start, float len) {
      return axis == 0 ? Rect{0, start, across, len} : Rect{start, 0, len, across};
    };
    if (dec) place(*dec, along(0, decLen));
    if (inc) place(*inc, along(length - incLen, incLen));
    if (Element* track = part(bar, "slidertrack")) place(*track, along(decLen, std::max(0.f, length - decLen - incLen)));
  }
  positionSliderBars(container);
}

void positionSliderBars(Element& container) {
  if (!container.hasScrollbars()) return;
  const LayoutBox& box = container.layout();
  Rect pad = box.area(BoxArea::Padding);
  for (int axis = 0; axis < 2; ++axis) {
    Element& bar = *container.scrollbar(axis);
    Element* slider = part(bar, "sliderbar");
    Element* track = part(bar, "slidertrack");
    if (!slider || !track || !bar.layout().laidOut) continue;
    const LayoutBox& t = track->layout();
    float trackLen = axis == 0 ? t.size.y : t.size.x;
    float trackStart = axis == 0 ? t.position.y : t.position.x;
    float across = axis == 0 ? bar.layout().size.x : bar.layout().size.y;
    float client = axis == 0 ? pad.height : pad.width;
    float total = std::max(client, axis == 0 ? box.scrollSize.y : box.scrollSize.x);
    float offset = axis == 0 ? box.scroll.y : box.scroll.x;
    const BoxStyle& sb = slider->style().box;
    float minLen = pxOr(axis == 0 ? sb.minHeight : sb.minWidth, trackLen);
    float len = std::clamp(total > 0 ? trackLen * client / total : trackLen, std::min(minLen, trackLen), trackLen);
    float range = total - client;
    float at = trackStart + (range > 0 ? (trackLen - len) * offset / range : 0);
    place(*slider, axis == 0 ? Rect{0, at, across, len} : Rect{at, 0, len, across});
  }
}

}  // namespace vantrel::rml
