#include "app/world/world_scene.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/boot/module_info.h"
#include "app/world/build_info.h"
#include "assets/remote_config_service.h"
#include "assets/remote_config_start.h"
#include "core/memory_watch.h"
#include "core/props.h"
#include "log_capture.h"
#include "scene_test_windows.h"
#include "session_fixture.h"
#include "ui_folder.h"

namespace vantrel_app {
namespace {

using vantrel::ui::WindowId;

// Threads of this process, from /proc.
int threadCount() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') ++n;
    closedir(dir);
  }
  return n;
}

// A scene with a clock the test moves.
struct ClockedScene {
  ClockedScene() {
    scene->clock = [this] { return t; };
  }
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
  double t = 1000.0;
};

TEST(WorldSceneConstruction, RegistryGivesAFreshSceneInPhaseZero) {
  std::unique_ptr<Scene> made = SceneRegistry::create("world");
  ASSERT_NE(made, nullptr);
  auto* scene = dynamic_cast<WorldScene*>(made.get());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->phase, WorldPhase::Boot);
  EXPECT_FALSE(scene->uiStarted);
  EXPECT_FALSE(scene->inWorld);
  EXPECT_EQ(scene->frameCapCheckedAt, -10.0);
  EXPECT_EQ(scene->context.locale, "en");
  EXPECT_EQ(scene->updateCheck.language(), "en");
  EXPECT_EQ(scene->ownName, "Player");
  EXPECT_EQ(scene->entryKind, "entry");
  EXPECT_EQ(scene->medianWorkMs, -1.0);
  EXPECT_EQ(scene->lastRegionX, -1000);
  EXPECT_EQ(scene->lastRegionZ, -1000);
  EXPECT_EQ(scene->networkState, 1);
  EXPECT_EQ(scene->displayDivisor, 1);
  EXPECT_EQ(scene->viewDistance, 5000.0f);
  EXPECT_EQ(scene->camera.defaultPitchDegrees, 10.3f);
  EXPECT_EQ(scene->qualityGovernor.lastStepTime, -1e18);
  EXPECT_EQ(scene->relaunchAt, -10.0);
  EXPECT_EQ(scene->projector.holdLimitMs, 3000.0);
  EXPECT_EQ(scene->session.transportState(), "idle");
  // The gauge's generator starts from its fixed seed.
  std::mt19937 expected(1592594996u);
  EXPECT_EQ(scene->hwanGauge.random(), expected());
  EXPECT_FALSE(scene->overlayEnabled());
}

TEST(WorldSceneConstruction, BuildingAndDestroyingStartsNoThread) {
  const int before = threadCount();
  {
    auto scene = std::make_unique<WorldScene>();
    EXPECT_EQ(threadCount(), before);
  }  // a scene whose init never ran goes at once
  EXPECT_EQ(threadCount(), before);
}

TEST(WorldSceneInit, WritesTheModuleIdentityAndLogsTheBuildLine) {
  NoopRendererForUi renderer;
  LogCapture log;
  const auto data =
      std::filesystem::path(::testing::TempDir()) / ("init-identity-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data / "ui");
  copyUiBaseFonts(data / "ui");
  WorldScene scene;
  SceneContext c;
  c.dataDir = data.string();
  c.width = 800;
  EXPECT_TRUE(scene.init(c));
  EXPECT_EQ(scene.dataDir, data.string());
  // The remote configuration started with the scene, its device id in the data folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "remoteconfig" / "device_id"));
  EXPECT_EQ(scene.context.width, 800);
  EXPECT_EQ(scene.phase, WorldPhase::Boot);
  EXPECT_GE(scene.versionCode, 1);
  const ModuleInfo info = currentModuleInfo();
  EXPECT_EQ(info.protocolMinor, 100);
  EXPECT_EQ(info.appVersionCode, scene.versionCode);
  const auto lines = log.lines("VantrelWorld");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "BuildInfo " + buildInfoLine(info)), 1);
  scene.shutdown();
  std::filesystem::remove_all(data);
}

