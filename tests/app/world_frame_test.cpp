#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/boot/boot_steps.h"
#include "app/world/world_scene.h"
#include "core/props.h"
#include "log_capture.h"
#include "session_fixture.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {
namespace {

using StepList = std::vector<std::string>;

// A scene with a clock the test moves and the frame's steps recorded.
struct FrameRig {
  FrameRig() {
    scene->clock = [this] { return t; };
    scene->frameTrace = [this](const char* step) { steps.emplace_back(step); };
  }
  StepList frame(float dt = 0.016f) {
    steps.clear();
    scene->update(dt);
    return steps;
  }
  // In the world with the world loaded, the UI started.
  void playing() {
    scene->phase = WorldPhase::InWorld;
    scene->inWorld = true;
    scene->worldGpuReady = true;
    scene->uiStarted = true;
  }
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
  double t = 500.0;
  StepList steps;
};

// Sets a debug property for one test and clears it after.
struct FrameProperty {
  FrameProperty(const char* key, const std::string& value) : key_(key) {
    vantrel::systemPropertySet(key, value);
  }
  ~FrameProperty() { vantrel::systemPropertySet(key_, ""); }
  std::string key_;
};

TEST(WorldFrameSteps, EachPhaseRunsItsStepsInOrder) {
  struct Row {
    int phase;
    StepList steps;
  };
  const Row rows[] = {
      {WorldPhase::Boot, {"clock", "map-project", "frame-cap", "boot-screen", "ui-frame", "sound"}},
      {WorldPhase::Login, {"clock", "map-project", "frame-cap", "login", "fade", "ui-frame", "sound"}},
      {WorldPhase::CharacterSelect, {"clock", "map-project", "frame-cap", "character", "ui-frame", "sound"}},
      {WorldPhase::Connecting,
       {"clock", "map-project", "frame-cap", "connect", "session-pump", "session-end", "ui-frame",
        "presentation", "sound"}},
      {WorldPhase::InWorld,
       {"clock", "map-project", "frame-cap", "session-pump", "session-end", "session-events", "world",
        "hud", "ui-world", "ui-frame", "intents", "presentation", "milestones", "sound"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.phase);
    FrameRig rig;
    rig.scene->uiStarted = true;
    rig.scene->worldGpuReady = true;
    rig.scene->phase = row.phase;
    rig.scene->inWorld = row.phase == WorldPhase::InWorld;
    rig.scene->connectAttemptAt = rig.t;
    EXPECT_EQ(rig.frame(), row.steps);
  }
}

TEST(WorldFrameSteps, TheEnteringFrameRunsNoWorldStep) {
  FrameRig rig;
  rig.scene->uiStarted = true;
  rig.scene->worldGpuReady = true;
  rig.scene->phase = WorldPhase::Connecting;
  rig.scene->connectAttemptAt = rig.t;
  rig.scene->session.inWorld = true;  // the session reports the world entered
  const StepList entering = rig.frame();
  EXPECT_EQ(rig.scene->phase, WorldPhase::InWorld);
  EXPECT_EQ(std::count(entering.begin(), entering.end(), "world"), 0);
  EXPECT_EQ(std::count(entering.begin(), entering.end(), "connect"), 1);
  rig.t += 0.016;
  const StepList next = rig.frame();
  EXPECT_EQ(std::count(next.begin(), next.end(), "world"), 1);
}

TEST(WorldFrameSteps, TheGateHoldsTheBootScreenAndTheLoginButNotTheFadeOrThePrefetch) {
  LogCapture log;
  {
    BootStepTimer& timer = BootStepTimer::instance();
    std::lock_guard<std::mutex> lock(timer.mutex);
    timer.loggedSteps.clear();
    timer.startTime = timer.lastTime = 0.0;
    timer.pendingLevel = 0;
    timer.done = false;
  }
  FrameRig rig;
  rig.scene->relaunchAt = rig.t + 100.0;
  for (int i = 0; i < 3; ++i) {
    const StepList steps = rig.frame();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "boot-held"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "boot-screen"), 0);
  }
  int held = 0;
  for (const std::string& line : log.lines("VantrelBoot"))
    if (line.find("boot screen held by the update / remote config gate") != std::string::npos) ++held;
  EXPECT_EQ(held, 1);

