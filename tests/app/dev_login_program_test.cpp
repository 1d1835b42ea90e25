// The real program with the development login against the loopback
// development server: it enters the world, stays there, and ends cleanly when
// asked to quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dev_game_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program with `args`, its output thrown away, the environment changed by `env`.
pid_t startProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{VANTREL_PROGRAM};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the process to end; its exit code, or 128 + signal, or -1 when it
// is still running after `seconds` (it is then killed).
int waitExit(pid_t pid, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(DevLoginProgram, EntersTheWorldOfALocalServerAndEndsCleanly) {
  const fs::path root = fs::path(::testing::TempDir()) / ("devlogin-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "home");
  fs::create_directories(root / "runtime");
  const std::map<std::string, std::string> env = {{"HOME", (root / "home").string()},
                                                  {"XDG_DATA_HOME", (root / "xdg").string()},
                                                  {"XDG_RUNTIME_DIR", (root / "runtime").string()},
                                                  {"VANTREL_SILENT", "1"},
                                                  {"ASAN_OPTIONS", "detect_leaks=0"}};
  vantrel::test::DevGameServer server;
  const fs::path data = root / "data";
  const pid_t pid = startProgram(
      {"--data", data.string(), "--login", "dev", "--server", server.address(), "--quit-after", "120"}, env);
  ASSERT_GT(pid, 0);
  const fs::path logFile = data / "logs" / "vantrel.log";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (readFile(logFile).find("I/VantrelWorld: WorldEntered entity=") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The quit request goes the way of --quit-after and a closed window.
  kill(pid, SIGTERM);
  EXPECT_EQ(waitExit(pid, 60), 0);

  const std::string log = readFile(logFile);
  size_t at = 0;
  for (const char* line :
       {"I/VantrelWorld: stage: auth (POST /auth/dev)\n", "I/VantrelWorld: stage: connecting\n",
        "I/VantrelWorld: stage: socket open, ClientHello sent\n",
        "I/VantrelWorld: stage: ServerHello, entering world\n", "I/VantrelWorld: stage: in world\n",
        "I/VantrelWorld: WorldEntered entity=7001 region=24999 pos=(950.5,12.2,1320.8) tickRate=20 "
        "serial=1\n"}) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << log;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(log.find("dev-token-1"), std::string::npos);
  EXPECT_EQ(log.find("still runs"), std::string::npos) << log;
  EXPECT_TRUE(log.size() > 5 && log.compare(log.size() - 5, 5, "exit\n") == 0) << log;
  // The client said goodbye on its way out.
  auto connection = server.game().wss().waitForConnection(0, std::chrono::seconds(1));
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->waitClosed(std::chrono::seconds(10)));
  EXPECT_EQ(connection->closeCode(), 1000);

  // Asked to quit while it may still be logging in or connecting, it ends
  // just as cleanly.
  const fs::path quick = root / "quick";
  const pid_t early = startProgram(
      {"--data", quick.string(), "--login", "dev", "--server", server.address(), "--quit-after", "1"}, env);
  ASSERT_GT(early, 0);
  EXPECT_EQ(waitExit(early, 60), 0);
  const std::string quickLog = readFile(quick / "logs" / "vantrel.log");
  EXPECT_NE(quickLog.find("I/VantrelWorld: stage: auth (POST /auth/dev)\n"), std::string::npos) << quickLog;
  EXPECT_TRUE(quickLog.size() > 5 && quickLog.compare(quickLog.size() - 5, 5, "exit\n") == 0) << quickLog;
  fs::remove_all(root);
}

}  // namespace
