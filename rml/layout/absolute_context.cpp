// Absolutely positioned boxes: sized and placed against the padding box of the
// nearest positioned ancestor (or the document), out of the normal flow.
#include <cmath>

#include "rml/dom/document.h"
#include "rml/layout/formatting.h"

namespace vantrel::rml {
namespace {

// Offset of `from`'s border box relative to `to`'s border box (`to` an ancestor).
Vector2f offsetWithin(const Element* from, const Element* to) {
  Vector2f at;
  for (const Element* e = from; e && e != to; e = e->GetParentNode()) {
    at.x += e->layout().position.x;
    at.y += e->layout().position.y;
  }
  return at;
}

void collect(Element& cb, Element& e, Vector2f paddingOrigin, Vector2f cbSize, LayoutState& st) {
  for (const auto& owned : e.children()) {
    Element& child = *owned;
    if (child.isText() || isHidden(child)) continue;
    if (child.style().isOutOfFlow()) {
      Vector2f parentAt = offsetWithin(&e, &cb);
      layoutAbsoluteBox(child, cbSize, {paddingOrigin.x - parentAt.x, paddingOrigin.y - parentAt.y}, st);
    } else if (!child.style().isPositioned()) {
      collect(cb, child, paddingOrigin, cbSize, st);
    }
  }
}

}  // namespace

void layoutAbsoluteDescendants(Element& e, LayoutState& st) {
  Rect padding = e.layout().area(BoxArea::Padding);
  collect(e, e, {padding.x, padding.y}, {padding.width, padding.height}, st);
}

bool repositionAbsoluteBox(Element& e) {
  const BoxStyle& b = e.style().box;
  LayoutBox& box = e.layoutMutable();
  if (!box.laidOut || !e.style().isOutOfFlow()) return false;
  const float cbW = box.containingBlock.x, cbH = box.containingBlock.y;
  const Vector2f cbOrigin = box.containingBlockOrigin;
  bool hasL = !b.left.isAuto(), hasR = !b.right.isAuto(), hasT = !b.top.isAuto(), hasB = !b.bottom.isAuto();
  // Insets on both sides size an auto box, now or at its last layout: that needs a layout.
  if (box.insetSized || (hasL && hasR && b.width.isAuto()) || (hasT && hasB && b.height.isAuto())) return false;
  float l = b.left.resolve(cbW), r = b.right.resolve(cbW), t = b.top.resolve(cbH), bo = b.bottom.resolve(cbH);
  if (b.width.isAuto()) {
    if (box.shrinkWidth < 0) return false;
    // A shrunk width stays as it is only while the content still fits the room the new insets leave.
    float hExtra = box.size.x - box.area(BoxArea::Content).width;
    float avail = cbW - (hasL ? l : 0) - (hasR ? r : 0) - box.margin[1] - box.margin[3] - hExtra;
    float content = box.size.x - hExtra;
    if (std::abs(content - std::min(box.shrinkWidth, std::max(avail, 0.f))) > 0.01f) return false;
  }
  Vector2f at;
  if (hasL) at.x = cbOrigin.x + l + box.margin[3];
  else if (hasR) at.x = cbOrigin.x + cbW - r - box.margin[1] - box.size.x;
  else at.x = box.staticPosition.x + box.margin[3];
  if (hasT) at.y = cbOrigin.y + t + box.margin[0];
  else if (hasB) at.y = cbOrigin.y + cbH - bo - box.margin[2] - box.size.y;
  else at.y = box.staticPosition.y + box.margin[0];
  box.position = at;
  return true;
}

void layoutAbsoluteBox(Element& e, Vector2f cbSize, Vector2f cbOrigin, LayoutState& st) {
  const BoxStyle& b = e.style().box;
  LayoutBox& box = e.layoutMutable();
  box.containingBlock = cbSize;
  box.containingBlockOrigin = cbOrigin;
  const float cbW = cbSize.x, cbH = cbSize.y;
  bool hasL = !b.left.isAuto(), hasR = !b.right.isAuto(), hasT = !b.top.isAuto(), hasB = !b.bottom.isAuto();
  float l = b.left.resolve(cbW), r = b.right.resolve(cbW), t = b.top.resolve(cbH), bo = b.bottom.resolve(cbH);

  BlockInput in;
  in.cbWidth = cbW;
  in.cbHeight = cbH;
  in.availableWidth = cbW - (hasL ? l : 0) - (hasR ? r : 0);
  in.shrink = !(hasL && hasR);
  in.stretchHeight = (hasT && hasB && b.height.isAuto()) ? cbH - t - bo : -1;
  in.centreAutoMargins = false;
  layoutBlockBox(e, in, st);
  box.insetSized = (hasL && hasR && b.width.isAuto()) || in.stretchHeight >= 0;

  Vector2f at;
  if (hasL) at.x = cbOrigin.x + l + box.margin[3];
  else if (hasR) at.x = cbOrigin.x + cbW - r - box.margin[1] - box.size.x;
  else at.x = box.staticPosition.x + box.margin[3];
  if (hasT) at.y = cbOrigin.y + t + box.margin[0];
  else if (hasB) at.y = cbOrigin.y + cbH - bo - box.margin[2] - box.size.y;
  else at.y = box.staticPosition.y + box.margin[0];
  box.position = at;
}

}  // namespace vantrel::rml
