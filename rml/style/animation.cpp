#include "rml/style/animation.h"

#include <algorithm>
#include <cmath>

#include "rml/log.h"
#include "core/text.h"

namespace vantrel::rml {
namespace {

constexpr float kPi = 3.14159265358979f;

std::optional<float> timeOf(std::string_view word) {
  auto nu = parseNumberWithUnit(word);
  if (!nu || nu->second != Unit::Seconds || nu->first < 0) return std::nullopt;
  return nu->first;
}

// --- the animatable table: how each property's computed value is read and written

using Getter = AnimValue (*)(const ComputedStyle&);
using Setter = void (*)(ComputedStyle&, const AnimValue&);

struct AnimatableRow {
  PropertyId id;
  Getter get;
  Setter set;
};

template <typename T>
const T& as(const AnimValue& v) {
  return std::get<T>(v);
}

#define ROW(id, field, type) \
  {PropertyId::id, [](const ComputedStyle& s) -> AnimValue { return s.field; }, \
   [](ComputedStyle& s, const AnimValue& v) { s.field = as<type>(v); }}

const AnimatableRow kAnimatable[] = {
    ROW(Top, box.top, Length),
    ROW(Right, box.right, Length),
    ROW(Bottom, box.bottom, Length),
    ROW(Left, box.left, Length),
    ROW(Width, box.width, Length),
    ROW(Height, box.height, Length),
    ROW(MinWidth, box.minWidth, Length),
    ROW(MinHeight, box.minHeight, Length),
    ROW(MaxWidth, box.maxWidth, Length),
    ROW(MaxHeight, box.maxHeight, Length),
    ROW(MarginTop, box.margin[0], Length),
    ROW(MarginRight, box.margin[1], Length),
    ROW(MarginBottom, box.margin[2], Length),
    ROW(MarginLeft, box.margin[3], Length),
    ROW(PaddingTop, box.padding[0], Length),
    ROW(PaddingRight, box.padding[1], Length),
    ROW(PaddingBottom, box.padding[2], Length),
    ROW(PaddingLeft, box.padding[3], Length),
    ROW(BorderTopWidth, box.borderWidth[0], float),
    ROW(BorderRightWidth, box.borderWidth[1], float),
    ROW(BorderBottomWidth, box.borderWidth[2], float),
    ROW(BorderLeftWidth, box.borderWidth[3], float),
    ROW(BorderTopColor, paint.borderColor[0], Colour),
    ROW(BorderRightColor, paint.borderColor[1], Colour),
    ROW(BorderBottomColor, paint.borderColor[2], Colour),
    ROW(BorderLeftColor, paint.borderColor[3], Colour),
    ROW(BorderTopLeftRadius, paint.borderRadius[0], Length),
    ROW(BorderTopRightRadius, paint.borderRadius[1], Length),
    ROW(BorderBottomRightRadius, paint.borderRadius[2], Length),
    ROW(BorderBottomLeftRadius, paint.borderRadius[3], Length),
    ROW(Opacity, paint.opacity, float),
    ROW(BackgroundColor, paint.backgroundColor, Colour),
    ROW(ImageColor, paint.imageColor, Colour),
    ROW(Color, inherited.color, Colour),
    ROW(FontSize, inherited.fontSize, float),
    ROW(LetterSpacing, inherited.letterSpacing, float),
    ROW(Transform, paint.transform, std::vector<TransformOp>),
    ROW(BoxShadow, paint.boxShadows, std::vector<BoxShadow>),
};
#undef ROW

const AnimatableRow* rowOf(PropertyId id) {
  for (const AnimatableRow& row : kAnimatable)
    if (row.id == id) return &row;
  return nullptr;
}

// --- interpolation

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::clamp(std::lround(lerp(a, b, t)), 0L, 255L));
}

std::optional<Length> blendLength(const Length& a, const Length& b, float t) {
  if (a.kind != b.kind || (a.kind != Length::Kind::Px && a.kind != Length::Kind::Percent)) return std::nullopt;
  return Length{a.kind, lerp(a.value, b.value, t)};
}