TEST(WorldSceneLifecycle, TrimLevels) {
  struct Case {
    int level;
    bool hold;
    bool pressure;
  } cases[] = {{20, true, false}, {15, true, true}, {12, false, true}, {5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    LogCapture log;
    ClockedScene s;
    s.scene->trimMemory(c.level);
    EXPECT_EQ(s.scene->memoryHoldUntil, c.hold ? s.t + 45.0 : 0.0);
    EXPECT_EQ(s.scene->memoryPressure, c.pressure);
    EXPECT_EQ(log.lines("VantrelWorld"),
              std::vector<std::string>{"trim memory level " + std::to_string(c.level)});
    // The memory watch trims and reports every one of these levels.
    const auto mem = log.lines("VantrelMem");
    ASSERT_EQ(mem.size(), 1u);
    EXPECT_EQ(mem[0].rfind("TRIM level " + std::to_string(c.level) + " (", 0), 0u) << mem[0];
  }
  vantrel::mem::MemoryWatch::stopSampler();
}

TEST(WorldSceneLifecycle, ResizeKeepsTheContextAndMarksTheStartScreens) {
  struct Case {
    const char* title;
    bool uiStarted;
    int width, height;
    bool changes;
  } cases[] = {
      {"zero width", false, 0, 600, false},     {"zero height", true, 800, 0, false},
      {"current size", true, 1024, 768, false}, {"before the UI", false, 800, 600, true},
      {"with the UI", true, 1280, 720, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WorldScene scene;
    scene.context.width = 1024;
    scene.context.height = 768;
    scene.context.uiScale = 1.5f;
    scene.uiStarted = c.uiStarted;
    scene.resize(c.width, c.height);
    EXPECT_EQ(scene.context.width, c.changes ? c.width : 1024);
    EXPECT_EQ(scene.context.height, c.changes ? c.height : 768);
    EXPECT_EQ(scene.startScreens.relayoutPending, c.changes);
  }
}

TEST(WorldSceneLifecycle, SafeAreaGoesToTheStartScreensInDp) {
  WorldScene scene;
  scene.context.uiScale = 2.0f;
  scene.setSafeArea(10, 20, 30, 40);
  EXPECT_EQ(scene.context.insetBottom, 40.0f);
  EXPECT_TRUE(scene.startScreens.relayoutPending);
  EXPECT_EQ(scene.startScreens.insetLeft, 5.0f);
  EXPECT_EQ(scene.startScreens.insetBottom, 20.0f);
  scene.context.uiScale = 0.0f;  // no scale counts as 1
  scene.setSafeArea(10, 20, 30, 40);
  EXPECT_EQ(scene.startScreens.insetRight, 30.0f);
}

TEST(WorldSceneLifecycle, BackPressesWithinAQuarterSecondAreSwallowed) {
  ClockedScene s;
  WorldScene& scene = *s.scene;
  scene.uiStarted = true;
  scene.phase = WorldPhase::InWorld;
  EXPECT_TRUE(scene.navigateBack());  // toggles the overlay menu
  EXPECT_TRUE(scene.ui.overlayMenuOpen());
  s.t += 0.1;
  EXPECT_TRUE(scene.navigateBack());  // swallowed: no effect
  EXPECT_TRUE(scene.ui.overlayMenuOpen());
  s.t += 0.2;
  EXPECT_TRUE(scene.navigateBack());
  EXPECT_FALSE(scene.ui.overlayMenuOpen());
}

TEST(WorldSceneLifecycle, BackNavigationRules) {
  struct Case {
    const char* title;
    bool uiStarted;
    const char* screen;  // empty: none shown
    int phase;
    std::vector<WindowId> open;
    bool result;
  } cases[] = {
      {"no UI", false, "", WorldPhase::InWorld, {}, false},
      {"title page: the start screens decide", true, "title", WorldPhase::Login, {}, false},
      {"boot page: the host may leave", true, "boot", WorldPhase::Boot, {}, false},
      {"another page", true, "notice", WorldPhase::Login, {}, true},
      {"no page outside the world", true, "", WorldPhase::CharacterSelect, {}, false},
      {"in the world", true, "", WorldPhase::InWorld, {}, true},
  };
  {
    NoopRendererForUi renderer;
    SceneUiFolder folder;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      ClockedScene s;
      WorldScene& scene = *s.scene;
      scene.uiStarted = c.uiStarted;
      scene.phase = c.phase;
      if (*c.screen) {
        // The pages exist only in a running UI.
        ASSERT_TRUE(scene.ui.init(folder.path.string(), 800, 600, 0, 0, 0, 0));
        ASSERT_TRUE(scene.ui.showScreen(c.screen));
      }
      EXPECT_EQ(scene.navigateBack(), c.result);
      scene.ui.shutdown();
    }
  }

  // In the world one thing happens per press, in this order.
  ClockedScene s;
  WorldScene& scene = *s.scene;
  scene.uiStarted = true;
  scene.phase = WorldPhase::InWorld;
  scene.ui.impl().uiHidden = true;  // the interface is hidden
  SceneTestWindows windows(scene.ui, {WindowId::Bag, WindowId::Chat});
  scene.ui.openWindow(WindowId::Bag);
  scene.ui.openWindow(WindowId::Chat);
  auto press = [&] {
    s.t += 1.0;
    return scene.navigateBack();
  };
  EXPECT_TRUE(press());
  EXPECT_EQ(scene.ui.impl().hideRequest, -1);  // shown again at the UI's next frame
  scene.ui.impl().uiHidden = false;
  EXPECT_TRUE(scene.ui.isOpen(WindowId::Chat));
  EXPECT_TRUE(press());
  EXPECT_FALSE(scene.ui.isOpen(WindowId::Chat));
  EXPECT_TRUE(scene.ui.isOpen(WindowId::Bag));
  EXPECT_TRUE(press());
  EXPECT_FALSE(scene.ui.isOpen(WindowId::Bag));
  EXPECT_FALSE(scene.ui.overlayMenuOpen());
  EXPECT_TRUE(press());
  EXPECT_TRUE(scene.ui.overlayMenuOpen());
}

TEST(WorldSceneLifecycle, QualityStepsRunOutAndRecordNoMeasurement) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    WorldScene scene;
    QualityGovernor& g = scene.qualityGovernor;
    g.enabled = true;
    g.capLevels = strict;
    const int steps = strict ? 3 : 4;
    for (int i = 0; i < steps; ++i) {
      g.clock += 20.0;  // each step long after the last one
      EXPECT_TRUE(scene.requestQualityStep(40.0)) << i;
    }
    EXPECT_EQ(g.stepsTaken, steps);
    EXPECT_EQ(g.settleSeconds, 60.0);
    g.clock += 20.0;
    EXPECT_FALSE(scene.requestQualityStep(40.0));
    EXPECT_EQ(g.lastFrameMs, -1.0);
    EXPECT_EQ(g.totalSteps, steps);
  }

  WorldScene off;
  EXPECT_FALSE(off.requestQualityStep(40.0));  // a disabled governor never steps
  EXPECT_EQ(off.qualityGovernor.lastFrameMs, -1.0);
}