  rig.scene->phase = WorldPhase::Login;
  rig.scene->assetBoot.phase.store(AssetBoot::Ready);
  EXPECT_EQ(rig.frame(), (StepList{"clock", "map-project", "frame-cap", "prefetch", "fade", "sound"}));
  EXPECT_EQ(rig.frame(), (StepList{"clock", "map-project", "frame-cap", "fade", "sound"}));
  rig.scene->relaunchAt = -10.0;
  const StepList open = rig.frame();
  EXPECT_EQ(std::count(open.begin(), open.end(), "login"), 1);
  EXPECT_EQ(std::count(open.begin(), open.end(), "prefetch"), 0);
}

TEST(WorldFrameTimers, BotSleepAfterTwentySecondsAndAPressWakes) {
  LogCapture log;
  FrameRig rig;
  rig.playing();
  rig.scene->worldFlows.botActive = true;
  rig.scene->worldFlows.botSleepSetting = true;
  rig.scene->lastPointerPressAt = rig.t;
  rig.t += 19.9;
  rig.frame();
  EXPECT_FALSE(rig.scene->botSleep);
  rig.t += 0.1;
  rig.frame();
  EXPECT_TRUE(rig.scene->botSleep);
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "bot sleep 1"), 1);
  // The press only wakes the scene.
  EXPECT_TRUE(rig.scene->wakeFromBotSleep());
  EXPECT_FALSE(rig.scene->botSleep);
  EXPECT_FALSE(rig.scene->wakeFromBotSleep());
  rig.frame();
  EXPECT_FALSE(rig.scene->botSleep);
}

TEST(WorldFrameTimers, ARenameLeavesTheWorldOnceTwoAndAHalfSecondsLater) {
  FrameRig rig;
  rig.playing();
  rig.scene->gameState.flags[0] = true;
  const double renamedAt = rig.t;
  rig.frame();
  EXPECT_FALSE(rig.scene->gameState.flags[0]);
  EXPECT_DOUBLE_EQ(rig.scene->leaveAt, renamedAt + 2.5);
  rig.t = renamedAt + 2.49;
  rig.frame();
  EXPECT_EQ(rig.scene->phase, WorldPhase::InWorld);
  rig.t = renamedAt + 2.5;
  rig.frame();
  EXPECT_NE(rig.scene->phase, WorldPhase::InWorld);
  EXPECT_EQ(rig.scene->leaveAt, 0.0);
}

TEST(WorldFrameTexts, CaptchaOutcomesAndEventNoticesArePlainText) {
  FrameRig rig;
  rig.playing();
  rig.scene->session.captchaGiveUps = {"CAPTCHA_CANCELLED", "CAPTCHA_UNAVAILABLE", "CAPTCHA_FAILED",
                                       "<b>odd</b>"};
  rig.scene->worldFlows.eventNotices = {"Loot"};
  rig.frame();
  // The session end step may post its own notice first; ours are the last five.
  const std::vector<std::string>& all = rig.scene->ui.notices();
  ASSERT_GE(all.size(), 5u) << ::testing::PrintToString(all);
  const std::vector<std::string> notices(all.end() - 5, all.end());
  EXPECT_EQ(notices[0], rig.scene->ui.text("captcha.cancelled"));
  EXPECT_EQ(notices[1], rig.scene->ui.text("captcha.failed"));
  EXPECT_EQ(notices[2], rig.scene->ui.text("captcha.failed"));
  EXPECT_EQ(notices[3], "&lt;b&gt;odd&lt;/b&gt;");
  EXPECT_EQ(notices[4], "Loot");  // no "pt.Loot" text: the notice itself
}

