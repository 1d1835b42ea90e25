// What the `transition` and `animation` properties hold once parsed: the
// computed style keeps these lists; rml/style/animation.h runs them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rml/style/property.h"

namespace vantrel::rml {

// Easing of a motion's progress; the names the sheets write ("sine-in-out").
struct Tween {
  enum class Curve : uint8_t { Linear, Sine, Cubic };
  enum class Direction : uint8_t { In, Out, InOut };
  Curve curve = Curve::Linear;
  Direction direction = Direction::InOut;
  float apply(float t) const;
  friend bool operator==(const Tween&, const Tween&) = default;
};
std::optional<Tween> parseTween(std::string_view name);

// One entry of a `transition` list: a property (or all) moving over a time.
struct TransitionSpec {
  bool all = false;
  PropertyId property = PropertyId::Opacity;
  float duration = 0;  // seconds
  float delay = 0;
  Tween tween;
  friend bool operator==(const TransitionSpec&, const TransitionSpec&) = default;
};

// One entry of an `animation` list.
struct AnimationSpec {
  std::string name;  // of an @keyframes block
  float duration = 0;
  float delay = 0;
  Tween tween;
  float iterations = 1;  // < 0: infinite
  bool alternate = false;
  friend bool operator==(const AnimationSpec&, const AnimationSpec&) = default;
};

// "none" or a comma list; bad entries are logged and left out.
std::vector<TransitionSpec> parseTransitionList(std::string_view text);
std::vector<AnimationSpec> parseAnimationList(std::string_view text);

}  // namespace vantrel::rml
