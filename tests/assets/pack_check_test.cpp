// The pack check against the loopback asset host over TLS with a driven steady
// clock: staleness, the required-pack threshold of the remote configuration,
// minApp, failed checks, the check schedule and requested checks, the pending
// module scan, the restart log and the restart itself.
#include "assets/pack_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <thread>

#include "assets/remote_config_document.h"
#include "assets/remote_config_service.h"
#include "core/platform.h"
#include "core/props.h"
#include "tests/app/log_capture.h"
#include "tests/assets/scratch.h"
#include "tests/support/asset_host.h"
#include "tests/support/test_pki.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::ScratchDir;
using fixture::writeFile;

constexpr int64_t kPackWallNow = 1'800'000'000;

// Waits for `done` with a deadline of seconds; false when it never came.
bool packEventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class PackCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VANTREL_TEST_TRUSTED_KEY", test::harnessKey().trustSpec().c_str(), 1);
    config.dataDir = dir.path().string();
    config.baseUrl = host.baseUrl();
    config.caBundle = test::trustedIdentity().caPem;
    config.appVersionCode = 100;
    config.tickSeconds = 0.002;
    config.steadySeconds = [this] { return steady.load(); };
    config.wallSeconds = [] { return kPackWallNow; };
  }
  void TearDown() override {
    check.stop();
    RemoteConfigService::instance().adoptForTesting(nullptr);
    ::unsetenv("VANTREL_TEST_TRUSTED_KEY");
  }

  void publishPack(int64_t version, std::optional<int64_t> minApp = std::nullopt,
                   const std::string& channel = "") {
    test::ReleaseSpec spec;
    spec.version = version;
    spec.minApp = minApp;
    spec.channel = channel;
    host.publish(test::buildRelease(spec));
  }
  static void requirePack(const char* valuesJson) {
    remoteconfig::Config document;
    const std::string text = std::string(R"({"keyId":"k1","format":1,"revision":3)") + valuesJson + "}";
    ASSERT_EQ(parseConfig(text, test::harnessKey().signatureText(text), fixture::harnessKeys(), document),
              FetchOutcome::Ok);
    RemoteConfigService::instance().adoptForTesting(std::make_shared<const remoteconfig::Config>(document));
  }
  // Starts the worker at steady time 1000 and lets the first check (45 s later) run.
  void startAndCheckOnce() {
    steady = 1000;
    check.start(config);
    ASSERT_TRUE(packEventually([this] { return check.ticksDone() > 0; }));
    EXPECT_EQ(check.checksDone(), 0);
    steady = 1045;
    ASSERT_TRUE(packEventually([this] { return check.checksDone() == 1; }));
  }
  void settleTicks() {
    const int64_t seen = check.ticksDone();
    ASSERT_TRUE(packEventually([&] { return check.ticksDone() >= seen + 2; }));
  }

  ScratchDir dir;
  test::LoopbackAssetHost host;
  std::atomic<double> steady{1000};
  PackCheckConfig config;
  PackCheck check;
};

TEST_F(PackCheckTest, StalePackAndTheRequiredThreshold) {
  LogCapture log;
  publishPack(13);
  check.setLoadedPack(12);
  startAndCheckOnce();
  EXPECT_EQ(log.lines("VantrelNative").back(), "update: pack check ok (loaded 12, latest 13)");

  const struct {
    const char* values;
    bool required;
  } cases[] = {{"", false},
               {R"(,"values":{"updateRequiredPack":0})", false},
               {R"(,"values":{"updateRequiredPack":13})", true},
               {R"(,"values":{"updateRequiredPack":14})", false}};
  for (const auto& c : cases) {
    requirePack(c.values);
    const PackDecision d = check.decide();
    EXPECT_TRUE(d.packStale) << c.values;
    EXPECT_FALSE(d.modulePending);
    EXPECT_EQ(d.restartRequired, c.required) << c.values;
    EXPECT_EQ(d.loadedPack, 12);
    EXPECT_EQ(d.latestPack, 13);
  }

  // Loaded 0 (not yet known) and the loaded pack itself are never stale.
  check.setLoadedPack(0);
  EXPECT_FALSE(check.decide().packStale);
  check.setLoadedPack(13);
  EXPECT_FALSE(check.decide().packStale);
}

TEST_F(PackCheckTest, PointerForANewerBuildGivesLatestZero) {
  publishPack(13, 101);
  check.setLoadedPack(12);
  startAndCheckOnce();
  const PackDecision d = check.decide();
  EXPECT_EQ(d.latestPack, 0);
  EXPECT_FALSE(d.packStale);
}

