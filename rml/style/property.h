// Style properties as data: every property the engine knows is one row of the
// property table (name, inherited flag, initial value, accepted value types).
// The RCSS parser, inline styles and SetProperty all go through the table, so a
// misspelt property or a bad value is a logged warning, never a silent no-op.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rml/types.h"

namespace vantrel::rml {

// Keep in the order of the table rows in property_table.cpp.
enum class PropertyId : uint8_t {
  Display, Position, Top, Right, Bottom, Left, Width, Height, MinWidth, MinHeight, MaxWidth, MaxHeight,
  MarginTop, MarginRight, MarginBottom, MarginLeft,
  PaddingTop, PaddingRight, PaddingBottom, PaddingLeft,
  BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth,
  BorderTopColor, BorderRightColor, BorderBottomColor, BorderLeftColor,
  BorderTopLeftRadius, BorderTopRightRadius, BorderBottomRightRadius, BorderBottomLeftRadius,
  BoxSizing, OverflowX, OverflowY, Clip, ZIndex, Visibility, PointerEvents, Opacity,
  BackgroundColor, Decorator, ImageColor,
  Color, FontFamily, FontSize, FontWeight, FontStyle, LineHeight, TextAlign, WhiteSpace, FontEffect,
  // Parsed and kept so sheets written for the full engine load without warnings;
  // layout and drawing of these come with flexbox, transforms and animation.
  FlexDirection, FlexWrap, FlexGrow, FlexShrink, FlexBasis, JustifyContent, AlignItems, AlignSelf,
  Transform, TransformOrigin, Transition, Animation, VerticalAlign, Float, LetterSpacing, TextDecoration,
  WordBreak, BoxShadow, Cursor, Focus, TabIndex, TextOverflow, OverflowWrap, AlignContent, TextTransform,
  Count
};
constexpr size_t kPropertyCount = static_cast<size_t>(PropertyId::Count);

enum class Unit : uint8_t { None, Px, Dp, Em, Rem, Percent, Number, Deg, Rad, Seconds };

enum class ValueKind : uint8_t { Keyword, Length, Number, Colour, Text };

// One specified value as written (units unresolved).
struct PropertyValue {
  ValueKind kind = ValueKind::Keyword;
  int keyword = 0;        // index into the property's keyword list
  float number = 0;       // for Length and Number
  Unit unit = Unit::None; // for Length
  Colour colour;
  std::string text;       // for Text (decorators, font families, effect lists)
  friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

struct Declaration {
  PropertyId id;
  PropertyValue value;
};
using Declarations = std::vector<Declaration>;

// What a property row accepts.
enum Accept : uint32_t {
  kAcceptKeyword = 1,
  kAcceptLength = 2,   // px, dp, em, rem and a bare 0
  kAcceptPercent = 4,
  kAcceptNumber = 8,   // a bare number
  kAcceptColour = 16,
  kAcceptText = 32,    // the whole value as text (lists, function syntax)
  kAcceptAngle = 64,
  kAcceptTime = 128,
};

struct PropertyDef {
  PropertyId id;
  const char* name;
  bool inherited;
  const char* initial;
  uint32_t accepts;
  const char* keywords;  // '|' separated; the keyword value is its index
  bool affectsLayout;    // false: a change repaints without relayout
};

const PropertyDef& propertyDef(PropertyId id);
std::optional<PropertyId> findProperty(std::string_view name);
const std::vector<std::string_view>& propertyKeywords(PropertyId id);
// The parsed initial value of a property.
const PropertyValue& initialValue(PropertyId id);

// Parses `value` for property or shorthand `name` and appends the longhand
// declarations. On failure appends nothing and fills `error`.
bool parseProperty(std::string_view name, std::string_view value, Declarations& out, std::string& error);

// Parses "a: b; c: d" (inline styles and rule bodies). Unknown properties and bad
// values are logged as warnings naming `where` and skipped.
void parseDeclarationBlock(std::string_view text, Declarations& out, std::string_view where);

// Value helpers shared with the decorator and font-effect parsers.
std::optional<Colour> parseColour(std::string_view text);
// A length with unit ("12dp", "-3px", "50%", "1.5em", "0"); nullopt when not one.
std::optional<std::pair<float, Unit>> parseNumberWithUnit(std::string_view text);
std::string_view trim(std::string_view text);
// Splits on whitespace outside parentheses.
std::vector<std::string_view> splitValueWords(std::string_view text);
// Splits on commas outside parentheses.
std::vector<std::string_view> splitTopLevel(std::string_view text, char separator);

}  // namespace vantrel::rml
