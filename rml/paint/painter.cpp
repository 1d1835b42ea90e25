#include <algorithm>
#include <charconv>
#include <cmath>

#include "rml/dom/document.h"
#include "rml/paint/display_list.h"
#include "rml/text/font_engine.h"

namespace vantrel::rml {
namespace {

// Thickest outline or glow drawn, in pixels (glyph bitmaps grow by twice this).
constexpr int kMaxGlyphEffect = 16;

Colour fade(Colour c, float opacity) {
  if (opacity >= 1) return c;  // most of a document is opaque: no rounding to do
  c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(opacity, 0.f, 1.f)));
  return c;
}

class Painter {
public:
  explicit Painter(DisplayList& out) : out_(out) {}

  void paint(const Document& document) {
    // The order hit tests walk, kept by the document until something that can
    // move what is drawn where changes; painting and hit testing share it.
    const PaintOrder& order = document.hitTestOrder();
    for (const PaintItem& item : order.items) {
      setState(order, item);
      const Element& e = *item.element;
      if (e.isText()) {
        paintText(e, item.at, item.alpha);
        continue;
      }
      if (!e.style().inherited.visible) continue;
      paintBox(e, item.at, item.alpha);
      if (e.hasPaintContent()) paintReplaced(order, item);
      if (e.customHooks()) out_.commands.push_back(CustomDraw{const_cast<Element*>(&e)});
    }
    if (clip_) out_.commands.push_back(SetClip{});
    if (transform_) out_.commands.push_back(SetTransform{});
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
    const std::vector<BoxShadow>& shadows = s.paint.boxShadows;
    const bool whole = box.fragments.empty() && box.size.x > 0 && box.size.y > 0;
    bool inset = false;
    if (whole && !shadows.empty()) {
      // The first shadow of the list is on top: draw from the last.
      for (auto it = shadows.rbegin(); it != shadows.rend(); ++it) {
        if (it->inset)
          inset = true;
        else
          emitShadow(e, {at.x, at.y, box.size.x, box.size.y}, *it, alpha);
      }
    }
    if (s.paint.backgroundColor.a > 0 || hasBorder) {
      if (!box.fragments.empty()) {
        for (const Rect& f : box.fragments) emitBox({at.x + f.x, at.y + f.y, f.width, f.height});
      } else if (box.size.x > 0 && box.size.y > 0) {
        emitBox({at.x, at.y, box.size.x, box.size.y});
      }
    }
    if (inset) {
      // Inset shadows go above the background and under the border: the
      // border is drawn again over them.
      for (auto it = shadows.rbegin(); it != shadows.rend(); ++it)
        if (it->inset) emitShadow(e, {at.x, at.y, box.size.x, box.size.y}, *it, alpha);
      if (hasBorder) {
        emitBox({at.x, at.y, box.size.x, box.size.y});
        auto& redrawn = std::get<DrawBox>(out_.commands.back());
        redrawn.background = Colour{0, 0, 0, 0};
      }
    }
    if (!s.paint.decorators.empty()) {
      Rect p = box.area(BoxArea::Padding);
      for (const ImageDecorator& d : s.paint.decorators) {
        ImageDecorator faded = d;
        faded.from = fade(d.from, alpha);
        faded.to = fade(d.to, alpha);
        out_.commands.push_back(
            DrawImage{{at.x + p.x, at.y + p.y, p.width, p.height}, std::move(faded), fade(s.paint.imageColor, alpha)});
      }
    }
  }

  void emitShadow(const Element& e, Rect r, const BoxShadow& shadow, float alpha) {
    const ComputedStyle& s = e.style();
    DrawShadow d;
    d.rect = r;
    d.shadow = shadow;
    d.shadow.colour = fade(shadow.colour, alpha);
    if (d.shadow.colour.a == 0) return;
    const float limit = std::min(r.width, r.height) / 2;
    for (int i = 0; i < 4; ++i) {
      d.radius[i] = std::clamp(s.paint.borderRadius[i].resolve(std::min(r.width, r.height)), 0.f, limit);
      d.border[i] = e.layout().border[i];
    }
    out_.commands.push_back(d);
  }

