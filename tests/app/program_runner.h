// Runs the built client as a child process for the program tests: spawns it
// with a changed environment, collects or discards its output, and waits for
// its end with a deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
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

extern char** environ;

namespace vantrel::test {

// A whole file's bytes; empty when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits up to `seconds` for `text` to appear in the log file; whether it did.
inline bool waitForLogLine(const std::filesystem::path& log, const std::string& text, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (readWholeFile(log).find(text) == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return readWholeFile(log).find(text) != std::string::npos;
}

// The environment of a test run of the program: HOME, the XDG data folder and
// the runtime folder inside `root` (created here), so the per-user folder stays
// inside the test's folder; silent and without leak checks.
inline std::map<std::string, std::string> isolatedProgramEnvironment(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "home");
  std::filesystem::create_directories(root / "runtime");
  return {{"HOME", (root / "home").string()},
          {"XDG_DATA_HOME", (root / "xdg").string()},
          {"XDG_RUNTIME_DIR", (root / "runtime").string()},
          {"VANTREL_SILENT", "1"},
          {"ASAN_OPTIONS", "detect_leaks=0"}};
}

// The program started with `args` and this process's environment changed by
// `env`; its standard output and error go to `out` and `err` (descriptors,
// -1 for /dev/null). The child's pid, or -1.
inline pid_t spawnProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                          int out = -1, int err = -1) {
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
  if (out >= 0)
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (err >= 0)
    posix_spawn_file_actions_adddup2(&actions, err, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the child to end: its exit code, or 128 + signal; -1 when it still
// runs after `seconds` (it is then killed).
inline int waitProgramExit(pid_t pid, double seconds) {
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

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program to its end (at most a minute after its output closes) and
// collects its exit code and both output streams.
inline ProgramRun runProgram(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env) {
  ProgramRun run;
  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return run;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return run;
  }
  const pid_t pid = spawnProgram(args, env, outPipe[1], errPipe[1]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid > 0) {
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, 30000) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, static_cast<size_t>(n));
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    run.exitCode = waitProgramExit(pid, 60);
  }
  close(outPipe[0]);
  close(errPipe[0]);
  return run;
}

}  // namespace vantrel::test
