// Inline formatting: text broken into words and spaces by the white-space mode,
// spans, inline-blocks and <br/> placed on line boxes. Lines break at spaces
// (and around inline-blocks) when the mode wraps; each line is as tall as its
// tallest line-height slot (half-leading model) and aligned by text-align.
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "rml/dom/document.h"
#include "rml/layout/formatting.h"
#include "rml/text/font_engine.h"
#include "rml/text/line_breaking.h"
#include "rml/text/text_transform.h"

namespace vantrel::rml {
namespace {

enum class AtomKind { Word, Space, Break, Box, Open, Close };

struct Atom {
  AtomKind kind;
  Element* element;
  std::string text;
  float width = 0;
  bool collapsible = false;  // a space that vanishes at a line edge
  bool wrap = false;         // a line may break after this space or word piece
  bool splittable = false;   // a word that would overflow its line breaks where it fills it
};

// Height above and below the baseline of an inline slot.
struct Slot {
  float above = 0;
  float below = 0;
};

Slot slotFor(const Element& e, const FontFaceHandle* font) {
  float lineHeight = e.style().lineHeightPx();
  float ascent = font ? font->metrics().ascent : e.style().inherited.fontSize * 0.8f;
  float descent = font ? font->metrics().descent : e.style().inherited.fontSize * 0.2f;
  float above = (lineHeight - (ascent + descent)) / 2 + ascent;
  return {above, lineHeight - above};
}

// How far an inline-block's bottom margin edge sits above the baseline, for the
// vertical-align modes that align to the baseline (top and bottom align to the
// line box and are placed once its height is known).
float raiseOf(const Element& box, float height, const FontFaceHandle* strutFont, float strutSize) {
  const BoxStyle& b = box.style().box;
  float ascent = strutFont ? strutFont->metrics().ascent : strutSize * 0.8f;
  switch (b.verticalAlign) {
    // The box's middle on the middle of the x-height (taken as 0.55 of the ascent).
    case VerticalAlign::Middle: return ascent * 0.55f / 2 - height / 2;
    case VerticalAlign::Sub: return -strutSize * 0.2f;
    case VerticalAlign::Super: return strutSize * 0.33f;
    case VerticalAlign::Length: return b.verticalAlignPx;
    default: return 0;
  }
}

// How far a plain inline element's baseline sits above its parent's baseline,
// for the modes that do not align to the line box. `parentFont` and
// `parentSize` describe the parent's text.
float spanRaise(const Element& span, const FontFaceHandle* parentFont, float parentSize) {
  const BoxStyle& b = span.style().box;
  const FontFaceHandle* font = span.layout().font;
  const float size = span.style().inherited.fontSize;
  const float pa = parentFont ? parentFont->metrics().ascent : parentSize * 0.8f;
  const float pd = parentFont ? parentFont->metrics().descent : parentSize * 0.2f;
  const float a = font ? font->metrics().ascent : size * 0.8f;
  const float d = font ? font->metrics().descent : size * 0.2f;
  switch (b.verticalAlign) {
    // The middle of the span's glyph area on the middle of the parent's x-height.
    case VerticalAlign::Middle: return pa * 0.55f / 2 - (a + d) / 2 + d;
    case VerticalAlign::Sub: return -parentSize * 0.2f;
    case VerticalAlign::Super: return parentSize * 0.33f;
    case VerticalAlign::Length: return b.verticalAlignPx;
    // Glyph area tops (bottoms) of the span and its parent meet.
    case VerticalAlign::TextTop: return pa - a;
    case VerticalAlign::TextBottom: return d - pd;
    default: return 0;
  }
}

bool spanAlignsToLineBox(const Element& e) {
  VerticalAlign v = e.style().box.verticalAlign;
  return v == VerticalAlign::Top || v == VerticalAlign::Bottom;
}

bool alignsToLineBox(const Element& e) {
  VerticalAlign v = e.style().box.verticalAlign;
  return v == VerticalAlign::Top || v == VerticalAlign::Bottom || v == VerticalAlign::TextTop ||
         v == VerticalAlign::TextBottom;
}

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

bool isSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

class AtomBuilder {
public:
  AtomBuilder(LayoutState& st, bool measuring) : st_(st), measuring_(measuring) {}

