#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/world/background_service.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/props.h"
#include "game/bot/bot_panel.h"

namespace vantrel_app {
namespace {

// The platform's status hook, recorded.
// Switches background play off with the remote configuration's kill switch
// (on is the registry's default); null puts the default back.
void backgroundPlay(bool on) {
  std::shared_ptr<vantrel::assets::remoteconfig::Config> config;
  if (!on) {
    config = std::make_shared<vantrel::assets::remoteconfig::Config>();
    config->killSwitches["botBackgroundTick"] = true;
  }
  vantrel::assets::RemoteConfigService::instance().adoptForTesting(config);
}

struct StatusRecorder : BackgroundService {
  std::vector<std::string> lines;
  void setStatus(const std::string& line) override { lines.push_back(line); }
};

struct FixedBot : vantrel::game::bot::BotPanel {
  vantrel::game::bot::PanelStatus value;
  vantrel::game::bot::PanelStatus status() override { return value; }
  bool start() override { return true; }
  void stop() override {}
};

struct TickRig {
  TickRig() {
    scene->clock = [this] { return t; };
    scene->backgroundService = &recorder;
    scene->phase = WorldPhase::InWorld;
    scene->inWorld = true;
    scene->worldGpuReady = true;
  }
  void minimise() { scene->setBackground(true); }
  void tickAfter(double seconds) {
    t += seconds;
    scene->backgroundTick(0, 0);
  }
  double t = 1000.0;
  StatusRecorder recorder;
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
};

TEST(BackgroundTick, IntervalsAndTheSuspendedFlag) {
  struct Row {
    const char* name;
    bool module, bot;
    int interval;
    bool suspended;
  };
  const Row rows[] = {
      {"module off", false, true, 500, true},
      {"module on with the bot", true, true, 50, false},
      {"module on without the bot", true, false, 100, true},
  };
  for (const Row& r : rows) {
    backgroundPlay(r.module);
    TickRig rig;
    rig.scene->worldFlows.botActive = r.bot;
    rig.minimise();
    EXPECT_EQ(rig.scene->backgroundTickIntervalMs(), r.interval) << r.name;
    rig.tickAfter(0.05);
    EXPECT_EQ(rig.scene->sessionSuspended, r.suspended) << r.name;
    // The world steps only when the module allows it.
    EXPECT_EQ(rig.scene->backgroundDt > 0.0f, r.module) << r.name;
  }
  backgroundPlay(true);
}

TEST(BackgroundTick, ClampedStepDeathsAndTheHoldLimit) {
  TickRig rig;
  WorldScene& s = *rig.scene;
  const double defaultHold = s.projector.holdLimitMs;
  s.combat.setVitals(100, 100, 50, 50, 10, 0);
  rig.minimise();
  rig.tickAfter(3.0);  // a long gap steps 0.5 s
  EXPECT_FLOAT_EQ(s.backgroundDt, 0.5f);
  EXPECT_EQ(s.projector.holdLimitMs, 0.0);
  rig.tickAfter(0.1);
  EXPECT_NEAR(s.backgroundDt, 0.1f, 1e-6);
  rig.t -= 5.0;  // a clock going backwards steps 0
  s.backgroundTick(0, 0);
  EXPECT_EQ(s.backgroundDt, 0.0f);

  // Deaths count on the rising edge only.
  EXPECT_EQ(s.deathCount, 0);
  s.combat.setVitals(0, 100, 50, 50, 10, 0);
  rig.tickAfter(0.1);
  rig.tickAfter(0.1);
  EXPECT_EQ(s.deathCount, 1);
  s.combat.setVitals(50, 100, 50, 50, 10, 0);
  rig.tickAfter(0.1);
  s.combat.setVitals(0, 100, 50, 50, 10, 0);
  rig.tickAfter(0.1);
  EXPECT_EQ(s.deathCount, 2);

  // Back in front: the hold limit returns to its default.
  s.setBackground(false);
  EXPECT_EQ(s.projector.holdLimitMs, defaultHold);
  // A return without a background world step leaves it alone.
  backgroundPlay(false);
  s.projector.holdLimitMs = 1234.0;
  rig.minimise();
  rig.tickAfter(0.5);
  s.setBackground(false);
  EXPECT_EQ(s.projector.holdLimitMs, 1234.0);
  backgroundPlay(true);
}

TEST(BackgroundTick, StatusLineOnlyWhenItChanged) {
  TickRig rig;
  WorldScene& s = *rig.scene;
  FixedBot bot;
  bot.value.running = true;
  bot.value.pauseReason = "dialog";
  bot.value.targetName = "Wolf\tKing";
  bot.value.kills = 12;
  bot.value.phase = "walk_to_spot";
  s.worldFlows.botPanel = &bot;
  s.ownName = "Hero";
  s.combat.setVitals(120.7, 300.0, -5.0, 80.0, 12.9, 0.0);
  s.gameState.skills.skillPoints = 7;
  s.gameState.inventory.gold = 123456789012ull;
  s.hudBridge.regionName = "Town\nSquare";
  s.session.channelId = 2;
  s.networkState = 0;
  rig.minimise();
  rig.tickAfter(0.1);
  rig.tickAfter(31.0);  // due again, the same line
  ASSERT_EQ(rig.recorder.lines.size(), 1u);
  EXPECT_EQ(rig.recorder.lines[0],
            "1\tHero\t12\t120\t0\t300\t80\t0\t7\t123456789012\tTown Square\t2\t2\t2\tWolf King\t12\t0\twalk "
            "to spot");
  // A change is handed on at the next due time (30 s, or 3 s in fast mode).
  bot.value.kills = 13;
  rig.tickAfter(5.0);
  EXPECT_EQ(rig.recorder.lines.size(), 1u);
  rig.tickAfter(30.0);
  EXPECT_EQ(rig.recorder.lines.size(), 2u);
  EXPECT_EQ(WorldScene::sanitizeStatusText("a\tb\nc\rd"), "a b c d");
}

}  // namespace
}  // namespace vantrel_app
