#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/world/wiring/view_settings_rules.h"
#include "app/world/world_scene.h"
#include "core/props.h"
#include "log_capture.h"

namespace vantrel_app {
namespace {

using view::ViewInput;
using view::ViewPlan;

ViewInput desktopInput() {
  ViewInput in;
  in.desktop = true;
  in.ramMb = 16384;
  in.cpuCores = 8;
  return in;
}

const char* const kRegions = " (regions: 3x3 of the camera region + border-neighbour rings, as the web)";

TEST(ViewSettingsPlan, RadiiFogAndFarPlane) {
  struct Row {
    const char* name;
    bool desktop;
    int fogDistance;
    int backgroundSight;
    std::string toasterProperty;
    int toasterMode;
    std::string capText;
    const char* line;  // without the regions text
  };
  const Row rows[] = {
      // The table's 700 raised to the desktop minimum; fog 1 caps actors at 460 x 1.1.
      {"desktop fog 1", true, 1, 1, "", 0, "",
       "view radius: statics 900 actors 506 fogHorizon 460 cameraFar 620 hysteresis 100 toaster 0"},
      {"desktop unlimited statics", true, 1, 5, "", 0, "",
       "view radius: statics 1000000000 actors 506 fogHorizon 460 cameraFar 620 hysteresis 100 toaster 0"},
      {"fog 4 means no fog", true, 4, 3, "", 0, "",
       "view radius: statics 1400 actors 700 fogHorizon 0 cameraFar 5000 hysteresis 100 toaster 0"},
      {"toaster fog 4", true, 4, 3, "1", 0, "",
       "view radius: statics 1400 actors 700 fogHorizon 1800 cameraFar 1960 hysteresis 100 toaster 1"},
      // Toaster mode without a fog distance: the 460 rules.
      {"toaster without fog", true, 0, 3, "", 1, "",
       "view radius: statics 400 actors 320 fogHorizon 460 cameraFar 620 hysteresis 50 toaster 1"},
      {"property 0 beats toasterMode 1", true, 2, 3, "0", 1, "",
       "view radius: statics 1400 actors 700 fogHorizon 900 cameraFar 1060 hysteresis 100 toaster 0"},
      // The cap text decides alone; the line shows its number.
      {"cap text -5", true, 2, 3, "", 0, "-5",
       "view radius: statics -5 actors 700 fogHorizon 900 cameraFar 1060 hysteresis 100 toaster 0"},
      {"cap text 650", true, 2, 5, "", 0, "650",
       "view radius: statics 650 actors 700 fogHorizon 900 cameraFar 1060 hysteresis 100 toaster 0"},
      // Touch layout on a roomy device: the capped radius (900) under the automatic cap.
      {"touch fog 3", false, 3, 4, "", 0, "",
       "view radius: statics 900 actors 700 fogHorizon 1500 cameraFar 1660 hysteresis 100 toaster 0"},
  };
  for (const Row& r : rows) {
    ViewInput in = desktopInput();
    in.desktop = r.desktop;
    in.settings.fogDistance = r.fogDistance;
    in.settings.backgroundSightRange = r.backgroundSight;
    in.settings.toasterMode = r.toasterMode;
    in.toasterProperty = r.toasterProperty;
    in.staticCapText = r.capText;
    const ViewPlan p = view::planView(in);
    EXPECT_EQ(view::viewRadiusLine(p), std::string(r.line) + kRegions) << r.name;
  }
}

TEST(ViewSettingsPlan, CapTextBelowZeroGivesNoStatics) {
  ViewInput in = desktopInput();
  in.staticCapText = "-5";
  EXPECT_EQ(view::planView(in).staticsRadius, 0.0f);
  in.staticCapText = "abc";  // not a number: 0
  EXPECT_EQ(view::planView(in).staticsRadius, 0.0f);
}

TEST(ViewSettingsPlan, FeatureBits) {
  struct Row {
    const char* name;
    int shadowDetail;
    bool environmentShadows, wind, enhancedWater, reflection, webShadow;
    std::string toaster;
    uint32_t bits;
    bool shadowsOn;
  };
  const Row rows[] = {
      {"base with wind", 1, false, true, true, true, false, "", 47, false},
      {"base without wind", 1, false, false, true, true, false, "", 43, false},
      {"shadows, no wind", 2, false, false, true, true, false, "", 59, true},
      {"shadows and wind", 2, false, true, true, true, false, "", 63, true},
      {"detail 1 with environment shadows", 1, true, true, true, true, false, "", 63, true},
      {"toaster removes 16", 2, false, true, true, true, false, "1", 47, false},
      {"no enhanced water", 1, false, true, false, true, false, "", 45, false},
      {"no reflection", 1, false, true, true, false, false, "", 15, false},
      {"webShadow: detail 0 stays dark", 0, true, true, true, true, true, "", 47, false},
      {"webShadow: detail 2 needs environment shadows", 2, false, true, true, true, true, "", 47, false},
      {"webShadow: detail 1 with environment shadows", 1, true, true, true, true, true, "", 63, true},
  };
  for (const Row& r : rows) {
    ViewInput in = desktopInput();
    in.settings.shadowDetail = r.shadowDetail;
    in.settings.environmentShadows = r.environmentShadows;
    in.settings.windAnimation = r.wind;
    in.settings.enhancedWater = r.enhancedWater;
    in.settings.waterReflection = r.reflection;
    in.webShadow = r.webShadow;
    in.toasterProperty = r.toaster;
    const ViewPlan p = view::planView(in);
    EXPECT_EQ(p.features, r.bits) << r.name;
    EXPECT_EQ(p.shadowsOn, r.shadowsOn) << r.name;
  }
}

TEST(ViewSettingsPlan, ToasterSwitchAndConstrainedProfile) {
  struct Row {
    std::string property;
    int mode;
    bool slow, detected, toaster;
  };
  const Row rows[] = {
      {"", 0, true, true, false},   {"", 1, false, false, true},    {"", 2, false, false, false},
      {"", 2, true, false, true},   {"", 2, false, true, true},     {"0", 1, true, true, false},
      {"1", 0, false, false, true}, {"yes", 1, false, false, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(view::toasterModeOn(r.property, r.mode, r.slow, r.detected), r.toaster)
        << "'" << r.property << "' mode " << r.mode << " slow " << r.slow << " detected " << r.detected;

  ViewInput in = desktopInput();
  ViewPlan p = view::planView(in);
  EXPECT_FALSE(p.constrained);
  EXPECT_EQ(p.shadowMapSize, 2048);
  EXPECT_TRUE(p.desktopProfile);
  EXPECT_EQ(p.actorEffectRange, 500.0f);
  EXPECT_EQ(p.lodDistance, 120.0f);
  EXPECT_EQ(p.toasterLimit, 0u);
  in.desktop = false;  // the touch layout is constrained without toaster mode
  p = view::planView(in);
  EXPECT_TRUE(p.constrained);
  EXPECT_EQ(p.shadowMapSize, 1024);
  EXPECT_FALSE(p.desktopProfile);
  EXPECT_EQ(p.actorEffectRange, 320.0f);
  EXPECT_EQ(p.lodDistance, 80.0f);
  in.toasterProperty = "1";
  EXPECT_EQ(view::planView(in).toasterLimit, 24u);
}

TEST(ViewSettingsPlan, TouchStaticsUnderTheAutomaticCapAndFogFarStatics) {
  struct Row {
    const char* name;
    int64_t ramMb;
    int cores;
    bool capAuto, reduced, fogFar;
    int fogDistance;
    float statics;
  };
  const Row rows[] = {
      {"roomy device", 8192, 8, true, false, false, 2, 900},
      {"little memory", 2048, 8, true, false, false, 2, 500},
      {"few cores", 8192, 4, true, false, false, 2, 500},
      {"cap off", 2048, 4, false, false, false, 2, 900},
      {"reduced", 8192, 8, true, true, false, 2, 500},
      // fogFarStatics widens to min(T, Z, profile): fog 3 gives min(1500, 900, 2500).
      {"fog far 3", 2048, 4, true, false, true, 3, 900},
      // fog 4 has no fog distance: Z = 1200.
      {"fog far 4", 2048, 4, true, false, true, 4, 1200},
      {"fog far while reduced", 8192, 8, true, true, true, 4, 500},
      {"fog far with fog 2 skips", 2048, 4, true, false, true, 2, 500},
  };
  for (const Row& r : rows) {
    ViewInput in = desktopInput();
    in.desktop = false;
    in.settings.backgroundSightRange = 4;  // 2500, capped at 900
    in.settings.fogDistance = r.fogDistance;
    in.ramMb = r.ramMb;
    in.cpuCores = r.cores;
    in.staticsCapAuto = r.capAuto;
    in.staticsCapReduced = r.reduced;
    in.fogFarStatics = r.fogFar;
    EXPECT_EQ(view::planView(in).staticsRadius, r.statics) << r.name;
  }
}

TEST(ViewSettingsPlan, FarLimitGrassAndSwitches) {
  ViewInput in = desktopInput();
  in.settings.backgroundSightRange = 5;  // unlimited
  in.settings.grassDistance = 250;
  in.settings.realGrass = true;
  in.settings.lensFlare = true;
  in.settings.environmentShadows = true;
  ViewPlan p = view::planView(in);
  EXPECT_EQ(p.objectRangeCap, 0.0f);
  EXPECT_EQ(p.groundCoverDistance, 1.0f);
  EXPECT_TRUE(p.groundCover);
  EXPECT_FALSE(p.lensFlare);  // the remote module is off
  EXPECT_TRUE(p.environmentShadows);
  in.lensFlareModule = true;
  in.toasterProperty = "1";
  p = view::planView(in);
  EXPECT_TRUE(p.lensFlare);
  EXPECT_FALSE(p.environmentShadows);
  EXPECT_EQ(p.objectRangeCap, 400.0f);   // round(460 x 400 / 460) replaces unlimited
  in.settings.backgroundSightRange = 1;  // 700 is above 400: replaced too
  EXPECT_EQ(view::planView(in).objectRangeCap, 400.0f);
  in.toasterProperty = "";
  EXPECT_EQ(view::planView(in).objectRangeCap, 700.0f);
}

// ---- The scene ----

TEST(ViewSettingsScene, SettersInOrderTheLineAndTheMembers) {
  vantrel::resetPropertiesForTesting();
  LogCapture log;
  auto scene = std::make_unique<WorldScene>();
  WorldScene& s = *scene;
  s.context.uiMode = 1;
  s.settings.fogDistance = 1;
  s.settings.backgroundSightRange = 1;
  s.settings.toasterMode = 0;
  s.settings.skillLightEffects = false;
  s.fxReady = true;
  s.applyViewSettings();

  const std::vector<std::string> expected = {
      "setReducedDetail", "setShadowMapSize",      "setFeatures",       "setShadowCompare",  "setFogHorizon",
      "setGroundCover",   "setEnvironmentShadows", "setLensFlare",      "setWorldObjectLod", "setLodDistance",
      "setTextureDetail", "setTextureAnisotropy",  "setObjectRangeCap", "setStaticViewRange"};
  EXPECT_EQ(s.worldRenderer.viewCalls(), expected);
  EXPECT_EQ(s.worldRenderer.staticViewRange(), 900.0f);
  EXPECT_EQ(s.worldRenderer.viewChoices().fogHorizon, 460.0f);
  EXPECT_EQ(s.viewDistance, 620.0f);
  EXPECT_EQ(s.actorRenderer.viewRadius, 506.0f);
  EXPECT_EQ(s.actorRenderer.viewHysteresis, 100.0f);
  EXPECT_TRUE(s.fxDirector.desktopProfile);
  EXPECT_EQ(s.fxDirector.effects.toasterLimit, 0u);
  EXPECT_FALSE(s.toaster);
  EXPECT_FALSE(s.constrained);
  EXPECT_FALSE(s.skillLights.enabled);
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string("view radius: statics 900 actors 506 fogHorizon 460 cameraFar 620 "
                                      "hysteresis 100 toaster 0") +
                              kRegions);

  // Toaster by the debug property: the effect limit and the constrained profile.
  vantrel::systemPropertySet("debug.vantrel.toaster", "1");
  s.applyViewSettings();
  EXPECT_TRUE(s.toaster);
  EXPECT_TRUE(s.constrained);
  EXPECT_EQ(s.fxDirector.effects.toasterLimit, 24u);
  EXPECT_FALSE(s.fxDirector.desktopProfile);
  EXPECT_TRUE(s.worldRenderer.reducedDetail());
  EXPECT_EQ(s.worldRenderer.viewChoices().shadowMapSize, 1024);
  vantrel::resetPropertiesForTesting();
}

TEST(ViewSettingsScene, TheDesktopDropsTheAdaptiveLevel) {
  auto scene = std::make_unique<WorldScene>();
  WorldScene& s = *scene;
  s.context.uiMode = 1;
  s.qualityGovernor.level = 3;
  s.applyViewSettings();
  EXPECT_EQ(s.qualityGovernor.level, 0);
  // The touch layout keeps it and trims the actor radius by it.
  s.context.uiMode = 0;
  s.settings.characterSightRange = 5;
  s.settings.fogDistance = 0;
  s.qualityGovernor.level = 2;
  s.applyViewSettings();
  EXPECT_EQ(s.qualityGovernor.level, 2);
  EXPECT_EQ(s.actorRenderer.viewRadius, 700.0f);  // index 5 - 2
}

}  // namespace
}  // namespace vantrel_app
