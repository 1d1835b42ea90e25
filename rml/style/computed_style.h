// Computed values: what the cascade produces for one element, with dp, em and
// rem resolved to pixels. Percentages stay percentages until layout knows the
// containing block. Inherited properties live in their own part so a child
// starts from a copy of its parent's.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "rml/style/motion.h"
#include "rml/style/property.h"

namespace vantrel::rml {

// Keyword enums follow the keyword lists of the property table.
enum class Display : uint8_t { None, Block, Inline, InlineBlock, Flex, InlineFlex };
enum class Position : uint8_t { Static, Relative, Absolute, Fixed };
enum class Float : uint8_t { None, Left, Right };
enum class BoxSizing : uint8_t { ContentBox, BorderBox };
enum class Overflow : uint8_t { Visible, Hidden, Auto, Scroll };
enum class Clip : uint8_t { Auto, None, Always };
// Start and end follow the direction of the text (its first strong character).
enum class TextAlign : uint8_t { Left, Right, Center, Justify, Start, End };
enum class WhiteSpace : uint8_t { Normal, Pre, Nowrap, PreWrap, PreLine };
enum class TextDecoration : uint8_t { None, Underline, Overline, LineThrough };
enum class FlexDirection : uint8_t { Row, RowReverse, Column, ColumnReverse };
enum class FlexWrap : uint8_t { NoWrap, Wrap, WrapReverse };
enum class JustifyContent : uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
// align-items; align-self uses the same values with Auto (take the container's) first.
enum class FlexAlign : uint8_t { Auto, Stretch, FlexStart, FlexEnd, Center, Baseline };
enum class WordBreak : uint8_t { Normal, BreakAll, BreakWord };
enum class OverflowWrap : uint8_t { Normal, Anywhere, BreakWord };
enum class TextTransform : uint8_t { None, Uppercase, Lowercase, Capitalize };
enum class TextOverflow : uint8_t { Clip, Ellipsis };
enum class AlignContent : uint8_t { Stretch, FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround };
enum class VerticalAlign : uint8_t { Baseline, Middle, Top, Bottom, TextTop, TextBottom, Sub, Super, Length };

// A length after unit resolution.
struct Length {
  enum class Kind : uint8_t { Auto, Px, Percent, None };
  Kind kind = Kind::Auto;
  float value = 0;