TEST_F(PackCheckTest, FailedChecksChangeNothing) {
  publishPack(13);
  check.setLoadedPack(12);
  startAndCheckOnce();
  const test::BuiltRelease beta = test::buildRelease([] {
    test::ReleaseSpec s;
    s.version = 14;
    s.channel = "beta";
    return s;
  }());
  const test::BuiltRelease next = test::buildRelease([] {
    test::ReleaseSpec s;
    s.version = 14;
    return s;
  }());
  const struct {
    const char* what;
    std::vector<test::HttpReply> pointer;
    std::vector<test::HttpReply> signature;
  } cases[] = {
      {"404", {test::HttpReply{404}}, {test::HttpReply{200, {}, next.sig}}},
      {"empty pointer", {test::HttpReply{200, {}, ""}}, {test::HttpReply{200, {}, next.sig}}},
      {"pointer too large",
       {test::HttpReply{200, {}, next.latest + std::string(65537, ' ')}},
       {test::HttpReply{200, {}, next.sig}}},
      {"signature too large",
       {test::HttpReply{200, {}, next.latest}},
       {test::HttpReply{200, {}, next.sig + std::string(4097 - next.sig.size(), '\n')}}},
      {"bad signature", {test::HttpReply{200, {}, next.latest}}, {test::HttpReply{200, {}, beta.sig}}},
      {"other channel", {test::HttpReply{200, {}, beta.latest}}, {test::HttpReply{200, {}, beta.sig}}},
      {"dropped", {test::HttpReply{200, {}, "", false, 0, 0, 0, true}}, {test::HttpReply{200, {}, next.sig}}},
  };
  LogCapture log;
  double at = 1045;
  int64_t checks = 1;
  for (const auto& c : cases) {
    host.script("latest.json", c.pointer);
    host.script("latest.json.sig", c.signature);
    at += 300;  // the next scheduled check
    steady = at;
    ASSERT_TRUE(packEventually([&] { return check.checksDone() == checks + 1; })) << c.what;
    ++checks;
    EXPECT_EQ(log.lines("VantrelNative").back(), "update: pack check failed/offline (loaded 12, latest 13)")
        << c.what;
    EXPECT_EQ(check.decide().latestPack, 13) << c.what;
  }
  // The signature is asked for only after the pointer came.
  EXPECT_LT(host.requestsFor("latest.json.sig").size(), host.requestsFor("latest.json").size());

  host.script("latest.json", {test::HttpReply{200, {}, next.latest}});
  host.script("latest.json.sig", {test::HttpReply{200, {}, next.sig}});
  steady = at + 300;
  ASSERT_TRUE(packEventually([&] { return check.checksDone() == checks + 1; }));
  EXPECT_EQ(check.decide().latestPack, 14);
}

TEST_F(PackCheckTest, RequestedChecksWaitSixtySecondsAfterTheLast) {
  publishPack(13);
  startAndCheckOnce();
  steady = 1075;  // 30 s after the check
  check.requestCheck();
  ASSERT_TRUE(packEventually([this] { return !check.checkRequested(); }));
  settleTicks();
  EXPECT_EQ(check.checksDone(), 1);

  steady = 1106;  // 61 s after
  check.requestCheck();
  ASSERT_TRUE(packEventually([this] { return check.checksDone() == 2; }));
  settleTicks();
  EXPECT_EQ(check.checksDone(), 2);
  EXPECT_EQ(host.requestsFor("latest.json").size(), 2u);

  // The schedule runs 300 s after the last check.
  steady = 1405;
  settleTicks();
  EXPECT_EQ(check.checksDone(), 2);
  steady = 1406;
  ASSERT_TRUE(packEventually([this] { return check.checksDone() == 3; }));
}

TEST_F(PackCheckTest, StopEndsAWaitingWorkerWithoutWaitingOutItsTick) {
  config.tickSeconds = 60;
  check.start(config);
  const auto begin = std::chrono::steady_clock::now();
  check.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
  check.start(config);  // started again after a stop
  check.stop();
}

TEST_F(PackCheckTest, PendingModuleScan) {
  config.modulesDir = (dir / "modules").string();
  const struct {
    const char* name;
    bool pending;
  } cases[] = {{"x.so.json", true}, {".so.json", false}, {"libgame.so", false}, {"x.so.json.tmp", false}};
  double at = 5000;
  // A check whose worker has stopped scans by itself when asked to decide.
  check.start(config);
  check.stop();
  for (const auto& c : cases) {
    fs::remove_all(dir / "modules");
    writeFile(dir / "modules/pending" / c.name, "{}");
    at += 20;
    steady = at;
    const PackDecision d = check.decide();
    EXPECT_EQ(d.modulePending, c.pending) << c.name;
    EXPECT_EQ(d.restartRequired, c.pending) << c.name;
  }
  // At most one scan every 20 s.
  fs::remove_all(dir / "modules");
  writeFile(dir / "modules/pending/x.so.json", "{}");
  steady = at + 20;
  EXPECT_TRUE(check.decide().modulePending);
  fs::remove_all(dir / "modules");
  steady = at + 39;
  EXPECT_TRUE(check.decide().modulePending);
  steady = at + 40;
  EXPECT_FALSE(check.decide().modulePending);
}

