// Flex layout as the client's sheets use it: row and column (and their
// reverses), wrapping into lines, grow, shrink and basis with min/max clamping,
// justify-content, align-items and align-self. Items default to min-width 0, so
// a `flex: 1 1 0` item shrinks below its content. Lines pack at the cross start
// (no align-content). Bare text in a flex container is not laid out.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rml/dom/document.h"
#include "rml/layout/formatting.h"

namespace vantrel::rml {
namespace {

constexpr float kInfinite = std::numeric_limits<float>::infinity();

bool isRow(const BoxStyle& b) {
  return b.flexDirection == FlexDirection::Row || b.flexDirection == FlexDirection::RowReverse;
}
bool isReverse(const BoxStyle& b) {
  return b.flexDirection == FlexDirection::RowReverse || b.flexDirection == FlexDirection::ColumnReverse;
}

struct Item {
  Element* e = nullptr;
  float marginMain[2] = {0, 0};   // start, end
  float marginCross[2] = {0, 0};  // start, end
  float extraMain = 0;            // padding and border along the main axis
  float extraCross = 0;
  float base = 0;                 // flex base size, content box
  float hypo = 0;                 // base clamped by min and max
  float minMain = 0, maxMain = kInfinite;
  float target = 0;               // resolved main size, content box
  bool frozen = false;
  float outerCross = 0;           // margin-box cross size after layout
  float mainPos = 0;              // margin-box start along the main axis
  FlexAlign align = FlexAlign::Stretch;

  float outerMain(float content) const { return content + extraMain + marginMain[0] + marginMain[1]; }
};

struct Line {
  size_t begin = 0, end = 0;
  float cross = 0;
};

// Content-box size from a width/height property, or -1 when it is auto or
// depends on an indefinite size.
float definiteSize(const Length& l, float base, float extra, bool borderBox) {
  if (l.kind == Length::Kind::Px) return std::max(0.f, l.value - (borderBox ? extra : 0));
  if (l.kind == Length::Kind::Percent && base >= 0) return std::max(0.f, l.resolve(base) - (borderBox ? extra : 0));
  return -1;
}

void resolveFlexibleLengths(std::vector<Item>& items, const Line& line, float available) {
  float sumHypo = 0;
  for (size_t i = line.begin; i < line.end; ++i) sumHypo += items[i].outerMain(items[i].hypo);
  if (available < 0) {
    for (size_t i = line.begin; i < line.end; ++i) items[i].target = items[i].hypo;
    return;
  }
  const bool growing = sumHypo < available;
  for (size_t i = line.begin; i < line.end; ++i) {
    Item& it = items[i];
    const BoxStyle& b = it.e->style().box;
    it.target = it.hypo;
    it.frozen = (growing ? b.flexGrow == 0 : b.flexShrink == 0) || (growing && it.base > it.hypo) ||
                (!growing && it.base < it.hypo);
  }
  for (int round = 0; round < 16; ++round) {
    float used = 0, factor = 0;
    bool any = false;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Item& it = items[i];
      const BoxStyle& b = it.e->style().box;
      used += it.outerMain(it.frozen ? it.target : it.base);
      if (it.frozen) continue;
      any = true;
      factor += growing ? b.flexGrow : b.flexShrink * it.base;
    }
    if (!any) break;
    float free = available - used;
    if (growing && factor < 1) free *= factor;  // grow factors under 1 hand out only part of the space
    float violation = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
      Item& it = items[i];
      if (it.frozen) continue;
      const BoxStyle& b = it.e->style().box;
      float share = factor > 0 ? (growing ? b.flexGrow : b.flexShrink * it.base) / factor : 0;
      float wanted = it.base + free * share;
      float clamped = std::clamp(wanted, it.minMain, std::max(it.minMain, it.maxMain));
      clamped = std::max(0.f, clamped);
      violation += clamped - wanted;
      it.target = clamped;
    }
    for (size_t i = line.begin; i < line.end; ++i) {
      Item& it = items[i];
      if (it.frozen) continue;
      bool atMin = it.target <= it.minMain + 1e-4f, atMax = it.target >= it.maxMain - 1e-4f;
      if (violation == 0 || (violation > 0 && atMin) || (violation < 0 && atMax)) it.frozen = true;
    }
    if (std::abs(violation) < 1e-4f) break;
  }
}

}  // namespace

bool isFlexContainer(const Element& e) {
  if (e.isText()) return false;
  Display d = e.style().box.display;
  return d == Display::Flex || d == Display::InlineFlex;
}