TEST(WorldFrameTexts, AssetStatusAndPlaceholderLines) {
  LogCapture log;
  FrameRig rig;
  rig.playing();
  FrameProperty placeholder("debug.vantrel.placeholderlog", "1");
  rig.scene->lastSwitchPoll = -1e9;
  int lines = 0;
  for (int i = 0; i < 70; ++i) {
    rig.frame();
    rig.t += 0.1;
  }
  for (const std::string& line : log.lines("VantrelWorld"))
    if (line.rfind(
            "placeholder draws: world parts without texture 0 | actor meshes without texture 0, actors "
            "without model 0 (hidden)",
            0) == 0)
      ++lines;
  EXPECT_EQ(lines, 3);  // 7 s: at the start, after 3.1 s and after 6.2 s
  // No texture cache, or VANTREL_DIAG unset: no asset status line.
  EXPECT_TRUE(log.lines("VantrelAssets").empty());
}

// ---- The frame cap and the frame interval ----

TEST(WorldFrameCap, TickEveryTwoSecondsLogsChangesOnly) {
  LogCapture log;
  FrameRig rig;
  rig.scene->settings.frameCap = 4;
  rig.scene->context.uiMode = 1;
  for (int i = 0; i < 5; ++i) {
    rig.scene->frameCapTick(rig.t);
    rig.t += 1.0;
  }
  EXPECT_EQ(rig.scene->frameCap, 75);
  EXPECT_EQ(log.lines("VantrelWorld"),
            (std::vector<std::string>{"frame cap 0 -> 75 (thermal 0, power save 0, battery -1%, user 0)"}));
  // Paused: 15, checked at the next tick only.
  rig.scene->paused = true;
  rig.scene->frameCapTick(rig.t);
  EXPECT_EQ(rig.scene->frameCap, 75);
  rig.t += 2.0;
  rig.scene->frameCapTick(rig.t);
  EXPECT_EQ(rig.scene->frameCap, 15);
}

TEST(WorldFrameCap, DesktopIntervalIsTheCapEvenInBotSleep) {
  FrameRig rig;
  rig.scene->context.uiMode = 1;
  rig.scene->frameCap = 60;
  rig.scene->botSleep = true;
  EXPECT_DOUBLE_EQ(rig.scene->frameIntervalMs(1000.0), 1000.0 / 60);
  rig.scene->frameCap = 0;
  EXPECT_EQ(rig.scene->frameIntervalMs(1000.0), 0.0);
  // Touch layout: bot sleep holds a frame for at least 200 ms.
  rig.scene->context.uiMode = 0;
  rig.scene->frameCap = 60;
  EXPECT_GE(rig.scene->frameIntervalMs(1000.0), 200.0);
}

TEST(WorldFrameCap, FrameStatsFeedTheGovernorOnlyInTheWorld) {
  FrameRig rig;
  // The touch layout keeps the adaptive level (the desktop's view is never trimmed by it).
  rig.scene->context.uiMode = 0;
  rig.scene->settings.adaptiveQuality = true;
  rig.scene->qualityGovernor.enabled = true;
  for (int i = 0; i < 100; ++i) rig.scene->frameStats(16.0, 4.0, 3.5, 9.0);
  EXPECT_TRUE(rig.scene->qualityGovernor.frameMs.empty());
  EXPECT_EQ(rig.scene->gpuMs, 9.0);
  rig.playing();
  rig.scene->qualityGovernor.frameMs.assign(QualityGovernor::kWindow, 40.0);
  for (int i = 0; i < 60; ++i) rig.scene->frameStats(40.0, 4.0, 3.5, 30.0);
  EXPECT_EQ(rig.scene->qualityGovernor.level, 1);
  EXPECT_FLOAT_EQ(rig.scene->worldRenderer.budgetFactor, 1.25f);
  EXPECT_FLOAT_EQ(rig.scene->fxDirector.budgetFactor, 1.25f);
}

// ---- The world step ----