// The op that leaves a box as it is, shaped like `like`.
TransformOp identityLike(const TransformOp& like) {
  TransformOp op;
  op.kind = like.kind;
  op.x = like.x.kind == Length::Kind::Percent ? Length::percent(0) : Length::px(0);
  op.y = like.y.kind == Length::Kind::Percent ? Length::percent(0) : Length::px(0);
  return op;
}

std::optional<std::vector<TransformOp>> blendTransforms(std::vector<TransformOp> a, std::vector<TransformOp> b,
                                                        float t) {
  // "none" against a list moves from (or to) the list's identity.
  if (a.empty())
    for (const TransformOp& op : b) a.push_back(identityLike(op));
  if (b.empty())
    for (const TransformOp& op : a) b.push_back(identityLike(op));
  if (a.size() != b.size()) return std::nullopt;
  std::vector<TransformOp> out(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind) return std::nullopt;
    TransformOp& op = out[i];
    op.kind = a[i].kind;
    auto x = blendLength(a[i].x, b[i].x, t), y = blendLength(a[i].y, b[i].y, t);
    if (!x || !y) return std::nullopt;
    op.x = *x;
    op.y = *y;
    op.sx = lerp(a[i].sx, b[i].sx, t);
    op.sy = lerp(a[i].sy, b[i].sy, t);
    op.radians = lerp(a[i].radians, b[i].radians, t);
  }
  return out;
}

// Shadow lists of the same length and kinds blend shadow by shadow; "none"
// against a list moves from (or to) transparent shadows of no size.
std::optional<std::vector<BoxShadow>> blendShadows(std::vector<BoxShadow> a, std::vector<BoxShadow> b,
                                                   float t) {
  auto clear = [](BoxShadow s) {
    s.offsetX = s.offsetY = s.blur = s.spread = 0;
    s.colour.a = 0;
    return s;
  };
  if (a.empty())
    for (const BoxShadow& s : b) a.push_back(clear(s));
  if (b.empty())
    for (const BoxShadow& s : a) b.push_back(clear(s));
  if (a.size() != b.size()) return std::nullopt;
  std::vector<BoxShadow> out(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].inset != b[i].inset) return std::nullopt;
    out[i].inset = a[i].inset;
    out[i].offsetX = lerp(a[i].offsetX, b[i].offsetX, t);
    out[i].offsetY = lerp(a[i].offsetY, b[i].offsetY, t);
    out[i].blur = std::max(0.f, lerp(a[i].blur, b[i].blur, t));
    out[i].spread = lerp(a[i].spread, b[i].spread, t);
    const Colour &ca = a[i].colour, &cb = b[i].colour;
    out[i].colour = {lerpByte(ca.r, cb.r, t), lerpByte(ca.g, cb.g, t), lerpByte(ca.b, cb.b, t),
                     lerpByte(ca.a, cb.a, t)};
  }
  return out;
}

}  // namespace

// --- tweens

float Tween::apply(float t) const {
  t = std::clamp(t, 0.f, 1.f);
  auto in = [this](float x) -> float {
    switch (curve) {
      case Curve::Sine: return 1 - std::cos(x * kPi / 2);
      case Curve::Cubic: return x * x * x;
      case Curve::Linear: break;
    }
    return x;
  };
  switch (direction) {
    case Direction::In: return in(t);
    case Direction::Out: return 1 - in(1 - t);
    case Direction::InOut: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
  }
  return t;
}

