#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/world/update_guard_rules.h"
#include "app/world/world_scene.h"
#include "assets/self_updater.h"
#include "core/props.h"
#include "log_capture.h"

namespace vantrel_app {
namespace {

using update::GuardInputs;
using update::UpdatePolicy;

// ---- The policy: the first rule that matches wins ----

GuardInputs pendingPackInWorld() {
  GuardInputs in;
  in.phase = 4;
  in.packStale = true;
  in.calm = true;
  in.automatic = false;
  in.idleSeconds = 500.0;
  in.pointerQuietSeconds = 500.0;
  return in;
}

TEST(UpdatePolicyRules, FirstMatchWins) {
  struct Row {
    const char* name;
    void (*edit)(GuardInputs&);
    UpdatePolicy expected;
  };
  const Row rows[] = {
      {"forced build in the world", [](GuardInputs& in) { in.packageOffer = in.packageForced = true; },
       UpdatePolicy::ApkRequired},
      {"optional build beats a restart loop",
       [](GuardInputs& in) {
         in.packageOffer = true;
         in.tooManyRestarts = true;
       },
       UpdatePolicy::ApkOffer},
      {"a build on the login page is None",
       [](GuardInputs& in) {
         in.packageOffer = in.packageForced = true;
         in.phase = 1;
       },
       UpdatePolicy::None},
      {"a build without desktop updates is None",
       [](GuardInputs& in) {
         in.packageOffer = true;
         in.desktopUpdates = false;
       },
       UpdatePolicy::None},
      {"nothing pending", [](GuardInputs& in) { in.packStale = false; }, UpdatePolicy::None},
      {"module only counts as pending",
       [](GuardInputs& in) {
         in.packStale = false;
         in.modulePending = true;
       },
       UpdatePolicy::Offer},
      {"restart loop beats the background",
       [](GuardInputs& in) {
         in.tooManyRestarts = true;
         in.background = true;
       },
       UpdatePolicy::Banner},
      {"norestart", [](GuardInputs& in) { in.restartDisabled = true; }, UpdatePolicy::Banner},
      {"bot beats travelling",
       [](GuardInputs& in) {
         in.bot = true;
         in.travelling = true;
       },
       UpdatePolicy::Postpone},
      {"travelling beats not calm",
       [](GuardInputs& in) {
         in.travelling = true;
         in.calm = false;
       },
       UpdatePolicy::Wait},
      {"pre-world and idle login restarts", [](GuardInputs& in) { in.calm = false; },
       UpdatePolicy::RestartNow},
      {"pre-world with a busy login waits",
       [](GuardInputs& in) {
         in.calm = false;
         in.loginBusy = true;
       },
       UpdatePolicy::Wait},
      {"automatic and quiet restarts", [](GuardInputs& in) { in.automatic = true; },
       UpdatePolicy::RestartNow},
      {"automatic with a recent press waits",
       [](GuardInputs& in) {
         in.automatic = true;
         in.pointerQuietSeconds = 9.9;
       },
       UpdatePolicy::Wait},
      {"automatic in combat waits",
       [](GuardInputs& in) {
         in.automatic = true;
         in.idleSeconds = 59.0;
       },
       UpdatePolicy::Wait},
      {"manual and busy shows the banner", [](GuardInputs& in) { in.busy = true; }, UpdatePolicy::Banner},
      {"manual and required counts down", [](GuardInputs& in) { in.packRequired = true; },
       UpdatePolicy::Countdown},
      {"manual, quiet for 120 s, asks", [](GuardInputs&) {}, UpdatePolicy::Offer},
      {"manual, quiet for less, banner", [](GuardInputs& in) { in.pointerQuietSeconds = 119.0; },
       UpdatePolicy::Banner},
  };
  for (const Row& r : rows) {
    GuardInputs in = pendingPackInWorld();
    r.edit(in);
    EXPECT_EQ(update::choosePolicy(in), r.expected) << r.name;
  }
}

TEST(UpdatePolicyRules, StaleTextAndLogLine) {
  EXPECT_EQ(update::staleText(true, 7, 9, false), "pack 7 -> 9");
  EXPECT_EQ(update::staleText(true, 7, 9, true), "pack 7 -> 9 + module pending");
  EXPECT_EQ(update::staleText(false, 7, 9, true), "module pending");
  EXPECT_EQ(update::staleText(false, 7, 9, false), "");
  EXPECT_EQ(update::policyLine("pack 7 -> 9", true, UpdatePolicy::Countdown),
            "update: stale pack 7 -> 9 (required), policy Countdown, restart in 15s");
  EXPECT_EQ(update::policyLine("", false, UpdatePolicy::ApkOffer),
            "update: stale apk, policy ApkOffer, restart in never (waits for a calm moment / the player)");
  EXPECT_EQ(update::policyLine("module pending", false, UpdatePolicy::RestartNow),
            "update: stale module pending, policy RestartNow, restart in 0s");
}

TEST(UpdatePolicyRules, CountdownAnnouncesEachNumberOnce) {
  int announced = -1;
  std::vector<int> said;
  for (double t = 0.0; t <= 17.0; t += 0.25) {
    const int n = update::countdownAnnouncement(15.0 - t, announced);
    if (n >= 0) said.push_back(n);
  }
  EXPECT_EQ(said, (std::vector<int>{15, 10, 5, 3, 2, 1, 0}));
}

// ---- Module probation ----

struct ProbationFolder {
  ProbationFolder() {
    static int serial = 0;
    dir = std::filesystem::temp_directory_path() /
          ("vantrel-probation-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~ProbationFolder() { std::filesystem::remove_all(dir); }
  void write(const char* name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::filesystem::path dir;
};

TEST(ModuleProbation, WatchingAndSecondsLeft) {
  struct Row {
    const char* name;
    const char* running;  // nullptr: no file
    const char* applied;  // nullptr: no file
    int64_t nowMs;
    bool watching;
    int secondsLeft;
  };
  const Row rows[] = {
      {"no running file", nullptr, nullptr, 0, false, 0},
      {"empty running file", "", nullptr, 0, false, 0},
      {"already applied", "m7\n1000\n", "m7\n", 1000, false, 0},
      {"no time line gives 60", "m7", "m6\n", 1000, true, 60},
      {"a zero time gives 60", "m7\n0\n", nullptr, 1000, true, 60},
      {"text time gives 60", "m7\nsoon\n", nullptr, 1000, true, 60},
      {"just started", "m7\n1000\n", nullptr, 1000, true, 60},
      {"rounded up: 1.5 s left", "m7\n1000\n", nullptr, 59500, true, 2},
      {"rounded up: 1 ms left", "m7\n1000\n", nullptr, 60999, true, 1},
      {"over: at least 1", "m7\n1000\n", nullptr, 90000, true, 1},
      {"carriage return", "m7\r\n1000\r\n", "m7", 1000, false, 0},
  };
  for (const Row& r : rows) {
    ProbationFolder folder;
    if (r.running) folder.write("running", r.running);
    if (r.applied) folder.write("applied.txt", r.applied);
    const update::ModuleProbation p = update::moduleProbation(folder.dir.string(), r.nowMs);
    EXPECT_EQ(p.watching, r.watching) << r.name;
    EXPECT_EQ(p.secondsLeft, r.secondsLeft) << r.name;
  }
}

TEST(ModuleProbation, MarkAppliedEndsTheWatch) {
  ProbationFolder folder;
  folder.write("running", "mod-42\n5000\n");
  EXPECT_TRUE(update::moduleProbation(folder.dir.string(), 6000).watching);
  update::markModuleApplied(folder.dir.string(), "");
  EXPECT_FALSE(std::filesystem::exists(folder.dir / "applied.txt"));
  update::markModuleApplied(folder.dir.string(), "mod-42");
  EXPECT_EQ(update::readTextFile((folder.dir / "applied.txt").string()), "mod-42\n");
  EXPECT_FALSE(update::moduleProbation(folder.dir.string(), 6000).watching);
  EXPECT_EQ(update::firstLine("a\rb"), "a");
  EXPECT_EQ(update::readTextFile((folder.dir / "missing").string()), "");
}

// ---- The scene: one relaunch, the note ----

struct GuardRig {
  GuardRig() {
    scene->clock = [this] { return t; };
    scene->restartHook = [this](const std::string& reason) { restarts.push_back(reason); };
  }
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
  double t = 100.0;
  std::vector<std::string> restarts;
};

TEST(UpdateGuardScene, RelaunchHappensOnceAndScheduledOnesWait) {
  LogCapture log;
  GuardRig rig;
  WorldScene& s = *rig.scene;
  // The countdown's end and an accepted question relaunch at once, once.
  s.scheduleRelaunchNow("pack 1 -> 2");
  s.scheduleRelaunchNow("pack 1 -> 2");
  EXPECT_EQ(rig.restarts, (std::vector<std::string>{"pack 1 -> 2"}));
  EXPECT_TRUE(s.relaunchFired);
  // Later guard runs see the relaunch in progress and do nothing more.
  s.uiStarted = true;
  s.guardArmed = true;
  for (int i = 0; i < 5; ++i) {
    rig.t += 1.0;
    s.driveUpdateGuard(rig.t);
  }
  EXPECT_EQ(rig.restarts.size(), 1u);

  // A scheduled relaunch fires 1.2 s later, not while in the background.
  GuardRig other;
  WorldScene& o = *other.scene;
  o.uiStarted = true;
  o.guardArmed = true;
  o.scheduleRelaunch(other.t, "module pending", false);
  o.scheduleRelaunch(other.t, "second", false);
  EXPECT_EQ(o.relaunchReason, "module pending");
  o.inBackground = true;
  other.t += 2.0;
  o.driveUpdateGuard(other.t);
  EXPECT_TRUE(other.restarts.empty());
  o.inBackground = false;
  other.t += 0.6;
  o.driveUpdateGuard(other.t);
  other.t += 0.6;
  o.driveUpdateGuard(other.t);
  EXPECT_EQ(other.restarts, (std::vector<std::string>{"module pending"}));
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "update: relaunching, relaunch in 1.2 s (module pending)"),
            lines.end());
}

TEST(UpdateGuardScene, ProbationNoteThenAppliedOnce) {
  LogCapture log;
  GuardRig rig;
  WorldScene& s = *rig.scene;
  ProbationFolder folder;
  s.uiStarted = true;
  s.modulesDir = folder.dir.string();
  folder.write("running", "mod-9\n");
  s.updateStatusNote(rig.t);
  EXPECT_TRUE(s.probationActive);
  EXPECT_EQ(s.probationModule, "mod-9");
  // Runs at most twice a second.
  std::filesystem::remove(folder.dir / "running");
  s.updateStatusNote(rig.t + 0.2);
  EXPECT_TRUE(s.probationActive);
  s.updateStatusNote(rig.t + 0.6);
  EXPECT_FALSE(s.probationActive);
  EXPECT_EQ(update::readTextFile((folder.dir / "applied.txt").string()), "mod-9\n");
  EXPECT_EQ(s.ui.updateNoteText(), s.ui.text("update.applied"));
  s.updateStatusNote(rig.t + 7.0);
  EXPECT_EQ(s.ui.updateNoteText(), "");
  // A scheduled relaunch hides the note.
  s.appliedNoteUntil = rig.t + 100.0;
  s.relaunchAt = rig.t + 8.0;
  s.updateStatusNote(rig.t + 7.6);
  EXPECT_EQ(s.ui.updateNoteText(), "");
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "update: module mod-9 is stable, update applied"), 1);
}

// ---- The download of a new build ----

TEST(InAppDownload, OnlyHttpsWithDigestAndSize) {
  vantrel::systemPropertySet("debug.vantrel.bundled", "1");
  GuardRig rig;
  WorldScene& s = *rig.scene;
  vantrel::assets::UpdateOffer offer;
  offer.url = "https://127.0.0.1:9/vantrel.tar.gz";
  offer.sha256 = std::string(64, 'a');
  offer.size = 1000;
  offer.versionName = "2.0";
  struct Row {
    const char* name;
    void (*edit)(vantrel::assets::UpdateOffer&);
  };
  const Row refused[] = {
      {"http", [](vantrel::assets::UpdateOffer& o) { o.url = "http://127.0.0.1:9/x"; }},
      {"bare https", [](vantrel::assets::UpdateOffer& o) { o.url = "https://"; }},
      {"short digest", [](vantrel::assets::UpdateOffer& o) { o.sha256.pop_back(); }},
      {"no size", [](vantrel::assets::UpdateOffer& o) { o.size = 0; }},
  };
  for (const Row& r : refused) {
    vantrel::assets::UpdateOffer bad = offer;
    r.edit(bad);
    EXPECT_FALSE(s.startInAppDownload(bad, false, false)) << r.name;
  }
  EXPECT_FALSE(s.downloadStarted);
  // A restricted network holds back an unforced optional download.
  s.networkState = 2;
  EXPECT_TRUE(s.startInAppDownload(offer, false, false));
  EXPECT_FALSE(s.downloadStarted);
  s.networkState = 1;
  LogCapture log;
  EXPECT_TRUE(s.startInAppDownload(offer, false, false));
  EXPECT_TRUE(s.downloadStarted);
  EXPECT_EQ(s.downloadKey, offer.url + "|" + offer.sha256);
  EXPECT_EQ(s.downloadRetryAt, rig.t + 600.0);
  // The same build again starts nothing new.
  EXPECT_TRUE(s.startInAppDownload(offer, false, false));
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "update: in-app APK download 2.0 (1000 bytes)"), 1);
  vantrel::assets::shutdownSelfUpdate();
#if VANTREL_TEST_HOOKS
  vantrel::assets::resetSelfUpdateForTesting();
#endif
  vantrel::systemPropertySet("debug.vantrel.bundled", "");
}

}  // namespace
}  // namespace vantrel_app