TEST(WorldFrameWorldStep, SnapshotsAndBatchesInArrivalOrder) {
  FrameRig rig;
  rig.playing();
  SnapshotMsg first;
  first.serial = 1;
  SnapshotMsg later;
  later.serial = 4;
  CombatBatch b2, b3, b5;
  b2.serial = 2;
  b3.serial = 3;
  b5.serial = 5;
  rig.scene->session.snapshots = {first, later};
  rig.scene->session.combatBatches = {b2, b3, b5};
  rig.steps.clear();
  rig.scene->updateWorld(0.016f, rig.t, false);
  StepList feed;
  for (const std::string& s : rig.steps)
    if (s == "snapshot" || s == "batch") feed.push_back(s);
  EXPECT_EQ(feed, (StepList{"snapshot", "batch", "batch", "snapshot", "batch"}));
  EXPECT_EQ(rig.scene->projector.acceptedSerials, (std::vector<uint64_t>{2, 3, 5}));
}

TEST(WorldFrameWorldStep, TickRateClampAndAttackHold) {
  FrameRig rig;
  rig.playing();
  rig.scene->session.tickRate = 0.0;
  rig.scene->updateWorld(0.5f, rig.t, false);
  EXPECT_EQ(rig.scene->tickRate, 30.0);
  // dt 0.5 is used as 0.2: six ticks of 1/30 s at most, 0.2 s is exactly six.
  EXPECT_NEAR(rig.scene->worldTicker.accumulator, 0.0, 1e-9);

  // Attacking with movement held: within 60 degrees it stays held, beyond it is released.
  WorldScene& s = *rig.scene;
  s.combat.attacking = true;
  s.movementBrokeAttack = true;
  s.stick(0.0f, 1.0f);  // the keyboard's forward: heading 0
  s.updateWorld(0.016f, rig.t, false);
  EXPECT_TRUE(s.movementHeld);
  EXPECT_EQ(s.attackHoldHeading, 0.0);
  s.stick(std::sin(0.9f), std::cos(0.9f));
  s.updateWorld(0.016f, rig.t, false);
  EXPECT_TRUE(s.movementHeld);
  s.localPlayer.directionSent = true;
  s.stick(std::sin(1.2f), std::cos(1.2f));
  s.updateWorld(0.016f, rig.t, false);
  EXPECT_FALSE(s.movementHeld);
  EXPECT_FALSE(s.localPlayer.directionSent);
}

TEST(WorldFrameWorldStep, DiedWatchWaitsOrFollowsTheDiedEvent) {
  for (const bool received : {true, false}) {
    SCOPED_TRACE(received);
    FrameRig rig;
    rig.playing();
    WorldScene& s = *rig.scene;
    s.ownId = 7;
    s.ownSnapshotSeen = true;
    s.ownHp = 0.0;
    s.diedReceived = received;
    s.updateWorld(0.016f, rig.t, false);
    if (received) {
      EXPECT_TRUE(s.combat.dead);
      EXPECT_TRUE(s.diedReports.empty());
      ASSERT_EQ(s.projector.injected.size(), 1u);
      EXPECT_EQ(s.projector.injected[0].typeText, "died");
      continue;
    }
    EXPECT_FALSE(s.combat.dead);
    rig.t += 1.49;
    s.updateWorld(0.016f, rig.t, false);
    EXPECT_FALSE(s.combat.dead);
    rig.t += 0.01;
    s.updateWorld(0.016f, rig.t, false);
    EXPECT_TRUE(s.combat.dead);
    ASSERT_EQ(s.diedReports.size(), 1u);
    EXPECT_EQ(s.diedReports[0].rfind("{\"afterResume\":false,", 0), 0u);
    EXPECT_NE(s.diedReports[0].find("\"diedReceived\":false"), std::string::npos);
  }
  // Held by the projector: no death.
  FrameRig held;
  held.playing();
  held.scene->ownId = 7;
  held.scene->ownSnapshotSeen = true;
  held.scene->projector.heldUntil[7] = 1.0;
  for (int i = 0; i < 3; ++i) {
    held.scene->updateWorld(0.016f, held.t, false);
    held.t += 1.0;
  }
  EXPECT_FALSE(held.scene->combat.dead);
}