  void add(Element& e, float cbWidth) {
    if (isHidden(e)) {
      e.layoutMutable().laidOut = false;
      return;
    }
    if (e.isText()) {
      addText(static_cast<ElementText&>(e));
      return;
    }
    if (e.style().isOutOfFlow()) {
      e.layoutMutable().staticPosition = {};
      return;
    }
    if (e.GetTagName() == "br") {
      atoms.push_back({AtomKind::Break, &e, {}, 0});
      lastSpace_ = true;
      return;
    }
    Display d = e.style().box.display;
    if (d != Display::Inline) {
      addBox(e, cbWidth);
      return;
    }
    LayoutBox& box = e.layoutMutable();
    for (int i = 0; i < 4; ++i) {
      box.margin[i] = i % 2 ? e.style().box.margin[i].resolve(cbWidth) : 0;
      box.padding[i] = e.style().box.padding[i].resolve(cbWidth);
      box.border[i] = e.style().box.borderWidth[i];
    }
    box.font = fontFor(e, st_);
    atoms.push_back({AtomKind::Open, &e, {}, box.margin[3] + box.border[3] + box.padding[3]});
    for (const auto& child : e.children()) add(*child, cbWidth);
    atoms.push_back({AtomKind::Close, &e, {}, box.margin[1] + box.border[1] + box.padding[1]});
  }

  std::vector<Atom> atoms;

private:
  void addBox(Element& e, float cbWidth) {
    float width;
    if (measuring_) {
      const BoxStyle& b = e.style().box;
      width = maxContentWidth(e, st_) + b.margin[1].resolve(0) + b.margin[3].resolve(0);
      if (!(b.width.kind == Length::Kind::Px && b.boxSizing == BoxSizing::BorderBox))
        width += b.borderWidth[1] + b.borderWidth[3] + b.padding[1].resolve(0) + b.padding[3].resolve(0);
    } else {
      BlockInput in;
      in.cbWidth = cbWidth;
      in.availableWidth = cbWidth;
      in.shrink = true;
      in.centreAutoMargins = false;
      layoutBlockBox(e, in, st_);
      const LayoutBox& box = e.layout();
      width = box.size.x + box.margin[1] + box.margin[3];
    }
    atoms.push_back({AtomKind::Box, &e, {}, width});
    lastSpace_ = false;
  }

