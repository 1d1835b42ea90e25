#include "rml/style/style_engine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "rml/core.h"
#include "rml/dom/document.h"
#include "rml/layout/formatting.h"
#include "rml/layout/layout_engine.h"
#include "rml/log.h"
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

// The rules that match `element`, as their declaration lists in cascade order:
// by specificity, equal ones in source order.
void matchRules(const Element& element, std::vector<const Declarations*>& out) {
  out.clear();
  const Document* doc = element.GetOwnerDocument();
  if (!doc) return;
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
  for (const StyleRule* rule : matched) out.push_back(rule->declarations.get());
}

// A text node takes its parent's inherited values and the initial rest.
ComputedStyle textStyle(const ComputedStyle& parent) {
  const ComputedStyle& initial = initialComputedStyle();
  ComputedStyle s;
  s.inherited = parent.inherited;
  s.box = initial.box;
  s.paint = initial.paint;
  return s;
}

// The winning declaration of each property (matched rules in order, then the
// inline style) resolved over the parent's inherited values.
ComputedStyle resolveStyle(const std::vector<const Declarations*>& rules, const Declarations& inlineStyle,
                           const ComputedStyle& parent, const StyleContext& ctx) {
  ComputedStyle s = textStyle(parent);
  std::array<const PropertyValue*, kPropertyCount> winner{};
  for (const Declarations* declarations : rules)
    for (const Declaration& d : *declarations) winner[static_cast<size_t>(d.id)] = &d.value;
  for (const Declaration& d : inlineStyle) winner[static_cast<size_t>(d.id)] = &d.value;

  // Font size first: em lengths of every other property depend on it.
  if (const PropertyValue* fs = winner[static_cast<size_t>(PropertyId::FontSize)])
    applyProperty(s, PropertyId::FontSize, *fs, parent, ctx);
  for (size_t i = 0; i < kPropertyCount; ++i) {
    if (!winner[i] || i == static_cast<size_t>(PropertyId::FontSize)) continue;
    applyProperty(s, static_cast<PropertyId>(i), *winner[i], parent, ctx);
  }
  return s;
}

// Resolved styles of one style pass, shared among the elements that match the
// same rules under equal inherited values: a resolved style depends on nothing
// else (the pass's context is fixed), so rows of a list resolve once and the
// rest copy. Elements with an inline style resolve on their own.
class MatchedStyleCache {
 public:
  const ComputedStyle* find(size_t hash, const std::vector<const Declarations*>& rules,
                            const InheritedStyle& parent) const {
    auto [first, last] = entries_.equal_range(hash);
    for (auto it = first; it != last; ++it)
      if (it->second.rules == rules && it->second.parentInherited == parent) return &it->second.style;
    return nullptr;
  }
  void add(size_t hash, const std::vector<const Declarations*>& rules, const InheritedStyle& parent,
           const ComputedStyle& style) {
    if (entries_.size() >= kMaxEntries) return;
    entries_.emplace(hash, Entry{rules, parent, style});
  }
  static size_t hashOf(const std::vector<const Declarations*>& rules) {
    size_t h = rules.size();
    for (const Declarations* d : rules) h = (h ^ reinterpret_cast<uintptr_t>(d)) * 0x9E3779B97F4A7C15ull;
    return h;
  }

 private:
  // Bounds the pass's memory on documents where nearly every element differs.
  static constexpr size_t kMaxEntries = 4096;
  struct Entry {
    std::vector<const Declarations*> rules;
    InheritedStyle parentInherited;
    ComputedStyle style;
  };
  std::unordered_multimap<size_t, Entry> entries_;
};

// The element's resolved style: the pass's shared one when another element
// resolved the same rules under equal inherited values, else resolved into `own`.
const ComputedStyle& styleOf(const Element& e, const ComputedStyle& parent, const StyleContext& ctx,
                             MatchedStyleCache& cache, std::optional<ComputedStyle>& own) {
  if (e.isText()) return own.emplace(textStyle(parent));
  thread_local std::vector<const Declarations*> rules;
  matchRules(e, rules);
  if (!e.inlineStyle().empty()) return own.emplace(resolveStyle(rules, e.inlineStyle(), parent, ctx));
  const size_t hash = MatchedStyleCache::hashOf(rules);
  if (const ComputedStyle* shared = cache.find(hash, rules, parent.inherited)) return *shared;
  // A value that logs a warning while resolving is resolved (and logged) again
  // for every element that has it, as without the cache.
  const uint64_t logged = loggedMessageCount();
  own.emplace(resolveStyle(rules, e.inlineStyle(), parent, ctx));
  if (loggedMessageCount() == logged) cache.add(hash, rules, parent.inherited, *own);
  return *own;
}

