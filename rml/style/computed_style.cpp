// Computed values from specified ones: unit resolution and the value parsers of
// decorators and font effects.
#include "rml/style/computed_style.h"

#include <cmath>

#include "rml/log.h"

namespace vantrel::rml {
namespace {

// Pixels for a length; em against `emBase` (the element's font size, or the
// parent's for font-size itself).
float toPx(const PropertyValue& v, float emBase, const StyleContext& ctx) {
  switch (v.unit) {
    case Unit::Dp: return v.number * ctx.dpRatio;
    case Unit::Em: return v.number * emBase;
    case Unit::Rem: return v.number * ctx.rootFontSize;
    default: return v.number;
  }
}

Length toLength(const PropertyValue& v, float emBase, const StyleContext& ctx) {
  if (v.unit == Unit::Percent) return Length::percent(v.number);
  return Length::px(toPx(v, emBase, ctx));
}

Length lengthFor(PropertyId id, const PropertyValue& v, float emBase, const StyleContext& ctx) {
  if (v.kind == ValueKind::Keyword) {
    const auto& words = propertyKeywords(id);
    if (v.keyword < static_cast<int>(words.size()) && words[v.keyword] == "none") return {Length::Kind::None, 0};
    return {};
  }
  return toLength(v, emBase, ctx);
}

std::vector<ShadowEffect> parseFontEffects(const std::string& text, const StyleContext& ctx, float fontSize) {
  std::vector<ShadowEffect> shadows;
  for (std::string_view effect : splitTopLevel(text, ',')) {
    size_t open = effect.find('(');
    if (open == std::string_view::npos || effect.back() != ')') {
      logMessage(LogType::Warning, "RCSS: font effect '%.*s' not understood", int(effect.size()), effect.data());
      continue;
    }
    std::string_view name = trim(effect.substr(0, open));
    auto args = splitValueWords(effect.substr(open + 1, effect.size() - open - 2));
    if (name == "shadow") {
      if (args.size() != 3) {
        logMessage(LogType::Warning, "RCSS: shadow() needs x, y and a colour");
        continue;
      }
      auto x = parseNumberWithUnit(args[0]);
      auto y = parseNumberWithUnit(args[1]);
      auto colour = parseColour(args[2]);
      if (!x || !y || !colour) {
        logMessage(LogType::Warning, "RCSS: bad shadow() '%.*s'", int(effect.size()), effect.data());
        continue;
      }
      PropertyValue px{ValueKind::Length, 0, x->first, x->second, {}, {}};
      PropertyValue py{ValueKind::Length, 0, y->first, y->second, {}, {}};
      shadows.push_back({toPx(px, fontSize, ctx), toPx(py, fontSize, ctx), *colour});
    } else if (name == "outline" || name == "glow") {
      // Drawn by the outline and glow passes of the text stage; until then the
      // text draws without them.
    } else {
      logMessage(LogType::Warning, "RCSS: unknown font effect '%.*s'", int(name.size()), name.data());
    }
  }
  return shadows;
}

std::vector<ImageDecorator> parseDecorators(const std::string& text) {
  std::vector<ImageDecorator> out;
  for (std::string_view one : splitTopLevel(text, ',')) {
    size_t open = one.find('(');
    if (open == std::string_view::npos || one.back() != ')') {
      logMessage(LogType::Warning, "RCSS: decorator '%.*s' not understood", int(one.size()), one.data());
      continue;
    }
    std::string_view name = trim(one.substr(0, open));
    if (name != "image") {
      logMessage(LogType::Info, "RCSS: decorator '%.*s' not drawn", int(name.size()), name.data());
      continue;
    }
    auto words = splitValueWords(one.substr(open + 1, one.size() - open - 2));
    if (words.empty()) continue;
    ImageDecorator d;
    std::string_view source = words[0];
    if (source.size() >= 2 && (source.front() == '"' || source.front() == '\'') && source.back() == source.front())
      source = source.substr(1, source.size() - 2);
    d.source = std::string(source);
    static constexpr std::pair<const char*, ImageDecorator::Fit> kFits[] = {
        {"fill", ImageDecorator::Fit::Fill},          {"contain", ImageDecorator::Fit::Contain},
        {"cover", ImageDecorator::Fit::Cover},        {"scale-none", ImageDecorator::Fit::ScaleNone},
        {"scale-down", ImageDecorator::Fit::ScaleDown}, {"repeat", ImageDecorator::Fit::Repeat},
        {"repeat-x", ImageDecorator::Fit::RepeatX},   {"repeat-y", ImageDecorator::Fit::RepeatY},
        {"none", ImageDecorator::Fit::ScaleNone}};
    int alignCount = 0;
    for (size_t i = 1; i < words.size(); ++i) {
      std::string_view w = words[i];
      bool known = false;
      for (auto [fitName, fit] : kFits)
        if (w == fitName) {
          d.fit = fit;
          known = true;
        }
      if (known) continue;
      float a = -1;
      if (w == "left" || w == "top") a = 0;
      else if (w == "center") a = 0.5f;
      else if (w == "right" || w == "bottom") a = 1;
      else if (auto nu = parseNumberWithUnit(w); nu && nu->second == Unit::Percent) a = nu->first / 100.f;
      if (a < 0) {
        logMessage(LogType::Warning, "RCSS: image decorator word '%.*s' ignored", int(w.size()), w.data());
        continue;
      }
      bool vertical = w == "top" || w == "bottom";
      if (vertical || alignCount == 1) d.alignY = a;
      else d.alignX = a;
      if (!vertical) ++alignCount;
    }
    out.push_back(std::move(d));
  }
  return out;
}

Colour colourOf(const PropertyValue& v) { return v.kind == ValueKind::Colour ? v.colour : Colour{}; }

}  // namespace

void applyProperty(ComputedStyle& s, PropertyId id, const PropertyValue& v, const ComputedStyle& parent,
                   const StyleContext& ctx) {
  InheritedStyle& in = s.inherited;
  BoxStyle& box = s.box;
  PaintStyle& paint = s.paint;
  const float em = in.fontSize;
  auto side = [&](PropertyId first) { return static_cast<int>(id) - static_cast<int>(first); };
  switch (id) {
    case PropertyId::Display: box.display = static_cast<Display>(v.keyword); break;
    case PropertyId::Position: box.position = static_cast<Position>(v.keyword); break;
    case PropertyId::Top: box.top = lengthFor(id, v, em, ctx); break;
    case PropertyId::Right: box.right = lengthFor(id, v, em, ctx); break;
    case PropertyId::Bottom: box.bottom = lengthFor(id, v, em, ctx); break;
    case PropertyId::Left: box.left = lengthFor(id, v, em, ctx); break;
    case PropertyId::Width: box.width = lengthFor(id, v, em, ctx); break;
    case PropertyId::Height: box.height = lengthFor(id, v, em, ctx); break;
    case PropertyId::MinWidth: box.minWidth = lengthFor(id, v, em, ctx); break;
    case PropertyId::MinHeight: box.minHeight = lengthFor(id, v, em, ctx); break;
    case PropertyId::MaxWidth: box.maxWidth = lengthFor(id, v, em, ctx); break;
    case PropertyId::MaxHeight: box.maxHeight = lengthFor(id, v, em, ctx); break;
    case PropertyId::MarginTop:
    case PropertyId::MarginRight:
    case PropertyId::MarginBottom:
    case PropertyId::MarginLeft: box.margin[side(PropertyId::MarginTop)] = lengthFor(id, v, em, ctx); break;
    case PropertyId::PaddingTop:
    case PropertyId::PaddingRight:
    case PropertyId::PaddingBottom:
    case PropertyId::PaddingLeft: box.padding[side(PropertyId::PaddingTop)] = lengthFor(id, v, em, ctx); break;
    case PropertyId::BorderTopWidth:
    case PropertyId::BorderRightWidth:
    case PropertyId::BorderBottomWidth:
    case PropertyId::BorderLeftWidth:
      box.borderWidth[side(PropertyId::BorderTopWidth)] = std::max(0.f, toPx(v, em, ctx));
      break;
    case PropertyId::BorderTopColor:
    case PropertyId::BorderRightColor:
    case PropertyId::BorderBottomColor:
    case PropertyId::BorderLeftColor: paint.borderColor[side(PropertyId::BorderTopColor)] = colourOf(v); break;
    case PropertyId::BorderTopLeftRadius:
    case PropertyId::BorderTopRightRadius:
    case PropertyId::BorderBottomRightRadius:
    case PropertyId::BorderBottomLeftRadius:
      paint.borderRadius[side(PropertyId::BorderTopLeftRadius)] = lengthFor(id, v, em, ctx);
      break;
    case PropertyId::BoxSizing: box.boxSizing = static_cast<BoxSizing>(v.keyword); break;
    case PropertyId::OverflowX: box.overflowX = static_cast<Overflow>(v.keyword); break;
    case PropertyId::OverflowY: box.overflowY = static_cast<Overflow>(v.keyword); break;
    case PropertyId::Clip:
      // A number clips like "always" (the number of clip levels is not modelled).
      box.clip = v.kind == ValueKind::Number ? Clip::Always : static_cast<Clip>(v.keyword);
      break;
    case PropertyId::ZIndex:
      paint.hasZIndex = v.kind == ValueKind::Number;
      paint.zIndex = paint.hasZIndex ? static_cast<int>(std::lround(std::clamp(v.number, -1e6f, 1e6f))) : 0;
      break;
    case PropertyId::Visibility: in.visible = v.keyword == 0; break;
    case PropertyId::PointerEvents: in.pointerEvents = v.keyword == 0; break;
    case PropertyId::Opacity: paint.opacity = std::clamp(v.number, 0.f, 1.f); break;
    case PropertyId::BackgroundColor: paint.backgroundColor = colourOf(v); break;
    case PropertyId::Decorator:
      paint.decorators = v.kind == ValueKind::Text ? parseDecorators(v.text) : std::vector<ImageDecorator>{};
      break;
    case PropertyId::ImageColor: paint.imageColor = colourOf(v); break;
    case PropertyId::Color: in.color = colourOf(v); break;
    case PropertyId::FontFamily: {
      std::string family(trim(splitTopLevel(v.text, ',').front()));
      if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'')) family = family.substr(1, family.size() - 2);
      for (char& c : family) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      in.fontFamily = family;
      break;
    }
    case PropertyId::FontSize:
      in.fontSize = v.unit == Unit::Percent ? parent.inherited.fontSize * v.number / 100.f
                                            : toPx(v, parent.inherited.fontSize, ctx);
      in.fontSize = std::clamp(in.fontSize, 0.f, 1000.f);
      break;
    case PropertyId::FontWeight:
      if (v.kind == ValueKind::Number) in.fontWeight = std::clamp(static_cast<int>(v.number), 1, 1000);
      else in.fontWeight = v.keyword == 1 ? 700 : 400;
      break;
    case PropertyId::FontStyle: in.italic = v.keyword == 1; break;
    case PropertyId::LineHeight:
      if (v.kind == ValueKind::Keyword) {
        in.lineHeight = 1.2f;
        in.lineHeightIsFactor = true;
      } else if (v.kind == ValueKind::Number) {
        in.lineHeight = v.number;
        in.lineHeightIsFactor = true;
      } else if (v.unit == Unit::Percent) {
        in.lineHeight = v.number / 100.f;
        in.lineHeightIsFactor = true;
      } else {
        in.lineHeight = toPx(v, em, ctx);
        in.lineHeightIsFactor = false;
      }
      break;
    case PropertyId::TextAlign: in.textAlign = static_cast<TextAlign>(v.keyword); break;
    case PropertyId::WhiteSpace: in.whiteSpace = static_cast<WhiteSpace>(v.keyword); break;
    case PropertyId::FontEffect:
      in.shadows = v.kind == ValueKind::Text ? parseFontEffects(v.text, ctx, em) : std::vector<ShadowEffect>{};
      break;
    default:
      // Flexbox, transforms, animation and the rest are kept as parsed for the
      // stages that lay out and draw them.
      break;
  }
}

const ComputedStyle& initialComputedStyle() {
  static const ComputedStyle built = [] {
    ComputedStyle s;
    ComputedStyle parent;
    StyleContext ctx;
    // Font size first: initial em lengths are relative to it.
    applyProperty(s, PropertyId::FontSize, initialValue(PropertyId::FontSize), parent, ctx);
    for (size_t i = 0; i < kPropertyCount; ++i) {
      auto id = static_cast<PropertyId>(i);
      if (id == PropertyId::FontSize || initialValue(id).kind == ValueKind::Text) continue;
      applyProperty(s, id, initialValue(id), parent, ctx);
    }
    return s;
  }();
  return built;
}

}  // namespace vantrel::rml
