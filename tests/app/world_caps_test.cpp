#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/world/caps_rules.h"
#include "app/world/world_scene.h"
#include "core/bridge_post.h"
#include "core/props.h"
#include "log_capture.h"

namespace vantrel_app {
namespace {

// ---- The toaster suggestion's windows ----

// Feeds `windows` windows of 5 s each at `fps`; returns the window index at
// which the suggestion fired (-1 none).
int toasterWindowsUntilSuggested(caps::ToasterWindow& w, const std::vector<double>& fpsPerWindow,
                                 bool eligible) {
  for (size_t i = 0; i < fpsPerWindow.size(); ++i) {
    const double interval = 1000.0 / fpsPerWindow[i];
    const int frames = static_cast<int>(5000.0 / interval + 0.999);
    for (int f = 0; f < frames; ++f) {
      if (caps::toasterWindowStep(w, interval, eligible)) return static_cast<int>(i);
    }
  }
  return -1;
}

TEST(CapsToaster, TwelveSlowWindowsInARowAndResets) {
  struct Row {
    const char* name;
    std::vector<double> fps;
    bool eligible;
    int firesAt;
    int scoreAfter;
  };
  const std::vector<double> twelveSlow(12, 8.0);
  std::vector<double> brokenRun(11, 8.0);
  brokenRun.push_back(10.0);  // exactly 10 fps is not slow
  brokenRun.insert(brokenRun.end(), 11, 8.0);
  const Row rows[] = {
      {"twelve slow windows", twelveSlow, true, 11, 60},
      {"eleven are not enough", std::vector<double>(11, 8.0), true, -1, 55},
      {"a window at 10 fps resets", brokenRun, true, -1, 55},
      {"quality not stepped down", twelveSlow, false, -1, 0},
  };
  for (const Row& r : rows) {
    caps::ToasterWindow w;
    EXPECT_EQ(toasterWindowsUntilSuggested(w, r.fps, r.eligible), r.firesAt) << r.name;
    EXPECT_EQ(w.score, r.scoreAfter) << r.name;
  }
}

// ---- The automatic static cap ----

// Runs frames of `dt` from `from` to `to` seconds with a memory use; returns
// the evaluations that changed the flag.
std::vector<caps::StaticCapEvaluation> capFrames(caps::StaticCapAuto& cap, double from, double to, double dt,
                                                 double memoryUse) {
  std::vector<caps::StaticCapEvaluation> changes;
  for (double t = from; t < to - 1e-9; t += dt) {
    const caps::StaticCapEvaluation e = caps::staticCapStep(cap, dt, t + dt, memoryUse);
    if (e.changed) changes.push_back(e);
  }
  return changes;
}

// Runs frames of `dt` until `windows` 2-second windows closed; `t` moves on.
// Returns the evaluations that changed the flag.
std::vector<caps::StaticCapEvaluation> capWindows(caps::StaticCapAuto& cap, double& t, int windows, double dt,
                                                  double memoryUse) {
  std::vector<caps::StaticCapEvaluation> changes;
  for (int closed = 0; closed < windows;) {
    t += dt;
    const caps::StaticCapEvaluation e = caps::staticCapStep(cap, dt, t, memoryUse);
    if (e.fps >= 0.0) ++closed;
    if (e.changed) changes.push_back(e);
  }
  return changes;
}

TEST(CapsStaticCap, TrimReducesAtOnceAndReliefRestoresAfterTheHold) {
  caps::StaticCapAuto cap;
  cap.trimPending = true;
  const caps::StaticCapEvaluation first = caps::staticCapStep(cap, 0.016, 100.0, -1.0);
  EXPECT_TRUE(first.changed);
  EXPECT_TRUE(cap.reduced);
  EXPECT_FALSE(cap.trimPending);
  EXPECT_EQ(cap.holdMs, 30000.0);
  EXPECT_EQ(cap.holdUntilMs, 130000.0);
  EXPECT_EQ(caps::staticCapLine(true, first), "static cap auto: reduced to 500 (trim 1 fps -1 mem -1.00)");
  // 60 fps and no memory figure: relief, but only once the hold is over.
  EXPECT_TRUE(capFrames(cap, 100.0, 129.0, 1.0 / 60, -1.0).empty());
  const auto restored = capFrames(cap, 129.0, 133.0, 1.0 / 60, -1.0);
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_FALSE(cap.reduced);
  EXPECT_EQ(caps::staticCapLine(false, restored[0]).rfind("static cap auto: restored (trim 0 fps 60 mem", 0),
            0u)
      << caps::staticCapLine(false, restored[0]);
}

TEST(CapsStaticCap, PressureStreakMemoryAndSecondReductionHoldsLonger) {
  caps::StaticCapAuto cap;
  double t = 0.0;
  // Memory at 0.8 of the hard target: pressure each 2 s window, the third reduces.
  EXPECT_TRUE(capWindows(cap, t, 2, 1.0 / 60, 0.8).empty());
  auto changes = capWindows(cap, t, 1, 1.0 / 60, 0.8);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(cap.reduced);
  EXPECT_EQ(cap.holdMs, 30000.0);
  // Pressure while reduced pushes the hold on; relief (60 fps, memory at
  // 0.5) restores once the hold is over.
  capWindows(cap, t, 7, 1.0 / 60, 0.9);
  EXPECT_TRUE(cap.reduced);
  const double lastPressure = t;
  changes = capWindows(cap, t, 20, 1.0 / 60, 0.5);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(cap.reduced);
  EXPECT_GE(cap.lastRestoreMs, (lastPressure + 30.0) * 1000.0);
  const double restoredAt = cap.lastRestoreMs;
  // A trim 5 minutes after the restore: the hold doubles to 60000 ms.
  cap.trimPending = true;
  caps::staticCapStep(cap, 0.016, restoredAt / 1000.0 + 300.0, -1.0);
  EXPECT_TRUE(cap.reduced);
  EXPECT_EQ(cap.holdMs, 60000.0);
  // The doubling stops at 240000 ms; a reduction 10 minutes or more after a
  // restore starts again at 30000 ms.
  cap.holdMs = 200000.0;
  cap.reduced = false;
  cap.lastRestoreMs = 1000.0 * 1000.0;
  cap.trimPending = true;
  caps::staticCapStep(cap, 0.016, 1100.0, -1.0);
  EXPECT_EQ(cap.holdMs, 240000.0);
  cap.reduced = false;
  cap.trimPending = true;
  caps::staticCapStep(cap, 0.016, 1000.0 + 600.0, -1.0);
  EXPECT_EQ(cap.holdMs, 30000.0);
}

TEST(CapsStaticCap, SlowFramesArePressureAndMiddlingFramesNeither) {
  caps::StaticCapAuto cap;
  double t = 0.0;
  // 15 fps for three windows reduces.
  EXPECT_EQ(capWindows(cap, t, 3, 1.0 / 15, -1.0).size(), 1u);
  EXPECT_TRUE(cap.reduced);
  // 23 fps is neither pressure nor relief: the cap stays reduced.
  EXPECT_TRUE(capWindows(cap, t, 60, 1.0 / 23, -1.0).empty());
  EXPECT_TRUE(cap.reduced);
  EXPECT_EQ(cap.pressureStreak, 0);
}

// ---- The scene: platform events, background play, stop walking ----

struct CapsRig {
  CapsRig() {
    scene->clock = [this] { return t; };
  }
  ~CapsRig() {
    vantrel::BridgeEvent drain;
    while (vantrel::pollBridgeEvent(drain)) {
    }
  }
  void playing() {
    scene->phase = WorldPhase::InWorld;
    scene->inWorld = true;
    scene->worldGpuReady = true;
  }
  static void post(int kind, int value) {
    vantrel::BridgeEvent e;
    e.kind = kind;
    e.value = value;
    vantrel::postBridgeEvent(e);
  }
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
  double t = 1000.0;
};

TEST(CapsPlatformEvents, TrimLevelsNetworkStateAndTheStatusFlag) {
  LogCapture log;
  CapsRig rig;
  WorldScene& s = *rig.scene;
  // Level 20 trims without marking the cap; level 12 marks it; 5 only trims.
  CapsRig::post(vantrel::kBridgeTrimMemory, 20);
  EXPECT_EQ(s.pumpPlatformEvents(), 1);
  EXPECT_FALSE(s.staticCap.trimPending);
  EXPECT_DOUBLE_EQ(s.memoryHoldUntil, rig.t + 45.0);
  CapsRig::post(vantrel::kBridgeTrimMemory, 5);
  CapsRig::post(vantrel::kBridgeTrimMemory, 12);
  EXPECT_EQ(s.pumpPlatformEvents(), 2);
  EXPECT_TRUE(s.staticCap.trimPending);

  // In the touch layout the next world frame reduces the cap.
  rig.playing();
  s.context.uiMode = 0;
  s.staticCap.enabled = true;
  s.updateStaticCapAuto(0.016, rig.t);
  EXPECT_TRUE(s.staticCap.reduced);
  // The desktop layout never runs the automatic cap.
  CapsRig desktop;
  desktop.playing();
  desktop.scene->context.uiMode = 1;
  desktop.scene->staticCap.enabled = true;
  desktop.scene->staticCap.trimPending = true;
  desktop.scene->updateStaticCapAuto(0.016, desktop.t);
  EXPECT_FALSE(desktop.scene->staticCap.reduced);

  // Network state: logged with old and new; the status flag makes the
  // background status refresh due.
  s.backgroundStatusAt = 77.0;
  CapsRig::post(vantrel::kBridgeNetworkState, 0);
  CapsRig::post(vantrel::kBridgeFlag, 1);
  EXPECT_EQ(s.pumpPlatformEvents(), 2);
  EXPECT_EQ(s.networkState, 0);
  EXPECT_TRUE(s.fastStatus);
  EXPECT_EQ(s.backgroundStatusAt, 0.0);
  CapsRig::post(vantrel::kBridgeFlag, 0);
  s.pumpPlatformEvents();
  EXPECT_FALSE(s.fastStatus);

  const std::vector<std::string> lines = log.lines("VantrelWorld");
  const auto has = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  EXPECT_TRUE(has("trim memory level 20"));
  EXPECT_TRUE(has("trim memory level 12"));
  EXPECT_TRUE(has("network state 1 -> 0"));
  EXPECT_TRUE(has("static cap auto: reduced to 500 (trim 1 fps -1 mem -1.00)"));
}

TEST(CapsBackground, BotTickNeedsTheModuleAndTheStepFollowsOwnEvents) {
  CapsRig rig;
  WorldScene& s = *rig.scene;
  rig.playing();
  s.inBackground = true;
  // The module "botBackgroundTick" is on by default in the remote
  // configuration's registry: in the background in the world the world keeps
  // running; the bot's fast tick needs the bot as well.
  EXPECT_TRUE(s.worldKeepsRunning());
  EXPECT_TRUE(s.keepsPlayingInBackground());
  EXPECT_FALSE(s.botBackgroundTickActive());
  s.worldFlows.botActive = true;
  EXPECT_TRUE(s.botBackgroundTickActive());
  // A suspended session does not stop it (the tick itself suspends it).
  s.sessionSuspended = true;
  EXPECT_TRUE(s.botBackgroundTickActive());
  s.sessionSuspended = false;
  // In front, outside the world or without the world's data: no.
  s.inBackground = false;
  EXPECT_FALSE(s.worldKeepsRunning());
  s.paused = true;
  EXPECT_TRUE(s.worldKeepsRunning());
  s.phase = WorldPhase::Connecting;
  EXPECT_FALSE(s.botBackgroundTickActive());
  s.phase = WorldPhase::InWorld;
  s.worldGpuReady = false;
  EXPECT_FALSE(s.worldKeepsRunning());
  s.worldGpuReady = true;
  s.worldFlows.botActive = false;

  // A death then a respawn for the own character in one step leave it alive
  // with the respawn's time; another entity's death changes nothing.
  s.ownId = 7;
  SnapshotMsg a;
  a.channel = 3;
  a.events = {{7, SnapshotEvent::Death, 0.0}, {8, SnapshotEvent::Death, 0.0}};
  SnapshotMsg b;
  b.channel = 3;
  b.events = {{7, SnapshotEvent::Respawn, 1234.5}};
  s.session.snapshots = {a, b};
  s.backgroundWorldStep(0.1f, rig.t);
  EXPECT_FALSE(s.ownDead);
  EXPECT_EQ(s.resurrectionTime, 1234.5);
  EXPECT_EQ(s.worldFlows.snapshotsSeen, 2);
  EXPECT_TRUE(s.snapshotsTakenInBackground);
  // The channel watcher heard of channel 3 once, then of the session's channel.
  EXPECT_EQ(s.worldFlows.channelChanges, 2);
  EXPECT_EQ(s.worldFlows.watchedChannel, 0);

  // A death alone: dead, the resurrection time cleared; a resurrection
  // without a finite time keeps the time at 0.
  SnapshotMsg c;
  c.events = {{7, SnapshotEvent::Death, 0.0}};
  s.session.snapshots = {c};
  s.backgroundWorldStep(0.1f, rig.t);
  EXPECT_TRUE(s.ownDead);
  EXPECT_EQ(s.resurrectionTime, 0.0);
  SnapshotMsg d;
  d.events = {{7, SnapshotEvent::Resurrection, std::nan("")}};
  s.session.snapshots = {d};
  s.backgroundWorldStep(0.1f, rig.t);
  EXPECT_FALSE(s.ownDead);
  EXPECT_EQ(s.resurrectionTime, 0.0);
}

TEST(CapsBackground, TheFirstForegroundFrameResynchronisesTheRemoteActors) {
  CapsRig rig;
  WorldScene& s = *rig.scene;
  rig.playing();
  s.actorsReady = true;
  s.inBackground = true;
  s.snapshotsTakenInBackground = true;
  // Still in the background: nothing yet.
  s.update(0.016f);
  EXPECT_EQ(s.remoteEntities.restarts, 0);
  s.inBackground = false;
  s.update(0.016f);
  EXPECT_EQ(s.remoteEntities.restarts, 1);
  EXPECT_FALSE(s.snapshotsTakenInBackground);
  s.update(0.016f);
  EXPECT_EQ(s.remoteEntities.restarts, 1);
}

TEST(CapsStopWalking, OutsideTheWorldOnlyClearsTheLeadingFlag) {
  CapsRig rig;
  WorldScene& s = *rig.scene;
  s.worldFlows.leadingFlag = true;
  s.localPlayer.pathActive = true;
  s.stopWalking();
  EXPECT_FALSE(s.worldFlows.leadingFlag);
  EXPECT_TRUE(s.localPlayer.pathActive);  // nothing was asked of the player
}

TEST(CapsStopWalking, TheLocalPlayerStopsOnlyWhileWalking) {
  LocalPlayer walking;
  walking.pathActive = true;
  walking.lastMoveSeq = 41;
  walking.x = 1920.0 * 2 + 10.0;
  walking.z = 5.0;
  const std::vector<MoveMessage> stops = walking.stopRequest(1.0, 880.0);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_TRUE(stops[0].stop);
  EXPECT_EQ(stops[0].stopFor(), 41u);
  EXPECT_EQ(stops[0].intent.clientTick, 880.0);
  EXPECT_FALSE(walking.pathActive);
  LocalPlayer standing;
  EXPECT_TRUE(standing.stopRequest(1.0, 880.0).empty());
}

// ---- The toaster suggestion and the probe in the scene ----

TEST(CapsToasterScene, MarkerWrittenOnceAndAnExistingMarkerStopsForGood) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vantrel-caps-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    CapsRig rig;
    WorldScene& s = *rig.scene;
    rig.playing();
    s.uiStarted = true;
    s.context.uiMode = 0;
    s.dataDir = dir.string();
    s.qualityGovernor.enabled = true;
    s.qualityGovernor.level = 2;
    for (int i = 0; i < 12 * 40; ++i) s.suggestToaster(125.0);
    EXPECT_TRUE(s.toasterSuggested);
    std::ifstream in(dir / "prefs" / "toaster_suggested.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "1");
  }
  {
    CapsRig rig;
    WorldScene& s = *rig.scene;
    rig.playing();
    s.uiStarted = true;
    s.context.uiMode = 0;
    s.dataDir = dir.string();
    s.suggestToaster(125.0);
    EXPECT_TRUE(s.toasterSuggested);
    EXPECT_EQ(s.toasterWindow.frames, 0);
  }
  fs::remove_all(dir);
}

TEST(CapsProbeScene, RunsOnlyInTheWorldWithTheAutomaticMode) {
  LogCapture log;
  CapsRig rig;
  WorldScene& s = *rig.scene;
  s.uiStarted = true;
  s.settings.toasterMode = 2;
  // Outside the world the probe takes nothing.
  for (int i = 0; i < 40; ++i) s.feedSlowDeviceProbe(150.0, 90.0);
  EXPECT_FALSE(s.frameSamples.done());
  rig.playing();
  // Warm-up (4 frames to 0.6 s), then ten long frames decide "slow device".
  for (int i = 0; i < 14; ++i) s.feedSlowDeviceProbe(150.0, 90.0);
  EXPECT_TRUE(s.frameSamples.done());
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "toaster probe: interval 150.0 ms work 90.0 ms frames 10 -> slow device"),
            lines.end());
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// ---- Automatic imbue renewal ----