// True when a newly resolved style leaves an element exactly as it is: no
// motion to run, nothing to relay, repaint or move.
bool keepsStyle(const Element& e, const ComputedStyle& next) {
  if (!e.hasBeenStyled() || e.motion() || !next.transitions.empty() || !next.animations.empty()) return false;
  const ComputedStyle& now = e.style();
  return now.transitions.empty() && now.animations.empty() && now.box == next.box &&
         now.inherited == next.inherited && now.paint == next.paint;
}

// Asks for the parts of an element the pass reads and writes before the pass
// reaches it: a style pass over a large document is bound by fetching its
// elements from memory, one after the other, more than by the cascade.
void prefetchForStyle(const Element& e) {
  const char* style = reinterpret_cast<const char*>(&e.style());
  for (size_t offset = 0; offset < sizeof(ComputedStyle); offset += 64) __builtin_prefetch(style + offset, 1);
  // The flags, motion and scroll bars follow the layout box.
  const char* tail = reinterpret_cast<const char*>(&e.layout()) + sizeof(LayoutBox);
  __builtin_prefetch(tail, 1);
  __builtin_prefetch(tail + 63, 1);
  __builtin_prefetch(&e.children(), 0);
}

void restyleChildren(Element& e, StyleContext& ctx, bool self, DocumentStats& stats, MatchedStyleCache& cache);

void restyle(Element& e, const ComputedStyle& parent, StyleContext& ctx, bool force, DocumentStats& stats,
             MatchedStyleCache& cache) {
  bool self = force || e.styleDirty();
  // The first child is fetched while this element is styled.
  if (!e.children().empty()) prefetchForStyle(*e.children().front());
  if (self && e.isText() && e.hasBeenStyled() && !e.motion() && e.style().inherited == parent.inherited) {
    // A text node only inherits: with its parent's inherited values unchanged
    // its style is the one it has.
    ++stats.stylesComputed;
  } else if (self) {
    std::optional<ComputedStyle> own;
    const ComputedStyle& resolved = styleOf(e, parent, ctx, cache, own);
    if (keepsStyle(e, resolved)) {
      ++stats.stylesComputed;
      restyleChildren(e, ctx, self, stats, cache);
      return;
    }
    bool wasRoot = e.isRelayoutRoot();
    ComputedStyle next = own ? std::move(*own) : resolved;
    applyMotion(e, next, parent, ctx);
    // The old style is moved out for the comparison, never copied.
    const ComputedStyle before = e.exchangeComputedStyle(std::move(next));
    ++stats.stylesComputed;
    noteLayoutChange(e, before, wasRoot);
    e.syncScrollbars();
  }
  restyleChildren(e, ctx, self, stats, cache);
}

void restyleChildren(Element& e, StyleContext& ctx, bool self, DocumentStats& stats, MatchedStyleCache& cache) {
  if (self || e.childStyleDirty()) {
    const auto& children = e.children();
    for (size_t i = 0; i < children.size(); ++i) {
      if (i + 1 < children.size()) prefetchForStyle(*children[i + 1]);
      restyle(*children[i], e.style(), ctx, self, stats, cache);
    }
    for (int axis = 0; axis < 2; ++axis)
      if (Element* bar = e.scrollbar(axis)) restyle(*bar, e.style(), ctx, self, stats, cache);
  }
  e.clearStyleDirty();
}

}  // namespace

ComputedStyle computeStyle(const Element& element, const ComputedStyle& parent, const StyleContext& ctx) {
  if (element.isText()) return textStyle(parent);
  std::vector<const Declarations*> rules;
  matchRules(element, rules);
  return resolveStyle(rules, element.inlineStyle(), parent, ctx);
}

void updateStyles(Document& document, StyleContext ctx, DocumentStats& stats) {
  if (!document.styleDirty() && !document.childStyleDirty()) return;
  MatchedStyleCache cache;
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
  for (const auto& child : document.children()) restyle(*child, document.style(), ctx, force, stats, cache);
  document.clearStyleDirty();
}

}  // namespace vantrel::rml