  void addText(ElementText& t) {
    const InheritedStyle& in = t.style().inherited;
    WhiteSpace ws = in.whiteSpace;
    bool collapse = ws == WhiteSpace::Normal || ws == WhiteSpace::Nowrap || ws == WhiteSpace::PreLine;
    bool keepNewlines = ws == WhiteSpace::Pre || ws == WhiteSpace::PreWrap || ws == WhiteSpace::PreLine;
    bool wrap = ws == WhiteSpace::Normal || ws == WhiteSpace::PreWrap || ws == WhiteSpace::PreLine;
    const FontFaceHandle* font = fontFor(t, st_);
    LayoutBox& box = t.layoutMutable();
    box.font = font;
    const float spacing = in.letterSpacing;
    auto measure = [&](std::string_view s) { return font ? font->GetStringWidth(s, spacing) : 0.f; };
    float spaceWidth = measure(" ");
    // text-transform changes the letters before anything is measured, so the
    // runs drawn later carry the transformed text too.
    std::string transformed;
    if (in.textTransform != TextTransform::None) transformed = applyTextTransform(t.GetText(), in.textTransform);
    const std::string& text = in.textTransform != TextTransform::None ? transformed : t.GetText();
    // Where a word may break inside: every grapheme boundary (break-all), else
    // the opportunities of the line-breaking algorithm (between ideographs,
    // after hyphens). Measuring for max-content needs none of them.
    const bool breakAll = wrap && in.wordBreak == WordBreak::BreakAll;
    const bool splittable =
        wrap && (in.wordBreak == WordBreak::BreakWord || in.overflowWrap != OverflowWrap::Normal);
    if (wrap && !breakAll && !measuring_)
      findLineBreaks(text, breaks_);
    else
      breaks_.clear();
    size_t wordStart = std::string::npos;
    auto flushWord = [&](size_t end) {
      if (wordStart == std::string::npos) return;
      size_t start = wordStart;
      wordStart = std::string::npos;
      auto push = [&](size_t from, size_t to, bool breakAfter) {
        std::string_view piece(text.data() + from, to - from);
        Atom atom{AtomKind::Word, &t, std::string(piece), measure(piece)};
        atom.wrap = breakAfter;
        atom.splittable = splittable;
        atoms.push_back(std::move(atom));
      };
      if (!measuring_ && breakAll) {
        for (size_t at = start; at < end;) {
          size_t next = std::min(end, nextGraphemeBoundary(text, at));
          push(at, next, next < end);
          at = next;
        }
        return;
      }
      if (!breaks_.empty()) {
        size_t from = start;
        for (size_t k = start + 1; k < end; ++k) {
          if (breaks_[k] == BreakKind::None) continue;
          push(from, k, true);
          from = k;
        }
        push(from, end, false);
        return;
      }
      push(start, end, false);
    };
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\n' && keepNewlines) {
        flushWord(i);
        atoms.push_back({AtomKind::Break, &t, {}, 0});
        lastSpace_ = true;
      } else if (isSpaceChar(c)) {
        flushWord(i);
        if (collapse) {
          if (!lastSpace_) atoms.push_back({AtomKind::Space, &t, " ", spaceWidth, true, wrap});
        } else {
          atoms.push_back({AtomKind::Space, &t, " ", spaceWidth, false, wrap});
        }
        lastSpace_ = true;
      } else {
        if (wordStart == std::string::npos) wordStart = i;
        lastSpace_ = false;
      }
    }
    flushWord(text.size());
  }

  LayoutState& st_;
  bool measuring_;
  bool lastSpace_ = true;
  std::vector<BreakKind> breaks_;
};

bool hasContent(const std::vector<Atom>& atoms, const std::vector<int>& line, size_t end) {
  for (size_t k = 0; k < end && k < line.size(); ++k) {
    AtomKind kind = atoms[line[k]].kind;
    if (kind == AtomKind::Word || kind == AtomKind::Box || (kind == AtomKind::Space && !atoms[line[k]].collapsible))
      return true;
  }
  return false;
}

// Range of a line that is drawn: collapsible spaces at both edges are dropped.
std::pair<size_t, size_t> trimmed(const std::vector<Atom>& atoms, const std::vector<int>& line) {
  size_t begin = 0, end = line.size();
  auto droppable = [&](size_t k) { return atoms[line[k]].kind == AtomKind::Space && atoms[line[k]].collapsible; };
  // Skip leading spaces (Open/Close atoms in between stay).
  for (size_t k = 0; k < end; ++k) {
    AtomKind kind = atoms[line[k]].kind;
    if (kind == AtomKind::Open || kind == AtomKind::Close) continue;
    if (!droppable(k)) break;
    begin = k + 1;
  }
  size_t last = end;
  for (size_t k = end; k-- > begin;) {
    AtomKind kind = atoms[line[k]].kind;
    if (kind == AtomKind::Open || kind == AtomKind::Close) continue;
    if (!droppable(k)) break;
    last = k;
  }
  return {begin, last};
}

float lineWidth(const std::vector<Atom>& atoms, const std::vector<int>& line) {
  auto [begin, end] = trimmed(atoms, line);
  float w = 0;
  for (size_t k = 0; k < line.size(); ++k) {
    const Atom& a = atoms[line[k]];
    if (a.kind == AtomKind::Space && a.collapsible && (k < begin || k >= end)) continue;
    w += a.width;
  }
  return w;
}

