#include "rml/style/style_engine.h"

#include <algorithm>
#include <array>

#include "rml/core.h"
#include "rml/dom/document.h"
#include "rml/layout/formatting.h"
#include "rml/layout/layout_engine.h"
#include "rml/style/animation.h"
#include "rml/style/stylesheet.h"

namespace vantrel::rml {
namespace {

bool layoutAffectingInherited(const InheritedStyle& a, const InheritedStyle& b) {
  return a.fontFamily != b.fontFamily || a.fontSize != b.fontSize || a.fontWeight != b.fontWeight ||
         a.italic != b.italic || a.lineHeight != b.lineHeight ||
         a.lineHeightIsFactor != b.lineHeightIsFactor || a.textAlign != b.textAlign ||
         a.whiteSpace != b.whiteSpace || a.letterSpacing != b.letterSpacing || a.wordBreak != b.wordBreak ||
         a.overflowWrap != b.overflowWrap || a.textTransform != b.textTransform;
}

// True when two box styles differ in top, right, bottom or left only.
bool onlyInsetsDiffer(const BoxStyle& before, const BoxStyle& after) {
  BoxStyle moved = before;
  moved.top = after.top;
  moved.right = after.right;
  moved.bottom = after.bottom;
  moved.left = after.left;
  return moved == after;
}

void noteLayoutChange(Element& e, const ComputedStyle& before, bool wasRoot) {
  const ComputedStyle& after = e.style();
  bool inheritedChanged = layoutAffectingInherited(before.inherited, after.inherited);
  bool changed = !(before.box == after.box) || inheritedChanged;
  if (!changed) return;
  // A moved absolute box (world labels, every frame) keeps its layout and
  // only takes its new place, unless something else is relaying it anyway.
  if (!inheritedChanged && after.isOutOfFlow() && onlyInsetsDiffer(before.box, after.box) && !e.layoutDirty() &&
      repositionAbsoluteBox(e)) {
    if (Element* parent = e.GetParentNode(); parent && parent->isScrollContainer()) {
      measureOverflow(*parent);
      layoutScrollbars(*parent);
    }
    return;
  }
  if (wasRoot && e.isRelayoutRoot()) e.markLayoutDirty();
  else if (e.GetParentNode()) e.GetParentNode()->markLayoutDirty();
  else e.markLayoutDirty();
}

// Runs the element's transitions and animations over its new cascaded style.
void applyMotion(Element& e, ComputedStyle& next, const ComputedStyle& parent, const StyleContext& ctx) {
  if (!e.motion() && next.transitions.empty() && next.animations.empty()) return;
  Document* doc = e.GetOwnerDocument();
  if (!doc) return;
  ElementMotion& motion = e.ensureMotion();
  const ComputedStyle* before = e.hasBeenStyled() ? &e.style() : nullptr;
  if (motion.update(before, next, parent, ctx, doc->styleSheet().keyframes(), ctx.time)) doc->registerMotion(&e);
  else if (next.transitions.empty() && next.animations.empty()) e.dropMotion();
}

void restyle(Element& e, const ComputedStyle& parent, StyleContext& ctx, bool force, DocumentStats& stats,
             std::vector<uint32_t>& scratch) {
  bool self = force || e.styleDirty();
  if (self) {
    bool wasRoot = e.isRelayoutRoot();
    ComputedStyle next = computeStyle(e, parent, ctx);
    applyMotion(e, next, parent, ctx);
    // The old style is moved out for the comparison, never copied.
    const ComputedStyle before = e.exchangeComputedStyle(std::move(next));
    ++stats.stylesComputed;
    noteLayoutChange(e, before, wasRoot);
    e.syncScrollbars();
  }
  if (self || e.childStyleDirty()) {
    for (const auto& child : e.children()) restyle(*child, e.style(), ctx, self, stats, scratch);
    for (int axis = 0; axis < 2; ++axis)
      if (Element* bar = e.scrollbar(axis)) restyle(*bar, e.style(), ctx, self, stats, scratch);
  }
  e.clearStyleDirty();
}

}  // namespace

ComputedStyle computeStyle(const Element& element, const ComputedStyle& parent, const StyleContext& ctx) {
  const ComputedStyle& initial = initialComputedStyle();
  ComputedStyle s;
  s.inherited = parent.inherited;
  s.box = initial.box;
  s.paint = initial.paint;
  if (element.isText()) return s;

  // Winning declaration per property: rules by (specificity, order), then inline.
  std::array<const PropertyValue*, kPropertyCount> winner{};
  if (const Document* doc = element.GetOwnerDocument()) {
    const StyleSheet& sheet = doc->styleSheet();
    thread_local std::vector<uint32_t> candidates;
    thread_local std::vector<const StyleRule*> matched;
    sheet.candidates(element, candidates);
    matched.clear();
    for (uint32_t index : candidates) {
      const StyleRule& rule = sheet.rules()[index];
      if (matchesSelector(rule.selector, element)) matched.push_back(&rule);
    }
    // Stable by specificity (equal ones keep source order). An element matches
    // a handful of rules: an insertion sort in place, no buffer.
    for (size_t i = 1; i < matched.size(); ++i) {
      const StyleRule* rule = matched[i];
      size_t j = i;
      for (; j > 0 && rule->selector.specificity < matched[j - 1]->selector.specificity; --j)
        matched[j] = matched[j - 1];
      matched[j] = rule;
    }
    for (const StyleRule* rule : matched)
      for (const Declaration& d : *rule->declarations) winner[static_cast<size_t>(d.id)] = &d.value;
  }
  for (const Declaration& d : element.inlineStyle()) winner[static_cast<size_t>(d.id)] = &d.value;

  // Font size first: em lengths of every other property depend on it.
  if (const PropertyValue* fs = winner[static_cast<size_t>(PropertyId::FontSize)])
    applyProperty(s, PropertyId::FontSize, *fs, parent, ctx);
  for (size_t i = 0; i < kPropertyCount; ++i) {
    if (!winner[i] || i == static_cast<size_t>(PropertyId::FontSize)) continue;
    applyProperty(s, static_cast<PropertyId>(i), *winner[i], parent, ctx);
  }
  return s;
}

void updateStyles(Document& document, StyleContext ctx, DocumentStats& stats) {
  if (!document.styleDirty() && !document.childStyleDirty()) return;
  std::vector<uint32_t> scratch;
  bool force = document.styleDirty();
  if (force) {
    ComputedStyle before = document.style();
    ComputedStyle root = initialComputedStyle();
    ctx.rootFontSize = root.inherited.fontSize;
    ComputedStyle next = computeStyle(document, root, ctx);
    applyMotion(document, next, root, ctx);
    document.setComputedStyle(std::move(next));
    ++stats.stylesComputed;
    if (!(before.box == document.style().box) || layoutAffectingInherited(before.inherited, document.style().inherited))
      document.markLayoutDirty();
  }
  ctx.rootFontSize = document.style().inherited.fontSize;
  for (const auto& child : document.children()) restyle(*child, document.style(), ctx, force, stats, scratch);
  document.clearStyleDirty();
}

}  // namespace vantrel::rml
