// The shell's pure rules: the frame-cap governor, the frame-time clamp and the
// background loop, UI mode and scale, locale, window fitting, settings.cfg and
// the screenshot request file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/desktop/display.h"
#include "app/desktop/frame_cap_governor.h"
#include "app/desktop/frame_driver.h"
#include "game/settings/settings_file.h"

namespace {

using namespace vantrel::desktop;
namespace fs = std::filesystem;

TEST(FrameCapGovernor, SustainedSaturationThrottlesAndRecovers) {
  FrameCapGovernor g(0);
  GovernorInput in;
  in.baseIntervalMs = 1000.0 / 60;
  in.saturated = true;
  in.loadMs = 20;
  double t = 0;
  for (; t < 31000; t += 500) {
    g.lastInputMs = t;  // the player keeps playing
    g.update(t, in);
  }
  EXPECT_NEAR(g.update(t, in), 33.333, 0.001);
  EXPECT_EQ(g.reason, FrameCapGovernor::kSaturated);
  EXPECT_STREQ(FrameCapGovernor::reasonName(g.reason), "saturated");
  in.saturated = false;
  g.lastInputMs = t;
  g.update(t, in);
  g.lastInputMs = t + 9000;
  EXPECT_NEAR(g.update(t + 9000, in), 33.333, 0.001);  // still within the 10 s calm
  g.lastInputMs = t + 10000;
  EXPECT_NEAR(g.update(t + 10000, in), 16.667, 0.001);
  EXPECT_EQ(g.reason, FrameCapGovernor::kNone);

  // A heavy load keeps the thermal cap off; switching the governor off resets it.
  FrameCapGovernor h(0);
  in.saturated = true;
  in.loadMs = 30;
  for (t = 0; t <= 31000; t += 500) {
    h.lastInputMs = t;
    h.update(t, in);
  }
  EXPECT_TRUE(h.throttled);
  EXPECT_NEAR(h.capMs, 16.667, 0.001);
  in.thermalCap = false;
  h.update(t, in);
  EXPECT_FALSE(h.throttled);
  EXPECT_EQ(h.saturatedSinceMs, -1);
}

TEST(FrameCapGovernor, UnattendedAndIdle) {
  struct Case {
    double base;
    bool sceneIdle, busy, thermalIdle;
    double want;
    int reason;
  } cases[] = {
      {0, false, false, true, 33.333, FrameCapGovernor::kUnattended},
      {0, false, false, false, 0, FrameCapGovernor::kNone},
      {1000.0 / 60, true, false, true, 50, FrameCapGovernor::kIdle},
      {1000.0 / 60, true, true, true, 33.333, FrameCapGovernor::kUnattended},
      {50, true, false, true, 50, FrameCapGovernor::kNone},  // not raised above the base
  };
  for (const Case& c : cases) {
    FrameCapGovernor g(1000);
    GovernorInput in;
    in.baseIntervalMs = c.base;
    in.sceneIdle = c.sceneIdle;
    in.busy = c.busy;
    in.thermalIdle = c.thermalIdle;
    EXPECT_NEAR(g.update(5000, in), c.base, 0.001);  // 4 s without input: nothing yet
    EXPECT_NEAR(g.update(11000, in), c.want, 0.001) << c.base;
    EXPECT_EQ(g.reason, c.reason) << c.base;
    g.lastInputMs = 11000;  // any input resets the clock
    EXPECT_NEAR(g.update(11001, in), c.base, 0.001);
  }
}

TEST(FrameDriver, UpdateStepIsClamped) {
  EXPECT_FLOAT_EQ(updateSeconds(350), 0.2f);
  EXPECT_FLOAT_EQ(updateSeconds(16), 0.016f);
  EXPECT_FLOAT_EQ(updateSeconds(-3), 0.0f);
}

TEST(FrameDriver, BackgroundTickPlan) {
  struct Case {
    bool minimised;
    int scene;
    int sleep, interval;
  } cases[] = {
      {true, 50, 12, 45}, {false, 50, 20, 185}, {true, 5, 5, 15}, {true, 500, 20, 495}, {true, 100, 20, 95},
  };
  for (const Case& c : cases) {
    BackgroundPlan p = backgroundPlan(c.minimised, c.scene);
    EXPECT_EQ(p.sleepMs, c.sleep) << c.scene;
    EXPECT_EQ(p.intervalMs, c.interval) << c.scene;
  }
}

TEST(FrameDriver, ScreenshotRequestsStayBesideTheShotFile) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("shots-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string shot = (dir / "out.png").string();
  EXPECT_EQ(screenshotRequestTarget(shot, "b.png"), (dir / "b.png").string());
  EXPECT_EQ(screenshotRequestTarget(shot, (dir / "c.png").string()), (dir / "c.png").string());
  EXPECT_EQ(screenshotRequestTarget(shot, (dir / "x" / ".." / "d.png").string()), (dir / "d.png").string());
  for (const std::string bad : {std::string("../evil.png"), std::string("/etc/evil.png"), (dir / "sub" / "e.png").string(),
                                std::string(".."), std::string("."), std::string("")})
    EXPECT_EQ(screenshotRequestTarget(shot, bad), "") << bad;

  // The request file is read once and removed; trailing line ends are ignored.
  std::ofstream(shot + ".req") << "b.png \r\n";
  EXPECT_EQ(takeScreenshotRequest(shot), (dir / "b.png").string());
  EXPECT_FALSE(fs::exists(shot + ".req"));
  EXPECT_EQ(takeScreenshotRequest(shot), "");
  std::ofstream(shot + ".req") << "../../home/user/.bashrc\n";
  EXPECT_EQ(takeScreenshotRequest(shot), "");
  EXPECT_FALSE(fs::exists(shot + ".req"));
  fs::remove_all(dir);
}

TEST(Display, UiModeDecision) {
  struct Case {
    const char* override;
    const char* setting;
    bool desktop;
    const char* source;
  } cases[] = {
      {"pc", "touch", true, "override"},      {"0", "touch", true, "override"},
      {"touch", "desktop", false, "override"}, {"dediva", "", false, "override"},
      {"PC", "touch", false, "setting"},      {"", "desktop", true, "setting"},
      {"", "auto", true, "detected"},         {"", "Touch", true, "detected"},
  };
  for (const Case& c : cases) {
    std::string source;
    EXPECT_EQ(chooseUiMode(c.override, c.setting, false, source), c.desktop) << c.override << "/" << c.setting;
    EXPECT_EQ(source, c.source) << c.override << "/" << c.setting;
  }
}

TEST(Display, EffectiveUiScale) {
  ShellState s;
  s.desktopMode = true;
  s.windowDpiScale = 1.5f;
  s.desktopUiScale = 1.2;
  EXPECT_FLOAT_EQ(effectiveUiScale(s), 1.8f);
  s.desktopUiScale = 0.2;  // not above 0.25: counts as 1
  EXPECT_FLOAT_EQ(effectiveUiScale(s), 1.5f);
  s.dpratio = 1.25f;
  EXPECT_FLOAT_EQ(effectiveUiScale(s), 1.25f);
  s.dpratio = 0;
  s.desktopMode = false;
  s.clientWidth = 1872;
  s.clientHeight = 864;
  EXPECT_FLOAT_EQ(effectiveUiScale(s), 2.0f);
  s.clientWidth = 600;
  s.clientHeight = 300;
  EXPECT_FLOAT_EQ(effectiveUiScale(s), 0.75f);
  EXPECT_FALSE(uiScaleChanged(1.003f, 1.0f, 0.004));
  EXPECT_TRUE(uiScaleChanged(1.005f, 1.0f, 0.004));
  EXPECT_FALSE(uiScaleChanged(1.03f, 1.0f, 0.04));
}

TEST(Display, LocaleAndWindowFit) {
  EXPECT_EQ(localeFromName("de_DE.UTF-8"), "de");
  EXPECT_EQ(localeFromName("zh-Hant-TW"), "zh");
  EXPECT_EQ(localeFromName("PT_br"), "pt");
  EXPECT_EQ(localeFromName("sr@latin"), "sr");
  EXPECT_EQ(localeFromName("C"), "en");
  EXPECT_EQ(localeFromName("POSIX"), "en");
  EXPECT_EQ(localeFromName(""), "en");

  Size fit = fitClientSize({2560, 1600}, {1920, 1040}, {0, 40});
  EXPECT_EQ(fit.width, 1600);
  EXPECT_EQ(fit.height, 1000);
  fit = fitClientSize({800, 600}, {1920, 1040}, {0, 40});  // never enlarged
  EXPECT_EQ(fit.width, 800);
  EXPECT_EQ(fit.height, 600);
}

TEST(GameSettings, ReadsTheShellFields) {
  vantrel::game::Settings s =
      vantrel::game::parseSettings("# comment\r\ntouchLayout=desktop  \r\ndesktopUiScale=1.25\nwindowMode=1\n"
                                   "windowHeight=x\nwindowWidth=1600\nwindowHeight=900\nbogus\nunknown=3\n");
  EXPECT_EQ(s.touchLayout, "desktop");
  EXPECT_DOUBLE_EQ(s.desktopUiScale, 1.25);
  EXPECT_EQ(s.windowMode, 1);
  EXPECT_EQ(s.windowWidth, 1600);
  EXPECT_EQ(s.windowHeight, 900);
  s = vantrel::game::parseSettings("");
  EXPECT_EQ(s.touchLayout, "auto");
  EXPECT_EQ(s.windowMode, 0);
}

}  // namespace
