#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/world/background_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "ui_folder.h"

namespace vantrel_app {
namespace {

TEST(BackgroundCardRules, ExperienceLineAndBar) {
  struct Row {
    const char* name;
    double exp, toNext;
    const char* expLine;
    const char* fill;
  };
  const Row rows[] = {
      {"ratio 0.4567", 4567, 10000, "EXP 45.6%", "45.7%"},
      {"no experience", 0, 10000, "EXP 0.0%", "0.0%"},
      {"over the level", 20000, 10000, "EXP 100.0%", "100.0%"},
      {"negative", -5, 10000, "EXP 0.0%", "0.0%"},
      {"unknown level table (0 counts as 1)", 0.5, 0, "EXP 50.0%", "50.0%"},
  };
  for (const Row& r : rows) {
    const bgcard::CardTexts t = bgcard::cardTexts("Ada", 42, r.exp, r.toNext, 7, "Lv", "EXP", "SP");
    EXPECT_EQ(t.exp, r.expLine) << r.name;
    EXPECT_EQ(t.fill, r.fill) << r.name;
  }
  const bgcard::CardTexts t = bgcard::cardTexts("Ada", 42, 1, 2, 7, "Lv", "EXP", "SP");
  EXPECT_EQ(t.name, "Ada  Lv 42");
  EXPECT_EQ(t.sp, "SP 7");
}

TEST(BackgroundCardRules, LayoutFromLayoutSizeOrSurface) {
  // A tall surface: the logo is 0.4 H high, 400:148 wide.
  bgcard::CardLayout l = bgcard::layoutCard(1000, 200, 1, 1);
  EXPECT_FLOAT_EQ(l.logoHeight, 80.0f);
  EXPECT_FLOAT_EQ(l.logoWidth, 80.0f * 400.0f / 148.0f);
  EXPECT_FLOAT_EQ(l.columnWidth, 280.0f);
  // Narrow: the logo is cut to 0.4 W, keeping its shape; the column floor is 120.
  l = bgcard::layoutCard(200, 400, 1, 1);
  EXPECT_FLOAT_EQ(l.logoWidth, 80.0f);
  EXPECT_NEAR(l.logoHeight, 80.0f * 148.0f / 400.0f, 1e-3);
  EXPECT_FLOAT_EQ(l.columnWidth, 120.0f);
  // A zero layout size takes the given surface.
  EXPECT_FLOAT_EQ(bgcard::layoutCard(0, 300, 500, 100).logoHeight, 40.0f);
  EXPECT_FLOAT_EQ(bgcard::layoutCard(0, 300, 500, 100).columnWidth, 230.0f);
  EXPECT_EQ(bgcard::dp(12.345f), "12.35dp");
}

TEST(BackgroundCardRules, LabelsJoinedByTabsWithBreaksMadeSpaces) {
  const std::string joined = bgcard::joinLabels([](const char* key, const char* english) {
    return std::string(key) == "bg.exp" ? std::string("E\tX\nP\r") : std::string(english);
  });
  EXPECT_EQ(std::count(joined.begin(), joined.end(), '\t'), 15);
  EXPECT_EQ(joined.find('\n'), std::string::npos);
  EXPECT_EQ(joined.rfind("Lv\tE X P \tSP\tGold", 0), 0u);
  EXPECT_NE(joined.find("\tTap to open the game"), std::string::npos);
}

struct RecordingBackground : BackgroundService {
  std::vector<std::string> calls;
  void setBackgroundMode(bool on) override { calls.push_back(on ? "mode 1" : "mode 0"); }
  void setLabels(const std::string& text) override {
    calls.push_back("labels " + std::to_string(std::count(text.begin(), text.end(), '\t')));
  }
  void askPermission(const std::string& title, const std::string&, const std::string& ok,
                     const std::string& later) override {
    calls.push_back("ask " + title + "/" + ok + "/" + later);
  }
  void setFloatingWindow(bool on) override { calls.push_back(on ? "window 1" : "window 0"); }
  void setPushChoices(const PushChoices&) override { calls.push_back("push"); }
  void registerPushLanguage(const std::string& language) override { calls.push_back("lang " + language); }
};

struct BackgroundModeFixture : ::testing::Test {
  void SetUp() override {
    vantrel::assets::RemoteConfigService::instance().adoptForTesting(nullptr);
    scene.backgroundService = &platform;
  }
  void TearDown() override { vantrel::assets::RemoteConfigService::instance().adoptForTesting(nullptr); }
  RecordingBackground platform;
  WorldScene scene;
};

TEST_F(BackgroundModeFixture, ModeFollowsTheWorldAndAsksOncePerTurnOn) {
  scene.backgroundModeStep();  // not in the world: mode stays off; the window wish is told once
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"window 1"}));
  platform.calls.clear();

  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.backgroundStatus = "kept";
  scene.inBackground = true;
  scene.backgroundModeStep();  // on, but the question waits for the foreground and the UI
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"mode 1"}));
  platform.calls.clear();
  scene.inBackground = false;
  scene.uiStarted = true;
  scene.backgroundModeStep();
  scene.backgroundModeStep();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"labels 15", "ask Background mode/Continue/Later"}));
  platform.calls.clear();

  // A language change sends the labels again; a window setting change is told.
  scene.settings.language = "de";
  scene.settings.backgroundWindow = false;
  scene.backgroundModeStep();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"labels 15", "window 0"}));
  platform.calls.clear();

  // Leaving the world turns it off and clears the status; coming back asks again.
  scene.inWorld = false;
  scene.backgroundModeStep();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"mode 0"}));
  EXPECT_TRUE(scene.backgroundStatus.empty());
  platform.calls.clear();
  scene.inWorld = true;
  scene.backgroundModeStep();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"mode 1", "ask Background mode/Continue/Later"}));
}