float FlexFormattingContext::measure() {
  const bool row = isRow(container_.style().box);
  float total = 0;
  for (const auto& owned : container_.children()) {
    Element& child = *owned;
    if (child.isText() || isHidden(child) || child.style().isOutOfFlow()) continue;
    const BoxStyle& b = child.style().box;
    float outer = maxContentWidth(child, st_);
    if (!(b.width.kind == Length::Kind::Px && b.boxSizing == BoxSizing::BorderBox))
      outer += b.borderWidth[1] + b.borderWidth[3] + b.padding[1].resolve(0) + b.padding[3].resolve(0);
    outer += b.margin[1].resolve(0) + b.margin[3].resolve(0);
    total = row ? total + outer : std::max(total, outer);
  }
  return total;
}

float FlexFormattingContext::run() {
  const BoxStyle& cb = container_.style().box;
  const bool row = isRow(cb);
  LayoutBox& cbox = container_.layoutMutable();
  const float x0 = cbox.border[3] + cbox.padding[3];
  const float y0 = cbox.border[0] + cbox.padding[0];
  const float mainAvail = row ? width_ : height_;
  const float crossAvail = row ? height_ : width_;

  std::vector<Item> items;
  for (const auto& owned : container_.children()) {
    Element& child = *owned;
    if (child.isText() || isHidden(child)) {
      child.layoutMutable().laidOut = false;
      continue;
    }
    if (child.style().isOutOfFlow()) {
      child.layoutMutable().staticPosition = {x0, y0};
      continue;
    }
    const BoxStyle& b = child.style().box;
    LayoutBox& box = child.layoutMutable();
    for (int i = 0; i < 4; ++i) {
      box.margin[i] = b.margin[i].resolve(std::max(width_, 0.f));
      box.padding[i] = std::max(0.f, b.padding[i].resolve(std::max(width_, 0.f)));
      box.border[i] = b.borderWidth[i];
    }
    Item it;
    it.e = &child;
    const bool borderBox = b.boxSizing == BoxSizing::BorderBox;
    float hExtra = box.padding[1] + box.padding[3] + box.border[1] + box.border[3];
    float vExtra = box.padding[0] + box.padding[2] + box.border[0] + box.border[2];
    it.extraMain = row ? hExtra : vExtra;
    it.extraCross = row ? vExtra : hExtra;
    it.marginMain[0] = row ? box.margin[3] : box.margin[0];
    it.marginMain[1] = row ? box.margin[1] : box.margin[2];
    it.marginCross[0] = row ? box.margin[0] : box.margin[3];
    it.marginCross[1] = row ? box.margin[2] : box.margin[1];
    it.align = b.alignSelf == FlexAlign::Auto ? cb.alignItems : b.alignSelf;

    const Length& mainProp = row ? b.width : b.height;
    float base = -1;
    if (!b.flexBasis.isAuto()) base = definiteSize(b.flexBasis, mainAvail, it.extraMain, borderBox);
    if (base < 0) base = definiteSize(mainProp, mainAvail, it.extraMain, borderBox);
    if (base < 0) {
      if (row) {
        base = maxContentWidth(child, st_);
      } else {
        BlockInput in;
        in.cbWidth = width_;
        in.cbHeight = height_;
        in.availableWidth = width_;
        in.shrink = it.align != FlexAlign::Stretch || !b.width.isAuto();
        in.centreAutoMargins = false;
        layoutBlockBox(child, in, st_);
        base = std::max(0.f, child.layout().size.y - vExtra);
      }
    }
    it.base = base;
    const Length& minL = row ? b.minWidth : b.minHeight;
    const Length& maxL = row ? b.maxWidth : b.maxHeight;
    float mn = definiteSize(minL, mainAvail, it.extraMain, borderBox);
    float mx = maxL.isNone() ? -1 : definiteSize(maxL, mainAvail, it.extraMain, borderBox);
    it.minMain = std::max(0.f, mn);
    it.maxMain = mx >= 0 ? mx : kInfinite;
    it.hypo = std::clamp(base, it.minMain, std::max(it.minMain, it.maxMain));
    items.push_back(it);
  }

  // Lines.
  std::vector<Line> lines;
  const bool wrap = cb.flexWrap != FlexWrap::NoWrap && mainAvail >= 0;
  Line current;
  float used = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    float outer = items[i].outerMain(items[i].hypo);
    if (wrap && i > current.begin && used + outer > mainAvail + 0.01f) {
      current.end = i;
      lines.push_back(current);
      current = Line{i, i, 0};
      used = 0;
    }
    used += outer;
  }
  current.end = items.size();
  if (!items.empty()) lines.push_back(current);

  // Main sizes, then a first layout to learn each item's cross size.
  auto layoutItem = [&](Item& it, float forcedCross) {
    const BoxStyle& b = it.e->style().box;
    BlockInput in;
    in.cbWidth = width_;
    in.cbHeight = height_;
    in.availableWidth = width_;
    in.centreAutoMargins = false;
    if (row) {
      in.forceWidth = it.target;
      if (forcedCross >= 0) in.forceHeight = forcedCross;
    } else {
      in.forceHeight = it.target;
      if (forcedCross >= 0) {
        in.forceWidth = forcedCross;
      } else if (it.align == FlexAlign::Stretch && b.width.isAuto() && crossAvail >= 0) {
        in.forceWidth = std::max(0.f, crossAvail - it.marginCross[0] - it.marginCross[1] - it.extraCross);
      } else {
        in.shrink = true;
        in.availableWidth = std::max(0.f, crossAvail);
      }
    }
    layoutBlockBox(*it.e, in, st_);
    const LayoutBox& box = it.e->layout();
    it.outerCross = (row ? box.size.y : box.size.x) + it.marginCross[0] + it.marginCross[1];
  };
  for (Line& line : lines) {
    resolveFlexibleLengths(items, line, mainAvail);
    for (size_t i = line.begin; i < line.end; ++i) {
      layoutItem(items[i], -1);
      line.cross = std::max(line.cross, items[i].outerCross);
    }
  }
  if (lines.size() == 1 && crossAvail >= 0) lines[0].cross = crossAvail;

  // Stretch row items whose height is auto to their line.
  if (row) {
    for (const Line& line : lines) {
      for (size_t i = line.begin; i < line.end; ++i) {
        Item& it = items[i];
        const BoxStyle& b = it.e->style().box;
        if (it.align != FlexAlign::Stretch || !b.height.isAuto()) continue;
        float h = line.cross - it.marginCross[0] - it.marginCross[1] - it.extraCross;
        const bool borderBox = b.boxSizing == BoxSizing::BorderBox;
        float mn = definiteSize(b.minHeight, height_, it.extraCross, borderBox);
        float mx = b.maxHeight.isNone() ? -1 : definiteSize(b.maxHeight, height_, it.extraCross, borderBox);
        if (mx >= 0) h = std::min(h, mx);
        h = std::max({h, mn, 0.f});
        layoutItem(it, h);
      }
    }
  }

  // Main size used by the content (for an indefinite main axis).
  float mainUsed = 0;
  for (const Line& line : lines) {
    float sum = 0;
    for (size_t i = line.begin; i < line.end; ++i) sum += items[i].outerMain(items[i].target);
    mainUsed = std::max(mainUsed, sum);
  }
  const float mainSize = mainAvail >= 0 ? mainAvail : mainUsed;
  const bool reverse = isReverse(cb);

  float crossOffset = 0;
  float crossTotal = 0;
  for (const Line& line : lines) crossTotal += line.cross;
  std::vector<const Line*> ordered;
  for (const Line& line : lines) ordered.push_back(&line);
  if (cb.flexWrap == FlexWrap::WrapReverse) std::reverse(ordered.begin(), ordered.end());

  for (const Line* line : ordered) {
    size_t n = line->end - line->begin;
    float sum = 0;
    for (size_t i = line->begin; i < line->end; ++i) sum += items[i].outerMain(items[i].target);
    float free = mainSize - sum;
    float start = 0, gap = 0;
    switch (cb.justifyContent) {
      case JustifyContent::FlexStart: break;
      case JustifyContent::FlexEnd: start = free; break;
      case JustifyContent::Center: start = free / 2; break;
      case JustifyContent::SpaceBetween:
        if (free > 0 && n > 1) gap = free / static_cast<float>(n - 1);
        break;
      case JustifyContent::SpaceAround:
        if (free > 0) {
          gap = free / static_cast<float>(n);
          start = gap / 2;
        } else {
          start = free / 2;
        }
        break;
      case JustifyContent::SpaceEvenly:
        if (free > 0) {
          gap = free / static_cast<float>(n + 1);
          start = gap;
        } else {
          start = free / 2;
        }
        break;
    }
    float pos = start;
    for (size_t i = line->begin; i < line->end; ++i) {
      Item& it = items[i];
      LayoutBox& box = it.e->layoutMutable();
      float outerMain = it.outerMain(it.target);
      float mainStart = reverse ? mainSize - pos - outerMain : pos;
      pos += outerMain + gap;
      float crossFree = line->cross - it.outerCross;
      float crossStart = 0;
      if (it.align == FlexAlign::FlexEnd) crossStart = crossFree;
      else if (it.align == FlexAlign::Center) crossStart = crossFree / 2;
      float m = mainStart + it.marginMain[0];
      float c = crossOffset + crossStart + it.marginCross[0];
      box.position = row ? Vector2f{x0 + m, y0 + c} : Vector2f{x0 + c, y0 + m};
      applyRelativeOffset(*it.e, width_, height_);
    }
    crossOffset += line->cross;
  }
  return row ? crossTotal : mainUsed;
}

}  // namespace vantrel::rml