  // Replaced content draws inside its content box: a scissor for just that,
  // then back to the clip in effect.
  void paintReplaced(const PaintOrder& order, const PaintItem& item) {
    const Element& e = *item.element;
    Rect content = e.layout().area(BoxArea::Content);
    Rect r = order.transformOf(item.transform).mapBounds({item.at.x + content.x, item.at.y + content.y, content.width, content.height});
    if (clip_) r = r.intersect(*clip_);
    out_.commands.push_back(SetClip{r});
    e.paintContent(item.at, item.alpha, out_);
    out_.commands.push_back(SetClip{clip_});
  }

  void paintText(const Element& e, Vector2f at, float alpha) {
    const ComputedStyle& s = e.style();
    const LayoutBox& box = e.layout();
    if (!s.inherited.visible || !box.font) return;
    for (const TextRun& run : box.runs) {
      Vector2f pen{at.x + run.position.x, at.y + run.position.y + run.baseline};
      spacing_ = s.inherited.letterSpacing;
      paintEffects(s.inherited.effects, pen, box.font, run.text, alpha);
      DrawText text{pen, box.font, run.text, fade(s.inherited.color, alpha)};
      text.letterSpacing = spacing_;
      out_.commands.push_back(std::move(text));
      paintDecoration(e, pen, run.width, box.font->metrics(), fade(s.inherited.color, alpha));
    }
  }

  // Underline, overline and line-through set on the text's element or any
  // ancestor, as lines of the text colour across the run.
  void paintDecoration(const Element& text, Vector2f pen, float width, const FontMetrics& m, Colour colour) {
    const unsigned mask = decorationsOf(text.GetParentNode());
    bool lines[4];
    for (int i = 0; i < 4; ++i) lines[i] = (mask >> i) & 1;
    float thickness = std::max(1.f, std::round(m.size / 14.f));
    auto line = [&](float y) {
      DrawBox b;
      b.rect = {pen.x, std::round(y), width, thickness};
      b.background = colour;
      out_.commands.push_back(b);
    };
    if (lines[static_cast<int>(TextDecoration::Underline)]) line(pen.y + std::max(1.f, m.descent / 3));
    if (lines[static_cast<int>(TextDecoration::Overline)]) line(pen.y - m.ascent);
    if (lines[static_cast<int>(TextDecoration::LineThrough)]) line(pen.y - m.ascent * 0.3f - thickness / 2);
  }

  // Glows lowest, then shadows (cast by the outlined shapes when the text is
  // outlined), then the outline; the text itself goes on top.
  void paintEffects(const std::vector<FontEffect>& effects, Vector2f pen, const FontFaceHandle* font,
                    const std::string& text, float alpha) {
    if (effects.empty()) return;
    auto size = [](float w) { return std::clamp(static_cast<int>(std::lround(w)), 1, kMaxGlyphEffect); };
    auto push = [&](DrawText t) {
      t.letterSpacing = spacing_;
      out_.commands.push_back(std::move(t));
    };
    int outline = 0;
    for (const FontEffect& fx : effects)
      if (fx.kind == FontEffect::Kind::Outline) outline = size(fx.width);
    for (const FontEffect& fx : effects)
      if (fx.kind == FontEffect::Kind::Glow)
        push(DrawText{pen, font, text, fade(fx.colour, alpha), GlyphEffect::Glow, size(fx.width)});
    for (const FontEffect& fx : effects)
      if (fx.kind == FontEffect::Kind::Shadow)
        push(DrawText{{pen.x + fx.offsetX, pen.y + fx.offsetY}, font, text, fade(fx.colour, alpha),
                      outline ? GlyphEffect::Outline : GlyphEffect::None, outline});
    for (const FontEffect& fx : effects)
      if (fx.kind == FontEffect::Kind::Outline)
        push(DrawText{pen, font, text, fade(fx.colour, alpha), GlyphEffect::Outline, size(fx.width)});
  }

