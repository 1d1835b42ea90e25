// Crash capture is tested with real faults in child processes: the test program
// re-runs itself with VANTREL_CRASH_CHILD naming a scenario, the child installs
// the crash module and dies, and the parent checks the report, the log and how
// the child ended. The handlers are never armed in the test process itself.
#include "core/crash.h"

#include <fcntl.h>
#include <link.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/crash_report.h"
#include "core/log.h"
#include "core/text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vantrel_app::crash;

constexpr const char* kTestTag = "VantrelTest";
const std::string kLongLine = "x" + [] {
  std::string s;
  for (int i = 0; i < 150; ++i) s += "\xC3\xA9";  // é
  return s;
}();

// ---- The child side ----

__attribute__((noinline)) void faultAt(uintptr_t address) {
  *reinterpret_cast<volatile int*>(address) = 1;
}

volatile bool gDeeper = true;

__attribute__((noinline)) int recurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  return (gDeeper ? recurse(depth + 1) : 0) + pad[0];
}

__attribute__((noinline)) int divideByZero() {
  int a = 1, b = 0;
  // A real idiv, below the sanitizers' division check.
  asm volatile("cltd\n\tidivl %1" : "+a"(a) : "r"(b) : "edx");
  return a;
}

__attribute__((noinline)) int touchTruncatedMapping(const std::string& dir) {
  std::string path = dir + "/empty.bin";
  int fd = open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
  void* p = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  logPrint(kLogInfo, kTestTag, "bus address %p", p);
  return *static_cast<volatile int*>(p);
}

void installInChild(const std::string& data) {
  prctl(PR_SET_DUMPABLE, 0);  // no core files from the test's faults
  openLog(false, data + "/logs");
  CrashConfig config;
  config.dataDir = data;
  config.versionName = "1.0.19-desktop";
  config.versionCode = 119;
  install(config);
  for (int i = 0; i < 250; ++i) logPrint(kLogInfo, kTestTag, "line %d", i);
  logPrint(kLogInfo, kTestTag, "%s", kLongLine.c_str());
}

[[noreturn]] void runChild(const std::string& scenario, const std::string& data) {
  installInChild(data);
  if (scenario == "segv") faultAt(0x10);
  if (scenario == "bus") touchTruncatedMapping(data);
  if (scenario == "ill") __builtin_trap();
  if (scenario == "fpe") divideByZero();
  if (scenario == "overflow") recurse(0);
  if (scenario == "abort") std::abort();
  if (scenario == "fatal-then-segv") {
    captureFatal("first");
    logPrint(kLogInfo, kTestTag, "after the first report");
    faultAt(0x20);
  }
  if (scenario == "stuck") {
    // Another thread holds the loader's lock for ever, so the frame lookup of
    // the crash path blocks: only the watchdog can end the process.
    static std::atomic<bool> holding{false};
    std::thread([] {
      dl_iterate_phdr(
          [](dl_phdr_info*, size_t, void*) -> int {
            holding = true;
            for (;;) pause();
          },
          nullptr);
    }).detach();
    while (!holding) usleep(1000);
    faultAt(0x10);
  }
  if (scenario == "throw") {
    std::thread([] { throw std::runtime_error("x"); }).join();
  }
  if (scenario == "throw-int") {
    std::thread([] { throw 42; }).join();
  }
  std::_Exit(99);  // the scenario did not end the process
}

// In a crash child the scenario runs from the test environment's set-up, once
// the program is fully initialised, and never returns.
class CrashChildEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* scenario = std::getenv("VANTREL_CRASH_CHILD");
    const char* data = std::getenv("VANTREL_CRASH_DATA");
    if (scenario && data) runChild(scenario, data);
  }
};
[[maybe_unused]] ::testing::Environment* const kChildEnvironment =
    ::testing::AddGlobalTestEnvironment(new CrashChildEnvironment);

// ---- The parent side ----

struct ChildResult {
  pid_t pid = 0;
  int status = 0;
  bool hung = false;
};

