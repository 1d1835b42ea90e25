// The property table: one row per property, driving parsing and the cascade.
#include <array>
#include <mutex>
#include <unordered_map>

#include "rml/style/property.h"

namespace vantrel::rml {
namespace {

constexpr uint32_t K = kAcceptKeyword, L = kAcceptLength, P = kAcceptPercent, N = kAcceptNumber,
                   C = kAcceptColour, T = kAcceptText, A = kAcceptAngle, S = kAcceptTime;

// Keyword lists: their order is the enum order in computed_style.h.
constexpr const char* kAuto = "auto";
constexpr const char* kNone = "none";

const PropertyDef kTable[] = {
    {PropertyId::Display, "display", false, "inline", K, "none|block|inline|inline-block|flex|inline-flex", true},
    {PropertyId::Position, "position", false, "static", K, "static|relative|absolute|fixed", true},
    {PropertyId::Top, "top", false, "auto", K | L | P, kAuto, true},
    {PropertyId::Right, "right", false, "auto", K | L | P, kAuto, true},
    {PropertyId::Bottom, "bottom", false, "auto", K | L | P, kAuto, true},
    {PropertyId::Left, "left", false, "auto", K | L | P, kAuto, true},
    {PropertyId::Width, "width", false, "auto", K | L | P, kAuto, true},
    {PropertyId::Height, "height", false, "auto", K | L | P, kAuto, true},
    {PropertyId::MinWidth, "min-width", false, "0", K | L | P, kAuto, true},
    {PropertyId::MinHeight, "min-height", false, "0", K | L | P, kAuto, true},
    {PropertyId::MaxWidth, "max-width", false, "none", K | L | P, kNone, true},
    {PropertyId::MaxHeight, "max-height", false, "none", K | L | P, kNone, true},
    {PropertyId::MarginTop, "margin-top", false, "0", K | L | P, kAuto, true},
    {PropertyId::MarginRight, "margin-right", false, "0", K | L | P, kAuto, true},
    {PropertyId::MarginBottom, "margin-bottom", false, "0", K | L | P, kAuto, true},
    {PropertyId::MarginLeft, "margin-left", false, "0", K | L | P, kAuto, true},
    {PropertyId::PaddingTop, "padding-top", false, "0", L | P, "", true},
    {PropertyId::PaddingRight, "padding-right", false, "0", L | P, "", true},
    {PropertyId::PaddingBottom, "padding-bottom", false, "0", L | P, "", true},
    {PropertyId::PaddingLeft, "padding-left", false, "0", L | P, "", true},
    {PropertyId::BorderTopWidth, "border-top-width", false, "0", L, "", true},
    {PropertyId::BorderRightWidth, "border-right-width", false, "0", L, "", true},
    {PropertyId::BorderBottomWidth, "border-bottom-width", false, "0", L, "", true},
    {PropertyId::BorderLeftWidth, "border-left-width", false, "0", L, "", true},
    {PropertyId::BorderTopColor, "border-top-color", false, "#000000", C, "", false},
    {PropertyId::BorderRightColor, "border-right-color", false, "#000000", C, "", false},
    {PropertyId::BorderBottomColor, "border-bottom-color", false, "#000000", C, "", false},
    {PropertyId::BorderLeftColor, "border-left-color", false, "#000000", C, "", false},
    {PropertyId::BorderTopLeftRadius, "border-top-left-radius", false, "0", L | P, "", false},
    {PropertyId::BorderTopRightRadius, "border-top-right-radius", false, "0", L | P, "", false},
    {PropertyId::BorderBottomRightRadius, "border-bottom-right-radius", false, "0", L | P, "", false},
    {PropertyId::BorderBottomLeftRadius, "border-bottom-left-radius", false, "0", L | P, "", false},
    {PropertyId::BoxSizing, "box-sizing", false, "content-box", K, "content-box|border-box", true},
    {PropertyId::OverflowX, "overflow-x", false, "visible", K, "visible|hidden|auto|scroll", true},
    {PropertyId::OverflowY, "overflow-y", false, "visible", K, "visible|hidden|auto|scroll", true},
    {PropertyId::Clip, "clip", false, "auto", K | N, "auto|none|always", false},
    {PropertyId::ZIndex, "z-index", false, "auto", K | N, kAuto, false},
    {PropertyId::Visibility, "visibility", true, "visible", K, "visible|hidden", false},
    {PropertyId::PointerEvents, "pointer-events", true, "auto", K, "auto|none", false},
    {PropertyId::Opacity, "opacity", false, "1", N, "", false},
    {PropertyId::BackgroundColor, "background-color", false, "transparent", C, "", false},
    {PropertyId::Decorator, "decorator", false, "none", K | T, kNone, false},
    {PropertyId::ImageColor, "image-color", false, "#ffffff", C, "", false},
    {PropertyId::Color, "color", true, "#ffffff", C, "", false},
    {PropertyId::FontFamily, "font-family", true, "", T, "", true},
    {PropertyId::FontSize, "font-size", true, "12px", L | P, "", true},
    {PropertyId::FontWeight, "font-weight", true, "normal", K | N, "normal|bold", true},
    {PropertyId::FontStyle, "font-style", true, "normal", K, "normal|italic", true},
    {PropertyId::LineHeight, "line-height", true, "1.2", K | L | P | N, "normal", true},
    {PropertyId::TextAlign, "text-align", true, "left", K, "left|right|center|justify|start|end", true},
    {PropertyId::WhiteSpace, "white-space", true, "normal", K, "normal|pre|nowrap|pre-wrap|pre-line", true},
    {PropertyId::FontEffect, "font-effect", true, "none", K | T, kNone, false},
    {PropertyId::FlexDirection, "flex-direction", false, "row", K, "row|row-reverse|column|column-reverse", true},
    {PropertyId::FlexWrap, "flex-wrap", false, "nowrap", K, "nowrap|wrap|wrap-reverse", true},
    {PropertyId::FlexGrow, "flex-grow", false, "0", N, "", true},
    {PropertyId::FlexShrink, "flex-shrink", false, "1", N, "", true},
    {PropertyId::FlexBasis, "flex-basis", false, "auto", K | L | P, kAuto, true},
    {PropertyId::JustifyContent, "justify-content", false, "flex-start", K,
     "flex-start|flex-end|center|space-between|space-around|space-evenly", true},
    {PropertyId::AlignItems, "align-items", false, "stretch", K, "stretch|flex-start|flex-end|center|baseline", true},
    {PropertyId::AlignSelf, "align-self", false, "auto", K, "auto|stretch|flex-start|flex-end|center|baseline", true},
    {PropertyId::Transform, "transform", false, "none", K | T, kNone, false},
    {PropertyId::TransformOrigin, "transform-origin", false, "50% 50%", T, "", false},
    {PropertyId::Transition, "transition", false, "none", K | T, kNone, false},
    {PropertyId::Animation, "animation", false, "none", K | T, kNone, false},
    {PropertyId::VerticalAlign, "vertical-align", false, "baseline", K | L | P,
     "baseline|middle|top|bottom|text-top|text-bottom|sub|super", true},
    {PropertyId::Float, "float", false, "none", K, "none|left|right", true},
    {PropertyId::LetterSpacing, "letter-spacing", true, "normal", K | L, "normal", true},
    {PropertyId::TextDecoration, "text-decoration", false, "none", K, "none|underline|overline|line-through", false},
    {PropertyId::WordBreak, "word-break", true, "normal", K, "normal|break-all|break-word", true},
    {PropertyId::BoxShadow, "box-shadow", false, "none", K | T, kNone, false},
    {PropertyId::Cursor, "cursor", true, "", T, "", false},
    {PropertyId::Focus, "focus", true, "auto", K, "none|auto", false},
    {PropertyId::TabIndex, "tab-index", false, "none", K, "none|auto", false},
    {PropertyId::TextOverflow, "text-overflow", false, "clip", K, "clip|ellipsis", true},
    {PropertyId::OverflowWrap, "overflow-wrap", true, "normal", K, "normal|anywhere|break-word", true},
    {PropertyId::AlignContent, "align-content", false, "flex-start", K,
     "stretch|flex-start|flex-end|center|space-between|space-around", true},
    {PropertyId::TextTransform, "text-transform", true, "none", K, "none|uppercase|lowercase|capitalize", true},
};
static_assert(std::size(kTable) == kPropertyCount, "one table row per property id");

struct Index {
  std::unordered_map<std::string_view, PropertyId> byName;
  std::array<std::vector<std::string_view>, kPropertyCount> keywords;
};

const Index& index() {
  static const Index built = [] {
    Index ix;
    for (size_t i = 0; i < kPropertyCount; ++i) {
      const PropertyDef& def = kTable[i];
      ix.byName.emplace(def.name, def.id);
      std::string_view words = def.keywords;
      while (!words.empty()) {
        size_t bar = words.find('|');
        ix.keywords[i].push_back(words.substr(0, bar));
        words = bar == std::string_view::npos ? std::string_view{} : words.substr(bar + 1);
      }
    }
    return ix;
  }();
  return built;
}

// Built after the name index, since parsing a value reads keyword lists.
const std::array<PropertyValue, kPropertyCount>& initials() {
  static const std::array<PropertyValue, kPropertyCount> built = [] {
    std::array<PropertyValue, kPropertyCount> values;
    for (size_t i = 0; i < kPropertyCount; ++i) {
      Declarations out;
      std::string error;
      // Initial values are written in the table; an empty one is empty text.
      if (kTable[i].initial[0] != '\0' && parseProperty(kTable[i].name, kTable[i].initial, out, error) &&
          out.size() == 1) {
        values[i] = out[0].value;
      } else {
        values[i].kind = ValueKind::Text;
      }
    }
    return values;
  }();
  return built;
}

}  // namespace

const PropertyDef& propertyDef(PropertyId id) { return kTable[static_cast<size_t>(id)]; }

std::optional<PropertyId> findProperty(std::string_view name) {
  const auto& map = index().byName;
  auto it = map.find(name);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

const std::vector<std::string_view>& propertyKeywords(PropertyId id) {
  return index().keywords[static_cast<size_t>(id)];
}

const PropertyValue& initialValue(PropertyId id) { return initials()[static_cast<size_t>(id)]; }

}  // namespace vantrel::rml
