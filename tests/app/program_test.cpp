// Runs the built program as a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/options.h"
#include "assets/build_inputs.h"
#include "tests/app/bundled_release.h"
#include "tests/app/program_picture.h"
#include "tests/app/program_runner.h"
#include "tests/support/asset_host.h"
#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"
#include "tests/support/world_data_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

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

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("program-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    env_ = isolatedProgramEnvironment(root_);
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
  if (i + 1 >= line.size() || std::string_view("?-VDIWEF").find(line[i]) == std::string_view::npos)
    return false;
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
  ProgramRun run = runProgram({"--data", data.string(), "--console", "--bogus", "--quit-after", "0"}, env_);
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  expectLogShape(log);
  EXPECT_NE(log.find(" I/VantrelDesktop: Vantrel Native desktop, version 1.0.19-desktop (119), data " +
                     data.string() + ", locale en\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" I/VantrelDesktop: asset mode: normal\n"), std::string::npos) << log;
  // The console flag echoes every logged line to standard error, where the
  // UI's own messages also go with their "[VantrelUI] " prefix.
  std::string echoed;
  for (size_t at = 0; at < run.err.size();) {
    size_t end = run.err.find('\n', at);
    end = end == std::string::npos ? run.err.size() : end + 1;
    if (run.err.compare(at, 12, "[VantrelUI] ") != 0) echoed.append(run.err, at, end - at);
    at = end;
  }
  EXPECT_EQ(echoed, log);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(root_ / "xdg" / "Vantrel" / "logs"));

  // A second run moves the first log aside.
  ProgramRun again = runProgram(
      {"--data", data.string(), "--assets-offline", "--no-bundle", "--locale", "de", "--quit-after", "0"},
      env_);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(readWholeFile(data / "logs" / "vantrel.prev.log"), log);
  const std::string second = readWholeFile(data / "logs" / "vantrel.log");
  expectLogShape(second);
  EXPECT_NE(second.find(", locale de\n"), std::string::npos) << second;
  EXPECT_NE(
      second.find("asset mode: normal (--no-bundle), --assets-offline (every asset request fails at once)\n"),
      std::string::npos)
      << second;
  // No echo without --console: only the UI's own messages reach standard error.
  for (size_t at = 0; at < again.err.size(); at = again.err.find('\n', at) + 1) {
    EXPECT_EQ(again.err.compare(at, 12, "[VantrelUI] "), 0)
        << again.err.substr(at, again.err.find('\n', at) - at);
    if (again.err.find('\n', at) == std::string::npos) break;
  }
}

TEST_F(Program, BundleFolderAndPerUserDefault) {
  const fs::path bundle = root_ / "bundle";
  fs::create_directories(bundle);
  std::ofstream(bundle / "bundle.json") << "{}";
  ProgramRun run = runProgram({"--data", bundle.string(), "--quit-after", "0"}, env_);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(readWholeFile(bundle / "logs" / "vantrel.log").find("asset mode: bundled\n"), std::string::npos);

  // Without --data the data folder is the per-user one and the log lies in its
  // parent's logs folder.
  ProgramRun plain = runProgram({"--quit-after", "0"}, env_);
  EXPECT_EQ(plain.exitCode, 0);
  const fs::path user = root_ / "xdg" / "Vantrel";
  const std::string log = readWholeFile(user / "logs" / "vantrel.log");
  expectLogShape(log);
  EXPECT_NE(log.find(", data " + (user / "files").string() + ", locale en\n"), std::string::npos) << log;
  EXPECT_TRUE(fs::is_directory(user / "files"));
}

// ---- The shell's checks on a real window under Xvfb ----

bool contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// Waits until the file holds `piece` (up to 90 s: a loaded machine starts the program slowly).
bool waitForText(const fs::path& file, const std::string& piece) {
  for (int i = 0; i < 1800; ++i) {
    if (contains(readWholeFile(file), piece)) return true;
    usleep(50000);
  }
  return false;
}

// The "WxH" at the end of the renderer line.
std::pair<int, int> rendererSize(const std::string& log) {
  const size_t at = log.find("bgfx renderer: ");
  if (at == std::string::npos) return {0, 0};
  const std::string line = log.substr(at, log.find('\n', at) - at);
  const std::string size = line.substr(line.rfind(", ") + 2);
  return {std::stoi(size.substr(0, size.find('x'))), std::stoi(size.substr(size.find('x') + 1))};
}

std::pair<int, int> pngSize(const fs::path& file) {
  const std::string bytes = readWholeFile(file);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8) |
           uint8_t(bytes[at + 3]);
  };
  return {int(be32(16)), int(be32(20))};
}