TEST(WorldSceneLifecycle, AStepThatDidNotHelpHoldsSixtySeconds) {
  WorldScene scene;
  QualityGovernor& g = scene.qualityGovernor;
  g.enabled = true;
  g.clock = 100.0;
  EXPECT_TRUE(scene.requestQualityStep(40.0));
  EXPECT_EQ(g.lastFrameMs, 40.0);
  g.clock = 105.0;
  EXPECT_FALSE(scene.requestQualityStep(39.0));  // within 8 s and still above 95 %
  EXPECT_EQ(g.holdSeconds, 60.0);
  EXPECT_EQ(g.lastFrameMs, -1.0);
  EXPECT_EQ(g.stepsTaken, 1);
  g.clock = 200.0;
  EXPECT_FALSE(scene.requestQualityStep(80.0));  // held
  g.holdSeconds = 0.0;
  EXPECT_TRUE(scene.requestQualityStep(80.0));

  // A step that brought the frame time below 95 % allows the next one at once.
  g.clock = 202.0;
  EXPECT_TRUE(scene.requestQualityStep(70.0));
  EXPECT_EQ(g.stepsTaken, 3);
}

// A scene in the world with two movement requests due; with a server, its
// session is in the world of that loopback game server.
void enterWorldWithMoves(WorldScene& scene, std::vector<std::pair<uint16_t, std::string>>& sent,
                         vantrel::test::RealtimeGameServer* server) {
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  if (server) {
    testing::trustTestCa();
    ConnectTarget target;
    target.realtimeUrl = server->url();
    target.characterId = 42;
    scene.session.connect(target);
    ASSERT_TRUE(testing::pumpUntil(scene.session, [&] { return scene.session.inWorld; }));
  }
  scene.session.sendObserver = [&sent](uint16_t code, const std::string& json) {
    if (code == 32) sent.emplace_back(code, json);
  };
  MoveMessage move;
  move.intent.regionId = 1;
  move.intent.pursuitTargetId = 77.0;
  MoveMessage stop;
  stop.intent.stopForSequence = 1;
  stop.stop = true;
  scene.localPlayer.pendingMoves = {move, stop};
}