TEST(WorldFrameWorldStep, BackgroundOnlyFollowsTheRegion) {
  FrameRig rig;
  rig.playing();
  WorldScene& s = *rig.scene;
  s.localPlayer.x = 1920.0 * 2 + 5;
  s.localPlayer.z = 10.0;
  s.hudBridge.headView = true;
  s.updateWorld(0.016f, rig.t, true);
  EXPECT_EQ(s.lastRegionX, 2);
  EXPECT_EQ(s.lastRegionZ, 0);
  EXPECT_FALSE(s.presentedValid);  // no presentation in the background
  s.updateWorld(0.016f, rig.t, false);
  EXPECT_TRUE(s.presentedValid);
}

// ---- Combat ----

TEST(WorldFrameCombat, SwitchesParseFailuresAndApproaches) {
  LogCapture log;
  FrameRig rig;
  rig.playing();
  WorldScene& s = *rig.scene;
  LocalPlayer::Frame frame;
  std::vector<MoveMessage> moves;
  for (const char* value : {"1 ", "true"}) {
    FrameProperty on("debug.vantrel.combatlog", value);
    s.combatSwitchesReadAt = -1e18;
    s.updateCombat(rig.t, frame, moves);
    EXPECT_FALSE(s.combatLogOn) << value;
  }
  {
    FrameProperty on("debug.vantrel.combatlog", "1");
    s.updateCombat(rig.t + 0.5, frame, moves);
    EXPECT_FALSE(s.combatLogOn);  // read again only after a second
    s.updateCombat(rig.t + 1.0, frame, moves);
    EXPECT_TRUE(s.combatLogOn);
  }
  // No target, not attacking: no trace line.
  for (const std::string& line : log.lines("VantrelWorld"))
    EXPECT_EQ(line.rfind("CLOG", 0), std::string::npos);

  vantrel::ui::BugReporter::instance().clearRecords();
  s.session.parseFailures = {"bad \"one\"", "bad two"};
  s.updateCombat(rig.t + 2.0, frame, moves);
  const auto reports = vantrel::ui::BugReporter::instance().automaticReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].detail, R"({"opcode":"CombatEvents","failure":"bad \"one\""})");
  EXPECT_EQ(reports[1].signature, "nativecombatparse");
  EXPECT_EQ(reports[1].kind, "frame-handler");
  const auto console = vantrel::ui::BugReporter::instance().consoleLines();
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[1].text, "CombatEvents parse failed bad two");

  // An approach without a path drops the controller's pending approach.
  s.combat.pendingApproachTarget = 42;
  CombatAction approach;
  approach.type = CombatAction::Approach;
  approach.targetId = 42;
  s.combat.dueActions = {approach};
  s.localPlayer.nav = nullptr;
  s.updateCombat(rig.t + 3.0, frame, moves);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(s.combat.pendingApproachTarget, 0.0);
  // With a navigation world the approach becomes a move.
  s.localPlayer.nav = &s.fieldNav;
  s.combat.dueActions = {approach};
  s.updateCombat(rig.t + 3.0, frame, moves);
  EXPECT_EQ(moves.size(), 1u);
}

// ---- Camera ----

TEST(WorldFrameCamera, WallsShortenTheArmAndHideTheOwnModel) {
  FrameRig rig;
  rig.playing();
  WorldScene& s = *rig.scene;
  s.actorsReady = true;
  s.ownActorId = s.actorRenderer.spawnActor("own");
  s.camYaw = 0.0f;
  s.camPitch = 0.0f;
  s.camDistance = 30.0f;
  // A wall 10 units behind the pivot (towards -z).
  s.worldRenderer.terrainSource = [](float, float z) { return z <= -10.0f ? 1000.0f : -1000.0f; };
  s.updateCamera();
  EXPECT_NEAR(s.camTarget.z - s.camEye.z, 8.5f, 0.1f);
  EXPECT_TRUE(s.actorRenderer.isShown(s.ownActorId));
  s.worldRenderer.terrainSource = [](float, float z) { return z <= -1.0f ? 1000.0f : -1000.0f; };
  s.updateCamera();
  EXPECT_NEAR(s.camTarget.z - s.camEye.z, 0.35f, 1e-4f);
  EXPECT_FALSE(s.actorRenderer.isShown(s.ownActorId));
  s.worldRenderer.terrainSource = nullptr;
  s.updateCamera();
  EXPECT_TRUE(s.actorRenderer.isShown(s.ownActorId));
  // In a cave the terrain is not asked.
  s.inCave = true;
  s.worldRenderer.terrainSource = [](float, float) { return 1000.0f; };
  s.updateCamera();
  EXPECT_NEAR(s.camTarget.z - s.camEye.z, 30.0f, 1e-3f);
}

