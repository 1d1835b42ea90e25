// Flex layout as the client's sheets use it: row and column (and their
// reverses), wrapping into lines, grow, shrink and basis with min/max clamping,
// auto margins, justify-content, align-items and align-self (baseline included)
// and align-content. Items default to min-width 0, so a `flex: 1 1 0` item
// shrinks below its content. Each run of text children is an anonymous item.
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
  Element* e = nullptr;           // null for an anonymous item around a run of text
  std::vector<Element*> texts;    // the anonymous item's text children
  const BoxStyle* box = nullptr;  // its style (the initial one for an anonymous item)
  float marginMain[2] = {0, 0};   // start, end
  float marginCross[2] = {0, 0};  // start, end
  bool autoMain[2] = {false, false};
  bool autoCross[2] = {false, false};
  float extraMain = 0;            // padding and border along the main axis
  float extraCross = 0;
  float base = 0;                 // flex base size, content box
  float hypo = 0;                 // base clamped by min and max
  float minMain = 0, maxMain = kInfinite;
  float target = 0;               // resolved main size, content box
  bool frozen = false;
  float outerCross = 0;           // margin-box cross size after layout
  float mainPos = 0;              // margin-box start along the main axis
  float baseline = -1;            // first baseline from the border-box top (row items)
  Vector2f anonymousSize;         // border-box size of an anonymous item
  FlexAlign align = FlexAlign::Stretch;

  float outerMain(float content) const { return content + extraMain + marginMain[0] + marginMain[1]; }
  bool hasAutoCross() const { return autoCross[0] || autoCross[1]; }
};

// The style of an anonymous flex item: every box property at its initial value.
const BoxStyle& anonymousBox() {
  static const BoxStyle box;
  return box;
}

// Distance from the border-box top of a laid-out box to the baseline of its
// first line of text, or -1 when it holds no text.
float firstBaseline(const Element& e) {
  for (const auto& owned : e.children()) {
    const Element& child = *owned;
    const LayoutBox& box = child.layout();
    if (!box.laidOut || isHidden(child)) continue;
    if (child.isText()) {
      if (!box.runs.empty()) return box.position.y + box.runs.front().position.y + box.runs.front().baseline;
      continue;
    }
    if (child.style().isOutOfFlow() || child.style().isFloatLeft()) continue;
    if (float b = firstBaseline(child); b >= 0) return box.position.y + b;
  }
  return -1;
}

// The first baseline of an anonymous item's text, from the item's top (its
// text was laid out with the item at the container's origin).
float firstBaseline(const std::vector<Element*>& texts) {
  for (const Element* t : texts) {
    const LayoutBox& box = t->layout();
    if (box.laidOut && !box.runs.empty())
      return box.position.y + box.runs.front().position.y + box.runs.front().baseline;
  }
  return -1;
}

// True when a run of text children is collapsible white space alone, which
// makes no anonymous item.
bool onlyCollapsibleSpace(const std::vector<Element*>& texts) {
  for (const Element* t : texts) {
    WhiteSpace ws = t->style().inherited.whiteSpace;
    if (ws != WhiteSpace::Normal && ws != WhiteSpace::Nowrap && ws != WhiteSpace::PreLine) return false;
    for (char c : static_cast<const ElementText*>(t)->GetText())
      if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') ||
          (c == '\n' && ws == WhiteSpace::PreLine))
        return false;
  }
  return true;
}

// The children of a flex container in order, runs of text grouped: each entry
// is one element child, or (element null) one run of text children.
struct Child {
  Element* element = nullptr;
  std::vector<Element*> texts;
};