// Cuts word atom `i` after the last grapheme that fits in `room` (at least
// one) and puts the rest in a new atom after it; false when all of it fits or
// it is a single grapheme.
bool splitWord(std::vector<Atom>& atoms, size_t i, float room) {
  Atom& a = atoms[i];
  const FontFaceHandle* font = a.element->layout().font;
  if (!font) return false;
  const float spacing = a.element->style().inherited.letterSpacing;
  size_t keep = nextGraphemeBoundary(a.text, 0);
  for (size_t at = keep; at < a.text.size();) {
    size_t next = nextGraphemeBoundary(a.text, at);
    if (font->GetStringWidth(std::string_view(a.text).substr(0, next), spacing) > room + 0.01f) break;
    keep = next;
    at = next;
  }
  if (keep >= a.text.size()) return false;
  Atom rest = a;
  rest.text = a.text.substr(keep);
  rest.width = font->GetStringWidth(rest.text, spacing);
  a.text.resize(keep);
  a.width = font->GetStringWidth(a.text, spacing);
  a.wrap = true;
  atoms.insert(atoms.begin() + static_cast<long>(i) + 1, std::move(rest));
  return true;
}

struct Collected {
  std::vector<Rect> frags;
  std::vector<TextRun> runs;
  bool placed = false;
  Vector2f boxAt;  // inline-blocks: border-box origin in container coordinates
};

}  // namespace

float InlineFormattingContext::measure() {
  AtomBuilder builder(st_, true);
  for (Element* e : items_) builder.add(*e, 0);
  float best = 0;
  std::vector<int> line;
  for (size_t i = 0; i <= builder.atoms.size(); ++i) {
    if (i == builder.atoms.size() || builder.atoms[i].kind == AtomKind::Break) {
      best = std::max(best, lineWidth(builder.atoms, line));
      line.clear();
      continue;
    }
    line.push_back(static_cast<int>(i));
  }
  return best;
}