TEST_F(PackCheckTest, RecentRestarts) {
  const struct {
    std::string log;
    bool recent;
  } cases[] = {
      {std::to_string(kPackWallNow - 100) + " a\n" + std::to_string(kPackWallNow - 500) + " b\n", true},
      {std::to_string(kPackWallNow - 100) + " a\n" + std::to_string(kPackWallNow - 700) + " b\n", false},
      {std::to_string(kPackWallNow - 599) + " a\n" + std::to_string(kPackWallNow) + " b\n", true},
      {std::to_string(kPackWallNow - 600) + " a\n" + std::to_string(kPackWallNow) + " b\n", false},
      {std::to_string(kPackWallNow + 5) + " future\n" + std::to_string(kPackWallNow - 1) + " b\n", false},
      {"soon a\n\n" + std::to_string(kPackWallNow - 1) + " b\n", false},
      {"-9999999999999999999999 x\n" + std::to_string(kPackWallNow - 1) + " b\n", false},
  };
  for (const auto& c : cases) {
    writeFile(dir / ".assets/restart_log", c.log);
    PackCheck fresh;
    fresh.start(config);
    fresh.stop();
    EXPECT_EQ(fresh.restartedRecently(), c.recent) << c.log;
    // Read from disk once per process: a later change of the file is not seen.
    fs::remove(dir / ".assets/restart_log");
    EXPECT_EQ(fresh.restartedRecently(), c.recent) << c.log;
  }
}

TEST(RestartLogText, ParseAndWrite) {
  const auto entries =
      parseRestartLog("12 pack 12 -> 13\r\n\nnope\n  -7  spaced\n99999999999999999999 big\n3");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].time, 12);
  EXPECT_EQ(entries[0].reason, "pack 12 -> 13");
  EXPECT_EQ(entries[1].time, -7);
  EXPECT_EQ(entries[1].reason, " spaced");
  EXPECT_EQ(entries[2].time, INT64_MAX);
  EXPECT_EQ(entries[3].time, 3);
  EXPECT_EQ(entries[3].reason, "");
  EXPECT_EQ(restartLogText({{5, "a b"}, {6, ""}}), "5 a b\n6 \n");
}

TEST(RestartDisabled, FollowsTheProperty) {
  const struct {
    const char* value;
    bool disabled;
  } cases[] = {{"1", true}, {"10", true}, {"0", false}, {"", false}, {"true", false}};
  for (const auto& c : cases) {
    systemPropertySet("debug.vantrel.norestart", c.value);
    EXPECT_EQ(restartDisabled(), c.disabled) << c.value;
  }
  systemPropertySet("debug.vantrel.norestart", "");
}

TEST_F(PackCheckTest, RestartNowKeepsSixteenLinesMarksTheExitAndRelaunches) {
  LogCapture log;
  std::vector<std::pair<std::string, int64_t>> exits;
  config.writePageExit = [&](const std::string& folder, const std::string& reason, int64_t ms) {
    EXPECT_EQ(folder, dir.path().string());
    exits.emplace_back(reason, ms);
  };
  int64_t wall = kPackWallNow;
  config.wallSeconds = [&] { return wall; };
  check.start(config);
  check.stop();

  // A stand-in program that records the arguments it was started with.
  const fs::path program = dir / "bin/vantrel";
  const fs::path ran = dir / "ran.txt";
  writeFile(program, "#!/bin/sh\necho \"$@\" > '" + ran.string() + ".tmp' && mv '" + ran.string() +
                         ".tmp' '" + ran.string() + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  int quits = 0;
  int window = 0;
  setOwnWindow(&window);
  setQuitAction([&] { ++quits; });

  // Nineteen restarts whose relaunch cannot start, then one that does.
  saveStartArguments((dir / "missing").string(), {"vantrel", "--data", "d"});
  for (int i = 0; i < 19; ++i) {
    ++wall;
    check.restartNow("r" + std::to_string(i));
  }
  EXPECT_EQ(quits, 0);
  saveStartArguments(program.string(), {program.string(), "--data", "d"});
  ++wall;
  const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  check.restartNow("pack 12 -> 13");
  setOwnWindow(nullptr);
  setQuitAction({});
  EXPECT_EQ(quits, 1);

  std::string expected;
  for (int i = 4; i < 19; ++i)
    expected += std::to_string(kPackWallNow + 1 + i) + " r" + std::to_string(i) + "\n";
  expected += std::to_string(kPackWallNow + 20) + " pack 12 -> 13\n";
  EXPECT_EQ(readFile(dir / ".assets/restart_log"), expected);
  EXPECT_TRUE(check.restartedRecently());

  ASSERT_EQ(exits.size(), 20u);
  EXPECT_EQ(exits.back().first, "update");
  EXPECT_GE(exits.back().second, before);
  EXPECT_EQ(log.lines("VantrelNative").back(), "update: restarting now (pack 12 -> 13)");
  ASSERT_TRUE(packEventually([&] { return fs::exists(ran); }));
  EXPECT_EQ(readFile(ran), "--data d --restarted\n");
}

}  // namespace
}  // namespace vantrel::assets