TEST(WorldSceneLifecycle, PauseSendsDueMovesAndSuspendsUnlessTheBotPlays) {
  vantrel::test::RealtimeGameServer::Options options;
  options.answerEnterWorld = true;
  vantrel::test::RealtimeGameServer server(options);
  for (bool bot : {false, true}) {
    SCOPED_TRACE(bot);
    WorldScene scene;
    std::vector<std::pair<uint16_t, std::string>> sent;
    enterWorldWithMoves(scene, sent, &server);
    scene.worldFlows.botActive = bot;
    scene.stickLock = true;
    scene.stickPointer = 2;
    scene.frameCapCheckedAt = 50.0;
    scene.pause();
    EXPECT_TRUE(scene.paused);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].second.find(R"("regionId":1)"), std::string::npos) << sent[0].second;
    EXPECT_NE(sent[0].second.find(R"("pursuitTargetId":77)"), std::string::npos) << sent[0].second;
    EXPECT_NE(sent[1].second.find(R"("stopForSequence":1)"), std::string::npos) << sent[1].second;
    EXPECT_TRUE(scene.localPlayer.pendingMoves.empty());
    // The stop's sequence is the one the frame carried on the wire.
    auto connection = server.wss().waitForConnection(bot ? 1 : 0, std::chrono::seconds(5));
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(
        testing::waitUntil([&] { return testing::framesWithCode(server, *connection, 32).size() == 2; }));
    EXPECT_EQ(scene.localPlayer.lastSentSeq, testing::framesWithCode(server, *connection, 32)[1].sequence);
    EXPECT_EQ(scene.localPlayer.lastStopFor, 1u);
    EXPECT_FALSE(scene.combat.pursuit.active);  // the stop cleared the pursuit memory
    EXPECT_EQ(scene.sessionSuspended, !bot);
    ASSERT_TRUE(scene.session.client);
    EXPECT_EQ(scene.session.client->suspended(), !bot);
    EXPECT_EQ(scene.stickPointer, -1);
    EXPECT_FALSE(scene.stickLock);
    EXPECT_EQ(scene.frameCapCheckedAt, -10.0);
    EXPECT_FALSE(vantrel::assets::RemoteConfigService::instance().active());
    scene.resume();
    EXPECT_TRUE(vantrel::assets::RemoteConfigService::instance().active());
    EXPECT_FALSE(scene.session.client->suspended());
  }

  // Outside the world nothing is sent.
  WorldScene scene;
  std::vector<std::pair<uint16_t, std::string>> sent;
  enterWorldWithMoves(scene, sent, nullptr);
  scene.inWorld = false;
  scene.pause();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(scene.localPlayer.pendingMoves.size(), 2u);
}