TEST_F(Program, QuitAfterRunsTheWindowAndEndsInOrder) {
  const fs::path data = root_ / "D";
  ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "1", "--console"}, env_);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  expectLogShape(log);
  for (const char* line :
       {"I/VantrelDesktop: UI mode pc (detected), desktopUiScale 1.00\n",
        "I/VantrelDesktop: asset mode: normal\n", "I/VantrelDesktop: bgfx renderer: ",
        "I/VantrelDesktop: frame loop: bgfx single thread, vsync 1, msaa off, GL queue limit ",
        "I/VantrelDesktop: texture adapter: sync, ", "I/VantrelMem: profile "})
    EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
  EXPECT_TRUE(contains(log, ", GPU vendor 0x")) << log;
  const auto size = rendererSize(log);
  EXPECT_GT(size.first, 0);
  EXPECT_GT(size.second, 0);
  const auto all = lines(log);
  ASSERT_GE(all.size(), 2u);
  // The boot asks the build's asset host (which does not answer here); the
  // line has no " blocked=" field without --assets-offline.
  EXPECT_TRUE(contains(all[all.size() - 2], " I/VantrelDesktop: ASSET_NET release_requests="))
      << all[all.size() - 2];
  EXPECT_TRUE(
      contains(all[all.size() - 2],
               " shared_requests=0 shared_bytes=0 bundled=0 audit_files=0 audit_mismatch=0 audit_repaired=0"))
      << all[all.size() - 2];
  EXPECT_EQ(all[all.size() - 2].find(" blocked="), std::string::npos) << all[all.size() - 2];
  EXPECT_TRUE(contains(all.back(), " I/VantrelDesktop: exit"));
}

TEST_F(Program, SecondStartOnTheSameDataDirectoryIsRefused) {
  const fs::path data = root_ / "D";
  const fs::path logFile = data / "logs" / "vantrel.log";
  // The first client runs until it is told to end (SDL turns SIGTERM into a quit).
  const pid_t first = spawnProgram({"--data", data.string(), "--quit-after", "120"}, env_);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(waitForText(logFile, "frame loop: "));
  const std::string before = readWholeFile(logFile);

  const std::string relative = fs::relative(data, fs::current_path()).string();
  for (const std::string& spelling :
       {data.string(), data.string() + "/", relative, data.string() + "/./logs/.."}) {
    ProgramRun second = runProgram({"--data", spelling, "--quit-after", "0"}, env_);
    EXPECT_EQ(second.exitCode, 0) << spelling;
    EXPECT_TRUE(contains(second.err,
                         "Vantrel Native (desktop) is already running with this data directory.\n\nUse "
                         "--data <dir> to start a second instance."))
        << spelling << ": " << second.err;
  }
  EXPECT_TRUE(contains(readWholeFile(logFile), before));  // the refused starts wrote nothing there
  EXPECT_FALSE(contains(readWholeFile(logFile).substr(before.size()), "Vantrel Native desktop, version"));

  // Another data directory runs side by side.
  ProgramRun other = runProgram({"--data", (root_ / "E").string(), "--quit-after", "0"}, env_);
  EXPECT_EQ(other.exitCode, 0);
  EXPECT_TRUE(contains(readWholeFile(root_ / "E" / "logs" / "vantrel.log"), "exit\n"));

  // A restarted client waits for its predecessor, then starts.
  const pid_t restarted = spawnProgram({"--data", data.string(), "--restarted", "--quit-after", "0"}, env_);
  ASSERT_GT(restarted, 0);
  usleep(1500000);
  int status = 0;
  EXPECT_EQ(waitpid(restarted, &status, WNOHANG), 0);  // still waiting
  EXPECT_FALSE(fs::exists(data / "logs" / "vantrel.prev.log"));
  kill(first, SIGTERM);
  EXPECT_EQ(waitProgramExit(first, 60), 0);
  EXPECT_EQ(waitProgramExit(restarted, 60), 0);
  EXPECT_TRUE(contains(readWholeFile(data / "logs" / "vantrel.prev.log"), "exit\n"));
  EXPECT_TRUE(contains(readWholeFile(logFile), "exit\n"));
}

