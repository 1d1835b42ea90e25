// The real program's debug periphery against the loopback development server:
// the update guard arms once the asset boot is ready, a command in
// "debug.props" runs once (a world command waits for the world), "fxspam 8"
// brings the synthetic casters and their "FXPERF" lines, and VANTREL_DIAG
// writes the "state:" lines in the world.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "tests/app/dev_world_program.h"
#include "tests/app/program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(DebugChannelProgram, CommandsRunOnceCastersReportAndStateLinesAppear) {
  DevWorldProgram run("debug-channel");
  ASSERT_TRUE(run.install());
  const fs::path& root = run.root;
  std::map<std::string, std::string>& env = run.env;
  const fs::path props = root / "debug.props";
  env["VANTREL_DEBUG_PROPS"] = props.string();
  env["VANTREL_DIAG"] = "1";
  // "attack" is there from the start: it may run only once the world is entered.
  std::ofstream(props) << "debug.vantrel.cmd=attack\n";
  const pid_t pid = spawnProgram(run.args({"--prop", "debug.vantrel.bundled=1", "--quit-after", "150"}), env);
  ASSERT_GT(pid, 0);
  const fs::path logFile = run.logFile();
  auto waitForLine = [&](const std::string& text, int seconds) { return run.waitForLine(text, seconds); };
  EXPECT_TRUE(waitForLine("entered: world pos", 90)) << readWholeFile(logFile);
  EXPECT_TRUE(waitForLine("debug command: attack", 20)) << readWholeFile(logFile);

  // A new command; then the same value written again, which must not run twice.
  std::ofstream(props) << "debug.vantrel.cmd=fxspam 8\n";
  EXPECT_TRUE(waitForLine("fxspam: 8 synthetic casters", 20)) << readWholeFile(logFile);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  std::ofstream(props) << "# written again\ndebug.vantrel.cmd=fxspam 8\n";
  // The casters run: every 3 s a performance line of the eight.
  EXPECT_TRUE(waitForLine("FXPERF casters 8 fps ", 30)) << readWholeFile(logFile);
  EXPECT_TRUE(waitForLine("state: pos (", 20)) << readWholeFile(logFile);
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);

  const std::string log = readWholeFile(logFile);
  const size_t entered = log.find("entered: world pos");
  const size_t attack = log.find("debug command: attack");
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(attack, std::string::npos);
  EXPECT_LT(entered, attack) << "a world command waits for the world";
  EXPECT_EQ(countOf(log, "debug command: attack\n"), 1u);
  EXPECT_EQ(countOf(log, "debug command: fxspam 8\n"), 1u) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("update: guard armed, pack -?[0-9]+ loaded\n"))) << log;
  EXPECT_EQ(countOf(log, "update: guard armed"), 1u);
  EXPECT_TRUE(std::regex_search(
      log,
      std::regex("FXPERF casters 8 fps [0-9.]+ avg [0-9.]+ms p95 [0-9.]+ms p99 [0-9.]+ms max [0-9.]+ms \\| "
                 "fx live [0-9]+ skillrecs [0-9]+ ")))
      << log;
  fs::remove_all(root);
}

}  // namespace