TEST(WorldSceneLifecycle, ResumeProbesAnOpenTransportAndReconnectsAnotherOne) {
  struct Case {
    int phase;
    const char* transport;
    bool fatal;
    bool probed;
    int reconnects;
  } cases[] = {
      {WorldPhase::InWorld, "open", false, true, 0},
      {WorldPhase::Connecting, "closed", false, false, 1},
      {WorldPhase::InWorld, "reconnecting", false, false, 1},
      {WorldPhase::InWorld, "closed", true, false, 0},  // the session ended for good
      {WorldPhase::CharacterSelect, "closed", false, false, 0},
  };
  testing::trustTestCa();
  vantrel::test::RealtimeGameServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.phase) + " " + c.transport);
    LogCapture log;
    WorldScene scene;
    scene.phase = c.phase;
    if (std::string(c.transport) == "open") {
      ConnectTarget target;
      target.realtimeUrl = server.url();
      scene.session.connect(target);
      ASSERT_TRUE(
          testing::pumpUntil(scene.session, [&] { return scene.session.transportState() == "open"; }));
    } else {
      scene.session.started = true;
      scene.session.realtimeUrl = server.url();  // where a reconnect goes
      scene.session.transportName = c.transport;
    }
    scene.session.fatal = c.fatal;
    scene.sessionSuspended = true;
    scene.paused = true;
    scene.resume();
    EXPECT_FALSE(scene.paused);
    EXPECT_FALSE(scene.sessionSuspended);
    EXPECT_TRUE(scene.packCheck.checkRequested());
    EXPECT_EQ(scene.session.livenessDeadlineMs > 0.0, c.probed);
    EXPECT_EQ(scene.session.reconnects, c.reconnects);
    int reconnectLines = 0;
    for (const auto& line : log.lines("VantrelWorld")) reconnectLines += line == "reconnect now";
    EXPECT_EQ(reconnectLines, c.reconnects);
  }
}

TEST(WorldSceneLifecycle, MinimiseAndRestoreLogTheBackgroundState) {
  LogCapture log;
  WorldScene scene;
  scene.backgroundHoldPending = true;
  scene.projector.holdLimitMs = 0.0;
  scene.pause();
  scene.setBackground(true);
  EXPECT_TRUE(scene.inBackground);
  scene.setBackground(false);
  scene.resume();
  EXPECT_FALSE(scene.inBackground);
  EXPECT_TRUE(scene.fastStatus);
  EXPECT_FALSE(scene.backgroundHoldPending);
  EXPECT_EQ(scene.projector.holdLimitMs, 3000.0);
  EXPECT_EQ(
      log.lines("VantrelWorld"),
      (std::vector<std::string>{"background: stopped (world 0, bot 0, gpu 0)", "background: back in front"}));

  LogCapture inWorld;
  scene.phase = WorldPhase::InWorld;
  scene.worldGpuReady = true;
  scene.worldFlows.botActive = true;
  scene.setBackground(true);
  EXPECT_EQ(inWorld.lines("VantrelWorld"),
            std::vector<std::string>{"background: stopped (world 1, bot 1, gpu 1)"});
}