TEST_F(Program, ScreenshotsAndTheRequestFile) {
  const fs::path data = root_ / "D";
  const fs::path shot = root_ / "out.png";
  const pid_t pid = spawnProgram(
      {"--data", data.string(), "--shot", shot.string(), "--shot-after", "1", "--quit-after", "120"}, env_);
  ASSERT_GT(pid, 0);
  const fs::path logFile = data / "logs" / "vantrel.log";
  ASSERT_TRUE(waitForText(logFile, "screenshot written: " + shot.string()));
  std::ofstream(shot.string() + ".req") << "b.png\n";
  ASSERT_TRUE(waitForText(logFile, "screenshot written: " + (root_ / "b.png").string()));
  std::ofstream(shot.string() + ".req") << "../escape.png\n";
  EXPECT_TRUE(waitForText(logFile, "screenshot request refused"));
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);

  const std::string log = readWholeFile(logFile);
  const auto size = rendererSize(log);
  EXPECT_EQ(pngSize(shot), size);
  EXPECT_EQ(pngSize(root_ / "b.png"), size);
  EXPECT_TRUE(contains(log, "screenshot written: " + shot.string() + " (" + std::to_string(size.first) + "x" +
                                std::to_string(size.second) + ")\n"));
  EXPECT_FALSE(fs::exists(shot.string() + ".req"));
  EXPECT_FALSE(fs::exists(root_.parent_path() / "escape.png"));
}

TEST_F(Program, RendererKindsWeLackFallBackToOpenGl) {
  for (const char* gpu : {"webgpu", "vulkan"}) {
    SCOPED_TRACE(gpu);
    const fs::path data = root_ / gpu;
    ProgramRun run = runProgram({"--data", data.string(), "--gpu", gpu, "--quit-after", "0"}, env_);
    EXPECT_EQ(run.exitCode, 0);
    const std::string log = readWholeFile(data / "logs" / "vantrel.log");
    const size_t fallback =
        log.find(std::string("bgfx::init on ") + gpu + " failed: falling back to OpenGL\n");
    EXPECT_NE(fallback, std::string::npos) << log;
    EXPECT_GT(log.find("bgfx renderer: OpenGL"), fallback) << log;
  }
}

TEST_F(Program, RendererFailures) {
  // The GL 4.3 context cannot be had when the driver offers only 3.3: exit 2.
  auto env = env_;
  env["MESA_GL_VERSION_OVERRIDE"] = "3.3";
  ProgramRun run = runProgram({"--data", (root_ / "A").string(), "--quit-after", "0"}, env);
  EXPECT_EQ(run.exitCode, 2);
  const std::string log = readWholeFile(root_ / "A" / "logs" / "vantrel.log");
  EXPECT_TRUE(contains(log, "bgfx::init failed (renderer gl)\n")) << log;
  EXPECT_TRUE(contains(run.err, "The graphics device could not be initialised.")) << run.err;
  EXPECT_TRUE(contains(run.err, (root_ / "A" / "logs" / "vantrel.log").string())) << run.err;
#ifdef VANTREL_TEST_HOOKS
  // A fatal error of the running renderer ends the process with 3.
  env = env_;
  env["VANTREL_TEST_FAULT"] = "gfxfatal";
  run = runProgram({"--data", (root_ / "B").string(), "--quit-after", "3"}, env);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(contains(readWholeFile(root_ / "B" / "logs" / "vantrel.log"), " E/bgfx: FATAL "));
  EXPECT_TRUE(contains(run.err, "Vantrel - graphics error"));
#endif
}

// ---- The world scene in the running program ----

TEST_F(Program, WorldSceneStartsInPhaseZeroAndEndsCleanly) {
  const fs::path data = root_ / "fresh";
  ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "2", "--console"}, env_);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  expectLogShape(log);
  EXPECT_FALSE(contains(log, "scene 'world' is not registered")) << log;
  EXPECT_FALSE(contains(log, "init failed")) << log;
  EXPECT_TRUE(contains(log,
                       " I/VantrelWorld: BuildInfo apk=1.0.19-desktop(119) module=dev abi=1 data=0 config=0 "
                       "protocol=100 commit="))
      << log;
  EXPECT_TRUE(contains(
      log, " I/VantrelWorld: surface lost: releasing GPU resources, keeping the session (phase 0)\n"))
      << log;
  EXPECT_FALSE(contains(log, "terminate")) << log;
  const auto all = lines(log);
  ASSERT_GE(all.size(), 3u);
  EXPECT_TRUE(contains(all[all.size() - 2], " I/VantrelDesktop: ASSET_NET ")) << all[all.size() - 2];
  EXPECT_TRUE(contains(all.back(), " I/VantrelDesktop: exit"));
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data / "crash", ec))
    ADD_FAILURE() << "crash folder holds " << e.path();
}