std::optional<Tween> parseTween(std::string_view name) {
  static constexpr std::pair<const char*, Tween::Curve> kCurves[] = {
      {"linear", Tween::Curve::Linear}, {"sine", Tween::Curve::Sine}, {"cubic", Tween::Curve::Cubic}};
  static constexpr std::pair<const char*, Tween::Direction> kDirections[] = {
      {"-in-out", Tween::Direction::InOut}, {"-in", Tween::Direction::In}, {"-out", Tween::Direction::Out}};
  std::string low = vantrel::asciiLower(name);
  for (auto [curveName, curve] : kCurves) {
    std::string_view rest(low);
    if (!rest.starts_with(curveName)) continue;
    rest.remove_prefix(std::char_traits<char>::length(curveName));
    if (rest.empty() && curve == Tween::Curve::Linear) return Tween{curve, Tween::Direction::InOut};
    for (auto [suffix, direction] : kDirections)
      if (rest == suffix) return Tween{curve, direction};
  }
  return std::nullopt;
}

// --- shorthand lists

std::vector<TransitionSpec> parseTransitionList(std::string_view text) {
  std::vector<TransitionSpec> out;
  if (vantrel::asciiLower(trim(text)) == "none") return out;
  for (std::string_view entry : splitTopLevel(text, ',')) {
    std::vector<TransitionSpec> names;
    int times = 0;
    float duration = 0, delay = 0;
    Tween tween;
    bool ok = true;
    for (std::string_view word : splitValueWords(entry)) {
      if (auto seconds = timeOf(word)) {
        (times++ == 0 ? duration : delay) = *seconds;
      } else if (auto tw = parseTween(word)) {
        tween = *tw;
      } else if (auto nu = parseNumberWithUnit(word); nu && nu->second == Unit::None) {
        // A reverse adjustment factor: shortened reversals are not modelled.
      } else if (vantrel::asciiLower(word) == "all") {
        names.push_back({.all = true});
      } else if (auto id = findProperty(vantrel::asciiLower(word))) {
        names.push_back({.property = *id});
      } else {
        ok = false;
        logMessage(LogType::Warning, "RCSS: transition '%.*s': '%.*s' is not a property, time or tween",
                   int(entry.size()), entry.data(), int(word.size()), word.data());
      }
    }
    if (!ok || names.empty() || times == 0) {
      if (ok)
        logMessage(LogType::Warning, "RCSS: transition '%.*s' needs a property and a duration", int(entry.size()),
                   entry.data());
      continue;
    }
    for (TransitionSpec& spec : names) {
      spec.duration = duration;
      spec.delay = delay;
      spec.tween = tween;
      out.push_back(spec);
    }
  }
  return out;
}

std::vector<AnimationSpec> parseAnimationList(std::string_view text) {
  std::vector<AnimationSpec> out;
  if (vantrel::asciiLower(trim(text)) == "none") return out;
  for (std::string_view entry : splitTopLevel(text, ',')) {
    AnimationSpec spec;
    int times = 0;
    for (std::string_view word : splitValueWords(entry)) {
      std::string low = vantrel::asciiLower(word);
      if (auto seconds = timeOf(word)) {
        (times++ == 0 ? spec.duration : spec.delay) = *seconds;
      } else if (auto tw = parseTween(word)) {
        spec.tween = *tw;
      } else if (low == "infinite") {
        spec.iterations = -1;
      } else if (auto nu = parseNumberWithUnit(word); nu && nu->second == Unit::None && nu->first >= 0) {
        spec.iterations = nu->first;
      } else if (low == "alternate") {
        spec.alternate = true;
      } else {
        spec.name = std::string(word);
      }
    }
    if (spec.name.empty() || times == 0) {
      logMessage(LogType::Warning, "RCSS: animation '%.*s' needs a duration and a keyframes name",
                 int(entry.size()), entry.data());
      continue;
    }
    out.push_back(std::move(spec));
  }
  return out;
}