  // The text-decoration values set on `e` and its ancestors, one bit each.
  // Remembered per element for the frame: the texts of a list share most of
  // their ancestors, which would otherwise be walked again for every run.
  unsigned decorationsOf(const Element* e) {
    if (!e) return 0;
    auto& slot = decorations_[(reinterpret_cast<uintptr_t>(e) >> 4) % kDecorationSlots];
    if (slot.first == e) return slot.second;
    const unsigned mask = (1u << static_cast<int>(e->style().paint.textDecoration)) | decorationsOf(e->GetParentNode());
    slot = {e, mask};
    return mask;
  }

  void setState(const PaintOrder& order, const PaintItem& item) {
    std::optional<Rect> clip = scissorOf(order, item.clip);
    if (clip != clip_) {
      out_.commands.push_back(SetClip{clip});
      clip_ = clip;
    }
    std::optional<Affine> transform;
    if (item.transform >= 0) transform = order.transforms[item.transform];
    if (transform != transform_) {
      out_.commands.push_back(SetTransform{transform});
      transform_ = transform;
    }
  }

  // The screen scissor of a clip chain, worked out once per frame and chain.
  std::optional<Rect> scissorOf(const PaintOrder& order, int clip) {
    if (clip < 0) return std::nullopt;
    if (scissors_.size() != order.clips.size()) scissors_.assign(order.clips.size(), std::nullopt);
    auto& known = scissors_[static_cast<size_t>(clip)];
    if (!known) known = order.scissorOf(clip);
    return known;
  }

  static constexpr size_t kDecorationSlots = 64;
  std::pair<const Element*, unsigned> decorations_[kDecorationSlots] = {};
  std::vector<std::optional<Rect>> scissors_;
  DisplayList& out_;
  float spacing_ = 0;  // letter spacing of the text being painted
  std::optional<Rect> clip_;
  std::optional<Affine> transform_;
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
  Painter(out).paint(document);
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
      if (i->image.kind != ImageDecorator::Kind::Image) {
        out += i->image.kind == ImageDecorator::Kind::HorizontalGradient ? "hgradient " : "vgradient ";
        rect(out, i->rect);
        out += ' ';
        colour(out, i->image.from);
        out += ' ';
        colour(out, i->image.to);
      } else {
        out += "image ";
        rect(out, i->rect);
        out += ' ' + i->image.source + ' ';
        colour(out, i->colour);
        if (i->image.hasSprite) {
          out += " sprite ";
          rect(out, i->image.sprite);
        }
      }
    } else if (const auto* t = std::get_if<DrawText>(&command)) {
      out += "text ";
      num(out, t->origin.x);
      out += ',';
      num(out, t->origin.y);
      out += " \"" + t->text + "\" ";
      colour(out, t->colour);
      if (t->effect != GlyphEffect::None)
        out += (t->effect == GlyphEffect::Outline ? " outline " : " glow ") + std::to_string(t->effectSize);
    } else if (const auto* c = std::get_if<SetClip>(&command)) {
      if (c->rect) {
        out += "clip ";
        rect(out, *c->rect);
      } else {
        out += "unclip";
      }
    } else if (const auto* m = std::get_if<SetTransform>(&command)) {
      if (m->transform) {
        out += "transform";
        for (float v : {m->transform->a, m->transform->b, m->transform->c, m->transform->d, m->transform->e,
                        m->transform->f}) {
          out += ' ';
          num(out, v);
        }
      } else {
        out += "untransform";
      }
    } else if (const auto* d = std::get_if<CustomDraw>(&command)) {
      out += "custom <" + d->element->GetTagName() + ">";
    } else if (const auto* sh = std::get_if<DrawShadow>(&command)) {
      out += sh->shadow.inset ? "inset-shadow " : "shadow ";
      rect(out, sh->rect);
      for (float v : {sh->shadow.offsetX, sh->shadow.offsetY, sh->shadow.blur, sh->shadow.spread}) {
        out += ' ';
        num(out, v);
      }
      out += ' ';
      colour(out, sh->shadow.colour);
    }
    out += '\n';
  }
  return out;
}

}  // namespace vantrel::rml