TEST_F(Program, DebugOverlayLineShowsInTheScreenshot) {
  ProgramPicture shots[2];
  for (int overlay = 0; overlay < 2; ++overlay) {
    SCOPED_TRACE(overlay);
    const fs::path data = root_ / ("overlay" + std::to_string(overlay));
    const fs::path shot = root_ / ("overlay" + std::to_string(overlay) + ".png");
    std::vector<std::string> args = {"--data",       data.string(), "--shot",       shot.string(),
                                     "--shot-after", "1",           "--quit-after", "3"};
    if (overlay) args.insert(args.end(), {"--prop", "debug.vantrel.overlay=1"});
    ProgramRun run = runProgram(args, env_);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    shots[overlay] = readProgramPicture(shot);
    ASSERT_GT(shots[overlay].width, 0) << readWholeFile(data / "logs" / "vantrel.log");
  }
  ASSERT_EQ(shots[0].width, shots[1].width);
  ASSERT_EQ(shots[0].height, shots[1].height);
  // The overlay line: debug text row 1 (16 pixels a row) from column 1 (8 pixels a column).
  auto differing = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 8; x < std::min(shots[0].width, 8 + 60 * 8); ++x) {
        const size_t at = (static_cast<size_t>(y) * shots[0].width + x) * 4;
        if (shots[0].rgba[at] != shots[1].rgba[at] || shots[0].rgba[at + 1] != shots[1].rgba[at + 1] ||
            shots[0].rgba[at + 2] != shots[1].rgba[at + 2])
          ++n;
      }
    return n;
  };
  EXPECT_GT(differing(16, 32), 100);
  EXPECT_EQ(differing(64, 128), 0);  // the rest of the frame is the same
}

// The boot screen is the UI's page over the whole window: its dark background
// fills the picture (its lower part fades in only after the logo intro).
TEST_F(Program, BootScreenIsDrawnInTheScreenshot) {
  const fs::path data = root_ / "boot";
  const fs::path shot = root_ / "boot.png";
  ProgramRun run = runProgram(
      {"--data", data.string(), "--shot", shot.string(), "--shot-after", "1", "--quit-after", "3"}, env_);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const ProgramPicture p = readProgramPicture(shot);
  ASSERT_GT(p.width, 0) << readWholeFile(data / "logs" / "vantrel.log");
  size_t background = 0;
  const size_t pixels = static_cast<size_t>(p.width) * p.height;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* px = &p.rgba[i * 4];
    if (px[0] == 0x05 && px[1] == 0x04 && px[2] == 0x03) ++background;
  }
  EXPECT_GT(background, pixels * 9 / 10);
}

#ifdef VANTREL_TEST_HOOKS
TEST_F(Program, CrashWritesOneReportAndEnds) {
  struct Case {
    const char* fault;
    int exitCode;
    const char* logLine;
  } cases[] = {
      {"segv", 128 + SIGSEGV, "CRASH: signal 11 (SIGSEGV) at "},
      {"throw", 128 + SIGABRT, "fatal: uncaught exception: x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const fs::path data = root_ / c.fault;
    auto env = env_;
    env["VANTREL_TEST_FAULT"] = c.fault;
    // Sanitizer builds: let the program's own fault handlers see the signal.
    env["ASAN_OPTIONS"] = "detect_leaks=0:handle_segv=0:handle_abort=0:allow_user_segv_handler=1";
    // The fault fires on the first frame; the quit timer only bounds a run in
    // which it never does, so it leaves a loaded machine time to start up.
    ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "30"}, env);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(contains(readWholeFile(data / "logs" / "vantrel.log"), c.logLine));
    int reports = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "crash", ec)) {
      if (e.path().filename().string().rfind("native-", 0) != 0) continue;
      ++reports;
      EXPECT_EQ(readWholeFile(e.path()).rfind("VANTREL-CRASH 1", 0), 0u);
    }
    EXPECT_EQ(reports, 1);
  }
}
#endif

// ---- The remote configuration from the loopback asset host ----

