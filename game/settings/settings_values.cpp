// The numbers the stored settings turn into: factors for the renderer and the
// camera, the view ranges, the master volume and the world's render scale.
#include <algorithm>

#include "game/settings/settings.h"

namespace vantrel::game {
namespace {

int clampIndex(int value, int lo, int hi) {
  return std::clamp(value, lo, hi);
}

constexpr float kBrightness[5] = {0.75f, 0.875f, 1.0f, 1.125f, 1.25f};
// 0.25 and 0.75 were added after 3.0, so the list is not sorted.
constexpr float kCameraSensitivity[9] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 0.25f, 0.75f, 1.25f};
constexpr float kCharacterSight[5] = {350.0f, 500.0f, 700.0f, 900.0f, 1100.0f};
constexpr float kBackgroundSight[5] = {700.0f, 1000.0f, 1400.0f, 2500.0f, 1e9f};

}  // namespace

float Settings::brightnessFactor() const {
  return kBrightness[clampIndex(brightness, 0, 4)];
}

float Settings::cameraSensitivityFactor() const {
  return kCameraSensitivity[clampIndex(cameraSensitivity, 0, 8)];
}

ViewProfile Settings::viewProfile(int level) const {
  ViewProfile q;
  q.shadows = shadowDetail > 1 || (shadowDetail > 0 && environmentShadows);
  q.wind = windAnimation;
  q.enhancedWater = enhancedWater;
  q.waterReflection = waterReflection;
  q.skillLights = skillLightEffects;
  // Widened before subtracting so an extreme stored index cannot overflow.
  const long long character = static_cast<long long>(characterSightRange) - std::max(level, 0);
  q.actorRadius = kCharacterSight[std::clamp<long long>(character, 1, 5) - 1];
  const float statics = kBackgroundSight[clampIndex(backgroundSightRange, 1, 5) - 1];
  q.cappedStaticsRadius = std::min(statics, 900.0f);
  q.staticsRadius = statics >= 1e8f ? 0.0f : statics;
  return q;
}

float Settings::masterVolumeFactor(bool inBackground) const {
  if (inBackground && muteInBackground) return 0.0f;
  return static_cast<float>(masterVolume) / 100.0f;
}

float Settings::renderScaleFactor(bool desktop, double pixelRatio) const {
  if (!desktop) return static_cast<float>(renderScale) / 100.0f;
  double r = pixelRatio > 0 ? pixelRatio : 1.0;
  r = std::max(r, 0.5);
  const double s = presetPixelRatio(false, r, graphics, renderScale / 100.0, 0.0) / r;
  return static_cast<float>(std::clamp(s, 0.25, 1.0));
}

}  // namespace vantrel::game