bool parseKeyframes(std::string_view body, Keyframes& out, std::string_view where) {
  out.keys.clear();
  size_t i = 0;
  while (i < body.size()) {
    size_t open = body.find('{', i);
    if (open == std::string_view::npos) break;
    size_t close = body.find('}', open);
    if (close == std::string_view::npos) close = body.size();
    std::string_view selectors = trim(body.substr(i, open - i));
    Declarations declarations;
    parseDeclarationBlock(body.substr(open + 1, close - open - 1), declarations, where);
    i = close + 1;
    for (std::string_view selector : splitTopLevel(selectors, ',')) {
      std::string low = vantrel::asciiLower(selector);
      float at = -1;
      if (low == "from") at = 0;
      else if (low == "to") at = 1;
      else if (auto nu = parseNumberWithUnit(low); nu && nu->second == Unit::Percent) at = nu->first / 100.f;
      if (at < 0 || at > 1) {
        logMessage(LogType::Warning, "RCSS %.*s: keyframe selector '%.*s' skipped", int(where.size()), where.data(),
                   int(selector.size()), selector.data());
        continue;
      }
      out.keys.push_back({at, declarations});
    }
  }
  std::stable_sort(out.keys.begin(), out.keys.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  return !out.keys.empty();
}

// --- values

bool isAnimatable(PropertyId id) { return rowOf(id) != nullptr; }

std::optional<AnimValue> readAnimValue(const ComputedStyle& style, PropertyId id) {
  const AnimatableRow* row = rowOf(id);
  if (!row) return std::nullopt;
  return row->get(style);
}

void writeAnimValue(ComputedStyle& style, PropertyId id, const AnimValue& value) {
  const AnimatableRow* row = rowOf(id);
  if (!row || row->get(style).index() != value.index()) return;
  row->set(style, value);
}

AnimValue interpolate(const AnimValue& a, const AnimValue& b, float t) {
  const AnimValue& step = t < 0.5f ? a : b;
  if (a.index() != b.index()) return step;
  if (auto* fa = std::get_if<float>(&a)) return lerp(*fa, as<float>(b), t);
  if (auto* ca = std::get_if<Colour>(&a)) {
    const Colour& cb = as<Colour>(b);
    return Colour{lerpByte(ca->r, cb.r, t), lerpByte(ca->g, cb.g, t), lerpByte(ca->b, cb.b, t),
                  lerpByte(ca->a, cb.a, t)};
  }
  if (auto* la = std::get_if<Length>(&a)) {
    if (auto blended = blendLength(*la, as<Length>(b), t)) return *blended;
    return step;
  }
  if (auto* sa = std::get_if<std::vector<BoxShadow>>(&a)) {
    if (auto blended = blendShadows(*sa, as<std::vector<BoxShadow>>(b), t)) return *blended;
    return step;
  }
  if (auto blended = blendTransforms(as<std::vector<TransformOp>>(a), as<std::vector<TransformOp>>(b), t))
    return *blended;
  return step;
}

// --- running motions

void ElementMotion::startAnimations(const ComputedStyle& next, const ComputedStyle& parent,
                                    const StyleContext& context, const KeyframesMap& keyframes, double now) {
  std::vector<Animation> kept;
  for (const AnimationSpec& spec : next.animations) {
    // An animation whose entry did not change keeps running from its start.
    auto same = std::find_if(animations_.begin(), animations_.end(), [&](const Animation& a) { return a.spec == spec; });
    if (same != animations_.end()) {
      kept.push_back(std::move(*same));
      animations_.erase(same);
      continue;
    }
    auto found = keyframes.find(spec.name);
    if (found == keyframes.end()) {
      logMessage(LogType::Warning, "animation '%s' names no @keyframes block", spec.name.c_str());
      continue;
    }
    Animation animation{spec, now, {}};
    for (const Keyframes::Key& key : found->second.keys) {
      // Resolve each key's values against the element's own style (em, dp).
      ComputedStyle resolved = next;
      for (const Declaration& d : key.declarations) {
        if (!isAnimatable(d.id)) continue;
        applyProperty(resolved, d.id, d.value, parent, context);
        auto track = std::find_if(animation.tracks.begin(), animation.tracks.end(),
                                  [&](const Track& t) { return t.property == d.id; });
        if (track == animation.tracks.end()) track = animation.tracks.insert(animation.tracks.end(), {d.id, {}});
        track->keys.push_back({key.at, *readAnimValue(resolved, d.id)});
      }
    }
    // A track without a key at 0 or 1 starts or ends at the element's own value.
    for (Track& track : animation.tracks) {
      if (track.keys.front().first > 0) track.keys.insert(track.keys.begin(), {0.f, *readAnimValue(next, track.property)});
      if (track.keys.back().first < 1) track.keys.push_back({1.f, *readAnimValue(next, track.property)});
    }
    kept.push_back(std::move(animation));
  }
  animations_ = std::move(kept);
  specs_ = next.animations;
}

bool ElementMotion::update(const ComputedStyle* before, ComputedStyle& next, const ComputedStyle& parent,
                           const StyleContext& context, const KeyframesMap& keyframes, double now) {
  if (next.animations != specs_) startAnimations(next, parent, context, keyframes, now);

  auto animated = [&](PropertyId id) {
    for (const Animation& a : animations_)
      for (const Track& t : a.tracks)
        if (t.property == id) return true;
    return false;
  };

  // Transitions: a changed value of a covered property moves from what was
  // shown to the new value. Hidden boxes jump.
  bool displayed = before && before->box.display != Display::None && next.box.display != Display::None;
  std::erase_if(transitions_, [&](const Transition& t) {
    return std::none_of(next.transitions.begin(), next.transitions.end(),
                        [&](const TransitionSpec& s) { return s.all || s.property == t.property; });
  });
  for (const TransitionSpec& spec : next.transitions) {
    if (!displayed || spec.duration <= 0) break;
    for (const AnimatableRow& row : kAnimatable) {
      if (!spec.all && row.id != spec.property) continue;
      if (animated(row.id)) continue;
      AnimValue shown = row.get(*before), target = row.get(next);
      auto running = std::find_if(transitions_.begin(), transitions_.end(),
                                  [&](const Transition& t) { return t.property == row.id; });
      if (running != transitions_.end()) {
        if (running->to == target) continue;
        transitions_.erase(running);
      }
      if (shown == target) continue;
      transitions_.push_back({row.id, shown, target, now + spec.delay, spec.duration, spec.tween});
    }
  }

  for (auto it = transitions_.begin(); it != transitions_.end();) {
    double progress = (now - it->start) / it->duration;
    if (progress >= 1) {
      it = transitions_.erase(it);
      continue;
    }
    writeAnimValue(next, it->property,
                   progress <= 0 ? it->from : interpolate(it->from, it->to, it->tween.apply(static_cast<float>(progress))));
    ++it;
  }

  for (Animation& a : animations_) {
    const AnimationSpec& spec = a.spec;
    double elapsed = now - a.start - spec.delay;
    if (elapsed < 0) continue;
    double cycles = spec.duration > 0 ? elapsed / spec.duration : INFINITY;
    if (spec.iterations >= 0 && cycles >= spec.iterations) {
      a.done = true;
      continue;
    }
    double whole = std::floor(cycles);
    float phase = static_cast<float>(cycles - whole);
    if (spec.alternate && static_cast<int64_t>(whole) % 2 == 1) phase = 1 - phase;
    for (const Track& track : a.tracks) {
      size_t k = 1;
      while (k + 1 < track.keys.size() && track.keys[k].first < phase) ++k;
      const auto& [at0, v0] = track.keys[k - 1];
      const auto& [at1, v1] = track.keys[k];
      float local = at1 > at0 ? (phase - at0) / (at1 - at0) : 1.f;
      writeAnimValue(next, track.property, interpolate(v0, v1, spec.tween.apply(local)));
    }
  }
  // A finished animation leaves the style as the cascade has it; its entry stays
  // in specs_, so it does not start again until the animation list changes.
  std::erase_if(animations_, [](const Animation& a) { return a.done; });
  return running();
}

}  // namespace vantrel::rml
