// The world's view settings as pure numbers: from the client settings, the
// remote switches, the debug texts and the device facts to toaster mode, the
// feature bits, the radii, the fog horizon and the far plane. The scene
// gathers the inputs and hands the plan to its renderers.
#pragma once

#include <cstdint>
#include <string>

#include "game/settings/settings.h"

namespace vantrel_app::view {

// Feature bits of the world renderer: 43 is the base set (bits 1, 2, 8, 32),
// 4 the wind, 16 the shadows, 2 the enhanced water, 32 the water reflection.
inline constexpr uint32_t kBaseFeatures = 43;
inline constexpr uint32_t kFeatureWind = 4;
inline constexpr uint32_t kFeatureShadows = 16;
inline constexpr uint32_t kFeatureEnhancedWater = 2;
inline constexpr uint32_t kFeatureWaterReflection = 32;

// An unlimited statics radius on the desktop.
inline constexpr float kUnlimitedStatics = 1000000000.0f;

struct ViewInput {
  vantrel::game::Settings settings;
  bool desktop = true;
  int adaptiveLevel = 0;  // the quality controller's level (ignored on the desktop)
  // Remote modules.
  bool webShadow = false;
  bool lensFlareModule = false;
  bool fogFarStatics = false;
  // "debug.vantrel.toaster" ("1" on, "0" off, anything else: the settings decide).
  std::string toasterProperty;
  bool slowDevice = false;  // the device probe's verdict
  // The static cap text: "debug.vantrel.bgcap", or elsewhere than the desktop
  // the remote "bgcap" while the property is empty.
  std::string staticCapText;
  bool staticsCapAuto = true;
  bool staticsCapReduced = false;
  int64_t ramMb = 0;
  int cpuCores = 0;
};

struct ViewPlan {
  bool toaster = false;
  bool constrained = false;
  uint32_t toasterLimit = 0;  // the effect system's limit: 24 in toaster mode
  int shadowMapSize = 2048;
  bool desktopProfile = true;
  uint32_t features = kBaseFeatures;
  bool shadowsOn = false;
  bool actorShadows = false;
  bool shadowCompare = false;  // "shadowDetail" is exactly 1
  float actorEffectRange = 500.0f;
  bool hasFog = false;
  float fogDistance = 0.0f;  // T, valid with hasFog
  float fogHorizon = 0.0f;
  float cameraFar = 5000.0f;
  bool groundCover = false;
  float groundCoverDistance = 0.0f;  // "grassDistance" / 100 within 0..1
  bool wind = false;
  bool environmentShadows = false;
  bool lensFlare = false;
  bool worldObjectLod = true;
  float lodDistance = 120.0f;
  int textureDetail = 0;
  int textureAnisotropy = 0;
  float objectRangeCap = 0.0f;  // the statics far limit, 0 unlimited
  float staticsRadius = 0.0f;
  float actorRadius = 0.0f;
  float hysteresis = 100.0f;
  bool skillLights = false;
  // The statics value of the log line: the static cap text's number when
  // that text is set, else the statics radius.
  double loggedStatics = 0.0;
};

// Toaster mode: the debug property forces it ("1" on, "0" off); otherwise
// "toasterMode" 1 is on and 2 (automatic) follows the device probe or the
// stored detection.
bool toasterModeOn(const std::string& property, int toasterMode, bool slowDevice, bool toasterDetected);

ViewPlan planView(const ViewInput& in);

// "view radius: statics ... toaster N (regions: ...)".
std::string viewRadiusLine(const ViewPlan& plan);

}  // namespace vantrel_app::view
