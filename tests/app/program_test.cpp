// Runs the built program as a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/options.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Starts the program with `args` and the environment changed by `env`, and
// collects its exit code and both output streams.
ProgramRun runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (!env.count(name)) envText.push_back(entry);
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

  int outPipe[2];
  int errPipe[2];
  ProgramRun run;
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc == 0) {
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, 30000) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, static_cast<size_t>(n));
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(outPipe[0]);
  close(errPipe[0]);
  return run;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("program-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    // Keep the per-user folder inside the test's folder.
    env_ = {{"HOME", (root_ / "home").string()}, {"XDG_DATA_HOME", (root_ / "xdg").string()}};
  }
  void TearDown() override { fs::remove_all(root_); }

  bool anyLogsFolder() const {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->path().filename() == "logs" || it->path().filename() == "vantrel.log") return true;
    return false;
  }

  fs::path root_;
  std::map<std::string, std::string> env_;
};

TEST_F(Program, HelpPrintsTheUsageAndCreatesNoLog) {
  for (const char* help : {"--help", "-h", "/?"}) {
    SCOPED_TRACE(help);
    ProgramRun run = runProgram({"--data", (root_ / "data").string(), help}, env_);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string(vantrel::desktop::kDesktopHelpText) + "\n");
    EXPECT_EQ(run.out.rfind("vantrel [--gateway URL] [--assets URL] ", 0), 0u);
    EXPECT_FALSE(anyLogsFolder());
  }
}

// ^\d\d:\d\d:\d\d\.\d{3} [?\-VDIWEF]/[^:]*: 
bool lineHasLogShape(const std::string& line) {
  const char* stamp = "dd:dd:dd.ddd ";
  size_t i = 0;
  for (; stamp[i]; ++i) {
    if (i >= line.size()) return false;
    const bool ok = stamp[i] == 'd' ? (line[i] >= '0' && line[i] <= '9') : line[i] == stamp[i];
    if (!ok) return false;
  }
  if (i + 1 >= line.size() || std::string_view("?-VDIWEF").find(line[i]) == std::string_view::npos) return false;
  if (line[i + 1] != '/') return false;
  const size_t colon = line.find(':', i + 2);
  return colon != std::string::npos && colon + 1 < line.size() && line[colon + 1] == ' ';
}

TEST(LogShape, Matcher) {
  EXPECT_TRUE(lineHasLogShape("09:41:07.123 I/VantrelDesktop: exit"));
  EXPECT_TRUE(lineHasLogShape("09:41:07.123 ?/: x"));
  EXPECT_FALSE(lineHasLogShape("09:41:07.12 I/VantrelDesktop: exit"));
  EXPECT_FALSE(lineHasLogShape("09:41:07.123 X/VantrelDesktop: exit"));
  EXPECT_FALSE(lineHasLogShape("09:41:07.123 I/VantrelDesktop exit"));
  EXPECT_FALSE(lineHasLogShape("unknown argument: x"));
}

void expectLogShape(const std::string& text) {
  const auto all = lines(text);
  ASSERT_FALSE(all.empty());
  for (const auto& line : all) EXPECT_TRUE(lineHasLogShape(line)) << line;
  EXPECT_EQ(text.back(), '\n');
  const std::string& last = all.back();
  EXPECT_EQ(last.substr(last.size() - 4), "exit") << last;
}

TEST_F(Program, RunWithDataFolderLogsThereAndEchoes) {
  const fs::path data = root_ / "data dir";
  ProgramRun run = runProgram({"--data", data.string(), "--console", "--bogus"}, env_);
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = readFile(data / "logs" / "vantrel.log");
  expectLogShape(log);
  EXPECT_NE(log.find(" I/VantrelDesktop: Vantrel Native desktop, version 1.0.19-desktop (119), data " +
                     data.string() + ", locale en\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" I/VantrelDesktop: asset mode: normal\n"), std::string::npos) << log;
  // The console flag echoes every logged line to standard error.
  EXPECT_EQ(run.err, log);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(root_ / "xdg" / "Vantrel" / "logs"));

  // A second run moves the first log aside.
  ProgramRun again = runProgram({"--data", data.string(), "--assets-offline", "--no-bundle", "--locale", "de"}, env_);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(readFile(data / "logs" / "vantrel.prev.log"), log);
  const std::string second = readFile(data / "logs" / "vantrel.log");
  expectLogShape(second);
  EXPECT_NE(second.find(", locale de\n"), std::string::npos) << second;
  EXPECT_NE(second.find("asset mode: normal (--no-bundle), --assets-offline (every asset request fails at once)\n"),
            std::string::npos)
      << second;
  EXPECT_EQ(again.err, "");  // no echo without --console
}

TEST_F(Program, BundleFolderAndPerUserDefault) {
  const fs::path bundle = root_ / "bundle";
  fs::create_directories(bundle);
  std::ofstream(bundle / "bundle.json") << "{}";
  ProgramRun run = runProgram({"--data", bundle.string()}, env_);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(readFile(bundle / "logs" / "vantrel.log").find("asset mode: bundled\n"), std::string::npos);

  // Without --data the data folder is the per-user one and the log lies in its
  // parent's logs folder.
  ProgramRun plain = runProgram({}, env_);
  EXPECT_EQ(plain.exitCode, 0);
  const fs::path user = root_ / "xdg" / "Vantrel";
  const std::string log = readFile(user / "logs" / "vantrel.log");
  expectLogShape(log);
  EXPECT_NE(log.find(", data " + (user / "files").string() + ", locale en\n"), std::string::npos) << log;
  EXPECT_TRUE(fs::is_directory(user / "files"));
}

}  // namespace