std::vector<Child> groupChildren(Element& container) {
  std::vector<Child> out;
  for (const auto& owned : container.children()) {
    Element* child = owned.get();
    if (child->isText()) {
      if (out.empty() || out.back().element) out.emplace_back();
      out.back().texts.push_back(child);
    } else {
      out.push_back({child, {}});
    }
  }
  return out;
}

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
    const BoxStyle& b = *it.box;
    it.target = it.hypo;
    it.frozen = (growing ? b.flexGrow == 0 : b.flexShrink == 0) || (growing && it.base > it.hypo) ||
                (!growing && it.base < it.hypo);
  }
  for (int round = 0; round < 16; ++round) {
    float used = 0, factor = 0;
    bool any = false;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Item& it = items[i];
      const BoxStyle& b = *it.box;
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
      const BoxStyle& b = *it.box;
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
  for (const Child& group : groupChildren(container_)) {
    float outer;
    if (!group.element) {
      if (onlyCollapsibleSpace(group.texts)) continue;
      outer = InlineFormattingContext(container_, group.texts, kInfinite, {}, st_).measure();
    } else {
      Element& child = *group.element;
      if (isHidden(child) || child.style().isOutOfFlow()) continue;
      const BoxStyle& b = child.style().box;
      outer = maxContentWidth(child, st_);
      if (!(b.width.kind == Length::Kind::Px && b.boxSizing == BoxSizing::BorderBox))
        outer += b.borderWidth[1] + b.borderWidth[3] + b.padding[1].resolve(0) + b.padding[3].resolve(0);
      outer += b.margin[1].resolve(0) + b.margin[3].resolve(0);
    }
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
  for (Child& group : groupChildren(container_)) {
    if (!group.element) {
      // A run of text is wrapped in an anonymous item with the container's
      // text properties; white space alone makes none.
      if (onlyCollapsibleSpace(group.texts)) {
        for (Element* t : group.texts) t->layoutMutable().laidOut = false;
        continue;
      }
      Item it;
      it.box = &anonymousBox();
      it.texts = std::move(group.texts);
      it.align = cb.alignItems;
      if (row) {
        it.base = InlineFormattingContext(container_, it.texts, kInfinite, {}, st_).measure();
      } else {
        float w = crossAvail >= 0
                      ? crossAvail
                      : InlineFormattingContext(container_, it.texts, kInfinite, {}, st_).measure();
        it.base = InlineFormattingContext(container_, it.texts, w, {}, st_).run();
      }
      it.hypo = it.base;
      items.push_back(std::move(it));
      continue;
    }
    Element& child = *group.element;
    if (isHidden(child)) {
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
    it.box = &b;
    const bool borderBox = b.boxSizing == BoxSizing::BorderBox;
    float hExtra = box.padding[1] + box.padding[3] + box.border[1] + box.border[3];
    float vExtra = box.padding[0] + box.padding[2] + box.border[0] + box.border[2];
    it.extraMain = row ? hExtra : vExtra;
    it.extraCross = row ? vExtra : hExtra;
    it.marginMain[0] = row ? box.margin[3] : box.margin[0];
    it.marginMain[1] = row ? box.margin[1] : box.margin[2];
    it.marginCross[0] = row ? box.margin[0] : box.margin[3];
    it.marginCross[1] = row ? box.margin[2] : box.margin[1];
    it.autoMain[0] = (row ? b.margin[3] : b.margin[0]).isAuto();
    it.autoMain[1] = (row ? b.margin[1] : b.margin[2]).isAuto();
    it.autoCross[0] = (row ? b.margin[0] : b.margin[3]).isAuto();
    it.autoCross[1] = (row ? b.margin[2] : b.margin[1]).isAuto();
    it.align = b.alignSelf == FlexAlign::Auto ? cb.alignItems : b.alignSelf;
    // Baselines are aligned along rows only; in a column the item starts at the cross start.
    if (it.align == FlexAlign::Baseline && !row) it.align = FlexAlign::FlexStart;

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
        in.shrink = it.align != FlexAlign::Stretch || !b.width.isAuto() || it.hasAutoCross();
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
    items.push_back(std::move(it));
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
  auto layoutAnonymous = [&](Item& it, float forcedCross) {
    float w, h;
    if (row) {
      w = it.target;
      h = InlineFormattingContext(container_, it.texts, w, {}, st_).run();
      if (forcedCross >= 0) h = forcedCross;
    } else {
      if (forcedCross >= 0)
        w = forcedCross;
      else if (it.align == FlexAlign::Stretch && crossAvail >= 0)
        w = crossAvail;
      else
        w = std::min(InlineFormattingContext(container_, it.texts, kInfinite, {}, st_).measure(),
                     crossAvail >= 0 ? crossAvail : kInfinite);
      InlineFormattingContext(container_, it.texts, w, {}, st_).run();
      h = it.target;
    }
    it.anonymousSize = {w, h};
    it.outerCross = row ? h : w;
    it.baseline = firstBaseline(it.texts);
  };
  auto layoutItem = [&](Item& it, float forcedCross) {
    if (!it.e) {
      layoutAnonymous(it, forcedCross);
      return;
    }
    const BoxStyle& b = *it.box;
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
      } else if (it.align == FlexAlign::Stretch && !it.hasAutoCross() && b.width.isAuto() &&
                 crossAvail >= 0) {
        in.forceWidth = std::max(0.f, crossAvail - it.marginCross[0] - it.marginCross[1] - it.extraCross);
      } else {
        in.shrink = true;
        in.availableWidth = std::max(0.f, crossAvail);
      }
    }
    layoutBlockBox(*it.e, in, st_);
    const LayoutBox& box = it.e->layout();
    it.outerCross = (row ? box.size.y : box.size.x) + it.marginCross[0] + it.marginCross[1];
    if (row) {
      it.baseline = firstBaseline(*it.e);
      // A box without text aligns by its bottom margin edge.
      if (it.baseline < 0) it.baseline = box.size.y + it.marginCross[1];
    }
  };
  // Space above the baseline (margin box) of a baseline-aligned item, and the line's largest.
  auto above = [](const Item& it) { return it.marginCross[0] + std::max(0.f, it.baseline); };
  auto baselineAligned = [&](const Item& it) {
    return row && it.align == FlexAlign::Baseline && !it.hasAutoCross();
  };
  std::vector<float> lineBaseline(lines.size(), 0);
  for (size_t l = 0; l < lines.size(); ++l) {
    Line& line = lines[l];
    resolveFlexibleLengths(items, line, mainAvail);
    float maxAbove = 0, maxBelow = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
      layoutItem(items[i], -1);
      line.cross = std::max(line.cross, items[i].outerCross);
      if (!baselineAligned(items[i])) continue;
      maxAbove = std::max(maxAbove, above(items[i]));
      maxBelow = std::max(maxBelow, items[i].outerCross - above(items[i]));
    }
    lineBaseline[l] = maxAbove;
    line.cross = std::max(line.cross, maxAbove + maxBelow);
  }

  // Cross sizes of the lines: a single line fills a definite cross size; the
  // lines of a wrapping container share it by align-content.
  float contentStart = 0, lineGap = 0;
  if (crossAvail >= 0 && !lines.empty()) {
    if (cb.flexWrap == FlexWrap::NoWrap) {
      lines[0].cross = crossAvail;
    } else {
      float total = 0;
      for (const Line& line : lines) total += line.cross;
      const float free = crossAvail - total;
      const float n = static_cast<float>(lines.size());
      switch (cb.alignContent) {
        case AlignContent::Stretch:
          if (free > 0)
            for (Line& line : lines) line.cross += free / n;
          break;
        case AlignContent::FlexStart:
          break;
        case AlignContent::FlexEnd:
          contentStart = free;
          break;
        case AlignContent::Center:
          contentStart = free / 2;
          break;
        case AlignContent::SpaceBetween:
          if (free > 0 && lines.size() > 1) lineGap = free / (n - 1);
          break;
        case AlignContent::SpaceAround:
          if (free > 0) {
            lineGap = free / n;
            contentStart = lineGap / 2;
          } else {
            contentStart = free / 2;
          }
          break;
      }
    }
  }

  // Stretch row items whose height is auto to their line.
  if (row) {
    for (const Line& line : lines) {
      for (size_t i = line.begin; i < line.end; ++i) {
        Item& it = items[i];
        const BoxStyle& b = *it.box;
        if (it.align != FlexAlign::Stretch || it.hasAutoCross() || !b.height.isAuto()) continue;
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

  float crossOffset = contentStart;
  float crossTotal = 0;
  for (const Line& line : lines) crossTotal += line.cross;
  std::vector<size_t> ordered;
  for (size_t l = 0; l < lines.size(); ++l) ordered.push_back(l);
  if (cb.flexWrap == FlexWrap::WrapReverse) std::reverse(ordered.begin(), ordered.end());

  for (size_t l : ordered) {
    const Line* line = &lines[l];
    size_t n = line->end - line->begin;
    float sum = 0;
    int autoMargins = 0;
    for (size_t i = line->begin; i < line->end; ++i) {
      sum += items[i].outerMain(items[i].target);
      autoMargins += items[i].autoMain[0] + items[i].autoMain[1];
    }
    float free = mainSize - sum;
    float start = 0, gap = 0;
    // Auto margins take the free space before justify-content does.
    const float autoShare = autoMargins > 0 && free > 0 ? free / static_cast<float>(autoMargins) : 0;
    switch (autoShare > 0 ? JustifyContent::FlexStart : cb.justifyContent) {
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
      const float addStart = it.autoMain[0] ? autoShare : 0, addEnd = it.autoMain[1] ? autoShare : 0;
      float outerMain = it.outerMain(it.target) + addStart + addEnd;
      float mainStart = reverse ? mainSize - pos - outerMain : pos;
      pos += outerMain + gap;
      float crossFree = line->cross - it.outerCross;
      float crossStart = 0;
      if (it.hasAutoCross()) {
        // Auto margins in the cross axis take its free space before alignment does.
        if (crossFree > 0) crossStart = it.autoCross[0] ? (it.autoCross[1] ? crossFree / 2 : crossFree) : 0;
      } else if (baselineAligned(it)) {
        crossStart = lineBaseline[l] - above(it);
      } else if (it.align == FlexAlign::FlexEnd) {
        crossStart = crossFree;
      } else if (it.align == FlexAlign::Center) {
        crossStart = crossFree / 2;
      }
      float m = mainStart + it.marginMain[0] + addStart;
      float c = crossOffset + crossStart + it.marginCross[0];
      Vector2f at = row ? Vector2f{x0 + m, y0 + c} : Vector2f{x0 + c, y0 + m};
      if (!it.e) {
        // The anonymous item's text is laid out again where the item sits.
        InlineFormattingContext(container_, it.texts, it.anonymousSize.x, at, st_).run();
        continue;
      }
      it.e->layoutMutable().position = at;
      applyRelativeOffset(*it.e, width_, height_);
    }
    crossOffset += line->cross + lineGap;
  }
  return row ? crossTotal : mainUsed;
}

}  // namespace vantrel::rml