TEST_F(Program, AdoptsTheRemoteConfigurationAndStartsFromItsCacheWithoutTheHost) {
  vantrel::test::LoopbackAssetHost host;
  const std::string text =
      R"({"keyId":"k1","format":1,"revision":17,"channel":"release","values":{"fpsCap":90}})";
  host.publishConfig(text, vantrel::test::harnessKey().signatureText(text));
  std::ofstream(root_ / "ca.pem") << vantrel::test::trustedIdentity().caPem;
  auto env = env_;
  env["VANTREL_TEST_CONFIG_URL"] = host.configBaseUrl();
  env["VANTREL_TEST_TRUSTED_KEY"] = vantrel::test::harnessKey().trustSpec();
  env["VANTREL_TEST_CA_BUNDLE"] = (root_ / "ca.pem").string();
  const fs::path data = root_ / "config";

  // Each run lasts until the log shows the configuration adopted, however
  // slowly the machine gets there, and then is asked to quit.
  const fs::path logFile = data / "logs" / "vantrel.log";
  const auto runUntilLogged = [&](const std::string& line) {
    const pid_t pid = spawnProgram({"--data", data.string(), "--quit-after", "120"}, env);
    EXPECT_GT(pid, 0);
    if (pid <= 0) return;
    EXPECT_TRUE(waitForText(logFile, line)) << readWholeFile(logFile);
    kill(pid, SIGTERM);
    EXPECT_EQ(waitProgramExit(pid, 60), 0);
  };

  runUntilLogged(" I/VantrelConfig: config adopted: revision 17\n");
  EXPECT_EQ(readWholeFile(data / "remoteconfig" / "remote_config.json"), text);
  EXPECT_EQ(readWholeFile(data / "remoteconfig" / "remote_config.rev"), "17");
  ASSERT_EQ(host.configRequestsFor("latest.json").size(), 1u);

  host.stop();
  fs::remove(logFile);
  runUntilLogged(" I/VantrelConfig: config adopted: revision 17 (cache)\n");
  const std::string second = readWholeFile(logFile);
  EXPECT_FALSE(contains(second, "config adopted: revision 17\n")) << second;
}

// ---- The world scene's start in the real program ----

// The messages of the log lines under `tag`, in order.
std::vector<std::string> tagged(const std::string& log, const std::string& tag) {
  std::vector<std::string> out;
  const std::string marker = "/" + tag + ": ";
  for (const std::string& line : lines(log)) {
    const size_t at = line.find(marker);
    if (at == 14) out.push_back(line.substr(at + marker.size()));
  }
  return out;
}

std::vector<std::string> bootSteps(const std::string& log) {
  std::vector<std::string> out;
  for (const std::string& line : tagged(log, "VantrelBoot"))
    if (line.rfind("boot step: ", 0) == 0) out.push_back(line.substr(11, line.find(" (+") - 11));
  return out;
}

// The boot steps of the main thread: without those of the asset store thread,
// which interleave with them as the threads run.
std::vector<std::string> mainThreadBootSteps(const std::string& log) {
  std::vector<std::string> out;
  for (std::string& step : bootSteps(log))
    if (step.rfind("asset store", 0) != 0) out.push_back(std::move(step));
  return out;
}

// The asset store thread's first steps, in order, against a host that does not answer.
void expectStoreThreadSteps(const std::string& log) {
  std::vector<std::string> store;
  for (std::string& step : bootSteps(log))
    if (step.rfind("asset store", 0) == 0) store.push_back(std::move(step));
  const std::vector<std::string> first = {"asset store thread: running", "asset store: open",
                                          "asset store: opened", "asset store: manifest sync",
                                          "asset store: manifest synced"};
  ASSERT_GE(store.size(), first.size()) << log;
  EXPECT_EQ(std::vector<std::string>(store.begin(), store.begin() + static_cast<long>(first.size())), first);
}

TEST_F(Program, TouchLayoutStartsWithTheHudBoundAndLaidOut) {
  const fs::path data = root_ / "touch";
  ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "2", "--ui", "touch"}, env_);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  EXPECT_TRUE(contains(log, "UI ready, ")) << log;
  for (const char* fault : {"hud.rml is missing elements", "cannot load hud/hud.rml", "init failed"})
    EXPECT_FALSE(contains(log, fault)) << fault;
}

// The desktop layout reads its own window layouts from "pc/layouts_pc.json";
// without it and without "layouts.json" the run says they are unavailable.
TEST_F(Program, DesktopLayoutReadsItsOwnWindowLayouts) {
  const char* missing = "VantrelUI: UI: layouts.json missing, PC window layouts are unavailable\n";
  for (bool withLayouts : {true, false}) {
    SCOPED_TRACE(withLayouts);
    const fs::path data = root_ / (withLayouts ? "pc-layouts" : "pc-bare");
    if (withLayouts) {
      fs::create_directories(data / "ui" / "pc");
      std::ofstream(data / "ui" / "pc" / "layouts_pc.json")
          << R"({"pc/windows/bag.rml": {"main": {"close": {"r": [10, 10, 20, 20]}}}})";
    }
    ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "2", "--ui", "pc"}, env_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readWholeFile(data / "logs" / "vantrel.log");
    EXPECT_TRUE(contains(log, "UI ready, ")) << log;
    EXPECT_EQ(contains(log, missing), !withLayouts) << log;
  }
}

