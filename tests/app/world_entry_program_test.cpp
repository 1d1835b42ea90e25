// The real program enters the world of the loopback development server: the
// entry line with the converted position, the combat line with the server's
// values, the remembered channel and the end of the session by the server;
// once in, the keyboard reaches the scene.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/dev_world_program.h"
#include "tests/app/program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

constexpr uint16_t kEntryPingCode = 0x00F0;
constexpr uint16_t kEntryErrorCode = 0xFFFF;

TEST(WorldEntryProgram, DevelopmentLoginEntersTheWorldAndRemembersTheChannel) {
  DevWorldProgram run("world-entry");
  ASSERT_TRUE(run.install());
  const fs::path& root = run.root;
  const fs::path& data = run.data;
  std::map<std::string, std::string>& env = run.env;
  const pid_t pid = spawnProgram(run.args({"--prop", "debug.vantrel.bundled=1", "--prop",
                                           "debug.vantrel.loadtimeline=1", "--quit-after", "120"}),
                                 env);
  ASSERT_GT(pid, 0);
  const fs::path logFile = run.logFile();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  auto entered = [&] { return readWholeFile(logFile).find("combat: hp ") != std::string::npos; };
  while (!entered() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The channel is written by the session watch of a later frame.
  const auto channelUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(data / "channel.txt") && std::chrono::steady_clock::now() < channelUntil)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The server then ends the session for good: the next ping is answered
  // with an error that no reconnection mends.
  run.server.game().script(kEntryPingCode, [](const RealtimeFrame& ping) {
    return std::vector<std::pair<uint16_t, std::string>>{
        {kEntryErrorCode, errorText("CLIENT_UPDATE_REQUIRED", ping.sequence)}};
  });
  const auto endUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto ended = [&] { return readWholeFile(logFile).find("session ended: ") != std::string::npos; };
  while (!ended() && std::chrono::steady_clock::now() < endUntil)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);

  const std::string log = readWholeFile(logFile);
  // Region 24999 is (167, 97); the world data's origin is (0, 0).
  const size_t entry = log.find("I/VantrelWorld: entered: world pos (321590.5, 12.2, 187560.8) own actor ");
  EXPECT_NE(entry, std::string::npos) << log;
  const size_t combatLine = log.find("I/VantrelWorld: combat: hp 420/420 mp 180 lvl 12 skills 3\n");
  EXPECT_NE(combatLine, std::string::npos) << log;
  EXPECT_LT(combatLine, entry) << "combat is set up before the entry line";
  EXPECT_EQ(readWholeFile(data / "channel.txt"), "1");
  EXPECT_NE(log.find("I/VantrelWorld: session ended: CLIENT_UPDATE_REQUIRED\n"), std::string::npos) << log;
  EXPECT_TRUE(log.size() > 5 && log.compare(log.size() - 5, 5, "exit\n") == 0) << log;
  fs::remove_all(root);
}

// The output of a shell command (xdotool), or "" when it fails.
std::string worldKeysCommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (::pclose(p) != 0) out.clear();
  }
  return out;
}

// An X display of this test alone, so that no other program's window takes
// the keyboard focus while keys are pressed: Xvfb picks a free display number
// and writes it to the pipe.
struct WorldKeysDisplay {
  WorldKeysDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"Xvfb",         "-displayfd", "3",   "-screen",   "0",
                                  "1280x1024x24", "+extension", "GLX", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (pid > 0 && ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name = ":" + number;
  }
  ~WorldKeysDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  pid_t pid = -1;
  std::string name;  // ":N", empty when Xvfb did not start
};

// A W key pressed on the desktop layout's window in the world goes to the
// scene (the keyboard's stick), not to a text field or the HUD. The walk
// itself (MoveIntent frames) needs the own character's movement, which the
// stand-in does not do yet.
TEST(WorldEntryProgram, HeldWKeyReachesTheScene) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is missing (scripts/deps/app.txt)";
  const WorldKeysDisplay display;
  ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
  DevWorldProgram run("world-keys");
  ASSERT_TRUE(run.install());
  const fs::path& root = run.root;
  std::map<std::string, std::string>& env = run.env;
  env["DISPLAY"] = display.name;
  const pid_t pid = spawnProgram(
      run.args({"--ui", "pc", "--prop", "debug.vantrel.bundled=1", "--prop", "debug.vantrel.devui=1",
                "--prop", "debug.vantrel.focuslog=1", "--quit-after", "120"}),
      env);
  ASSERT_GT(pid, 0);
  const fs::path logFile = run.logFile();
  auto waitForLine = [&](const std::string& text, int seconds) { return run.waitForLine(text, seconds); };
  EXPECT_TRUE(waitForLine("entered: world pos", 90)) << readWholeFile(logFile);

  // The window takes the X input focus (there is no window manager under
  // Xvfb), then W goes down and up through the XTEST extension like a real key.
  const std::string window =
      worldKeysCommandOutput("DISPLAY=" + display.name + " xdotool search --sync --onlyvisible --pid " +
                             std::to_string(pid) + " 2>/dev/null | head -n 1");
  EXPECT_FALSE(window.empty()) << "no window of the program";
  if (!window.empty()) {
    const std::string id = window.substr(0, window.find('\n'));
    EXPECT_EQ(std::system(("DISPLAY=" + display.name + " xdotool windowfocus --sync " + id +
                           " keydown w sleep 0.3 keyup w")
                              .c_str()),
              0);
    EXPECT_TRUE(waitForLine("key KeyW -> scene", 20)) << readWholeFile(logFile);
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);
  const std::string log = readWholeFile(logFile);
  EXPECT_EQ(log.find("key KeyW -> text field"), std::string::npos) << log;
  fs::remove_all(root);
}

}  // namespace
