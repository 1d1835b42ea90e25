// Computed values from specified ones: unit resolution and the value parsers of
// decorators and font effects.
#include "rml/style/computed_style.h"

#include <cmath>
#include <optional>

#include "core/text.h"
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

std::vector<FontEffect> parseFontEffects(const std::string& text, const StyleContext& ctx, float fontSize) {
  std::vector<FontEffect> effects;
  auto length = [&](std::string_view word) -> std::optional<float> {
    auto nu = parseNumberWithUnit(word);
    if (!nu || (nu->second == Unit::None && nu->first != 0) || nu->second == Unit::Percent) return std::nullopt;
    PropertyValue v{ValueKind::Length, 0, nu->first, nu->second, {}, {}};
    return toPx(v, fontSize, ctx);
  };
  for (std::string_view effect : splitTopLevel(text, ',')) {
    size_t open = effect.find('(');
    if (open == std::string_view::npos || effect.back() != ')') {
      logMessage(LogType::Warning, "RCSS: font effect '%.*s' not understood", int(effect.size()), effect.data());
      continue;
    }
    std::string_view name = trim(effect.substr(0, open));
    auto args = splitValueWords(effect.substr(open + 1, effect.size() - open - 2));
    FontEffect fx;
    bool ok = false;
    if (name == "shadow" && args.size() == 3) {
      auto x = length(args[0]), y = length(args[1]);
      auto colour = parseColour(args[2]);
      if ((ok = x && y && colour)) fx = {FontEffect::Kind::Shadow, *x, *y, 0, *colour};
    } else if ((name == "outline" || name == "glow") && args.size() == 2) {
      auto w = length(args[0]);
      auto colour = parseColour(args[1]);
      if ((ok = w && *w > 0 && colour))
        fx = {name == "outline" ? FontEffect::Kind::Outline : FontEffect::Kind::Glow, 0, 0, *w, *colour};
    } else if (name != "shadow" && name != "outline" && name != "glow") {
      logMessage(LogType::Warning, "RCSS: unknown font effect '%.*s'", int(name.size()), name.data());
      continue;
    }
    if (!ok) {
      logMessage(LogType::Warning, "RCSS: bad font effect '%.*s'", int(effect.size()), effect.data());
      continue;
    }
    effects.push_back(fx);
  }
  return effects;
}

// Largest blur radius and spread of a box shadow in pixels at a dp ratio of 1
// (scaled with it): the blurred shape becomes a texture, so a sheet must not
// be able to ask for one of any size.
constexpr float kMaxShadowBlur = 64;
constexpr float kMaxShadowSpread = 256;

// "[inset] <x> <y> [<blur> [<spread>]] [<colour>]", comma separated; a
// shadow without a colour takes the text colour. A malformed list is dropped
// whole with a warning.
std::vector<BoxShadow> parseBoxShadows(const std::string& text, const StyleContext& ctx, float em,
                                       Colour current) {
  std::vector<BoxShadow> shadows;
  const float scale = std::max(1.f, ctx.dpRatio);
  for (std::string_view one : splitTopLevel(text, ',')) {
    BoxShadow shadow;
    shadow.colour = current;
    float lengths[4] = {0, 0, 0, 0};
    int count = 0;
    bool ok = true, coloured = false;
    for (std::string_view word : splitValueWords(one)) {
      if (vantrel::asciiLower(word) == "inset" && !shadow.inset) {
        shadow.inset = true;
      } else if (auto nu = parseNumberWithUnit(word); nu && count < 4 && nu->second != Unit::Percent &&
                                                      (nu->second != Unit::None || nu->first == 0)) {
        PropertyValue v{ValueKind::Length, 0, nu->first, nu->second, {}, {}};
        lengths[count++] = toPx(v, em, ctx);
      } else if (auto c = parseColour(word); c && !coloured) {
        shadow.colour = *c;
        coloured = true;
      } else {
        ok = false;
      }
    }
    if (!ok || count < 2) {
      logMessage(LogType::Warning, "RCSS: bad box shadow '%.*s'", int(one.size()), one.data());
      return {};
    }
    shadow.offsetX = std::clamp(lengths[0], -4096.f, 4096.f);
    shadow.offsetY = std::clamp(lengths[1], -4096.f, 4096.f);
    shadow.blur = std::clamp(lengths[2], 0.f, kMaxShadowBlur * scale);
    shadow.spread = std::clamp(lengths[3], -kMaxShadowSpread * scale, kMaxShadowSpread * scale);
    shadows.push_back(shadow);
  }
  return shadows;
}