TEST(WorldSceneLifecycle, WindowSettingsWaitForTheUi) {
  WorldScene scene;
  scene.settings.desktopUiScale = 1.25;
  scene.settings.windowMode = 1;
  scene.settings.windowWidth = 1600;
  double size = 0;
  int mode = 0, width = 0, height = 7;
  EXPECT_FALSE(scene.windowSettings(&size, &mode, &width, &height));
  EXPECT_EQ(size, 0.0);
  scene.uiStarted = true;
  EXPECT_TRUE(scene.windowSettings(&size, &mode, &width, &height));
  EXPECT_EQ(size, 1.25);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(height, 0);
}

TEST(WorldSceneLifecycle, FramePacingFollowsTheSettingAndTheDesktopSwitch) {
  vantrel::resetPropertiesForTesting();
  WorldScene touch;
  EXPECT_TRUE(touch.framePacing());
  touch.settings.framePacing = false;
  EXPECT_FALSE(touch.framePacing());

  WorldScene desktop;
  desktop.context.uiMode = 1;
  vantrel::systemPropertySet("debug.vantrel.pclegacypace", "1x");
  EXPECT_TRUE(desktop.framePacing());
  vantrel::systemPropertySet("debug.vantrel.pclegacypace", "0");
  EXPECT_TRUE(desktop.framePacing());  // read once per run

  WorldScene other;
  other.context.uiMode = 1;
  EXPECT_FALSE(other.framePacing());
  vantrel::resetPropertiesForTesting();
}

TEST(WorldSceneLifecycle, ReleaseGpuTwiceNeverTouchesAReleasedHandle) {
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  ASSERT_TRUE(gfx::init(desc));
  {
    LogCapture log;
    WorldScene scene;
    scene.uiStarted = true;
    scene.worldGpuReady = scene.actorsReady = scene.fxReady = true;
    scene.inWorld = true;
    scene.inCave = true;
    scene.worldLoadStage = 4;
    scene.questMarks[5] = {3, 17};
    scene.extraMarkFx = 9;
    scene.keyedEffects[6] = 11;
    scene.ownActorId = 4;
    scene.previewPropId = 8;
    scene.extraActorIds = {1, 2};
    scene.debugSpawns.casters.push_back(SyntheticCaster{1000000000, 3});
    scene.debugSpawns.poses[1000000000] = {};
    scene.presentedEntityIds = {5};
    scene.knownEntityIds = {6};
    scene.footprints.slot(0).texture = gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8).idx;
    const uint16_t released = scene.footprints.slot(0).texture;
    gfx::frame();
    const uint16_t texturesBefore = gfx::getStats()->numTextures;

    scene.surfaceLost();
    gfx::frame();
    EXPECT_EQ(
        log.lines("VantrelWorld"),
        std::vector<std::string>{"surface lost: releasing GPU resources, keeping the session (phase 0)"});
    EXPECT_EQ(gfx::getStats()->numTextures, texturesBefore - 1);
    EXPECT_EQ(scene.footprints.slot(0).texture, gfx::kInvalidHandle);
    EXPECT_FALSE(scene.uiStarted);
    EXPECT_TRUE(scene.ui.currentScreen().empty());
    EXPECT_FALSE(scene.worldGpuReady || scene.actorsReady || scene.fxReady);
    EXPECT_EQ(scene.worldLoadStage, 0);
    EXPECT_TRUE(scene.reenterWorld);
    EXPECT_TRUE(scene.caveRebindPending);
    EXPECT_TRUE(scene.questMarks.empty() && scene.keyedEffects.empty() && scene.extraActorIds.empty());
    EXPECT_TRUE(scene.debugSpawns.empty() && scene.debugSpawns.poses.empty() &&
                scene.presentedEntityIds.empty());
    EXPECT_EQ(scene.knownEntityIds.size(), 1u);  // only the first id set goes with the GPU state
    EXPECT_EQ(scene.extraMarkFx, 0u);
    EXPECT_EQ(scene.ownActorId, 0);
    EXPECT_EQ(scene.previewPropId, 0);

    // A new texture takes the released slot; the second release leaves it alone.
    const gfx::TextureHandle other = gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8);
    EXPECT_EQ(other.idx, released);
    gfx::frame();
    EXPECT_EQ(gfx::getStats()->numTextures, texturesBefore);
    EXPECT_TRUE(scene.releaseGpu());  // still in the world
    gfx::frame();
    EXPECT_EQ(gfx::getStats()->numTextures, texturesBefore);
    EXPECT_TRUE(scene.reenterWorld);
    gfx::destroy(other);
  }
  gfx::shutdown();
}

