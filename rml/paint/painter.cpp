#include <algorithm>
#include <charconv>
#include <cmath>

#include "rml/dom/document.h"
#include "rml/paint/display_list.h"
#include "rml/text/font_engine.h"

namespace vantrel::rml {
namespace {

Colour fade(Colour c, float opacity) {
  c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(opacity, 0.f, 1.f)));
  return c;
}

// Paint order among siblings: negative z-index, then the flow, then positioned
// boxes without z-index (tree order), then positive z-index (stable).
int layerOf(const Element& e) {
  const ComputedStyle& s = e.style();
  if (e.isText() || !s.isPositioned()) return s.paint.hasZIndex && s.paint.zIndex < 0 ? -1 : 0;
  if (!s.paint.hasZIndex) return 1;
  return s.paint.zIndex < 0 ? -1 : (s.paint.zIndex == 0 ? 1 : 2);
}

class Painter {
public:
  explicit Painter(DisplayList& out) : out_(out) {}

  void paint(const Element& e, Vector2f parentAt, float opacity) {
    const ComputedStyle& s = e.style();
    const LayoutBox& box = e.layout();
    if (!box.laidOut) return;
    if (!e.isText() && s.box.display == Display::None) return;
    Vector2f at{parentAt.x + box.position.x, parentAt.y + box.position.y};
    float alpha = opacity * s.paint.opacity;
    if (alpha <= 0) return;
    if (e.isText()) {
      paintText(e, at, alpha);
      return;
    }
    bool visible = s.inherited.visible;
    if (visible) paintBox(e, at, alpha);
    if (visible && e.customHooks()) out_.commands.push_back(CustomDraw{const_cast<Element*>(&e)});

    bool clip = s.clipsContent();
    if (clip) {
      Rect p = box.area(BoxArea::Padding);
      out_.commands.push_back(PushClip{{at.x + p.x, at.y + p.y, p.width, p.height}});
    }
    std::vector<const Element*> order;
    for (const auto& child : e.children()) order.push_back(child.get());
    std::stable_sort(order.begin(), order.end(), [](const Element* a, const Element* b) {
      int la = layerOf(*a), lb = layerOf(*b);
      if (la != lb) return la < lb;
      if (la == 2 || la == -1) return a->style().paint.zIndex < b->style().paint.zIndex;
      return false;
    });
    for (const Element* child : order) paint(*child, at, alpha);
    if (clip) out_.commands.push_back(PopClip{});
  }

private:
  void paintBox(const Element& e, Vector2f at, float alpha) {
    const ComputedStyle& s = e.style();
    const LayoutBox& box = e.layout();
    bool hasBorder = false;
    for (int i = 0; i < 4; ++i) hasBorder |= box.border[i] > 0 && s.paint.borderColor[i].a > 0;
    auto emitBox = [&](Rect r) {
      DrawBox d;
      d.rect = r;
      d.background = fade(s.paint.backgroundColor, alpha);
      float limit = std::min(r.width, r.height) / 2;
      for (int i = 0; i < 4; ++i) {
        d.border[i] = box.border[i];
        d.borderColour[i] = fade(s.paint.borderColor[i], alpha);
        d.radius[i] = std::clamp(s.paint.borderRadius[i].resolve(std::min(r.width, r.height)), 0.f, limit);
      }
      out_.commands.push_back(d);
    };
    if (s.paint.backgroundColor.a > 0 || hasBorder) {
      if (!box.fragments.empty()) {
        for (const Rect& f : box.fragments) emitBox({at.x + f.x, at.y + f.y, f.width, f.height});
      } else if (box.size.x > 0 && box.size.y > 0) {
        emitBox({at.x, at.y, box.size.x, box.size.y});
      }
    }
    if (!s.paint.decorators.empty()) {
      Rect p = box.area(BoxArea::Padding);
      for (const ImageDecorator& d : s.paint.decorators)
        out_.commands.push_back(DrawImage{{at.x + p.x, at.y + p.y, p.width, p.height}, d, fade(s.paint.imageColor, alpha)});
    }
  }

  void paintText(const Element& e, Vector2f at, float alpha) {
    const ComputedStyle& s = e.style();
    const LayoutBox& box = e.layout();
    if (!s.inherited.visible || !box.font) return;
    for (const TextRun& run : box.runs) {
      Vector2f pen{at.x + run.position.x, at.y + run.position.y + run.baseline};
      for (const ShadowEffect& sh : s.inherited.shadows)
        out_.commands.push_back(DrawText{{pen.x + sh.offsetX, pen.y + sh.offsetY}, box.font, run.text, fade(sh.colour, alpha)});
      out_.commands.push_back(DrawText{pen, box.font, run.text, fade(s.inherited.color, alpha)});
    }
  }

  DisplayList& out_;
};

void num(std::string& out, float v) {
  float r = std::round(v * 100.f) / 100.f;
  if (r == 0) r = 0;
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, r);
  out.append(buffer, ec == std::errc() ? ptr : buffer);
}

void rect(std::string& out, const Rect& r) {
  num(out, r.x);
  out += ',';
  num(out, r.y);
  out += ' ';
  num(out, r.width);
  out += 'x';
  num(out, r.height);
}

void colour(std::string& out, Colour c) {
  static const char* hex = "0123456789abcdef";
  out += '#';
  for (uint8_t v : {c.r, c.g, c.b, c.a}) {
    out += hex[v >> 4];
    out += hex[v & 15];
  }
}

}  // namespace

void paintDocument(const Document& document, DisplayList& out) {
  Painter(out).paint(document, {}, 1.f);
}

std::string DisplayList::dump() const {
  std::string out;
  for (const DisplayCommand& command : commands) {
    if (const auto* b = std::get_if<DrawBox>(&command)) {
      out += "box ";
      rect(out, b->rect);
      out += " bg ";
      colour(out, b->background);
      if (b->border[0] || b->border[1] || b->border[2] || b->border[3]) {
        out += " border";
        for (int i = 0; i < 4; ++i) {
          out += ' ';
          num(out, b->border[i]);
          colour(out, b->borderColour[i]);
        }
      }
      if (b->radius[0] || b->radius[1] || b->radius[2] || b->radius[3]) {
        out += " radius";
        for (float r : b->radius) {
          out += ' ';
          num(out, r);
        }
      }
    } else if (const auto* i = std::get_if<DrawImage>(&command)) {
      out += "image ";
      rect(out, i->rect);
      out += ' ' + i->image.source + ' ';
      colour(out, i->colour);
    } else if (const auto* t = std::get_if<DrawText>(&command)) {
      out += "text ";
      num(out, t->origin.x);
      out += ',';
      num(out, t->origin.y);
      out += " \"" + t->text + "\" ";
      colour(out, t->colour);
    } else if (const auto* c = std::get_if<PushClip>(&command)) {
      out += "clip ";
      rect(out, c->rect);
    } else if (std::holds_alternative<PopClip>(command)) {
      out += "unclip";
    } else if (const auto* d = std::get_if<CustomDraw>(&command)) {
      out += "custom <" + d->element->GetTagName() + ">";
    }
    out += '\n';
  }
  return out;
}

}  // namespace vantrel::rml