// horizontal-gradient(<from> <to>) / vertical-gradient(<from> <to>).
bool parseGradient(std::string_view name, std::string_view args, ImageDecorator& d) {
  auto words = splitValueWords(args);
  if (words.size() != 2) return false;
  auto from = parseColour(words[0]);
  auto to = parseColour(words[1]);
  if (!from || !to) return false;
  d.kind = name == "horizontal-gradient" ? ImageDecorator::Kind::HorizontalGradient
                                         : ImageDecorator::Kind::VerticalGradient;
  d.from = *from;
  d.to = *to;
  return true;
}

std::vector<ImageDecorator> parseDecorators(const std::string& text, const StyleContext& ctx) {
  std::vector<ImageDecorator> out;
  for (std::string_view one : splitTopLevel(text, ',')) {
    size_t open = one.find('(');
    if (open == std::string_view::npos || one.back() != ')') {
      logMessage(LogType::Warning, "RCSS: decorator '%.*s' not understood", int(one.size()), one.data());
      continue;
    }
    std::string_view name = trim(one.substr(0, open));
    if (name == "horizontal-gradient" || name == "vertical-gradient") {
      ImageDecorator g;
      if (parseGradient(name, one.substr(open + 1, one.size() - open - 2), g)) out.push_back(g);
      else logMessage(LogType::Warning, "RCSS: bad gradient '%.*s'", int(one.size()), one.data());
      continue;
    }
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
    if (ctx.sprites) {
      if (auto it = ctx.sprites->find(d.source); it != ctx.sprites->end()) {
        d.source = it->second.source;
        d.sprite = it->second.rect;
        d.hasSprite = true;
      }
    }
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

std::optional<float> angleOf(std::string_view word) {
  auto nu = parseNumberWithUnit(word);
  if (!nu) return std::nullopt;
  if (nu->second == Unit::Deg) return nu->first * 3.14159265f / 180.f;
  if (nu->second == Unit::Rad || (nu->second == Unit::None && nu->first == 0)) return nu->first;
  return std::nullopt;
}

std::optional<Length> transformLength(std::string_view word, float em, const StyleContext& ctx) {
  auto nu = parseNumberWithUnit(word);
  if (!nu) return std::nullopt;
  if (nu->second == Unit::Percent) return Length::percent(nu->first);
  if (nu->second == Unit::None && nu->first != 0) return std::nullopt;
  PropertyValue v{ValueKind::Length, 0, nu->first, nu->second, {}, {}};
  return Length::px(toPx(v, em, ctx));
}

// translate(x[, y]), translateX/Y, scale(s[, t]), scaleX/Y, rotate(a); space separated.
std::vector<TransformOp> parseTransform(const std::string& text, float em, const StyleContext& ctx) {
  std::vector<TransformOp> ops;
  for (std::string_view fn : splitValueWords(text)) {
    size_t open = fn.find('(');
    if (open == std::string_view::npos || fn.back() != ')') {
      logMessage(LogType::Warning, "RCSS: transform '%.*s' not understood", int(fn.size()), fn.data());
      return {};
    }
    std::string name(trim(fn.substr(0, open)));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto args = splitTopLevel(fn.substr(open + 1, fn.size() - open - 2), ',');
    TransformOp op;
    bool ok = true;
    auto length = [&](size_t i, Length& out) {
      auto l = i < args.size() ? transformLength(args[i], em, ctx) : std::nullopt;
      if (l) out = *l;
      else ok = false;
    };
    auto number = [&](size_t i, float& out) {
      auto nu = i < args.size() ? parseNumberWithUnit(args[i]) : std::nullopt;
      if (nu && nu->second == Unit::None) out = nu->first;
      else ok = false;
    };
    if (name == "translate") {
      length(0, op.x);
      if (args.size() > 1) length(1, op.y);
    } else if (name == "translatex") {
      length(0, op.x);
    } else if (name == "translatey") {
      length(0, op.y);
    } else if (name == "scale") {
      op.kind = TransformOp::Kind::Scale;
      number(0, op.sx);
      op.sy = op.sx;
      if (args.size() > 1) number(1, op.sy);
    } else if (name == "scalex") {
      op.kind = TransformOp::Kind::Scale;
      number(0, op.sx);
    } else if (name == "scaley") {
      op.kind = TransformOp::Kind::Scale;
      number(0, op.sy);
    } else if (name == "rotate") {
      op.kind = TransformOp::Kind::Rotate;
      auto a = args.empty() ? std::nullopt : angleOf(args[0]);
      if (a) op.radians = *a;
      else ok = false;
    } else {
      ok = false;
    }
    if (!ok) {
      logMessage(LogType::Warning, "RCSS: transform function '%.*s' not understood", int(fn.size()), fn.data());
      return {};
    }
    ops.push_back(op);
  }
  return ops;
}

// "x y" with keywords left/center/right/top/bottom, lengths or percentages; a
// third (z) value is ignored.
void parseTransformOrigin(const std::string& text, float em, const StyleContext& ctx, Length (&out)[2]) {
  auto words = splitValueWords(text);
  Length result[2] = {Length::percent(50), Length::percent(50)};
  int axis = 0;
  for (size_t i = 0; i < words.size() && i < 2; ++i) {
    std::string_view w = words[i];
    if (w == "left" || w == "top") result[w == "top" ? 1 : axis] = Length::percent(0);
    else if (w == "right" || w == "bottom") result[w == "bottom" ? 1 : axis] = Length::percent(100);
    else if (w == "center") result[axis] = Length::percent(50);
    else if (auto l = transformLength(w, em, ctx)) result[axis] = *l;
    else {
      logMessage(LogType::Warning, "RCSS: transform-origin '%s' not understood", text.c_str());
      return;
    }
    ++axis;
  }
  out[0] = result[0];
  out[1] = result[1];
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
      paint.decorators = v.kind == ValueKind::Text ? parseDecorators(v.text, ctx) : std::vector<ImageDecorator>{};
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
      in.effects = v.kind == ValueKind::Text ? parseFontEffects(v.text, ctx, em) : std::vector<FontEffect>{};
      break;
    case PropertyId::LetterSpacing:
      in.letterSpacing = v.kind == ValueKind::Keyword ? 0 : std::clamp(toPx(v, em, ctx), -100.f, 100.f);
      break;
    case PropertyId::WordBreak:
      in.wordBreak = static_cast<WordBreak>(v.keyword);
      break;
    case PropertyId::TextTransform: in.textTransform = static_cast<TextTransform>(v.keyword); break;
    case PropertyId::OverflowWrap:
      in.overflowWrap = static_cast<OverflowWrap>(v.keyword);
      break;
    case PropertyId::TextOverflow:
      box.textOverflow = static_cast<TextOverflow>(v.keyword);
      break;
    case PropertyId::AlignContent:
      box.alignContent = static_cast<AlignContent>(v.keyword);
      break;
    case PropertyId::BoxShadow:
      paint.boxShadows =
          v.kind == ValueKind::Text ? parseBoxShadows(v.text, ctx, em, in.color) : std::vector<BoxShadow>{};
      break;
    case PropertyId::TextDecoration: paint.textDecoration = static_cast<TextDecoration>(v.keyword); break;
    case PropertyId::FlexDirection: box.flexDirection = static_cast<FlexDirection>(v.keyword); break;
    case PropertyId::FlexWrap: box.flexWrap = static_cast<FlexWrap>(v.keyword); break;
    case PropertyId::FlexGrow: box.flexGrow = std::max(0.f, v.number); break;
    case PropertyId::FlexShrink: box.flexShrink = std::max(0.f, v.number); break;
    case PropertyId::FlexBasis: box.flexBasis = lengthFor(id, v, em, ctx); break;
    case PropertyId::JustifyContent: box.justifyContent = static_cast<JustifyContent>(v.keyword); break;
    case PropertyId::AlignItems: box.alignItems = static_cast<FlexAlign>(v.keyword + 1); break;
    case PropertyId::AlignSelf: box.alignSelf = static_cast<FlexAlign>(v.keyword); break;
    case PropertyId::VerticalAlign:
      if (v.kind == ValueKind::Keyword) {
        box.verticalAlign = static_cast<VerticalAlign>(v.keyword);
      } else {
        box.verticalAlign = VerticalAlign::Length;
        box.verticalAlignPx = v.unit == Unit::Percent ? s.lineHeightPx() * v.number / 100.f : toPx(v, em, ctx);
      }
      break;
    case PropertyId::Float: box.floating = static_cast<Float>(v.keyword); break;
    case PropertyId::Transform:
      paint.transform = v.kind == ValueKind::Text ? parseTransform(v.text, em, ctx) : std::vector<TransformOp>{};
      break;
    case PropertyId::TransformOrigin:
      if (v.kind == ValueKind::Text) parseTransformOrigin(v.text, em, ctx, paint.transformOrigin);
      break;
    case PropertyId::Transition:
      s.transitions = v.kind == ValueKind::Text ? parseTransitionList(v.text) : std::vector<TransitionSpec>{};
      break;
    case PropertyId::Animation:
      s.animations = v.kind == ValueKind::Text ? parseAnimationList(v.text) : std::vector<AnimationSpec>{};
      break;
    default:
      // The rest are kept as parsed for the stages that use them.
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