// Starts this program as a child running `scenario` and waits at most 30 s.
ChildResult runCrashChild(const std::string& scenario, const std::string& data) {
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=";
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.rfind("ASAN_OPTIONS=", 0) == 0) asan = std::string(v) + ":";
    else if (v.rfind("VANTREL_CRASH_", 0) != 0) env.emplace_back(v);
  }
  // Leave the fault signals to our handlers under AddressSanitizer.
  env.push_back(asan + "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0");
  env.push_back("VANTREL_CRASH_CHILD=" + scenario);
  env.push_back("VANTREL_CRASH_DATA=" + data);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::string exe = fs::read_symlink("/proc/self/exe").string();
  // One cheap test keeps the framework's set-up (and so the scenario) running.
  std::string filter = "--gtest_filter=CrashIdentity.SignalNamesAreStable";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  ChildResult r;
  if (posix_spawn(&r.pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
    ADD_FAILURE() << "cannot start the child";
    return r;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (true) {
    pid_t done = waitpid(r.pid, &r.status, WNOHANG);
    if (done == r.pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(r.pid, SIGKILL);
      waitpid(r.pid, &r.status, 0);
      r.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return r;
}

bool isHex(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}
bool isDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string programName() { return fs::read_symlink("/proc/self/exe").filename().string(); }

// The offset of a "module+0xhex" frame text of this program; fails the test
// when the text has another form.
uint64_t programOffset(const std::string& frame) {
  std::string prefix = programName() + "+0x";
  std::string_view hex = std::string_view(frame).substr(std::min(prefix.size(), frame.size()));
  EXPECT_TRUE(frame.rfind(prefix, 0) == 0 && isHex(hex)) << frame;
  return isHex(hex) ? std::stoull(std::string(hex), nullptr, 16) : 0;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CrashCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vantrel-crash-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    data_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  std::vector<fs::path> reports() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data_ / "crash", ec)) files.push_back(e.path());
    return files;
  }

  // The one report of a child: its name, mode, marker and exact text form.
  CrashReport onlyReport(const ChildResult& child, std::string* textOut = nullptr) {
    auto files = reports();
    EXPECT_EQ(files.size(), 1u);
    if (files.size() != 1) return {};
    // native-<time>-<pid>.txt
    std::string name = files[0].filename().string();
    std::string time, pid;
    if (name.rfind("native-", 0) == 0 && name.size() > 11 && name.substr(name.size() - 4) == ".txt") {
      std::string middle = name.substr(7, name.size() - 11);
      size_t dash = middle.find('-');
      if (dash != std::string::npos) {
        time = middle.substr(0, dash);
        pid = middle.substr(dash + 1);
      }
    }
    EXPECT_TRUE(isDigits(time) && isDigits(pid)) << name;
    EXPECT_EQ(pid, std::to_string(child.pid));
    struct stat st {};
    EXPECT_EQ(stat(files[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string text = readFile(files[0]);
    EXPECT_EQ(text.rfind("VANTREL-CRASH 1\n", 0), 0u);
    CrashReport r;
    EXPECT_TRUE(parseCrashReport(text, r));
    // The crash path writes exactly what the text writer writes for the record.
    EXPECT_EQ(formatCrashReport(r), text);
    EXPECT_EQ(std::to_string(r.time), time);
    if (textOut) *textOut = text;
    return r;
  }

  std::string logText() const { return readFile(data_ / "logs" / "vantrel.log"); }

  fs::path data_;
};

TEST_F(CrashCapture, FaultSignalsWriteOneNamedReport) {
  struct Case {
    const char* scenario;
    int signo;
    const char* signal;
  } cases[] = {
      {"segv", SIGSEGV, "11 SIGSEGV"},
      {"bus", SIGBUS, "7 SIGBUS"},
      {"ill", SIGILL, "4 SIGILL"},
      {"fpe", SIGFPE, "8 SIGFPE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    TearDown();
    SetUp();
    ChildResult child = runCrashChild(c.scenario, data_.string());
    ASSERT_FALSE(child.hung);
    ASSERT_TRUE(WIFSIGNALED(child.status)) << "status " << child.status;
    EXPECT_EQ(WTERMSIG(child.status), c.signo);

    CrashReport r = onlyReport(child);
    EXPECT_EQ(r.kind, "native");
    EXPECT_EQ(r.signal, c.signal);
    EXPECT_EQ(r.versionName, "1.0.19-desktop");
    EXPECT_EQ(r.versionCode, 119);
    EXPECT_EQ(r.device, "PC");
    EXPECT_EQ(r.abi, "x86_64");
    EXPECT_EQ(r.android.rfind("Linux ", 0), 0u);
    EXPECT_EQ(r.build, readBuildId());
    EXPECT_EQ(r.thread, "tid " + std::to_string(child.pid));
    EXPECT_TRUE(r.message.empty());
    ASSERT_GE(r.frames.size(), 2u);
    EXPECT_LE(r.frames.size(), 64u);
    programOffset(r.frames[0]);

    std::string log = logText();
    std::string fault = "0x0000000000000000";
    if (c.signo == SIGSEGV) fault = "0x0000000000000010";
    if (c.signo == SIGBUS) {
      // The child logged the address of the mapping it touched.
      size_t at = log.find("bus address 0x");
      ASSERT_NE(at, std::string::npos);
      std::string hex = log.substr(at + 14, log.find('\n', at) - at - 14);
      fault = "0x" + std::string(16 - std::min<size_t>(hex.size(), 16), '0') + hex;
    }
    EXPECT_EQ(r.fault, fault);
  }
}

TEST_F(CrashCapture, ReportCarriesTheLastLogLinesAndTheFaultingFrame) {
  ChildResult child = runCrashChild("segv", data_.string());
  ASSERT_FALSE(child.hung);
  ASSERT_TRUE(WIFSIGNALED(child.status));
  ASSERT_EQ(WTERMSIG(child.status), SIGSEGV);
  CrashReport r = onlyReport(child);

  // 251 lines were logged after install: the report holds the last 200.
  ASSERT_EQ(r.log.size(), 200u);
  EXPECT_EQ(r.log.front(), "VantrelTest: line 51");
  EXPECT_EQ(r.log[198], "VantrelTest: line 249");
  // The long line was cut at 191 bytes; 190 keeps whole characters only.
  EXPECT_EQ(r.log.back(), "VantrelTest: " + kLongLine.substr(0, 177));
  EXPECT_EQ(r.log.back().size(), 190u);

  // The first frame is the faulting store inside faultAt; the next is its caller.
  uint64_t entry = programOffset(moduleOffset(reinterpret_cast<const void*>(&faultAt)));
  uint64_t faulting = programOffset(r.frames[0]);
  EXPECT_GE(faulting, entry);
  EXPECT_LT(faulting, entry + 256);
  programOffset(r.frames[1]);

  // The CRASH line, in the log call's format: "HH:MM:SS.mmm I/VantrelDesktop:
  // CRASH: signal 11 (SIGSEGV) at 0x<pc> in <module path> (+0x<offset>)".
  std::string log = logText();
  ASSERT_EQ(log.find("CRASH:"), log.rfind("CRASH:"));  // one line
  size_t at = log.find(" I/VantrelDesktop: CRASH: signal 11 (SIGSEGV) at 0x");
  ASSERT_NE(at, std::string::npos) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
  ASSERT_GE(at, 12u);
  std::string stamp = log.substr(at - 12, 12);
  EXPECT_TRUE(at == 12 || log[at - 13] == '\n');
  EXPECT_TRUE(isDigits(stamp.substr(0, 2)) && stamp[2] == ':' && isDigits(stamp.substr(3, 2)) && stamp[5] == ':' &&
              isDigits(stamp.substr(6, 2)) && stamp[8] == '.' && isDigits(stamp.substr(9, 3)))
      << stamp;
  std::string rest = log.substr(at + 51, log.find('\n', at) - at - 51);  // "<pc> in <path> (+0x<off>)"
  size_t in = rest.find(" in /");
  size_t open = rest.rfind(" (+0x");
  ASSERT_TRUE(in != std::string::npos && open != std::string::npos && rest.back() == ')') << rest;
  EXPECT_TRUE(isHex(rest.substr(0, in))) << rest;
  EXPECT_EQ(fs::path(rest.substr(in + 4, open - in - 4)).filename().string(), programName());
  std::string offset = rest.substr(open + 5, rest.size() - open - 6);
  ASSERT_TRUE(isHex(offset)) << rest;
  EXPECT_EQ(std::stoull(offset, nullptr, 16), faulting);
}

TEST_F(CrashCapture, StackOverflowIsCaughtOnTheAlternateStack) {
  ChildResult child = runCrashChild("overflow", data_.string());
  ASSERT_FALSE(child.hung);
  ASSERT_TRUE(WIFSIGNALED(child.status));
  EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
  CrashReport r = onlyReport(child);
  EXPECT_EQ(r.signal, "11 SIGSEGV");
  // The recursion is deeper than the capture: the frames are the faulting
  // instruction and the captured addresses below the handler's own.
  EXPECT_GE(r.frames.size(), 50u);
  EXPECT_LE(r.frames.size(), 63u);
  uint64_t entry = programOffset(moduleOffset(reinterpret_cast<const void*>(&recurse)));
  for (const auto& f : r.frames) {
    uint64_t off = programOffset(f);
    EXPECT_TRUE(off >= entry && off < entry + 1024) << f;
  }
}

TEST_F(CrashCapture, TheWatchdogEndsACrashPathThatBlocks) {
  auto start = std::chrono::steady_clock::now();
  ChildResult child = runCrashChild("stuck", data_.string());
  ASSERT_FALSE(child.hung);
  ASSERT_TRUE(WIFSIGNALED(child.status)) << "status " << child.status;
  EXPECT_EQ(WTERMSIG(child.status), SIGALRM);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(CrashCapture, ASecondFaultWritesNoSecondReport) {
  ChildResult child = runCrashChild("fatal-then-segv", data_.string());
  ASSERT_FALSE(child.hung);
  ASSERT_TRUE(WIFSIGNALED(child.status));
  EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
  CrashReport r = onlyReport(child);
  EXPECT_EQ(r.signal, "0 FATAL");
  EXPECT_EQ(r.fault, "0x0000000000000000");
  EXPECT_EQ(r.message, "first");
  // No faulting-instruction frame heads a fatal report: it starts at the caller.
  ASSERT_FALSE(r.frames.empty());
  EXPECT_NE(r.log.back(), "VantrelTest: after the first report");
  // The fault itself is still logged.
  EXPECT_NE(logText().find("CRASH: signal 11 (SIGSEGV)"), std::string::npos);
}

TEST_F(CrashCapture, UncaughtExceptionsAndAbort) {
  struct Case {
    const char* scenario;
    const char* fatalLine;  // logged before the abort, null when the abort comes first
    const char* message;
  } cases[] = {
      {"throw", "fatal: uncaught exception: x", "uncaught exception: x"},
      {"throw-int", "fatal: uncaught non-std exception", "uncaught non-std exception"},
      {"abort", nullptr, "abort()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    TearDown();
    SetUp();
    ChildResult child = runCrashChild(c.scenario, data_.string());
    ASSERT_FALSE(child.hung);
    ASSERT_TRUE(WIFSIGNALED(child.status));
    EXPECT_EQ(WTERMSIG(child.status), SIGABRT);

    CrashReport r = onlyReport(child);
    EXPECT_EQ(r.signal, "0 FATAL");
    EXPECT_EQ(r.fault, "0x0000000000000000");
    EXPECT_EQ(r.message, c.message);
    std::string log = logText();
    size_t abortLine = log.find("E/VantrelDesktop: fatal: abort()\n");
    EXPECT_NE(abortLine, std::string::npos);
    if (c.fatalLine) {
      size_t fatal = log.find(std::string("E/VantrelDesktop: ") + c.fatalLine + "\n");
      ASSERT_NE(fatal, std::string::npos) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
      EXPECT_LT(fatal, abortLine);
      // The exception escaped a worker thread: the report names that thread.
      EXPECT_NE(r.thread, "tid " + std::to_string(child.pid));
      EXPECT_EQ(r.log.back(), std::string("VantrelDesktop: ") + c.fatalLine);
    } else {
      EXPECT_EQ(r.log.back(), "VantrelDesktop: fatal: abort()");
    }
  }
}

TEST(CrashIdentity, SignalNamesAreStable) {
  // Reports are grouped by this text on the server.
  EXPECT_EQ(signalText(SIGSEGV), "11 SIGSEGV");
  EXPECT_EQ(signalText(SIGBUS), "7 SIGBUS");
  EXPECT_EQ(signalText(SIGILL), "4 SIGILL");
  EXPECT_EQ(signalText(SIGFPE), "8 SIGFPE");
  EXPECT_EQ(signalText(SIGABRT), "6 SIGABRT");
  EXPECT_EQ(signalText(SIGTERM), "15 SIGNAL");
}

TEST(CrashIdentity, BuildIdMatchesTheElfNote) {
  std::string id = readBuildId();
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(id.size(), 40u);
  EXPECT_TRUE(isHex(id)) << id;
  std::string cmd = "readelf -n " + fs::read_symlink("/proc/self/exe").string();
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  EXPECT_NE(out.find("Build ID: " + id), std::string::npos) << out;
}

TEST(CrashIdentity, ModuleOffsets) {
  programOffset(moduleOffset(reinterpret_cast<const void*>(&faultAt)));
  std::string libc = moduleOffset(reinterpret_cast<const void*>(&gnu_get_libc_version));
  EXPECT_EQ(libc.rfind("libc.so.6+0x", 0), 0u) << libc;
  EXPECT_TRUE(isHex(libc.substr(std::min<size_t>(12, libc.size())))) << libc;
  EXPECT_EQ(moduleOffset(reinterpret_cast<const void*>(0x10)), "?+0x10");
}

}  // namespace