// The frame cap of the settings takes effect from the first frames: index 4
// is 75 frames a second, announced once.
TEST_F(Program, FrameCapOfTheSettingsIsAnnouncedOnce) {
  const fs::path data = root_ / "frame-cap";
  fs::create_directories(data);
  std::ofstream(data / "settings.cfg") << "frameCap=4\n";
  ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "3"}, env_);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  const std::string line = "frame cap 0 -> 75 (thermal 0, power save 0, battery -1%, user 0)\n";
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "announced once";
  EXPECT_EQ(log.find("frame cap 75 -> "), std::string::npos) << log;
  EXPECT_LT(log.find("boot step: frame loop: first update"), first);
}

TEST_F(Program, WorldSceneStartsInTheOrderOfItsSteps) {
  const fs::path data = root_ / "start";
  ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "2"}, env_);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  EXPECT_EQ(
      mainThreadBootSteps(log),
      (std::vector<std::string>{"scene init: gpu + ui", "ui ready", "scene init: gpu + ui returned",
                                "scene init: remote config start", "scene init: update check start",
                                "scene init: update guard start", "scene init: asset boot start",
                                "asset boot: texture streamer start",
                                "asset boot: texture streamer started, store thread spawn",
                                "asset boot: store thread spawned", "scene init: done (frame loop next)",
                                "frame loop: first update", "boot screen shown"}));
  expectStoreThreadSteps(log);
  EXPECT_FALSE(contains(log, "scene 'world' is not registered"));
  EXPECT_FALSE(contains(log, "init failed"));
  // The shipped boot and background card pages and the two faces are unpacked into the data folder.
  EXPECT_TRUE(contains(log, "ui bootstrap: 4 files, 4 written, 0 kept from the installed pack"));
  EXPECT_TRUE(fs::is_regular_file(data / "ui" / "screens" / "boot.rml"));
  // The UI starts on the shipped base faces; its packs and texts are not there yet.
  for (const char* warning : {"VantrelUI: UI: hud/art.vha missing, the HUD is drawn without its pictures\n",
                              "VantrelUI: UI: skin.vsk missing, windows are drawn without the original art\n",
                              "VantrelUI: UI: layouts.json missing, PC window layouts are unavailable\n",
                              "VantrelUI: UI: string table missing for en\n"})
    EXPECT_TRUE(contains(log, warning)) << warning;
  EXPECT_FALSE(contains(log, "UI: fonts missing"));
  EXPECT_FALSE(contains(log, "hud.rml is missing elements"));

  const std::vector<std::string> world = tagged(log, "VantrelWorld");
  auto line = [&](const std::string& prefix) {
    for (const std::string& l : world)
      if (l.rfind(prefix, 0) == 0) return l;
    return std::string();
  };
  const std::string build = line("BuildInfo ");
  EXPECT_EQ(build.rfind(
                "BuildInfo apk=1.0.19-desktop(119) module=dev abi=1 data=0 config=0 protocol=100 commit=", 0),
            0u)
      << build;
  EXPECT_EQ(line("UI ready, "), "UI ready, locale en, dp ratio 1.00, keyboard bridge ready");
  // On the desktop the renderer description stays empty.
  const std::string device = line("gpu renderer: ");
  EXPECT_EQ(device.rfind("gpu renderer: , RAM ", 0), 0u) << device;
  EXPECT_EQ(device.substr(device.size() - 6), " cores") << device;
  EXPECT_EQ(line("release channel "), "release channel https://assets.vantrel.game/native/release/");
  EXPECT_TRUE(contains(log, "exit\n"));

  // A second start writes nothing of the unchanged boot page.
  ProgramRun again =
      runProgram({"--data", data.string(), "--assets", "https://a.test/x", "--quit-after", "0"}, env_);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::string second = readWholeFile(data / "logs" / "vantrel.log");
  EXPECT_TRUE(contains(second, "ui bootstrap: 4 files, 0 written, 0 kept from the installed pack"));
  EXPECT_TRUE(contains(second, "I/VantrelWorld: release channel https://a.test/x/ (debug.vantrel.assets)\n"));
}

