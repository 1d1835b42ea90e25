#include <gtest/gtest.h>

#include <limits>

#include "game/settings/settings.h"

namespace vantrel::game {
namespace {

TEST(SettingsValues, IndexTablesClampOutOfRange) {
  struct Row {
    int index;
    float brightness;
    float sensitivity;
  };
  const Row rows[] = {
      {-1, 0.75f, 0.5f}, {0, 0.75f, 0.5f},  {2, 1.0f, 1.5f},
      {4, 1.25f, 2.5f},  {6, 1.25f, 0.25f},  // 6 is 0.25, not 3.5: the list is not sorted
      {7, 1.25f, 0.75f}, {8, 1.25f, 1.25f}, {std::numeric_limits<int>::max(), 1.25f, 1.25f},
  };
  for (const Row& r : rows) {
    Settings s;
    s.brightness = r.index;
    s.cameraSensitivity = r.index;
    EXPECT_FLOAT_EQ(s.brightnessFactor(), r.brightness) << r.index;
    EXPECT_FLOAT_EQ(s.cameraSensitivityFactor(), r.sensitivity) << r.index;
  }
}

TEST(SettingsValues, ViewRanges) {
  struct Row {
    int character, background, trim;
    float actorRadius, cappedStatics, statics;
  };
  const Row rows[] = {
      {3, 5, 0, 700, 900, 0},  // the last background range means no limit
      {3, 2, 0, 700, 900, 1000},
      {3, 1, 0, 700, 700, 700},
      {3, 3, 5, 350, 900, 1400},  // trimmed below 1 reads 1
      {5, 4, 1, 900, 900, 2500},
      {9, 0, -4, 1100, 700, 700},  // a negative trim lowers nothing
      {std::numeric_limits<int>::min(), 9, std::numeric_limits<int>::max(), 350, 900, 0},
  };
  for (const Row& r : rows) {
    Settings s;
    s.characterSightRange = r.character;
    s.backgroundSightRange = r.background;
    const ViewProfile q = s.viewProfile(r.trim);
    EXPECT_FLOAT_EQ(q.actorRadius, r.actorRadius) << r.character << "/" << r.trim;
    EXPECT_FLOAT_EQ(q.cappedStaticsRadius, r.cappedStatics) << r.background;
    EXPECT_FLOAT_EQ(q.staticsRadius, r.statics) << r.background;
  }
}

TEST(SettingsValues, ShadowsAndCopiedSwitches) {
  struct Row {
    int detail;
    bool environment;
    bool shadows;
  };
  for (const Row r : {Row{0, true, false}, Row{1, false, false}, Row{1, true, true}, Row{2, false, true}}) {
    Settings s;
    s.shadowDetail = r.detail;
    s.environmentShadows = r.environment;
    EXPECT_EQ(s.viewProfile(0).shadows, r.shadows) << r.detail << r.environment;
  }
  Settings s;
  s.windAnimation = false;
  s.skillLightEffects = true;
  s.enhancedWater = false;
  s.waterReflection = true;
  const ViewProfile q = s.viewProfile(0);
  EXPECT_FALSE(q.wind);
  EXPECT_TRUE(q.skillLights);
  EXPECT_FALSE(q.enhancedWater);
  EXPECT_TRUE(q.waterReflection);
}

TEST(SettingsValues, MasterVolume) {
  Settings s;
  s.masterVolume = 50;
  s.muteInBackground = true;
  EXPECT_FLOAT_EQ(s.masterVolumeFactor(false), 0.5f);
  EXPECT_FLOAT_EQ(s.masterVolumeFactor(true), 0.0f);
  s.muteInBackground = false;
  EXPECT_FLOAT_EQ(s.masterVolumeFactor(true), 0.5f);
}

TEST(SettingsValues, RenderScale) {
  struct Row {
    bool desktop;
    double pixelRatio;
    int preset, renderScale;
    float expected;
  };
  const Row rows[] = {
      {true, 2.0, 1, 100, 0.5f},                              // preset cap 1.0 over a ratio of 2
      {true, 0.3, 1, 100, 1.0f},                              // a ratio below 0.5 counts as 0.5
      {true, 0.0, 1, 100, 1.0f},                              // no ratio counts as 1
      {true, 1.0, 4, 100, 1.0f},                              // never above 1
      {true, 4.0, 0, 100, 0.25f},                             // never below 0.25 (0.75 / 4 = 0.1875)
      {true, 2.0, 4, 50, 0.5f},   {false, 3.0, 0, 70, 0.7f},  // the touch layout takes the setting as it is
  };
  for (const Row& r : rows) {
    Settings s;
    s.graphics = r.preset;
    s.renderScale = r.renderScale;
    EXPECT_FLOAT_EQ(s.renderScaleFactor(r.desktop, r.pixelRatio), r.expected)
        << r.desktop << " " << r.pixelRatio << " " << r.preset;
  }
}

}  // namespace
}  // namespace vantrel::game
