// The world data load in the real program under Xvfb, with a bundled release
// as the tier-0 source and the minimal data folder: the staged load's lines in
// order, the failure without the world folder, and the navigation lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/bundled_release.h"
#include "tests/app/program_runner.h"
#include "tests/support/world_data_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

// The messages of the log written under `tag`, in order.
std::vector<std::string> worldLoadLogLines(const std::string& log, const std::string& tag) {
  std::vector<std::string> out;
  const std::string marker = "/" + tag + ": ";
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    const size_t at = line.find(marker);
    if (at != std::string::npos) out.push_back(line.substr(at + marker.size()));
    start = end + 1;
  }
  return out;
}

// Runs the program on a bundled data folder written with `options` until its
// log holds `until` (or 90 s have passed), then asks it to quit; its log.
std::string runWorldLoadProgram(const fs::path& root, const vantrel::test::WorldDataOptions& options,
                                const std::string& until) {
  const fs::path data = root / "data";
  writeWorldDataFolder(data, options);
  // A bundled release: tier 0 is ready without the network.
  vantrel::test::BundledReleaseFolder bundle;
  EXPECT_TRUE(bundle.install(data));
  auto env = isolatedProgramEnvironment(root);
  for (const auto& [key, value] : bundle.programEnvironment(root / "bundle-ca.pem")) env[key] = value;
  const pid_t pid = spawnProgram({"--data", data.string(), "--assets", bundle.host.baseUrl(), "--prop",
                                  "debug.vantrel.bundled=1", "--quit-after", "120"},
                                 env);
  EXPECT_GT(pid, 0);
  const fs::path logFile = data / "logs" / "vantrel.log";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (readWholeFile(logFile).find(until) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 90), 0);
  return readWholeFile(logFile);
}

class WorldLoadProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    root_ = fs::path(::testing::TempDir()) /
            ("world-load-program-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(WorldLoadProgram, StagesInOrderThenTheGameWindows) {
  vantrel::test::WorldDataOptions options;
  options.skillFx = false;
  const std::string log = runWorldLoadProgram(root_, options, "game windows attached");
  const std::vector<std::string> lines = worldLoadLogLines(log, "VantrelWorld");
  const std::vector<std::string> expected = {"loadWorldGpu: world init",
                                             "loadWorldGpu: graphics + nav",
                                             "loadWorldGpu: actors init",
                                             "loadWorldGpu: custom models",
                                             "loadWorldGpu: actor wiring",
                                             "loadWorldGpu: fx init",
                                             "loadWorldGpu: fx wiring",
                                             "item glow table loaded 0",
                                             "equipment ambient effects loaded 0",
                                             "loadWorldGpu: glow / equipment / drops",
                                             "loadWorldGpu: origin + start flow",
                                             "game windows attached"};
  auto next = lines.begin();
  for (const std::string& prefix : expected) {
    next = std::find_if(next, lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    ASSERT_NE(next, lines.end()) << "missing or out of order: " << prefix << "\n" << log;
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(), "nav.vnav missing: prediction runs without collision"),
            lines.end());
  const std::vector<std::string> fx = worldLoadLogLines(log, "VantrelFx");
  EXPECT_NE(std::find(fx.begin(), fx.end(),
                      "skillfx.tsv missing: only system effects (level up, rings) are available"),
            fx.end());
  EXPECT_NE(log.find("boot step: assets ready: loading the world data"), std::string::npos);
  EXPECT_NE(log.find("exit\n"), std::string::npos);
}

TEST_F(WorldLoadProgram, FailuresAndNavigationLines) {
  struct Case {
    const char* name;
    bool world;
    bool actor;
    std::vector<uint8_t> census;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no world folder",
       false,
       true,
       {},
       {"world data missing (%DATA%/world)", "world data could not be loaded after the asset pack finished"}},
      {"no actor folder",
       true,
       false,
       {},
       {"actor data missing (%DATA%/actor)", "world data could not be loaded after the asset pack finished"}},
      {"census of 10 with 3 entries",
       true,
       true,
       navCensusBytes(10, {{1, 2}, {3, 4}, {5, 6}}),
       {"nav streaming: 10 regions in the census, 0 editor blocked areas",
        "loadWorldGpu: origin + start flow"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = root_ / c.name;
    vantrel::test::WorldDataOptions options;
    options.world = c.world;
    options.actor = c.actor;
    options.navCensus = c.census;
    const std::string log =
        runWorldLoadProgram(root, options, c.expected.back().substr(0, c.expected.back().find(" (")));
    const std::vector<std::string> lines = worldLoadLogLines(log, "VantrelWorld");
    for (std::string line : c.expected) {
      const size_t at = line.find("%DATA%");
      if (at != std::string::npos) line.replace(at, 6, (root / "data").string());
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                              [&](const std::string& l) { return l.rfind(line, 0) == 0; }))
          << line << "\n"
          << log;
    }
    EXPECT_EQ(log.find("assets ready: phase"), std::string::npos);
    EXPECT_NE(log.find("exit\n"), std::string::npos);
  }
}

}  // namespace