// The follow camera turns the rig's own yaw: after a walk along +x the eye
// sits behind the character (at smaller x); a camera fix holds the yaw.
TEST(WorldFrameCamera, FollowCameraPutsTheEyeBehindTheWalk) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    FrameRig rig;
    rig.playing();
    WorldScene& s = *rig.scene;
    double t = 100.0;
    s.clock = [&t] { return t; };
    s.settings.followCamera = true;
    s.camYaw = 0.0f;  // looking along +z
    s.camPitch = 0.2f;
    s.camDistance = 40.0f;
    if (fixed) s.camOverride = {0.0f, 40.0f, 0.2f * 180.0f / 3.1415927f};
    s.localPlayer.x = 0.0;
    s.localPlayer.z = 0.0;
    s.updateCamera();
    for (int i = 0; i < 60; ++i) {  // 3 s walking east at 20 units/s
      t += 0.05;
      s.localPlayer.x += 1.0;
      s.updateCamera();
    }
    if (fixed) {
      EXPECT_NEAR(s.camYaw, 0.0f, 1e-6f);
      EXPECT_NEAR(s.camEye.x, s.camTarget.x, 1e-3f);
    } else {
      EXPECT_NEAR(s.camYaw, 3.1415927f / 2, 0.01f);
      EXPECT_LT(s.camEye.x, s.camTarget.x - 30.0f);
      EXPECT_NEAR(s.camEye.z, s.camTarget.z, 1.0f);
    }
  }
}

TEST(WorldFrameCamera, MatricesNeedASurfaceAndOverridesMustBeFinite) {
  FrameRig rig;
  rig.playing();
  WorldScene& s = *rig.scene;
  s.context.width = 0;
  s.context.height = 0;
  s.viewMatrix.fill(7.0f);
  s.updateShakeAndMatrices(0.016f);
  EXPECT_EQ(s.viewMatrix[0], 7.0f);
  s.context.width = 800;
  s.context.height = 600;
  s.updateShakeAndMatrices(0.016f);
  EXPECT_NE(s.viewMatrix[0], 7.0f);

  FrameProperty bad("debug.vantrel.camfix", "nan,30,10");
  s.lastSwitchPoll = -1e9;
  rig.frame();
  EXPECT_LE(s.camOverride.x, -1000.0f);
  vantrel::systemPropertySet("debug.vantrel.camfix", "90,12,45");
  s.lastSwitchPoll = -1e9;
  rig.frame();
  EXPECT_EQ(s.camDistance, 12.0f);
  EXPECT_NEAR(s.camYaw, 3.1415927f / 2, 1e-6f);
}

// ---- Taps and the skill use hook ----

TEST(WorldFrameTap, SelectThenAttackAndNoLogWithAnOwnStall) {
  LogCapture log;
  FrameRig rig;
  rig.playing();
  WorldScene& s = *rig.scene;
  RemoteEntities::Info monster;
  monster.id = 50;
  monster.kind = "mob";
  monster.hp = 50;
  monster.maxHp = 100;
  s.remoteEntities.entities[50] = monster;
  s.worldFlows.tapResult = {true, 50};
  s.onTap(10, 20);
  EXPECT_EQ(s.combat.targetId, 50);
  EXPECT_EQ(log.lines("VantrelWorld"), (std::vector<std::string>{"tap (10,20) -> target 50 handled 1"}));
  s.combat.pendingAttack = true;
  s.onTap(10, 20);
  EXPECT_TRUE(s.combat.pendingAttack);  // attacked, not selected again

  s.worldFlows.stallOpen = true;
  s.onTap(10, 20);
  EXPECT_EQ(log.lines("VantrelWorld").size(), 2u);

  // Empty ground: no target change.
  s.worldFlows.stallOpen = false;
  s.worldFlows.tapResult = {false, 0};
  s.onTap(1, 1);
  EXPECT_EQ(s.combat.targetId, 50);
  // An NPC is selected and talked to at once.
  RemoteEntities::Info npc;
  npc.id = 60;
  npc.kind = "npc";
  s.remoteEntities.entities[60] = npc;
  s.worldFlows.tapResult = {true, 60};
  s.onTap(1, 1);
  EXPECT_EQ(s.combat.targetId, 60);
  EXPECT_EQ(s.worldFlows.npcTalks, 1);
  EXPECT_EQ(s.worldFlows.lastTalkNpc, 60);
}