TEST_F(BackgroundModeFixture, PushSettingsGoToTheServiceTheLanguageOnlyInTheWorld) {
  scene.syncPushSettings();
  scene.syncPushSettings();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"push"}));  // once until a choice changes
  scene.phase = WorldPhase::InWorld;
  scene.syncPushSettings();
  scene.settings.pushArena = !scene.settings.pushArena;
  scene.syncPushSettings();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"push", "lang en", "push"}));
  // With the module off the language is not handed over and instant pushes stay off.
  auto document = std::make_shared<vantrel::assets::remoteconfig::Config>();
  document->modules["pushNotifications"].enabled = false;
  vantrel::assets::RemoteConfigService::instance().adoptForTesting(document);
  platform.calls.clear();
  scene.settings.language = "de";
  scene.settings.pushInstant = true;
  scene.syncPushSettings();
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_FALSE(scene.pushChoices.instant);
}

TEST_F(BackgroundModeFixture, LogoutTurnsPushOffAndTheNextEntryRegistersAgain) {
  scene.devLogin = true;  // logout then ends at leaving the world
  scene.phase = WorldPhase::InWorld;
  scene.syncPushSettings();
  scene.logout();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"push", "lang en", "push"}));
  EXPECT_TRUE(scene.pushLanguage.empty());
  platform.calls.clear();
  scene.phase = WorldPhase::InWorld;
  scene.syncPushSettings();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"push", "lang en"}));
}

TEST_F(BackgroundModeFixture, ModuleOffKeepsTheModeOff) {
  auto document = std::make_shared<vantrel::assets::remoteconfig::Config>();
  document->modules["backgroundMode"].enabled = false;
  vantrel::assets::RemoteConfigService::instance().adoptForTesting(document);
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.uiStarted = true;
  scene.backgroundModeStep();
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "mode 1"), 0);
}

TEST_F(BackgroundModeFixture, CardDrawsNothingBeforeAFullDrawOrOutsideTheWorld) {
  EXPECT_FALSE(scene.drawBackgroundCard(0, 640, 360, true));   // refresh before any full draw
  EXPECT_FALSE(scene.drawBackgroundCard(0, 640, 360, false));  // not in the world
  EXPECT_FALSE(scene.cardShown);
  EXPECT_EQ(scene.backgroundCardDraws, 0);
  scene.hideBackgroundCard();  // nothing shown: nothing to do
  EXPECT_FALSE(scene.cardShown);
}

TEST_F(BackgroundModeFixture, FullDrawFillsTheCardFromTheSurfaceWhenTheLayoutHasNoSize) {
  // Screens show only on a running UI.
  NoopRendererForUi renderer;
  SceneUiFolder folder;
  ASSERT_TRUE(scene.ui.init(folder.path.string(), 640, 360, 0, 0, 0, 0));
  scene.uiStarted = true;
  scene.worldGpuReady = true;
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.gameState.ownName = "Ada";
  scene.combat.own.level = 42;
  scene.combat.own.exp = 4567;
  scene.combat.levelTable.assign(42, 10000.0);
  scene.gameState.skills.skillPoints = 7;
  ASSERT_TRUE(scene.drawBackgroundCard(0, 640, 360, false));
  EXPECT_TRUE(scene.cardShown);
  EXPECT_EQ(scene.ui.currentScreen(), "bgcard");
  // The UI has no layout size yet: the logo is laid out in the 640 x 360 surface.
  EXPECT_EQ(scene.ui.screenProperty("bclogo", "width"), "256.00dp");
  EXPECT_EQ(scene.ui.screenProperty("bclogo", "height"), "94.72dp");
  EXPECT_EQ(scene.ui.screenProperty("bccol", "width"), "280.00dp");
  EXPECT_EQ(scene.ui.screenAttribute("bclogo", "name"), "bgcardlogo");
  EXPECT_EQ(scene.ui.screenText("bcname"), "Ada  Lv 42");
  EXPECT_EQ(scene.ui.screenText("bcexp"), "EXP 45.6%");
  EXPECT_EQ(scene.ui.screenText("bcsp"), "SP 7");
  EXPECT_EQ(scene.ui.screenText("bcbrand"), "Vantrel Dediva");
  EXPECT_EQ(scene.ui.screenProperty("bcfill", "width"), "45.7%");
  // A refresh draws again without building; hiding takes the screen away.
  EXPECT_TRUE(scene.drawBackgroundCard(0, 640, 360, true));
  EXPECT_EQ(scene.backgroundCardDraws, 2);
  scene.hideBackgroundCard();
  EXPECT_FALSE(scene.cardShown);
  EXPECT_TRUE(scene.ui.currentScreen().empty());
  EXPECT_FALSE(scene.drawBackgroundCard(0, 640, 360, true));
}

TEST_F(BackgroundModeFixture, LocalizedLabelFallsBackToEnglish) {
  EXPECT_EQ(scene.uiText("bg.exp", "EXP"), "EXP");  // UI not up
  scene.uiStarted = true;
  EXPECT_EQ(scene.uiText("bg.no_such_key", "Kills"), "Kills");  // the table lacks it
}

}  // namespace
}  // namespace vantrel_app
