// Block flow: block-level children stacked top to bottom in the container's
// content box; runs of inline-level children go to an inline formatting context.
// The bottom margin of a block and the top margin of the next block collapse
// into one (the larger positive plus the most negative). A plain block with no
// border or padding on an edge lets its first (last) child's margin collapse
// through that edge with its own margin.
#include <algorithm>
#include <cmath>

#include "rml/dom/document.h"
#include "rml/layout/formatting.h"
#include "rml/layout/layout_engine.h"
#include "rml/text/font_engine.h"

namespace vantrel::rml {
namespace {

constexpr float kUnbounded = 1e7f;

float collapse(float a, float b) { return std::max({a, b, 0.f}) + std::min({a, b, 0.f}); }

// True when margins of the container's children may collapse through its
// top (edge 0) or bottom (edge 2): an in-flow block in a block flow, neither
// clipping nor the document, with no border or padding on that edge (and an
// auto height for the bottom).
bool collapsesThrough(const Element& e, int edge, float definiteHeight) {
  const LayoutBox& box = e.layout();
  const ComputedStyle& s = e.style();
  const Element* parent = e.GetParentNode();
  if (!parent || e.GetOwnerDocument() == &e || s.box.display != Display::Block || s.isOutOfFlow() ||
      s.clipsContent() || isFlexContainer(*parent) || box.border[edge] != 0 || box.padding[edge] != 0)
    return false;
  return edge == 0 || definiteHeight < 0;
}

float clampSize(float v, const Length& minL, const Length& maxL, float base, float extra, bool borderBox) {
  float adjust = borderBox ? extra : 0;
  if (!maxL.isNone() && !maxL.isAuto() && (maxL.kind == Length::Kind::Px || base >= 0))
    v = std::min(v, maxL.resolve(std::max(base, 0.f)) - adjust);
  if (minL.kind == Length::Kind::Px || (minL.kind == Length::Kind::Percent && base >= 0))
    v = std::max(v, minL.resolve(std::max(base, 0.f)) - adjust);
  return std::max(v, 0.f);
}

// A box whose floats stay inside it: its height takes in their bottoms.
bool containsFloats(const Element& e) {
  const ComputedStyle& s = e.style();
  const Element* parent = e.GetParentNode();
  return !parent || e.GetOwnerDocument() == &e || s.clipsContent() || s.isOutOfFlow() || s.isFloatLeft() ||
         s.box.display != Display::Block || isFlexContainer(*parent);
}

}  // namespace

Rect FloatArea::place(float w, float h, float y) {
  if (!boxes_.empty()) y = std::max(y, boxes_.back().y);
  const float hh = std::max(h, 0.01f);
  for (;;) {
    float l = left_;
    float nextY = -1;
    for (const Rect& r : boxes_) {
      if (r.y < y + hh && r.bottom() > y) {
        l = std::max(l, r.right());
        nextY = nextY < 0 ? r.bottom() : std::min(nextY, r.bottom());
      }
    }
    if (l <= left_ || l + w <= left_ + width_ + 0.01f || nextY < 0) {
      boxes_.push_back({l, y, w, h});
      return boxes_.back();
    }
    y = nextY;
  }
}

std::pair<float, float> FloatArea::band(float y, float h) const {
  float l = left_;
  const float hh = std::max(h, 0.01f);
  for (const Rect& r : boxes_)
    if (r.y < y + hh && r.bottom() > y) l = std::max(l, r.right());
  return {l, std::max(0.f, width_ - (l - left_))};
}

void FloatArea::inherit(const FloatArea& outer, Vector2f origin) {
  for (const Rect& r : outer.boxes_) boxes_.push_back({r.x - origin.x, r.y - origin.y, r.width, r.height});
}

float FloatArea::nextBottom(float y, float h) const {
  float next = -1;
  const float hh = std::max(h, 0.01f);
  for (const Rect& r : boxes_)
    if (r.y < y + hh && r.bottom() > y) next = next < 0 ? r.bottom() : std::min(next, r.bottom());
  return next;
}

float FloatArea::bottom() const {
  float b = 0;
  for (const Rect& r : boxes_) b = std::max(b, r.bottom());
  return b;
}

void measureOverflow(Element& e) {
  LayoutBox& box = e.layoutMutable();
  Rect pad = box.area(BoxArea::Padding);
  float right = pad.width, bottom = pad.height;
  for (const auto& owned : e.children()) {
    const Element& child = *owned;
    const LayoutBox& c = child.layout();
    if (!c.laidOut || isHidden(child)) continue;
    right = std::max(right, c.position.x + c.size.x + c.margin[1] - pad.x + box.padding[1]);
    bottom = std::max(bottom, c.position.y + c.size.y + c.margin[2] - pad.y + box.padding[2]);
  }
  box.scrollSize = {right, bottom};
  box.scroll.x = std::clamp(box.scroll.x, 0.f, std::max(0.f, right - pad.width));
  box.scroll.y = std::clamp(box.scroll.y, 0.f, std::max(0.f, bottom - pad.height));
}

bool isHidden(const Element& e) { return !e.isText() && e.style().box.display == Display::None; }

bool isBlockLevel(const Element& e) {
  if (e.isText()) return false;
  Display d = e.style().box.display;
  return d == Display::Block || d == Display::Flex;
}

bool isInlineLevel(const Element& e) {
  if (e.isText()) return true;
  Display d = e.style().box.display;
  return d == Display::Inline || d == Display::InlineBlock || d == Display::InlineFlex;
}

const FontFaceHandle* fontFor(const Element& e, LayoutState& st) {
  const InheritedStyle& in = e.style().inherited;
  return st.fonts.GetFontFaceHandle(in.fontFamily, in.italic, in.fontWeight, in.fontSize);
}

void applyRelativeOffset(Element& e, float cbWidth, float cbHeight) {
  const BoxStyle& b = e.style().box;
  if (b.position != Position::Relative) return;
  LayoutBox& box = e.layoutMutable();
  if (!b.left.isAuto()) box.position.x += b.left.resolve(cbWidth);
  else if (!b.right.isAuto()) box.position.x -= b.right.resolve(cbWidth);
  float h = std::max(cbHeight, 0.f);
  if (!b.top.isAuto()) box.position.y += b.top.resolve(h);
  else if (!b.bottom.isAuto()) box.position.y -= b.bottom.resolve(h);
}

void layoutBlockBox(Element& e, const BlockInput& in, LayoutState& st) {
  const BoxStyle& b = e.style().box;
  LayoutBox& box = e.layoutMutable();
  Vector2f oldSize = box.size;
  bool wasLaidOut = box.laidOut;
  float cbW = std::max(in.cbWidth, 0.f);
  for (int i = 0; i < 4; ++i) {
    box.margin[i] = b.margin[i].resolve(cbW);
    box.padding[i] = std::max(0.f, b.padding[i].resolve(cbW));
    box.border[i] = b.borderWidth[i];
  }
  box.fragments.clear();
  box.runs.clear();
  const bool borderBox = b.boxSizing == BoxSizing::BorderBox;
  const float hExtra = box.padding[1] + box.padding[3] + box.border[1] + box.border[3];
  const float vExtra = box.padding[0] + box.padding[2] + box.border[0] + box.border[2];

  Vector2f intrinsic;
  const bool replaced = e.intrinsicContentSize(intrinsic);
  float shrinkWidth = -1;
  float width;
  bool autoWidth = b.width.isAuto() || (b.width.kind == Length::Kind::Percent && in.cbWidth < 0);
  if (in.forceWidth >= 0) {
    width = in.forceWidth;
    autoWidth = false;
  } else if (!autoWidth) {
    width = b.width.resolve(cbW) - (borderBox ? hExtra : 0);
  } else if (replaced) {
    width = intrinsic.x;
  } else {
    float avail = in.availableWidth - box.margin[1] - box.margin[3] - hExtra;
    if (in.shrink) {
      float content = maxContentWidth(e, st);
      width = std::min(content, std::max(avail, 0.f));
      shrinkWidth = content;
    } else {
      width = avail;
    }
  }
  if (in.forceWidth < 0) width = clampSize(width, b.minWidth, b.maxWidth, in.cbWidth, hExtra, borderBox);
  box.shrinkWidth = shrinkWidth;

  // Auto side margins take the room a fixed or max-width-limited width leaves:
  // both centre the box, one alone pushes it to the other side.
  if (in.forceWidth < 0 && in.centreAutoMargins && !in.shrink &&
      (b.margin[1].isAuto() || b.margin[3].isAuto())) {
    float leftover = std::max(0.f, in.availableWidth - width - hExtra - box.margin[1] - box.margin[3]);
    if (b.margin[1].isAuto() && b.margin[3].isAuto())
      box.margin[1] = box.margin[3] = leftover / 2;
    else if (b.margin[3].isAuto())
      box.margin[3] = leftover;
    else
      box.margin[1] = leftover;
  }

  float definite = -1;
  if (in.forceHeight >= 0) definite = in.forceHeight;
  else if (b.height.kind == Length::Kind::Px) definite = b.height.value - (borderBox ? vExtra : 0);
  else if (b.height.kind == Length::Kind::Percent && in.cbHeight >= 0)
    definite = b.height.resolve(in.cbHeight) - (borderBox ? vExtra : 0);
  else if (in.stretchHeight >= 0) definite = in.stretchHeight - box.margin[0] - box.margin[2] - vExtra;
  if (in.forceHeight < 0 && (definite >= 0 || in.stretchHeight >= 0))
    definite = clampSize(definite, b.minHeight, b.maxHeight, in.cbHeight, vExtra, borderBox);

  box.flowMargin[0] = box.margin[0];
  box.flowMargin[1] = box.margin[2];
  auto runContent = [&](float w) {
    if (isFlexContainer(e)) return FlexFormattingContext(e, w, definite, st).run();
    const bool shareFloats = in.floats && !containsFloats(e);
    BlockFormattingContext block(e, w, definite, st, shareFloats ? in.floats : nullptr, in.floatOrigin);
    float used = block.run();
    box.flowMargin[0] = collapse(box.margin[0], block.escapedTop());
    box.flowMargin[1] = collapse(box.margin[2], block.escapedBottom());
    return used;
  };
  if (replaced) {
    // Replaced content sizes itself and places its own parts.
    float height = definite >= 0 ? definite
                                 : clampSize(intrinsic.y, b.minHeight, b.maxHeight, in.cbHeight, vExtra, borderBox);
    box.contentExtent = {width, intrinsic.y};
    box.size = {width + hExtra, height + vExtra};
    box.laidOut = true;
    ++st.stats.boxesLaidOut;
    e.layoutContent();
    measureOverflow(e);
    if (e.customHooks() && (!wasLaidOut || !(oldSize == box.size))) e.OnResize();
    return;
  }
  // A shown scroll bar takes its thickness from the content box: the vertical
  // one from its width (overflow: scroll always; auto when the content is
  // taller than the height, whether set, limited by max-height or given by
  // the container), the horizontal one from its height.
  const float reserve = scrollbarReserve(e, 0);
  const float reserveBelow = scrollbarReserve(e, 1);
  const bool alwaysBelow = reserveBelow > 0 && b.overflowX == Overflow::Scroll;
  auto usedHeight = [&](float c) {
    return definite >= 0 ? definite : clampSize(c, b.minHeight, b.maxHeight, in.cbHeight, vExtra, borderBox);
  };
  bool reserved = reserve > 0 && b.overflowY == Overflow::Scroll;
  float content = runContent(reserved ? std::max(0.f, width - reserve) : width);
  if (reserve > 0 && !reserved && content > usedHeight(content) - (alwaysBelow ? reserveBelow : 0) + 0.5f) {
    reserved = true;
    content = runContent(std::max(0.f, width - reserve));
  }
  float height = usedHeight(content);
  box.contentExtent = {width, content};
  box.size = {width + hExtra, height + vExtra};
  box.laidOut = true;
  ++st.stats.boxesLaidOut;

  if (e.style().isPositioned() || e.GetOwnerDocument() == &e) layoutAbsoluteDescendants(e, st);
  measureOverflow(e);
  if (reserveBelow > 0 && (alwaysBelow || (b.overflowX == Overflow::Auto &&
                                           box.scrollSize.x > box.area(BoxArea::Padding).width + 0.5f))) {
    // An auto height grows by the horizontal bar so the content stays above it.
    const float grown = usedHeight(content + reserveBelow);
    if (grown > height) {
      box.size.y += grown - height;
      measureOverflow(e);
    }
  }
  if (e.hasScrollbars()) layoutScrollbars(e);
  if (e.customHooks() && (!wasLaidOut || !(oldSize == box.size))) e.OnResize();
}

float maxContentWidth(Element& e, LayoutState& st) {
  const BoxStyle& b = e.style().box;
  if (Vector2f intrinsic; b.width.kind != Length::Kind::Px && e.intrinsicContentSize(intrinsic)) return intrinsic.x;
  if (b.width.kind == Length::Kind::Px) {
    float extra = 0;
    if (b.boxSizing == BoxSizing::BorderBox) {
      extra = b.borderWidth[1] + b.borderWidth[3] + b.padding[1].resolve(0) + b.padding[3].resolve(0);
    }
    return std::max(0.f, b.width.value - extra);
  }
  if (isFlexContainer(e)) return FlexFormattingContext(e, kUnbounded, -1, st).measure();
  return BlockFormattingContext(e, kUnbounded, -1, st).measure();
}

float BlockFormattingContext::run() {
  LayoutBox& cbox = container_.layoutMutable();
  const float x0 = cbox.border[3] + cbox.padding[3];
  const float y0 = cbox.border[0] + cbox.padding[0];
  float y = y0;
  float pendingMargin = 0;  // bottom margin of the previous block, not yet added
  const bool throughTop = collapsesThrough(container_, 0, height_);
  bool atTop = true;  // nothing in flow placed yet
  escaped_[0] = escaped_[1] = 0;
  std::vector<Element*> inlineRun;
  FloatArea floats(x0, width_);
  if (outer_) floats.inherit(*outer_, outerOrigin_);
  auto flush = [&] {
    if (inlineRun.empty()) return;
    // Only a run that makes line boxes separates the margins around it.
    float h = InlineFormattingContext(container_, std::move(inlineRun), width_, {x0, y + pendingMargin}, st_,
                                      floats.empty() ? nullptr : &floats)
                  .run();
    if (h > 0) {
      y += pendingMargin + h;
      pendingMargin = 0;
      atTop = false;
    }
    inlineRun.clear();
  };
  for (const auto& owned : container_.children()) {
    Element& child = *owned;
    if (isHidden(child)) {
      child.layoutMutable().laidOut = false;
      continue;
    }
    if (!child.isText() && child.style().isOutOfFlow()) {
      child.layoutMutable().staticPosition = {x0, y};
      continue;
    }
    if (!child.isText() && child.style().isFloatLeft()) {
      // Ends the line run before it and sits at the flow's current position.
      flush();
      BlockInput in;
      in.cbWidth = width_;
      in.cbHeight = height_;
      in.availableWidth = width_;
      in.shrink = true;
      in.centreAutoMargins = false;
      layoutBlockBox(child, in, st_);
      LayoutBox& box = child.layoutMutable();
      Rect r = floats.place(box.size.x + box.margin[1] + box.margin[3], box.size.y + box.margin[0] + box.margin[2],
                            y + pendingMargin);
      box.position = {r.x + box.margin[3], r.y + box.margin[0]};
      applyRelativeOffset(child, width_, height_);
      continue;
    }
    if (isInlineLevel(child)) {
      inlineRun.push_back(&child);
      continue;
    }
    flush();
    BlockInput in;
    in.cbWidth = width_;
    in.cbHeight = height_;
    in.availableWidth = width_;
    if (!floats.empty()) {
      // Where the block will sit, taking its own top margin (one that
      // collapses through it from a child is not known yet).
      const BoxStyle& cb = child.style().box;
      in.floats = &floats;
      in.floatOrigin = {x0 + cb.margin[3].resolve(width_), y + collapse(pendingMargin, cb.margin[0].resolve(width_))};
    }
    layoutBlockBox(child, in, st_);
    LayoutBox& box = child.layoutMutable();
    float top = box.flowMargin[0];
    float gap = collapse(pendingMargin, top);
    if (atTop && throughTop) {
      // The first child's margin leaves through the container's top edge.
      escaped_[0] = top;
      gap = 0;
    }
    atTop = false;
    box.position = {x0 + box.margin[3], y + gap};
    y += gap + box.size.y;
    pendingMargin = box.flowMargin[1];
    applyRelativeOffset(child, width_, height_);
  }
  flush();
  if (collapsesThrough(container_, 2, height_) && !atTop) {
    escaped_[1] = pendingMargin;
    pendingMargin = 0;
  }
  float used = y + pendingMargin - y0;
  if (!floats.empty() && containsFloats(container_)) used = std::max(used, floats.bottom() - y0);
  return used;
}

float BlockFormattingContext::measure() {
  float best = 0;
  float floatRow = 0;  // floats side by side, with the line run that follows them
  std::vector<Element*> inlineRun;
  auto flush = [&] {
    if (inlineRun.empty()) return;
    float run = InlineFormattingContext(container_, std::move(inlineRun), kUnbounded, {}, st_).measure();
    best = std::max(best, floatRow + run);
    inlineRun.clear();
  };
  auto outerWidth = [&](Element& child) {
    const BoxStyle& b = child.style().box;
    float outer = maxContentWidth(child, st_);
    if (!(b.width.kind == Length::Kind::Px && b.boxSizing == BoxSizing::BorderBox))
      outer += b.borderWidth[1] + b.borderWidth[3] + b.padding[1].resolve(0) + b.padding[3].resolve(0);
    return outer + b.margin[1].resolve(0) + b.margin[3].resolve(0);
  };
  for (const auto& owned : container_.children()) {
    Element& child = *owned;
    if (isHidden(child) || (!child.isText() && child.style().isOutOfFlow())) continue;
    if (!child.isText() && child.style().isFloatLeft()) {
      flush();
      floatRow += outerWidth(child);
      best = std::max(best, floatRow);
      continue;
    }
    if (isInlineLevel(child)) {
      inlineRun.push_back(&child);
      continue;
    }
    flush();
    floatRow = 0;
    best = std::max(best, outerWidth(child));
  }
  flush();
  return best;
}

}  // namespace vantrel::rml