TEST(WorldSceneFrame, OverlaySwitchIsReadAtMostEveryQuarterSecond) {
  vantrel::resetPropertiesForTesting();
  ClockedScene s;
  WorldScene& scene = *s.scene;
  vantrel::systemPropertySet("debug.vantrel.overlay", "1");
  scene.update(0.016f);
  EXPECT_TRUE(scene.overlayEnabled());
  vantrel::systemPropertySet("debug.vantrel.overlay", "0");
  s.t += 0.1;
  scene.update(0.016f);
  EXPECT_TRUE(scene.overlayEnabled());
  s.t += 0.2;
  scene.update(0.016f);
  EXPECT_FALSE(scene.overlayEnabled());
  vantrel::systemPropertySet("debug.vantrel.overlay", "1x");  // exactly "1" only
  s.t += 0.3;
  scene.update(0.016f);
  EXPECT_FALSE(scene.overlayEnabled());
  vantrel::resetPropertiesForTesting();
}

TEST(WorldSceneFrame, BackgroundTickIntervalWithoutTheBot) {
  WorldScene scene;
  EXPECT_EQ(scene.backgroundTickIntervalMs(), 500);
  scene.phase = WorldPhase::InWorld;
  scene.inBackground = true;
  scene.worldFlows.botActive = true;  // the service has not switched background play on
  EXPECT_EQ(scene.backgroundTickIntervalMs(), 500);
}

TEST(WorldSceneFrame, FrameStatsKeepTheMedianWorkTime) {
  WorldScene scene;
  scene.frameStats(16.7, 4.0, 3.5, -1.0);
  EXPECT_EQ(scene.medianWorkMs, 3.5);
  EXPECT_EQ(scene.frameCapMs(1000.0), 0.0);  // no thermal cap yet
}

TEST(WorldSceneHooks, ActionHooksAreBoundToTheScene) {
  ClockedScene s;
  WorldScene& scene = *s.scene;
  const WorldScene::ActionHooks& hooks = scene.actionHooks;
  EXPECT_EQ(&hooks.inventory(), &scene.gameState.inventory);
  EXPECT_FALSE(hooks.mayAct());
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  EXPECT_TRUE(hooks.mayAct());
  scene.combat.actionLockUntil = s.t + 0.5;
  EXPECT_TRUE(hooks.busy());
  s.t += 1.0;
  EXPECT_FALSE(hooks.busy());
  hooks.submit({0x0074, R"({"rest":true})"});
  ASSERT_EQ(scene.gameState.pending.size(), 1u);
  EXPECT_EQ(scene.gameState.pending[0].code, 0x0074);
  hooks.notice("ui.SOME_KEY");
  EXPECT_TRUE(scene.hudBridge.notices.empty());  // not before the UI has started
  scene.uiStarted = true;
  hooks.notice("ui.SOME_KEY");
  EXPECT_EQ(scene.hudBridge.notices.size(), 1u);
}

TEST(WorldSceneShutdown, StopsEveryServiceAndWaitsForItsThreads) {
  LogCapture log;
  WorldScene scene;
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  scene.threads.start("changelog", [&] {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return release; });
  });
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
    cv.notify_all();
  });
  scene.session.started = true;
  scene.shutdown();
  releaser.join();
  EXPECT_EQ(scene.threads.count(), 0u);
  EXPECT_FALSE(scene.session.started);
  EXPECT_FALSE(scene.uiStarted);
}

}  // namespace
}  // namespace vantrel_app
