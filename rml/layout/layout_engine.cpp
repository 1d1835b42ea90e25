#include "rml/layout/layout_engine.h"

#include <charconv>
#include <cmath>

#include "rml/core.h"
#include "rml/dom/document.h"
#include "rml/layout/formatting.h"

namespace vantrel::rml {
namespace {

void clearSubtree(Element& e) {
  e.clearLayoutDirty();
  for (const auto& child : e.children()) clearSubtree(*child);
}

void layoutDocument(Document& doc, Vector2f viewport, LayoutState& st) {
  BlockInput in;
  in.cbWidth = viewport.x;
  in.cbHeight = viewport.y;
  in.availableWidth = viewport.x;
  // The body fills the context unless its height is set.
  in.stretchHeight = doc.style().box.height.isAuto() ? viewport.y : -1;
  layoutBlockBox(doc, in, st);
  LayoutBox& box = doc.layoutMutable();
  const BoxStyle& b = doc.style().box;
  box.position = {box.margin[3] + b.left.resolve(viewport.x), box.margin[0] + b.top.resolve(viewport.y)};
}

void relayout(Element& e, Document& doc, Vector2f viewport, LayoutState& st) {
  if (e.layoutDirty()) {
    ++st.stats.layoutPasses;
    if (&e == &doc || !e.layout().laidOut || !e.isRelayoutRoot()) {
      layoutDocument(doc, viewport, st);
      clearSubtree(doc);
      return;
    }
    layoutAbsoluteBox(e, e.layout().containingBlock, e.layout().containingBlockOrigin, st);
    clearSubtree(e);
    return;
  }
  if (e.childLayoutDirty()) {
    for (const auto& child : e.children()) {
      relayout(*child, doc, viewport, st);
      if (!doc.childLayoutDirty() && !doc.layoutDirty()) return;  // a full pass ran
    }
    e.clearLayoutDirty();
  }
}

void appendNumber(std::string& out, float v) {
  float r = std::round(v * 100.f) / 100.f;
  if (r == 0) r = 0;  // no "-0"
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, r);
  out.append(buffer, ec == std::errc() ? ptr : buffer);
}

void dump(const Element& e, int depth, std::string& out) {
  if (!e.isText() && e.style().box.display == Display::None) return;
  Vector2f at = e.GetAbsoluteOffset(BoxArea::Border);
  out.append(static_cast<size_t>(depth) * 2, ' ');
  if (e.isText()) {
    for (const TextRun& run : e.layout().runs) {
      out += "text \"" + run.text + "\" ";
      appendNumber(out, at.x + run.position.x);
      out += ',';
      appendNumber(out, at.y + run.position.y);
      out += ' ';
      appendNumber(out, run.width);
      out += '\n';
      out.append(static_cast<size_t>(depth) * 2, ' ');
    }
    out.resize(out.size() - static_cast<size_t>(depth) * 2);
    return;
  }
  out += e.GetTagName();
  if (!e.GetId().empty()) out += '#' + e.GetId();
  for (const auto& c : e.classNames()) out += '.' + c;
  out += ' ';
  appendNumber(out, at.x);
  out += ',';
  appendNumber(out, at.y);
  out += ' ';
  appendNumber(out, e.layout().size.x);
  out += 'x';
  appendNumber(out, e.layout().size.y);
  out += '\n';
  for (const auto& child : e.children()) dump(*child, depth + 1, out);
}

}  // namespace

void updateLayout(Document& document, Vector2f viewport, DocumentStats& stats) {
  LayoutState st{stats, GetFontEngine()};
  if (document.layoutDirty() || !document.layout().laidOut) {
    ++stats.layoutPasses;
    layoutDocument(document, viewport, st);
    clearSubtree(document);
    return;
  }
  if (document.childLayoutDirty()) relayout(document, document, viewport, st);
}

std::string dumpLayout(const Element& root) {
  std::string out;
  dump(root, 0, out);
  return out;
}

}  // namespace vantrel::rml