TEST(WorldFrameTap, SlopFollowsTheDpScale) {
  WorldScene scene;
  scene.context.width = 1080;
  scene.context.height = 2400;
  EXPECT_FLOAT_EQ(scene.tapSlop(), 30.0f);
  scene.context.uiScale = 2.0f;
  EXPECT_FLOAT_EQ(scene.tapSlop(), 20.0f);
}

TEST(WorldFrameSkillHook, CooldownRootedAndNoConnection) {
  FrameRig rig;
  rig.playing();
  WorldScene& s = *rig.scene;
  s.ownId = 7;
  EXPECT_FALSE(s.skillUsable(0, "SKILL"));
  s.combat.cooldownEnds["SKILL_A"] = rig.t + 5.0;
  EXPECT_FALSE(s.skillUsable(11, "SKILL_A"));
  EXPECT_FALSE(s.skillUsable(11, "SKILL_A"));
  ASSERT_EQ(s.ui.notices().size() + s.hudBridge.notices.size(), 2u);
  // Stunned: refused without a notice; rooted may still try.
  s.combat.hardStatus.stunned = true;
  const size_t before = s.ui.notices().size() + s.hudBridge.notices.size();
  EXPECT_FALSE(s.skillUsable(12, "SKILL_B"));
  EXPECT_EQ(s.ui.notices().size() + s.hudBridge.notices.size(), before);
  s.combat.hardStatus = {};
  s.combat.hardStatus.rooted = true;
  s.worldFlows.leadingFlag = true;
  EXPECT_FALSE(s.skillUsable(12, "SKILL_B"));  // no connection: the send fails
  EXPECT_FALSE(s.worldFlows.leadingFlag);      // it got as far as sending
  EXPECT_EQ(s.ui.notices().size() + s.hudBridge.notices.size(), before + 1);
}

// ---- Effects ----