TEST_F(Program, AnInterfaceThatCannotStartEndsTheRunWithItsOwnCode) {
  const fs::path data = root_ / "noui";
  fs::create_directories(data);
  std::ofstream(data / "ui") << "a file where the interface folder belongs";
  ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "30"}, env_);
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_TRUE(contains(run.err, "The game interface could not start: its files in " + data.string() + "/ui"))
      << run.err;
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  EXPECT_TRUE(contains(log, "I/VantrelWorld: UiSystem init failed (data dir " + data.string() + "/ui)\n"));
  EXPECT_TRUE(contains(log, "scene 'world' init failed\n"));
  // init never stops early: every later step ran before the run ended.
  EXPECT_EQ(
      mainThreadBootSteps(log),
      (std::vector<std::string>{
          "scene init: gpu + ui", "scene init: gpu + ui returned", "scene init: remote config start",
          "scene init: update check start", "scene init: update guard start", "scene init: asset boot start",
          "asset boot: texture streamer start", "asset boot: texture streamer started, store thread spawn",
          "asset boot: store thread spawned", "scene init: done (frame loop next)"}));
  EXPECT_TRUE(contains(log, "exit\n"));
}

TEST_F(Program, WithoutTheBoldFaceTheInterfaceDoesNotStart) {
  const fs::path data = root_ / "nobold";
  // A folder where the bold face belongs: the shipped copy cannot be written.
  fs::create_directories(data / "ui" / "fonts" / "LiberationSans-Bold.ttf");
  ProgramRun run = runProgram({"--data", data.string(), "--quit-after", "30"}, env_);
  EXPECT_EQ(run.exitCode, 4);
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  EXPECT_TRUE(contains(log, "VantrelUI: UI: fonts missing in " + data.string() + "/ui/fonts\n")) << log;
  EXPECT_TRUE(contains(run.err, "[VantrelUI] UI: fonts missing in " + data.string() + "/ui/fonts\n"));
  EXPECT_TRUE(contains(log, "I/VantrelWorld: UiSystem init failed (data dir " + data.string() + "/ui)\n"));
  EXPECT_TRUE(contains(log, "scene 'world' init failed\n"));
}

// ---- Past the boot screen: a bundled release as the tier-0 source ----

// The "y.yy s total" of the boot step `step`, or -1 when it was not logged.
double bootStepTotalSeconds(const std::string& log, const std::string& step) {
  for (const std::string& line : tagged(log, "VantrelBoot")) {
    if (line.rfind("boot step: " + step + " (+", 0) != 0) continue;
    const size_t close = line.rfind(" s total)");
    const size_t open = line.rfind(", ", close);
    if (close == std::string::npos || open == std::string::npos) return -1;
    return std::stod(line.substr(open + 2, close - open - 2));
  }
  return -1;
}

