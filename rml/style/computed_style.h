// Computed values: what the cascade produces for one element, with dp, em and
// rem resolved to pixels. Percentages stay percentages until layout knows the
// containing block. Inherited properties live in their own part so a child
// starts from a copy of its parent's.
#pragma once

#include <string>
#include <vector>

#include "rml/style/property.h"

namespace vantrel::rml {

// Keyword enums follow the keyword lists of the property table.
enum class Display : uint8_t { None, Block, Inline, InlineBlock, Flex, InlineFlex };
enum class Position : uint8_t { Static, Relative, Absolute, Fixed };
enum class BoxSizing : uint8_t { ContentBox, BorderBox };
enum class Overflow : uint8_t { Visible, Hidden, Auto, Scroll };
enum class Clip : uint8_t { Auto, None, Always };
enum class TextAlign : uint8_t { Left, Right, Center, Justify };
enum class WhiteSpace : uint8_t { Normal, Pre, Nowrap, PreWrap, PreLine };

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

struct ShadowEffect {
  float offsetX = 0;
  float offsetY = 0;
  Colour colour;
  friend bool operator==(const ShadowEffect&, const ShadowEffect&) = default;
};

// image(<source> [fit] [align-x] [align-y]); `source` may hold colons and slashes.
struct ImageDecorator {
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
  std::vector<ShadowEffect> shadows;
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
  friend bool operator==(const BoxStyle&, const BoxStyle&) = default;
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
  friend bool operator==(const PaintStyle&, const PaintStyle&) = default;
};

struct ComputedStyle {
  InheritedStyle inherited;
  BoxStyle box;
  PaintStyle paint;

  float lineHeightPx() const {
    return inherited.lineHeightIsFactor ? inherited.lineHeight * inherited.fontSize : inherited.lineHeight;
  }
  bool isPositioned() const { return box.position != Position::Static; }
  bool isOutOfFlow() const { return box.position == Position::Absolute || box.position == Position::Fixed; }
  bool clipsContent() const {
    return box.clip == Clip::Always || box.overflowX != Overflow::Visible || box.overflowY != Overflow::Visible;
  }
};

// What resolving units needs to know.
struct StyleContext {
  float dpRatio = 1;
  float rootFontSize = 12;  // px
};

// Resolves one specified value into `style`. `parent` is the parent's computed
// style (for em on font-size). Values that parse but cannot apply (an unknown
// decorator) are logged and leave the property unchanged.
void applyProperty(ComputedStyle& style, PropertyId id, const PropertyValue& value, const ComputedStyle& parent,
                   const StyleContext& context);

// The style of an element no rule touches, under a parent's inherited values.
const ComputedStyle& initialComputedStyle();

}  // namespace vantrel::rml