TEST(WorldFrameFx, StatusesEndOneTickRateBeforeTheServerTick) {
  FrameRig rig;
  rig.playing();
  WorldScene& s = *rig.scene;
  s.fxReady = true;
  s.fxDirector.ready = true;
  s.ownId = 7;
  s.tickRate = 30.0;
  s.session.latestSnapshotTick = 100.0;
  s.combat.effects = {{"ended", 70.0}, {"running", 71.0}, {"open", -1.0}};
  s.updateFx(0.016f, rig.t);
  ASSERT_EQ(s.fxDirector.statusEffects.size(), 2u);
  EXPECT_EQ(s.fxDirector.statusEffects[0].second, "running");
  EXPECT_EQ(s.fxDirector.statusEffects[1].second, "open");
  EXPECT_EQ(s.fxDirector.updates, 1);
  // The ambient pulse after 0.5 s.
  EXPECT_EQ(s.fxDirector.ambientSteps, 0);
  s.updateFx(0.5f, rig.t);
  EXPECT_EQ(s.fxDirector.ambientSteps, 1);
  // The ground hook: no height where the navigation has none; no terrain floor in a cave.
  float out = 0.0f;
  ASSERT_TRUE(s.actorRenderer.groundHeight);
  EXPECT_FALSE(s.actorRenderer.groundHeight(0, 0, 0, 1, out));
  s.fieldNav.surface = [](float, float) { return 5.0f; };
  s.caveNav.surface = [](float, float) { return 5.0f; };
  s.worldRenderer.terrainSource = [](float, float) { return 9.0f; };
  EXPECT_TRUE(s.actorRenderer.groundHeight(0, 0, 0, 1, out));
  EXPECT_EQ(out, 9.0f);
  s.inCave = true;
  s.caveNavLoaded = true;
  EXPECT_TRUE(s.actorRenderer.groundHeight(0, 0, 0, 1, out));
  EXPECT_EQ(out, 5.0f);
  // The director not ready: nothing, not even the pulse.
  s.fxDirector.ready = false;
  s.updateFx(1.0f, rig.t);
  EXPECT_EQ(s.fxDirector.updates, 2);
  EXPECT_EQ(s.fxDirector.ambientSteps, 1);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// The scene's own session in the world of a loopback game server.
struct FrameServerRig : FrameRig {
  FrameServerRig() {
    testing::trustTestCa();
    vantrel::test::RealtimeGameServer::Options options;
    options.answerEnterWorld = true;
    server = std::make_unique<vantrel::test::RealtimeGameServer>(options);
    ConnectTarget target;
    target.realtimeUrl = server->url();
    target.tokenProvider = [] { return std::string("T"); };
    target.characterId = 42;
    scene->session.connect(target);
    entered = testing::pumpUntil(scene->session, [this] { return scene->session.inWorld; });
    connection = server->wss().waitForConnection(0, std::chrono::seconds(5));
    playing();
  }
  std::vector<vantrel::test::RealtimeFrame> sent(uint16_t code, size_t count) {
    testing::waitUntil([&] { return testing::framesWithCode(*server, *connection, code).size() >= count; });
    return testing::framesWithCode(*server, *connection, code);
  }
  std::unique_ptr<vantrel::test::RealtimeGameServer> server;
  std::shared_ptr<vantrel::test::WsServerConnection> connection;
  bool entered = false;
};

TEST(WorldFrameServer, MovesStopTargetNoticeAndAttack) {
  FrameServerRig rig;
  ASSERT_TRUE(rig.entered);
  ASSERT_NE(rig.connection, nullptr);
  WorldScene& s = *rig.scene;

  // Two moves and a stop in one frame: the stop names the last move.
  MoveMessage a, b, stop;
  a.intent.regionId = 1;
  b.intent.regionId = 2;
  stop.stop = true;
  stop.intent.stopForSequence = 999;
  s.localPlayer.pendingMoves = {a, b, stop};
  s.updateWorld(0.016f, rig.t, false);
  auto moves = rig.sent(0x0020, 3);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_NE(moves[2].payload.find("\"stopForSequence\":" + std::to_string(moves[1].sequence)),
            std::string::npos)
      << moves[2].payload;
  // A stop alone keeps its value.
  MoveMessage lone;
  lone.stop = true;
  lone.intent.stopForSequence = 5;
  s.localPlayer.pendingMoves = {lone};
  s.updateWorld(0.016f, rig.t, false);
  moves = rig.sent(0x0020, 4);
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_NE(moves[3].payload.find("\"stopForSequence\":5"), std::string::npos) << moves[3].payload;

  // One target notice per change.
  RemoteEntities::Info monster;
  monster.id = 50;
  monster.kind = "mob";
  monster.hp = 50;
  monster.maxHp = 100;
  s.remoteEntities.entities[50] = monster;
  s.worldFlows.tapResult = {true, 50};
  s.onTap(5, 5);
  s.updateWorld(0.016f, rig.t, false);
  s.updateWorld(0.016f, rig.t, false);
  const auto notices = rig.sent(0x00c4, 1);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].payload, R"({"entityId":50})");

  // The second tap attacks, with the server tick.
  s.onTap(5, 5);
  s.updateWorld(0.016f, rig.t, false);
  const auto attacks = rig.sent(0x0030, 1);
  ASSERT_EQ(attacks.size(), 1u);
  EXPECT_NE(attacks[0].payload.find("\"targetEntityId\":50"), std::string::npos) << attacks[0].payload;
  EXPECT_EQ(testing::framesWithCode(*rig.server, *rig.connection, 0x00c4).size(), 1u);
  s.session.joinWorker();
}

}  // namespace
}  // namespace vantrel_app
