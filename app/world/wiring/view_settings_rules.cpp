#include "app/world/wiring/view_settings_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/settings/number_text.h"

namespace vantrel_app::view {
namespace {

// The fog distance of a "fogDistance" choice; 0 for none.
float fogTable(int choice) {
  switch (choice) {
    case 1:
      return 460.0f;
    case 2:
      return 900.0f;
    case 3:
      return 1500.0f;
    case 4:
      return 2500.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

bool toasterModeOn(const std::string& property, int toasterMode, bool slowDevice, bool toasterDetected) {
  if (property == "1") return true;
  if (property == "0") return false;
  if (toasterMode == 1) return true;
  return toasterMode == 2 && (slowDevice || toasterDetected);
}

ViewPlan planView(const ViewInput& in) {
  const vantrel::game::Settings& s = in.settings;
  ViewPlan p;
  const vantrel::game::ViewProfile profile = s.viewProfile(in.desktop ? 0 : in.adaptiveLevel);

  // Feature bits before the toaster and water removals.
  uint32_t bits = kBaseFeatures | (profile.wind ? kFeatureWind : 0u);
  const bool shadows = in.webShadow ? (s.shadowDetail > 0 && s.environmentShadows) : profile.shadows;
  if (shadows) bits |= kFeatureShadows;

  p.toaster = toasterModeOn(in.toasterProperty, s.toasterMode, in.slowDevice, s.toasterDetected);
  p.toasterLimit = p.toaster ? 24u : 0u;
  p.constrained = !in.desktop || p.toaster;
  p.shadowMapSize = p.constrained ? 1024 : 2048;
  p.desktopProfile = !p.constrained;
  p.actorEffectRange = p.constrained ? 320.0f : 500.0f;

  if (p.toaster) bits &= ~kFeatureShadows;
  if (!profile.enhancedWater) bits &= ~kFeatureEnhancedWater;
  if (!profile.waterReflection) bits &= ~kFeatureWaterReflection;
  p.features = bits;
  p.shadowsOn = (bits & kFeatureShadows) != 0;
  p.actorShadows = in.webShadow && (s.shadowDetail > 0 || p.toaster);
  p.shadowCompare = s.shadowDetail == 1;

  // Fog distance T (0: none).
  float fog = fogTable(s.fogDistance);
  if (p.toaster) {
    fog = fog > 0.0f ? std::min(fog, 1800.0f) : 460.0f;
  } else if (fog >= 2500.0f) {
    fog = 0.0f;
  } else if (fog > 0.0f) {
    fog = std::min(fog, 2440.0f);
  }
  p.hasFog = fog > 0.0f;
  p.fogDistance = fog;

  // Statics radius R.
  const bool limited = profile.staticsRadius > 0.0f;
  double statics = 0.0;
  if (!in.staticCapText.empty()) {
    const double cap = vantrel::game::leadingDouble(in.staticCapText);
    statics = std::max(cap, 0.0);
    p.loggedStatics = cap;
  } else {
    if (in.desktop) {
      statics = limited ? std::max<double>(profile.staticsRadius, 900.0) : kUnlimitedStatics;
    } else {
      statics = profile.cappedStaticsRadius;
      if (in.staticsCapAuto) {
        double limit = profile.cappedStaticsRadius;
        if (p.toaster)
          limit = 400.0;
        else if (in.ramMb < 4096 || in.cpuCores < 6)
          limit = 500.0;
        if (in.staticsCapReduced) limit = std::min(limit, 500.0);
        statics = std::min(limit, statics);
      }
    }
    if (in.fogFarStatics && !p.toaster && !in.staticsCapReduced &&
        (s.fogDistance == 3 || s.fogDistance == 4)) {
      const double z = s.fogDistance == 3 ? 900.0 : 1200.0;
      const double reach = std::min({p.hasFog ? static_cast<double>(fog) : z, z,
                                     limited ? static_cast<double>(profile.staticsRadius) : 1e30});
      statics = std::max(statics, reach);
    }
  }

  // Fog horizon, actor radius and hysteresis.
  p.fogHorizon = p.hasFog ? fog : 0.0f;
  double actors = profile.actorRadius;
  double hysteresis = 100.0;
  const double reachFog = p.hasFog ? fog : 460.0;  // D of the toaster rules
  if (p.toaster) {
    actors = std::min(actors, std::max(std::round(reachFog * 320.0 / 460.0), 320.0));
    statics = std::min(statics, std::round(reachFog * 400.0 / 460.0));
    hysteresis = reachFog > 460.0 ? 100.0 : 50.0;
  } else if (p.hasFog) {
    actors = std::min(actors, fog * 1.1);
  }
  p.cameraFar = p.hasFog ? fog + 160.0f : 5000.0f;

  p.groundCover = s.realGrass;
  p.groundCoverDistance = std::clamp(static_cast<float>(s.grassDistance) / 100.0f, 0.0f, 1.0f);
  p.wind = s.windAnimation;
  p.environmentShadows = s.environmentShadows && !p.toaster;
  p.lensFlare = s.lensFlare && in.lensFlareModule;
  p.worldObjectLod = s.worldObjectLod;
  p.lodDistance = p.constrained ? 80.0f : 120.0f;
  p.textureDetail = s.textureDetail;
  p.textureAnisotropy = s.textureAnisotropy;

  double farLimit = profile.staticsRadius;
  if (p.toaster) {
    const double toasterFar = std::round(reachFog * 400.0 / 460.0);
    if (toasterFar < farLimit || farLimit == 0.0) farLimit = toasterFar;
  }
  p.objectRangeCap = static_cast<float>(farLimit);
  p.staticsRadius = static_cast<float>(statics);
  p.actorRadius = static_cast<float>(actors);
  p.hysteresis = static_cast<float>(hysteresis);
  if (in.staticCapText.empty()) p.loggedStatics = statics;
  p.skillLights = profile.skillLights;
  return p;
}

std::string viewRadiusLine(const ViewPlan& plan) {
  char line[320];
  std::snprintf(
      line, sizeof line,
      "view radius: statics %.0f actors %.0f fogHorizon %.0f cameraFar %.0f hysteresis %.0f toaster %d "
      "(regions: 3x3 of the camera region + border-neighbour rings, as the web)",
      plan.loggedStatics, static_cast<double>(plan.actorRadius), static_cast<double>(plan.fogHorizon),
      static_cast<double>(plan.cameraFar), static_cast<double>(plan.hysteresis), plan.toaster ? 1 : 0);
  return line;
}

}  // namespace vantrel_app::view
