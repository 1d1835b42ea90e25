// Transitions and keyframe animations. Both work on computed values: a
// property that can move has a row in the animatable table (how to read and
// write its computed value), and a running motion writes its interpolated
// value over the cascade's result each time the element is re-styled. The
// document re-styles only elements with something running, so a finished
// motion costs nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "rml/style/computed_style.h"

namespace vantrel::rml {

// A parsed @keyframes block: the declarations at each offset (0..1), sorted.
struct Keyframes {
  struct Key {
    float at = 0;
    Declarations declarations;
  };
  std::vector<Key> keys;
};
using KeyframesMap = std::unordered_map<std::string, Keyframes>;
// Parses the body of "@keyframes <name> { from {..} 50% {..} to {..} }".
bool parseKeyframes(std::string_view body, Keyframes& out, std::string_view where);

// A computed value of an animatable property.
using AnimValue = std::variant<float, Length, Colour, std::vector<TransformOp>, std::vector<BoxShadow>>;

bool isAnimatable(PropertyId id);
std::optional<AnimValue> readAnimValue(const ComputedStyle& style, PropertyId id);
void writeAnimValue(ComputedStyle& style, PropertyId id, const AnimValue& value);
// Between `a` (t = 0) and `b` (t = 1). Values that cannot be blended
// (auto against a length, unlike transform lists) switch at the midpoint.
AnimValue interpolate(const AnimValue& a, const AnimValue& b, float t);

// What is running on one element.
class ElementMotion {
public:
  // Called with the cascade's style `next` of an element whose previous style
  // (with motions applied) was `before` (null on its first styling). Starts
  // transitions for changed values, starts or drops animations when the
  // animation list changed, then writes the running motions' values at
  // `now` into `next` and drops what has finished. `keyframes` comes from
  // the document's sheet. Returns true while something runs.
  bool update(const ComputedStyle* before, ComputedStyle& next, const ComputedStyle& parent,
              const StyleContext& context, const KeyframesMap& keyframes, double now);
  bool running() const { return !transitions_.empty() || !animations_.empty(); }

private:
  struct Transition {
    PropertyId property;
    AnimValue from, to;
    double start;
    float duration;
    Tween tween;
  };
  struct Track {
    PropertyId property;
    std::vector<std::pair<float, AnimValue>> keys;  // offset, value
  };
  struct Animation {
    AnimationSpec spec;
    double start;
    std::vector<Track> tracks;
    bool done = false;
  };
  void startAnimations(const ComputedStyle& next, const ComputedStyle& parent, const StyleContext& context,
                       const KeyframesMap& keyframes, double now);

  std::vector<Transition> transitions_;
  std::vector<Animation> animations_;
  std::vector<AnimationSpec> specs_;  // the list the running animations were started from
};

}  // namespace vantrel::rml