TEST_F(Program, BootScreenWaitsForTheGatewayBeforeTheLoginPages) {
  const fs::path ca = root_ / "gateway-ca.pem";
  std::ofstream(ca) << vantrel::test::trustedIdentity().caPem;
  env_["VANTREL_TEST_CA_BUNDLE"] = ca.string();
  vantrel::test::LoopbackHttpsServer gateway;
  vantrel::test::HttpReply notFound;
  notFound.status = 404;
  gateway.route("/auth/login", notFound);
  const std::string gatewayUrl = gateway.url("");
  const uint16_t closedGatewayPort = [] {
    vantrel::test::LoopbackHttpsServer probe;
    const uint16_t port = probe.port();
    probe.stop();
    return port;
  }();

  // Both runs at once: one against a port nothing listens on, one against the stub.
  // Each run over a data folder with a bundled release: tier 0 is ready at
  // once, without the network.
  BundledReleaseFolder closedBundle;
  const fs::path closedData = root_ / "closed-gateway";
  vantrel::test::writeWorldDataFolder(closedData);
  ASSERT_TRUE(closedBundle.install(closedData));
  BundledReleaseFolder bundle;
  const fs::path data = root_ / "gateway";
  vantrel::test::writeWorldDataFolder(data);
  ASSERT_TRUE(bundle.install(data));
  for (const auto& [key, value] : bundle.programEnvironment(ca)) env_[key] = value;
  const pid_t closedRun = spawnProgram(
      {"--data", closedData.string(), "--gateway", "https://127.0.0.1:" + std::to_string(closedGatewayPort),
       "--assets", closedBundle.host.baseUrl(), "--prop", "debug.vantrel.bundled=1", "--quit-after", "20"},
      env_);
  ASSERT_GT(closedRun, 0);
  const pid_t gatewayRun =
      spawnProgram({"--data", data.string(), "--gateway", gatewayUrl, "--assets", bundle.host.baseUrl(),
                    "--prop", "debug.vantrel.bundled=1", "--quit-after", "120"},
                   env_);
  ASSERT_GT(gatewayRun, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!contains(readWholeFile(data / "logs" / "vantrel.log"), "boot step: world data loaded: login") &&
         std::chrono::steady_clock::now() < until)
    usleep(50000);
  kill(gatewayRun, SIGTERM);
  ASSERT_EQ(waitProgramExit(gatewayRun, 60), 0);
  const std::string log = readWholeFile(data / "logs" / "vantrel.log");
  const std::vector<std::string> steps = bootSteps(log);
  // The store thread finds the bundled release ready while the boot screen may
  // or may not be up yet; the world data waits for it.
  for (const std::vector<std::string>& expected : std::vector<std::vector<std::string>>{
           {"scene init: asset boot start", "scene init: done (frame loop next)", "boot screen shown",
            "assets ready: loading the world data", "world data loaded: login"},
           {"scene init: asset boot start", "asset store: tier 0 ready (bundled)",
            "assets ready: loading the world data"}}) {
    auto next = steps.begin();
    for (const std::string& step : expected) {
      next = std::find(next, steps.end(), step);
      EXPECT_NE(next, steps.end()) << "missing or out of order: " << step << "\n" << log;
    }
  }
  EXPECT_TRUE(contains(log, "I/VantrelWorld: assets ready: phase 1 dev=0 gateway=" + gatewayUrl + "\n"))
      << log;
  // The intro plays to its end before the gateway may let the boot screen go.
  const double shown = bootStepTotalSeconds(log, "boot screen shown");
  const double login = bootStepTotalSeconds(log, "world data loaded: login");
  ASSERT_GE(shown, 0) << log;
  ASSERT_GE(login, 0) << log;
  EXPECT_GE(login - shown, 7.5) << log;
  bool probed = false;
  for (const auto& request : gateway.requests())
    probed |= request.method == "GET" && request.path == "/auth/login";
  EXPECT_TRUE(probed);

  // An unreachable gateway keeps the boot screen: the world data is loaded but
  // the login pages never come.
  EXPECT_EQ(waitProgramExit(closedRun, 60), 0);
  const std::string closedLog = readWholeFile(closedData / "logs" / "vantrel.log");
  EXPECT_TRUE(contains(closedLog, "boot step: assets ready: loading the world data")) << closedLog;
  EXPECT_FALSE(contains(closedLog, "assets ready: phase")) << closedLog;
  EXPECT_FALSE(contains(closedLog, "world data loaded: login")) << closedLog;
  EXPECT_TRUE(contains(closedLog, "exit\n")) << closedLog;
}

// The update check of the real program against the loopback release host: the
// signed manifest offers the next build at an address on the service's own
// domain, and the program ends normally with its workers joined.
TEST_F(Program, ChecksTheReleaseHostForAnUpdate) {
  vantrel::test::LoopbackAssetHost host;
  const int64_t current = vantrel::build::versionCode();
  vantrel::test::UpdateSpec update;
  update.latestVersionCode = current + 1;
  update.minVersionCode = 1;
  update.latestVersionName = "next";
  update.url = "https://" + std::string(vantrel::build::serviceDomain()) + "/download/vantrel-next.zip";
  update.size = 4096;
  const std::string manifest = vantrel::test::updateManifestText(update);
  host.publishUpdate(std::string(vantrel::build::updateManifestName()), manifest,
                     vantrel::test::harnessKey().signatureText(manifest));
  std::ofstream(root_ / "release-ca.pem") << vantrel::test::trustedIdentity().caPem;
  env_["VANTREL_TEST_TRUSTED_KEY"] = vantrel::test::harnessKey().trustSpec();
  env_["VANTREL_TEST_CA_BUNDLE"] = (root_ / "release-ca.pem").string();
  const fs::path data = root_ / "update-check";
  const fs::path logFile = data / "logs" / "vantrel.log";

  const pid_t pid =
      spawnProgram({"--data", data.string(), "--assets", host.baseUrl(), "--quit-after", "120"}, env_);
  ASSERT_GT(pid, 0);
  const std::string line =
      " I/VantrelUpdate: check: status=ok kind=optional cache=0 current=" + std::to_string(current) +
      " latest=" + std::to_string(current + 1) + "\n";
  EXPECT_TRUE(waitForText(logFile, line)) << readWholeFile(logFile);
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);
  const std::string log = readWholeFile(logFile);
  EXPECT_TRUE(contains(lines(log).back(), " I/VantrelDesktop: exit")) << log;
  EXPECT_EQ(host.requestsFor(std::string(vantrel::build::updateManifestName()) + ".json").size(), 1u);
}

}  // namespace
