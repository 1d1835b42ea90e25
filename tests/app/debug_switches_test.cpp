#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/world/debug_switch_rules.h"
#include "app/world/world_scene.h"
#include "core/props.h"
#include "log_capture.h"
#include "ui_folder.h"

namespace vantrel_app {
namespace {

TEST(DebugSwitchRules, AutoWalkSpinRestartsAndSteadyHeading) {
  debugsw::AutoWalk walk;
  debugsw::applyAutoWalk("spin:30", walk);
  EXPECT_TRUE(walk.on);
  EXPECT_TRUE(walk.restart);
  EXPECT_EQ(walk.spin, 30.0);
  EXPECT_EQ(walk.heading, 0.0);
  debugsw::applyAutoWalk("spin:30", walk);  // unchanged: keeps turning
  EXPECT_FALSE(walk.restart);
  debugsw::applyAutoWalk("spin:45", walk);  // a new speed starts from 0 again
  EXPECT_TRUE(walk.restart);
  EXPECT_EQ(walk.spin, 45.0);
  debugsw::applyAutoWalk("90", walk);
  EXPECT_TRUE(walk.on);
  EXPECT_EQ(walk.heading, 90.0);
  EXPECT_EQ(walk.spin, 0.0);
  debugsw::applyAutoWalk("off", walk);
  EXPECT_FALSE(walk.on);
  debugsw::applyAutoWalk("north", walk);  // not a number: heading 0
  EXPECT_TRUE(walk.on);
  EXPECT_EQ(walk.heading, 0.0);
}

TEST(DebugSwitchRules, NumbersCameraAndWeather) {
  struct Row {
    const char* text;
    double value;
  };
  const Row numbers[] = {{"12.5", 12.5}, {"  -3x", -3.0}, {"+7", 7.0}, {"abc", 0.0},
                         {"", 0.0},      {"1e2", 100.0},  {"--1", 0.0}};
  for (const Row& r : numbers) EXPECT_EQ(debugsw::leadingNumber(r.text), r.value) << r.text;

  const debugsw::CameraFix one = debugsw::parseCameraFix("45");
  EXPECT_EQ(one.yaw, 45.0f);
  EXPECT_EQ(one.distance, 55.0f);
  EXPECT_FLOAT_EQ(one.pitch, 10.3f);
  const debugsw::CameraFix three = debugsw::parseCameraFix("-30,80,20");
  EXPECT_EQ(three.yaw, -30.0f);
  EXPECT_EQ(three.distance, 80.0f);
  EXPECT_EQ(three.pitch, 20.0f);
  EXPECT_EQ(debugsw::parseCameraFix("").yaw, -1000.0f);
  EXPECT_EQ(debugsw::parseCameraFix("off").yaw, -1000.0f);

  int mode = 0, level = 0;
  EXPECT_EQ(debugsw::parseWeather("3,128", mode, level), 2);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(level, 128);
  EXPECT_EQ(debugsw::parseWeather("2", mode, level), 1);
  EXPECT_EQ(level, 255);
  EXPECT_EQ(debugsw::parseWeather("rain", mode, level), 0);
  EXPECT_EQ(mode, 1);
}

TEST(DebugSwitchRules, StartCommands) {
  struct Row {
    const char* value;
    debugsw::StartCommand command;
    const char* screen;
  };
  const Row rows[] = {
      {"dump", debugsw::StartCommand::Dump, ""},
      {"dump now", debugsw::StartCommand::Dump, ""},
      {"show login", debugsw::StartCommand::Show, "login"},
      {"show login extra", debugsw::StartCommand::Show, "login"},
      {"show", debugsw::StartCommand::None, ""},
      {"hide", debugsw::StartCommand::Hide, ""},
      {"other", debugsw::StartCommand::None, ""},
  };
  for (const Row& r : rows) {
    std::string screen;
    EXPECT_EQ(debugsw::parseStartDebug(r.value, screen), r.command) << r.value;
    EXPECT_EQ(screen, r.screen) << r.value;
  }
}

TEST(DebugSwitchRules, SoakScheduleOverAMinute) {
  const debugsw::SoakMoment walk = debugsw::soakMoment(12.0);
  EXPECT_TRUE(walk.walkPhase);
  EXPECT_EQ(walk.heading, 2 * 77);
  const debugsw::SoakMoment fight = debugsw::soakMoment(21.0);
  EXPECT_TRUE(fight.combatPhase);
  // The window step at 52.5 s is the fifth, which opens the bag a second time.
  const debugsw::SoakMoment windows = debugsw::soakMoment(52.5);
  EXPECT_TRUE(windows.windowPhase);
  EXPECT_EQ(windows.windowStep, 5);
  EXPECT_EQ(debugsw::soakWindowAt(windows.windowStep), 0);
  EXPECT_EQ(debugsw::soakWindowAt(4), 5);
  EXPECT_EQ(debugsw::soakWindowAt(6), -1);
  EXPECT_TRUE(debugsw::soakMoment(56.0).closingPhase);
  // The second minute turns a further 31 degrees.
  const debugsw::SoakMoment next = debugsw::soakMoment(61.0);
  EXPECT_TRUE(next.walkPhase);
  EXPECT_EQ(next.heading, (12 * 77 + 31) % 360);
}

// Sets a debug property for one test and clears it after.
struct SwitchProperty {
  SwitchProperty(const char* key, const std::string& value) : key_(key) {
    vantrel::systemPropertySet(key, value);
  }
  ~SwitchProperty() { vantrel::systemPropertySet(key_, ""); }
  std::string key_;
};

TEST(DebugSwitchScene, WeatherBeforeTheWorldIsSeenAndAutowalkSpinClock) {
  auto scene = std::make_unique<WorldScene>();
  WorldScene& s = *scene;
  double t = 10.0;
  s.clock = [&t] { return t; };
  SwitchProperty weather("debug.vantrel.weather", "3,100");
  SwitchProperty walk("debug.vantrel.autowalk", "spin:30");
  s.pollDebugSwitches(t);
  EXPECT_EQ(s.lastWeather, "3,100");
  EXPECT_TRUE(s.autoWalk.on);
  EXPECT_EQ(s.autoWalkSince, 10.0);
  // The renderer becomes ready: the same value is not applied again.
  s.worldGpuReady = true;
  t += 0.3;
  s.pollDebugSwitches(t);
  EXPECT_EQ(s.worldRenderer.ambientMode(), -1);
  // A change is applied; the spin clock keeps running while the speed stays.
  vantrel::systemPropertySet("debug.vantrel.weather", "2");
  t += 0.3;
  s.pollDebugSwitches(t);
  EXPECT_EQ(s.worldRenderer.ambientMode(), 2);
  EXPECT_EQ(s.autoWalkSince, 10.0);
  // Polls closer than 0.25 s read nothing.
  vantrel::systemPropertySet("debug.vantrel.autowalk", "off");
  t += 0.1;
  s.pollDebugSwitches(t);
  EXPECT_TRUE(s.autoWalk.on);
}

TEST(DebugSwitchScene, StartDebugShowsOnlyNamedScreensOnce) {
  NoopRendererForUi renderer;
  SceneUiFolder folder;
  LogCapture log;
  auto scene = std::make_unique<WorldScene>();
  WorldScene& s = *scene;
  double t = 10.0;
  s.clock = [&t] { return t; };
  ASSERT_TRUE(s.ui.init(folder.path.string(), 800, 600, 0, 0, 0, 0));
  s.uiStarted = true;
  SwitchProperty start("debug.vantrel.start", "show");
  s.pollStartDebug(t);
  EXPECT_EQ(s.ui.currentScreen(), "");
  vantrel::systemPropertySet("debug.vantrel.start", "show title");
  t += 0.6;
  s.pollStartDebug(t);
  EXPECT_EQ(s.ui.currentScreen(), "title");
  s.ui.hideScreen();
  t += 0.6;
  s.pollStartDebug(t);  // the same value runs once
  EXPECT_EQ(s.ui.currentScreen(), "");
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_EQ(lines, (std::vector<std::string>{"start debug: show", "start debug: show title"}));
}

}  // namespace
}  // namespace vantrel_app