struct ImbueRig : CapsRig {
  ImbueRig() {
    playing();
    WorldScene& s = *scene;
    s.settings.autoRenewImbue = true;
    s.ownId = 7;
    s.combat.own.mp = 100.0;
    WorldFlows::PlannedBuff buff;
    buff.name = "Fire Imbue";
    buff.skillId = 501;
    buff.code = "SKILL_FIRE_IMBUE";
    buff.manaCost = 40.0;
    s.worldFlows.plannedBuffs = {buff};
    s.pendingImbue.skill = "Fire Imbue";
  }
  // Runs the frame's due check until the record empties; returns the attempt times.
  std::vector<double> runUntilCleared() {
    std::vector<double> at;
    WorldScene& s = *scene;
    s.pendingImbue.renewAt = t;
    for (int i = 0; i < 20 && s.pendingImbue.renewAt > 0.0; ++i) {
      t = s.pendingImbue.renewAt;
      s.pendingImbue.renewAt = 0.0;
      at.push_back(t);
      s.renewImbue(t);
    }
    return at;
  }
};

TEST(CapsImbue, RetriesBlockedAndSentAndDrops) {
  {
    ImbueRig rig;
    rig.scene->combat.own.mp = 10.0;  // too little mana: five tries 0.5 s apart
    const double start = rig.t;
    EXPECT_EQ(rig.runUntilCleared(),
              (std::vector<double>{start, start + 0.5, start + 1.0, start + 1.5, start + 2.0}));
    EXPECT_TRUE(rig.scene->pendingImbue.skill.empty());
  }
  {
    ImbueRig rig;  // castable: the action flag clears, tries 1 s apart
    rig.scene->worldFlows.actionPending = true;
    const double start = rig.t;
    EXPECT_EQ(rig.runUntilCleared(),
              (std::vector<double>{start, start + 1.0, start + 2.0, start + 3.0, start + 4.0}));
    EXPECT_FALSE(rig.scene->worldFlows.actionPending);
  }
  struct Row {
    const char* name;
    void (*edit)(WorldScene&);
  };
  const Row dropped[] = {
      {"bot running", [](WorldScene& s) { s.worldFlows.botActive = true; }},
      {"no longer planned", [](WorldScene& s) { s.worldFlows.plannedBuffs.clear(); }},
      {"setting off", [](WorldScene& s) { s.settings.autoRenewImbue = false; }},
      {"out of the world", [](WorldScene& s) { s.inWorld = false; }},
  };
  for (const Row& r : dropped) {
    ImbueRig rig;
    r.edit(*rig.scene);
    EXPECT_EQ(rig.runUntilCleared().size(), 1u) << r.name;
    EXPECT_TRUE(rig.scene->pendingImbue.skill.empty()) << r.name;
    EXPECT_EQ(rig.scene->pendingImbue.attempts, 0) << r.name;
  }
}

}  // namespace
}  // namespace vantrel_app