float InlineFormattingContext::run() {
  AtomBuilder builder(st_, false);
  for (Element* e : items_) builder.add(*e, width_);
  std::vector<Atom>& atoms = builder.atoms;

  const InheritedStyle& cin = container_.style().inherited;
  const bool wrapBoxes = cin.whiteSpace == WhiteSpace::Normal || cin.whiteSpace == WhiteSpace::PreWrap ||
                         cin.whiteSpace == WhiteSpace::PreLine;
  const FontFaceHandle* strutFont = fontFor(container_, st_);
  const float strutSize = container_.style().inherited.fontSize;
  const Slot strut = slotFor(container_, strutFont);
  std::unordered_map<Element*, Collected> out;
  std::vector<Element*> openSpans;  // spans open across the current line start
  float y = origin_.y;
  // Left edge and width of the line being filled: beside floats it is shorter.
  float lineX = origin_.x;
  float lineW = width_;
  auto bandAt = [&] {
    if (!floats_) return;
    auto [l, w] = floats_->band(y, strut.above + strut.below);
    lineX = l;
    lineW = w;
  };
  bandAt();

  // Baseline raise of each element on the current line, relative to the line's
  // baseline. Spans aligned to the top or bottom of the line box take theirs
  // once its height is known (`lineAbove`/`lineBelow` >= 0).
  std::unordered_map<const Element*, float> raiseMemo;
  float lineAbove = -1, lineBelow = -1;
  std::function<float(const Element*)> raiseFor = [&](const Element* e) -> float {
    if (!e || e == &container_) return 0;
    if (auto it = raiseMemo.find(e); it != raiseMemo.end()) return it->second;
    const Element* parent = e->GetParentNode();
    float r = 0;
    if (e->isText() || e->style().box.display != Display::Inline) {
      r = raiseFor(parent);
    } else if (spanAlignsToLineBox(*e)) {
      if (lineAbove < 0) return 0;  // not known yet; not memoised
      Slot s = slotFor(*e, e->layout().font);
      r = e->style().box.verticalAlign == VerticalAlign::Top ? lineAbove - s.above : s.below - lineBelow;
    } else {
      const bool top = parent == &container_;
      const FontFaceHandle* pf = top ? strutFont : parent->layout().font;
      float ps = top ? strutSize : parent->style().inherited.fontSize;
      r = raiseFor(parent) + spanRaise(*e, pf, ps);
    }
    raiseMemo[e] = r;
    return r;
  };
  // True when the element or a span around it aligns to the line box.
  auto underLineAligned = [&](const Element* e) {
    for (; e && e != &container_; e = e->GetParentNode())
      if (!e->isText() && e->style().box.display == Display::Inline && spanAlignsToLineBox(*e)) return true;
    return false;
  };

  // text-overflow: ellipsis on a clipping block: an overflowing line ends in
  // U+2026 inside the box, its text cut at a grapheme boundary; on a
  // right-to-left line the ellipsis goes to the left.
  const bool ellipsis = container_.style().box.textOverflow == TextOverflow::Ellipsis &&
                        container_.style().box.overflowX != Overflow::Visible;
  auto endWithEllipsis = [&](const std::vector<std::pair<Element*, size_t>>& lineRuns, float left,
                             float room) {
    if (lineRuns.empty()) return;
    std::string lineText;
    for (auto [element, index] : lineRuns) lineText += out[element].runs[index].text;
    const bool rtl = startsRightToLeft(lineText);
    auto fontOf = [](Element* e) { return e->layout().font; };
    auto spacingOf = [](Element* e) { return e->style().inherited.letterSpacing; };
    // The ellipsis is set in the font of the text it follows.
    Element* owner = lineRuns.back().first;
    const float limitFor = left + room;
    float ellipsisWidth = fontOf(owner) ? fontOf(owner)->GetStringWidth(kEllipsis, spacingOf(owner)) : 0;
    const float limit = limitFor - ellipsisWidth;
    const TextRun firstRun = out[lineRuns.front().first].runs[lineRuns.front().second];
    std::pair<Element*, size_t> last{nullptr, 0};
    std::vector<std::pair<Element*, size_t>> dropped;
    for (auto [element, index] : lineRuns) {
      TextRun& run = out[element].runs[index];
      if (run.position.x >= limit - 0.01f) {
        dropped.push_back({element, index});
        continue;
      }
      if (run.position.x + run.width > limit + 0.01f && fontOf(element)) {
        const FontFaceHandle& f = *fontOf(element);
        size_t keep = 0;
        float kept = 0;
        for (size_t at = 0; at < run.text.size();) {
          size_t next = nextGraphemeBoundary(run.text, at);
          float w = f.GetStringWidth(std::string_view(run.text).substr(0, next), spacingOf(element));
          if (run.position.x + w > limit + 0.01f) break;
          keep = next;
          kept = w;
          at = next;
        }
        run.text.resize(keep);
        run.width = kept;
      }
      last = {element, index};
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
      auto& runs = out[it->first].runs;
      runs.erase(runs.begin() + static_cast<long>(it->second));
    }
    if (last.first) owner = last.first;
    if (owner != lineRuns.back().first && fontOf(owner))
      ellipsisWidth = fontOf(owner)->GetStringWidth(kEllipsis, spacingOf(owner));
    const TextRun& model = last.first ? out[last.first].runs[last.second] : TextRun{};
    TextRun mark = last.first ? model : firstRun;
    // Nothing of the line's text fits: the ellipsis alone, on the first run's line slot.
    if (!last.first) owner = lineRuns.front().first;
    mark.text = kEllipsis;
    mark.width = ellipsisWidth;
    mark.position.x = last.first ? model.position.x + model.width : left;
    if (rtl) {
      for (auto [element, index] : lineRuns) {
        auto& runs = out[element].runs;
        if (index < runs.size()) runs[index].position.x += ellipsisWidth;
      }
      mark.position.x = left;
    }
    out[owner].runs.push_back(mark);
  };

  auto finish = [&](const std::vector<int>& line, bool forced) {
    auto [begin, end] = trimmed(atoms, line);
    bool content = hasContent(atoms, line, line.size());
    if (!content && !forced) {
      // Nothing visible: keep the span nesting in step and make no line box.
      for (int index : line) {
        const Atom& a = atoms[index];
        if (a.kind == AtomKind::Open) openSpans.push_back(a.element);
        if (a.kind == AtomKind::Close) std::erase(openSpans, a.element);
      }
      return;
    }
    Slot line_ = strut;
    raiseMemo.clear();
    lineAbove = lineBelow = -1;
    auto grow = [&](Slot s) {
      line_.above = std::max(line_.above, s.above);
      line_.below = std::max(line_.below, s.below);
    };
    // Slots inside a span aligned to the line box are left out here; the
    // span's own slot stretches the line below.
    std::vector<Element*> lineAligned;
    auto growSlot = [&](Element* e) {
      if (underLineAligned(e)) {
        if (!e->isText() && e->style().box.display == Display::Inline && spanAlignsToLineBox(*e))
          lineAligned.push_back(e);
        return;
      }
      Slot s = slotFor(*e, e->layout().font);
      float r = raiseFor(e);
      grow({s.above + r, s.below - r});
    };
    for (Element* span : openSpans) growSlot(span);
    for (size_t k = 0; k < line.size(); ++k) {
      const Atom& a = atoms[line[k]];
      if (a.kind == AtomKind::Word || (a.kind == AtomKind::Space && k >= begin && k < end))
        growSlot(a.element);
      else if (a.kind == AtomKind::Open)
        growSlot(a.element);
      else if (a.kind == AtomKind::Box) {
        const LayoutBox& b = a.element->layout();
        float h = b.size.y + b.margin[0] + b.margin[2];
        if (alignsToLineBox(*a.element) || underLineAligned(a.element)) continue;
        float r = raiseOf(*a.element, h, strutFont, strutSize) + raiseFor(a.element->GetParentNode());
        grow({h + r, -r});
      }
    }
    for (Element* span : lineAligned) {
      Slot s = slotFor(*span, span->layout().font);
      float total = line_.above + line_.below;
      float h = s.above + s.below;
      if (h <= total) continue;
      if (span->style().box.verticalAlign == VerticalAlign::Top) line_.below += h - total;
      else line_.above += h - total;
    }
    // Boxes aligned to the top or bottom of the line box make it tall enough.
    for (int index : line) {
      const Atom& a = atoms[index];
      if (a.kind != AtomKind::Box || !alignsToLineBox(*a.element)) continue;
      const LayoutBox& b = a.element->layout();
      float h = b.size.y + b.margin[0] + b.margin[2];
      float total = line_.above + line_.below;
      if (h <= total) continue;
      VerticalAlign v = a.element->style().box.verticalAlign;
      if (v == VerticalAlign::Top || v == VerticalAlign::TextTop) line_.below += h - total;
      else line_.above += h - total;
    }
    const float lineTop = y;
    const float lineBottom = y + line_.above + line_.below;
    const float baseline = y + line_.above;
    raiseMemo.clear();
    lineAbove = line_.above;
    lineBelow = line_.below;
    float used = lineWidth(atoms, line);
    float free = std::max(0.f, lineW - used);
    float x = lineX;
    TextAlign align = cin.textAlign;
    if (align == TextAlign::Start || align == TextAlign::End) {
      // Start and end follow the direction of the line's first strong character.
      std::string text;
      for (int index : line)
        if (atoms[index].kind == AtomKind::Word) text += atoms[index].text;
      align = (align == TextAlign::Start) != startsRightToLeft(text) ? TextAlign::Left : TextAlign::Right;
    }
    if (align == TextAlign::Right) x += free;
    else if (align == TextAlign::Center) x += free / 2;

    std::vector<std::pair<Element*, float>> spanStarts;
    for (Element* span : openSpans) spanStarts.push_back({span, x});
    auto closeSpan = [&](Element* span, float endX) {
      for (auto it = spanStarts.begin(); it != spanStarts.end(); ++it) {
        if (it->first != span) continue;
        Slot s = slotFor(*span, span->layout().font);
        float b = baseline - raiseFor(span);
        out[span].frags.push_back({it->second, b - s.above, endX - it->second, s.above + s.below});
        spanStarts.erase(it);
        return;
      }
    };
    Element* lastRunOwner = nullptr;
    std::vector<std::pair<Element*, size_t>> lineRuns;  // the text runs this line made, in order
    for (size_t k = 0; k < line.size(); ++k) {
      const Atom& a = atoms[line[k]];
      switch (a.kind) {
        case AtomKind::Space:
          if (k < begin || k >= end) break;
          [[fallthrough]];
        case AtomKind::Word: {
          Collected& c = out[a.element];
          if (lastRunOwner == a.element && !c.runs.empty()) {
            c.runs.back().text += a.text;
            c.runs.back().width += a.width;
          } else {
            Slot s = slotFor(*a.element, a.element->layout().font);
            c.runs.push_back({{x, baseline - raiseFor(a.element) - s.above}, a.width, s.above, a.text});
            lineRuns.push_back({a.element, c.runs.size() - 1});
          }
          lastRunOwner = a.element;
          x += a.width;
          break;
        }
        case AtomKind::Box: {
          const LayoutBox& b = a.element->layout();
          Collected& c = out[a.element];
          c.placed = true;
          VerticalAlign v = a.element->style().box.verticalAlign;
          float h = b.size.y + b.margin[0] + b.margin[2];
          float top;
          if (v == VerticalAlign::Top || v == VerticalAlign::TextTop) top = lineTop;
          else if (v == VerticalAlign::Bottom || v == VerticalAlign::TextBottom) top = lineBottom - h;
          else
            top = baseline - raiseFor(a.element->GetParentNode()) - raiseOf(*a.element, h, strutFont, strutSize) - h;
          c.boxAt = {x + b.margin[3], top + b.margin[0]};
          x += a.width;
          lastRunOwner = nullptr;
          break;
        }
        case AtomKind::Open:
          spanStarts.push_back({a.element, x + a.element->layout().margin[3]});
          openSpans.push_back(a.element);
          x += a.width;
          lastRunOwner = nullptr;
          break;
        case AtomKind::Close:
          x += a.width;
          closeSpan(a.element, x - a.element->layout().margin[1]);
          std::erase(openSpans, a.element);
          lastRunOwner = nullptr;
          break;
        case AtomKind::Break: break;
      }
    }
    while (!spanStarts.empty()) closeSpan(spanStarts.back().first, x);
    if (ellipsis && x > lineX + lineW + 0.01f) endWithEllipsis(lineRuns, lineX, lineW);
    y += line_.above + line_.below;
    bandAt();
  };

  std::vector<int> line;
  size_t breakAt = 0;  // 0: no break point on this line yet
  for (size_t i = 0; i < atoms.size(); ++i) {
    const Atom& a = atoms[i];
    if (a.kind == AtomKind::Break) {
      line.push_back(static_cast<int>(i));
      out[a.element].placed = true;
      out[a.element].boxAt = {lineX, y};  // the start of the line it ends
      finish(line, true);
      line.clear();
      breakAt = 0;
      continue;
    }
    if (a.kind == AtomKind::Box && wrapBoxes && hasContent(atoms, line, line.size())) breakAt = line.size();
    line.push_back(static_cast<int>(i));
    if (a.kind == AtomKind::Space && a.wrap) breakAt = line.size();
    if ((a.kind == AtomKind::Word || a.kind == AtomKind::Box) && breakAt > 0 && breakAt < line.size() &&
        hasContent(atoms, line, breakAt) && lineWidth(atoms, line) > lineW + 0.01f) {
      std::vector<int> rest(line.begin() + static_cast<long>(breakAt), line.end());
      line.resize(breakAt);
      finish(line, false);
      line = std::move(rest);
      breakAt = 0;
    }
    // Content that cannot break and does not fit beside floats moves down
    // until it fits or no float is beside it.
    if ((a.kind == AtomKind::Word || a.kind == AtomKind::Box) && floats_ && (breakAt == 0 || breakAt >= line.size())) {
      while (lineW + 0.01f < width_ && lineWidth(atoms, line) > lineW + 0.01f) {
        float next = floats_->nextBottom(y, strut.above + strut.below);
        if (next <= y) break;
        y = next;
        bandAt();
      }
    }
    // A word that overflows a line with no other break point breaks where the
    // line is full (word-break: break-word, overflow-wrap), at a grapheme
    // boundary, keeping at least one grapheme on the line.
    if (a.kind == AtomKind::Word && a.splittable && (breakAt == 0 || breakAt >= line.size()) &&
        lineWidth(atoms, line) > lineW + 0.01f &&
        splitWord(atoms, i, lineW - (lineWidth(atoms, line) - a.width))) {
      finish(line, false);
      line.clear();
      breakAt = 0;
      continue;  // the rest of the word is the next atom
    }
    if (atoms[i].kind == AtomKind::Word && atoms[i].wrap) breakAt = line.size();
    if (atoms[i].kind == AtomKind::Box && wrapBoxes) breakAt = line.size();
  }
  finish(line, false);

  // Place every inline element relative to its parent, parents first.
  std::unordered_map<Element*, Vector2f> originInContainer;
  std::function<void(Element&)> place = [&](Element& e) {
    if (isHidden(e) || (!e.isText() && e.style().isOutOfFlow())) return;
    LayoutBox& box = e.layoutMutable();
    Collected& c = out[&e];
    Element* parent = e.GetParentNode();
    Vector2f parentAt = parent == &container_ ? Vector2f{} : originInContainer[parent];
    Vector2f at;
    if (e.isText() || (e.style().box.display == Display::Inline && e.GetTagName() != "br")) {
      Rect bounds{};
      bool any = false;
      auto add = [&](Rect r) {
        if (!any) bounds = r;
        float l = std::min(bounds.x, r.x), t = std::min(bounds.y, r.y);
        float rr = std::max(bounds.right(), r.right()), bb = std::max(bounds.bottom(), r.bottom());
        bounds = {l, t, rr - l, bb - t};
        any = true;
      };
      for (const TextRun& r : c.runs) add({r.position.x, r.position.y, r.width, r.baseline + slotFor(e, box.font).below});
      for (const Rect& r : c.frags) add(r);
      at = any ? Vector2f{bounds.x, bounds.y} : parentAt;
      box.size = {bounds.width, bounds.height};
      box.runs = std::move(c.runs);
      for (TextRun& r : box.runs) r.position = {r.position.x - at.x, r.position.y - at.y};
      box.fragments.clear();
      for (const Rect& r : c.frags) box.fragments.push_back({r.x - at.x, r.y - at.y, r.width, r.height});
      box.laidOut = true;
      ++st_.stats.boxesLaidOut;
      originInContainer[&e] = at;
      box.position = {at.x - parentAt.x, at.y - parentAt.y};
      if (!e.isText())
        for (const auto& child : e.children()) place(*child);
    } else {
      at = c.placed ? c.boxAt : parentAt;
      if (e.GetTagName() == "br") {
        box.size = {};
        box.laidOut = true;
      }
      originInContainer[&e] = at;
      box.position = {at.x - parentAt.x, at.y - parentAt.y};
    }
    applyRelativeOffset(e, width_, -1);
  };
  for (Element* e : items_) place(*e);
  return y - origin_.y;
}

}  // namespace vantrel::rml