  static Length px(float v) { return {Kind::Px, v}; }
  static Length percent(float v) { return {Kind::Percent, v}; }
  bool isAuto() const { return kind == Kind::Auto; }
  bool isNone() const { return kind == Kind::None; }
  // Pixels against `base` (the containing block size for percentages);
  // `fallback` for auto and none.
  float resolve(float base, float fallback = 0) const {
    if (kind == Kind::Px) return value;
    if (kind == Kind::Percent) return base * value / 100.f;
    return fallback;
  }
  friend bool operator==(const Length&, const Length&) = default;
};

// One entry of a font-effect list: shadow(x y colour), outline(width colour),
// glow(radius colour). All are drawn under the text: glows, then shadows (of
// the outlined shapes when there is an outline), then the outline.
struct FontEffect {
  enum class Kind : uint8_t { Shadow, Outline, Glow };
  Kind kind = Kind::Shadow;
  float offsetX = 0;  // shadow
  float offsetY = 0;
  float width = 0;  // outline thickness or glow radius, px
  Colour colour;
  friend bool operator==(const FontEffect&, const FontEffect&) = default;
};

// One shadow of a box-shadow list, in pixels. Outer shadows lie under the
// background, outside the border box; inset ones above it, inside the padding box.
struct BoxShadow {
  float offsetX = 0;
  float offsetY = 0;
  float blur = 0;    // blur radius (a Gaussian of half this standard deviation)
  float spread = 0;  // grows (shrinks when negative) the shadow's shape
  Colour colour{0, 0, 0, 255};
  bool inset = false;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// image(<source> [fit] [align-x] [align-y]); `source` may hold colons and
// slashes, or name a sprite of an @spritesheet. Also the two gradient decorators.
struct ImageDecorator {
  enum class Kind : uint8_t { Image, HorizontalGradient, VerticalGradient };
  Kind kind = Kind::Image;
  Colour from, to;  // gradients: start (left or top) and end colours
  // A sprite of a sprite sheet: the rectangle of the texture it shows, in texels.
  bool hasSprite = false;
  Rect sprite;
  enum class Fit : uint8_t { Stretch, Fill, Contain, Cover, ScaleNone, ScaleDown, Repeat, RepeatX, RepeatY };
  std::string source;
  Fit fit = Fit::Stretch;
  float alignX = 0;  // 0 left, 0.5 centre, 1 right
  float alignY = 0;
  friend bool operator==(const ImageDecorator&, const ImageDecorator&) = default;
};

struct InheritedStyle {
  Colour color{255, 255, 255, 255};
  std::string fontFamily;  // lower-cased
  float fontSize = 12;     // px
  int fontWeight = 400;
  bool italic = false;
  float lineHeight = 1.2f;  // px when lineHeightIsFactor is false
  bool lineHeightIsFactor = true;
  TextAlign textAlign = TextAlign::Left;
  WhiteSpace whiteSpace = WhiteSpace::Normal;
  bool visible = true;
  bool pointerEvents = true;
  std::vector<FontEffect> effects;
  float letterSpacing = 0;  // px added after every code point
  WordBreak wordBreak = WordBreak::Normal;
  OverflowWrap overflowWrap = OverflowWrap::Normal;
  TextTransform textTransform = TextTransform::None;
  friend bool operator==(const InheritedStyle&, const InheritedStyle&) = default;
};

struct BoxStyle {
  Display display = Display::Inline;
  Position position = Position::Static;
  Length top, right, bottom, left;
  Length width, height;
  Length minWidth = Length::px(0), minHeight = Length::px(0);
  Length maxWidth{Length::Kind::None, 0}, maxHeight{Length::Kind::None, 0};
  Length margin[4] = {Length::px(0), Length::px(0), Length::px(0), Length::px(0)};   // top right bottom left
  Length padding[4] = {Length::px(0), Length::px(0), Length::px(0), Length::px(0)};
  float borderWidth[4] = {0, 0, 0, 0};
  BoxSizing boxSizing = BoxSizing::ContentBox;
  Overflow overflowX = Overflow::Visible;
  Overflow overflowY = Overflow::Visible;
  Clip clip = Clip::Auto;
  FlexDirection flexDirection = FlexDirection::Row;
  FlexWrap flexWrap = FlexWrap::NoWrap;
  float flexGrow = 0;
  float flexShrink = 1;
  Length flexBasis;  // auto: the main size
  JustifyContent justifyContent = JustifyContent::FlexStart;
  FlexAlign alignItems = FlexAlign::Stretch;
  FlexAlign alignSelf = FlexAlign::Auto;
  VerticalAlign verticalAlign = VerticalAlign::Baseline;
  float verticalAlignPx = 0;  // raise above the baseline for VerticalAlign::Length
  Float floating = Float::None;
  AlignContent alignContent = AlignContent::FlexStart;
  TextOverflow textOverflow = TextOverflow::Clip;
  friend bool operator==(const BoxStyle&, const BoxStyle&) = default;
};

// One function of a transform list; lengths may be percentages of the box.
struct TransformOp {
  enum class Kind : uint8_t { Translate, Scale, Rotate };
  Kind kind = Kind::Translate;
  Length x = Length::px(0), y = Length::px(0);  // translate
  float sx = 1, sy = 1;                         // scale
  float radians = 0;                            // rotate
  friend bool operator==(const TransformOp&, const TransformOp&) = default;
};

struct PaintStyle {
  Colour borderColor[4];
  Length borderRadius[4];  // top-left, top-right, bottom-right, bottom-left
  Colour backgroundColor;
  Colour imageColor{255, 255, 255, 255};
  std::vector<ImageDecorator> decorators;
  bool hasZIndex = false;
  int zIndex = 0;
  float opacity = 1;
  TextDecoration textDecoration = TextDecoration::None;
  std::vector<TransformOp> transform;
  Length transformOrigin[2] = {Length::percent(50), Length::percent(50)};
  std::vector<BoxShadow> boxShadows;
  friend bool operator==(const PaintStyle&, const PaintStyle&) = default;
};

struct ComputedStyle {
  InheritedStyle inherited;
  BoxStyle box;
  PaintStyle paint;
  // Motion lists; what runs is kept per element (ElementMotion).
  std::vector<TransitionSpec> transitions;
  std::vector<AnimationSpec> animations;

  float lineHeightPx() const {
    return inherited.lineHeightIsFactor ? inherited.lineHeight * inherited.fontSize : inherited.lineHeight;
  }
  bool isPositioned() const { return box.position != Position::Static; }
  bool isOutOfFlow() const { return box.position == Position::Absolute || box.position == Position::Fixed; }
  // A left float taken out of the line flow (absolute placement wins over it).
  bool isFloatLeft() const { return box.floating == Float::Left && !isOutOfFlow(); }
  bool clipsContent() const {
    return box.clip == Clip::Always || box.overflowX != Overflow::Visible || box.overflowY != Overflow::Visible;
  }
};

// What resolving units needs to know.
struct Sprite {
  std::string source;
  Rect rect;  // texels
};
using SpriteMap = std::unordered_map<std::string, Sprite>;

struct StyleContext {
  float dpRatio = 1;
  float rootFontSize = 12;  // px
  const SpriteMap* sprites = nullptr;  // the document's @spritesheet sprites by name
  double time = 0;  // seconds on the system interface's clock, for transitions and animations
};

// Resolves one specified value into `style`. `parent` is the parent's computed
// style (for em on font-size). Values that parse but cannot apply (an unknown
// decorator) are logged and leave the property unchanged.
void applyProperty(ComputedStyle& style, PropertyId id, const PropertyValue& value, const ComputedStyle& parent,
                   const StyleContext& context);

// The style of an element no rule touches, under a parent's inherited values.
const ComputedStyle& initialComputedStyle();

}  // namespace vantrel::rml
