#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/settings/settings.h"
#include "game/settings/settings_file.h"

namespace vantrel::game {
namespace {

// Restores the touch layout after tests that switch to the desktop layout.
struct LayoutGuard {
  explicit LayoutGuard(bool desktop) { setSettingsDesktopLayout(desktop); }
  ~LayoutGuard() { setSettingsDesktopLayout(false); }
};

TEST(SettingsNormalize, SnapsAndClampsNumbers) {
  struct Case {
    const char* name;
    int Settings::*field;
    std::vector<std::pair<int, int>> inOut;
  };
  const Case cases[] = {
      {"renderScale", &Settings::renderScale, {{64, 67}, {62, 60}, {53, 55}, {30, 50}, {120, 100}, {97, 95}, {98, 100}}},
      {"textureAnisotropy", &Settings::textureAnisotropy, {{3, 2}, {6, 4}, {0, 1}, {16, 8}}},
      {"grassDistance", &Settings::grassDistance, {{60, 50}, {63, 75}, {12, 0}, {13, 25}, {-5, 0}}},
      {"controlInset", &Settings::controlInset, {{7, 0}, {8, 16}, {23, 16}, {24, 32}, {-3, 0}}},
      {"chatStripLines", &Settings::chatStripLines, {{1, 3}, {0, 0}, {4, 4}}},
      {"chatStripFade", &Settings::chatStripFade, {{0, 0}, {7, 8}}},
      {"chatStripOpacity", &Settings::chatStripOpacity, {{50, 80}, {40, 40}}},
      {"hudScale", &Settings::hudScale, {{10, 70}, {500, 110}}},
      {"graphics", &Settings::graphics, {{-2, 0}, {9, 4}}},
  };
  for (const Case& c : cases) {
    for (auto [in, out] : c.inOut) {
      Settings s;  // graphics 1: preset-derived fields that differ make it custom, not reset
      s.*c.field = in;
      s.normalize();
      EXPECT_EQ(s.*c.field, out) << c.name << " " << in;
    }
  }
}

TEST(SettingsNormalize, DoublesTextsAndWindowSize) {
  const std::pair<double, double> scales[] = {
      {1.375, 1.25}, {2.0, 1.5}, {std::nan(""), 1.0}, {std::numeric_limits<double>::infinity(), 1.0}, {1.1, 1.0}};
  for (auto [in, out] : scales) {
    Settings s;
    s.desktopUiScale = in;
    s.normalize();
    EXPECT_EQ(s.desktopUiScale, out) << in;
  }
  const std::tuple<int, int, int, int> sizes[] = {
      {1920, 400, 0, 0}, {639, 480, 0, 0}, {640, 480, 640, 480}, {16385, 900, 0, 0}};
  for (auto [w, h, ew, eh] : sizes) {
    Settings s;
    s.windowWidth = w;
    s.windowHeight = h;
    s.normalize();
    EXPECT_EQ(s.windowWidth, ew);
    EXPECT_EQ(s.windowHeight, eh);
  }
  Settings s;
  s.language = "EN";
  s.uiScale = "Grande";
  s.cameraRotateButton = "middle";
  s.changelogSeen = "2024-05-01 10:00";
  s.changelogDismissed = "2024-05-01T10:00";
  s.normalize();
  EXPECT_EQ(s.language, "en");
  EXPECT_EQ(s.uiScale, "normal");
  EXPECT_EQ(s.cameraRotateButton, "middle");
  EXPECT_EQ(s.changelogSeen, "2024-05-01 10:00");
  EXPECT_EQ(s.changelogDismissed, "");
}

TEST(SettingsNormalize, GraphicsConsistency) {
  Settings s;
  s.graphics = 3;
  s.lensFlare = false;
  s.normalize();
  EXPECT_TRUE(s.lensFlare);
  EXPECT_FALSE(s.graphicsCustom);

  Settings t;
  t.graphics = 2;
  t.applyGraphicsPreset(2, false);
  t.lensFlare = true;
  t.normalize();
  EXPECT_TRUE(t.lensFlare);
  EXPECT_TRUE(t.graphicsCustom);

  Settings u;
  u.graphics = 1;
  u.applyGraphicsPreset(1, false);
  u.graphicsCustom = true;
  u.normalize();
  EXPECT_FALSE(u.graphicsCustom);

  Settings v;
  v.graphics = 4;
  v.adaptiveQuality = true;
  v.normalize();
  EXPECT_FALSE(v.adaptiveQuality);

  Settings w;
  w.setGraphicsPreset(7, false);
  EXPECT_EQ(w.graphics, 4);
  EXPECT_EQ(w.bloomIntensity, 100);
  w.setGraphicsPreset(-1, false);
  EXPECT_EQ(w.graphics, 0);
  // Touch layout, preset 0.
  EXPECT_EQ(w.textureDetail, 1);
  EXPECT_EQ(w.textureAnisotropy, 4);
  EXPECT_EQ(w.characterSightRange, 2);
  EXPECT_EQ(w.backgroundSightRange, 1);
}

TEST(SettingsNormalize, IsIdempotent) {
  Settings s;
  s.renderScale = 64;
  s.graphics = 2;
  s.lensFlare = true;
  s.windowPos = "bag:10:20,,9x:1:2,bag:30:40";
  s.uniqueLeft = 500;
  s.uniqueTop = 600;
  s.imbueSkills = "Alice:SKILL_A,Bob:skill_a";
  s.weaponSwap = "a:1,b:2,a:3";
  s.keyBindings = "inventory:KeyX,character:KeyX";
  s.normalize();
  Settings twice = s;
  twice.normalize();
  EXPECT_EQ(formatSettings(s), formatSettings(twice));
  EXPECT_EQ(s.windowPos, "bag:30:40,uniqueTracker:500:600");
  EXPECT_EQ(s.uniqueLeft, -1);
  EXPECT_EQ(s.imbueSkills, "Alice:SKILL_A");
  EXPECT_EQ(s.weaponSwap, "b:2,a:3");
  EXPECT_EQ(s.keyBindings, "character:KeyX");
}

TEST(SettingsNormalize, TextFieldsNeverCarryLineBreaks) {
  Settings s;
  s.helpEmail = "a@b\ngraphics=4";
  s.partyVoiceMicDevice = std::string("Mic\r\n\0X", 8);
  s.eventHudHidden = "x\nkeyBindings=inventory:KeyX";
  s.normalize();
  EXPECT_EQ(s.helpEmail, "a@bgraphics=4");
  EXPECT_EQ(s.partyVoiceMicDevice, "MicX");
  const Settings back = parseSettings(formatSettings(s));
  EXPECT_EQ(back.graphics, s.graphics);
  EXPECT_EQ(back.keyBindings, "");
  EXPECT_EQ(back.helpEmail, "a@bgraphics=4");
}

TEST(SettingsDerived, SizeFactorAndPixelRatio) {
  EXPECT_EQ(uiSizeFactor("compacto"), 0.85);
  EXPECT_EQ(uiSizeFactor("grande"), 1.25);
  EXPECT_EQ(uiSizeFactor("other"), 1.0);
  EXPECT_DOUBLE_EQ(presetPixelRatio(false, 3.0, 0, 1.0, 3.0), 0.75);
  EXPECT_DOUBLE_EQ(presetPixelRatio(false, 3.0, 4, 0.5, 3.0), 1.0);
  EXPECT_DOUBLE_EQ(presetPixelRatio(false, 1.0, 9, 1.0, 3.0), 1.0);
  EXPECT_DOUBLE_EQ(presetPixelRatio(false, 0.0, 2, -1.0, 3.0), 1.0);
  EXPECT_DOUBLE_EQ(presetPixelRatio(true, 4.0, 1, 1.0, 2.5), 2.5);
  EXPECT_DOUBLE_EQ(presetPixelRatio(true, 0.2, 1, 1.0, 3.0), 0.5);
}

TEST(SettingsLists, SplitCommaList) {
  EXPECT_EQ(splitCommaList(",a,,b,"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(splitCommaList("").empty());
}

TEST(SettingsLists, WindowPositions) {
  Settings s;
  s.windowPos = "bag:10:20,shop:1:1,bag:30:40,9bag:1:2,bag_2:1:2,pet:5,big:1500:-3,nil::";
  const std::vector<WindowPos> expected = {{"shop", 1, 1}, {"bag", 30, 40}, {"big", 1000, 0}, {"nil", 0, 0}};
  EXPECT_EQ(s.windowPositions(), expected);
  int x = 0, y = 0;
  EXPECT_TRUE(s.windowPosOf("big", &x, &y));
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(s.windowPosOf("pet", &x, &y));

  Settings full;
  std::string text;
  for (int i = 0; i < 81; ++i) text += "w" + std::to_string(i) + ":1:1,";
  full.windowPos = text;
  EXPECT_EQ(full.windowPositions().size(), 80u);
  EXPECT_FALSE(full.windowPosOf("w80", nullptr, nullptr));
  full.setWindowPositions(full.windowPositions());
  const std::string before = full.windowPos;
  full.setWindowPos("fresh", 1, 1);
  EXPECT_EQ(full.windowPos, before);
  full.setWindowPos("w0", 7, 8);
  EXPECT_EQ(full.windowPositions().back(), (WindowPos{"w0", 7, 8}));
}

TEST(SettingsLists, LegacyMigration) {
  struct Case {
    int left, top;
    const char* existing;
    const char* expected;
  };
  const Case cases[] = {
      {500, 1001, "", ""},
      {-1, 5, "", ""},
      {500, 600, "uniqueTracker:1:2", "uniqueTracker:1:2"},
      {500, 600, "", "uniqueTracker:500:600"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.windowPos = c.existing;
    int left = c.left, top = c.top;
    s.migrateLegacyPosition("uniqueTracker", left, top);
    EXPECT_EQ(s.windowPos, c.expected);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(top, -1);
  }
}

TEST(SettingsLists, ImbueSkills) {
  EXPECT_EQ(formatImbueSkills(parseImbueSkills("Alice:SKILL_A,Alice:SKILL_B,Bob:skill_a,:X,Carl:" +
                                               std::string(97, 'A'))),
            "Alice:SKILL_B");
  Settings s;
  s.setImbueSkill("A:B", "SKILL_X");
  EXPECT_EQ(s.imbueSkills, "");
  s.setImbueSkill("Alice", "SKILL_X");
  EXPECT_EQ(s.imbueSkillFor("Alice"), "SKILL_X");
  EXPECT_EQ(s.imbueSkillFor(""), "");
  s.setImbueSkill("Alice", "");
  EXPECT_EQ(s.imbueSkills, "");
  for (int i = 0; i < 33; ++i) s.setImbueSkill("n" + std::to_string(i), "S");
  EXPECT_EQ(parseImbueSkills(s.imbueSkills).size(), 32u);
  EXPECT_EQ(s.imbueSkillFor("n0"), "");
  EXPECT_EQ(s.imbueSkillFor("n32"), "S");
  // A long name is stored but the next normalisation drops it.
  s.imbueSkills.clear();
  s.setImbueSkill(std::string(65, 'x'), "S");
  EXPECT_FALSE(s.imbueSkills.empty());
  s.normalize();
  EXPECT_EQ(s.imbueSkills, "");
}

TEST(SettingsLists, PkProtection) {
  Settings s;
  EXPECT_TRUE(s.pkProtectionOn(""));
  s.setPkProtectionOff("", false);
  EXPECT_EQ(s.pkProtectionOff, "*");
  EXPECT_FALSE(s.pkProtectionOn(""));
  s.setPkProtectionOff("", true);
  EXPECT_TRUE(s.pkProtectionOn(""));
  for (int i = 0; i < 65; ++i) s.setPkProtectionOff("c" + std::to_string(i), false);
  EXPECT_TRUE(s.pkProtectionOn("c0"));
  EXPECT_FALSE(s.pkProtectionOn("c1"));
  EXPECT_FALSE(s.pkProtectionOn("c64"));
  EXPECT_EQ(splitCommaList(s.pkProtectionOff).size(), 64u);
}

}  // namespace
}  // namespace vantrel::game
