#include "app/desktop/program.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include "app/session/captcha_bridge.h"
#include "app/desktop/cursors.h"
#include "app/desktop/display.h"
#include "app/desktop/fatal_handlers.h"
#include "app/desktop/frame_driver.h"
#include "app/desktop/graphics.h"
#include "app/desktop/instance_guard.h"
#include "app/desktop/message_box.h"
#include "app/desktop/options.h"
#include "app/desktop/shell_state.h"
#include "app/desktop/window_events.h"
#include "assets/build_inputs.h"
#include "assets/remote_config_start.h"
#include "core/crash.h"
#include "core/log.h"
#include "core/memory_watch.h"
#include "core/net/transport_asset_counters.h"
#include "core/platform.h"
#include "core/props.h"
#include "game/data/text_files.h"
#include "game/settings/settings_file.h"
#include "gfx/gfx.h"

namespace vantrel::desktop {

namespace {

constexpr const char* kTag = "VantrelDesktop";
constexpr const char* kWindowTitle = "Vantrel Native (desktop)";
constexpr int kDataDirWaitMs = 30000;
constexpr int kSlotWaitMs = 15000;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct DataDirChoice {
  std::string path;
  bool bundle = false;
  bool explicitDir = false;  // given with --data or a bundle next to the program
};

DataDirChoice chooseDataDir(const std::string& exeDir, const DataOptions& options, const std::string& defaultDir) {
  DataDirChoice choice;
  if (options.noBundle) {
    choice.explicitDir = !options.dataDir.empty();
    choice.path = choice.explicitDir ? options.dataDir : defaultDir;
    return choice;
  }
  if (!options.dataDir.empty()) {
    choice.path = options.dataDir;
    choice.explicitDir = true;
    choice.bundle = isBundleDataDir(choice.path);
    return choice;
  }
  const std::string candidate = exeDir.empty() ? std::string() : exeDir + "/data";
  if (isBundleDataDir(candidate)) {
    choice.path = candidate;
    choice.bundle = choice.explicitDir = true;
  } else {
    choice.path = defaultDir;
  }
  return choice;
}

vantrel::game::Settings loadDesktopSettings(const std::string& dataDir) {
  std::string text;
  if (!vantrel::game::readWholeFile(std::filesystem::path(dataDir) / "settings.cfg", text)) return {};
  return vantrel::game::parseSettings(text);
}

bool envStartsWithOne(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '1';
}

std::string property(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

int mulDiv(int value, int numerator, int denominator) {
  return static_cast<int>((static_cast<int64_t>(value) * numerator + denominator / 2) / denominator);
}

// Refuses a second client on the data directory and, in bundle mode, a third
// on the computer. False when this start must end.
bool takeInstanceLocks(const ShellState& shell) {
  if (!acquireDataDirGuard(shell.dataDirText, 0) &&
      !(shell.restarted && acquireDataDirGuard(shell.dataDirText, kDataDirWaitMs))) {
    showMessageBox(MessageIcon::kInformation, kAlreadyRunningCaption, kAlreadyRunningText);
    return false;
  }
  if (shell.bundleMode && !InstanceSlots(0) && !(shell.restarted && InstanceSlots(kSlotWaitMs))) {
    showMessageBox(MessageIcon::kInformation, kSlotsFullCaption, kSlotsFullText);
    return false;
  }
  return true;
}

void readFrameLoopProperties(ShellState& shell) {
  const std::string vsync = property("debug.vantrel.vsync");
  if (!vsync.empty()) shell.vsyncProperty = vsync[0] == '0' ? 0 : 1;
  const std::string mt = property("debug.vantrel.bgfxmt");
  shell.renderThread = !mt.empty() && mt[0] == '1';
  const std::string glsync = property("debug.vantrel.glsync");
  if (!glsync.empty()) shell.glQueueMode = std::clamp(std::atoi(glsync.c_str()), 0, 2);
  if (shell.vsyncProperty == 0 || shell.vsyncProperty == 1) shell.vsyncOn = shell.vsyncProperty == 1;
}

SDL_Window* createMainWindow(ShellState& shell, int width, int height, int systemDpi) {
  if (width < 1 || height < 1) {
    if (shell.desktopMode) {
      width = mulDiv(1280, systemDpi, 96);
      height = mulDiv(800, systemDpi, 96);
    } else {
      width = 2340;
      height = 1080;
    }
  }
  SDL_Rect work{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &work) != 0) work = {0, 0, 0, 0};
  const Size client = fitClientSize({width, height}, {work.w, work.h}, {0, 0});
  if (shell.silent) SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (shell.silent) flags |= SDL_WINDOW_HIDDEN;
  return SDL_CreateWindow(kWindowTitle, work.x + 20, work.y + 20, client.width, client.height, flags);
}

// One pass of the loop while no frame can run.
void backgroundPass(ShellState& shell) {
  if (!shell.scene) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return;
  }
  const BackgroundPlan plan = backgroundPlan(shell.minimised, shell.minimised ? shell.scene->backgroundTickIntervalMs() : 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(plan.sleepMs));
  const int64_t now = nowNs();
  const int64_t elapsed = now - shell.lastBackgroundTickNs;
  const int64_t interval = static_cast<int64_t>(plan.intervalMs) * 1000000;
  if (elapsed < interval) return;
  shell.lastBackgroundTickNs = now;
  shell.scene->backgroundTick(interval, elapsed);
  if (shell.minimised && shell.graphicsUp) gfx::frame();
}

// After a captcha answer the browser has the focus: the client's window comes
// back to the front, or, when the window manager keeps the focus where it is,
// flashes until the player comes back to it. The silent mode never activates
// its window.
void raiseForCaptcha(ShellState& shell) {
  if (vantrel_app::CaptchaBridge::takeRaiseRequests() == 0 || shell.silent) return;
  auto* window = static_cast<SDL_Window*>(vantrel::findOwnWindow());
  if (!window) return;
  SDL_RaiseWindow(window);
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0) SDL_FlashWindow(window, SDL_FLASH_UNTIL_FOCUSED);
}

void mainLoop(ShellState& shell) {
  for (;;) {
    if (pumpWindowEvents(shell)) break;
    raiseForCaptcha(shell);
    const int64_t now = nowNs();
    if (shell.quitAfter >= 0 && static_cast<double>(now - shell.startTimeNs) / 1e9 >= shell.quitAfter) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      shell.quitAfter = -1;
    }
    applySceneDisplaySettings(shell);
    if (now - shell.lastStatusLineNs >= 60000000000LL) {
      logPrint(kLogInfo, kTag, "%s", vantrel::net::assetNetStatusLine().c_str());
      shell.lastStatusLineNs = now;
    }
    // Surface re-creation waits until the window has not been sized for 300 ms.
    const bool sizing = now - shell.lastResizeNs < 300000000LL;
    if (shell.scalePending && !sizing && !shell.minimised && shell.graphicsUp) {
      shell.scalePending = false;
      logPrint(kLogInfo, kTag, "window %ux%u: UI scale %.2f -> %.2f, re-creating the surface", shell.clientWidth,
               shell.clientHeight, shell.sceneContext.uiScale, effectiveUiScale(shell));
      shutdownGraphics(shell);
      if (!initGraphics(shell)) break;
    }
#ifdef VANTREL_TEST_HOOKS
    if (shell.graphicsUp) {
      static bool faulted = false;
      if (!faulted) {
        faulted = true;
        triggerTestFault(std::getenv("VANTREL_TEST_FAULT"));
      }
    }
#endif
    if (shell.graphicsUp && !shell.minimised) {
      DesktopFrame(shell);
      continue;
    }
    backgroundPass(shell);
  }
}

}  // namespace

void worldLogSink(int level, const char* text) { logPrint((level * 2) | 4, "VantrelWorld", "%s", text ? text : ""); }

int runDesktop(int argc, char** argv) {
  installFatalHandlers();
  signal(SIGPIPE, SIG_IGN);  // a peer's reset must not end the process
  ShellState& shell = shellState();
  vantrel::saveStartArguments(argc, argv);
  shell.locale = userLocale();

  bool console = false;
  int width = 0;
  int height = 0;
  if (DesktopOptions(argc, argv, shell, console, width, height) == OptionsOutcome::kHelp) {
    std::fputs(kDesktopHelpText, stdout);
    std::fputc('\n', stdout);
    return 0;
  }
  if (envStartsWithOne("VANTREL_SILENT")) shell.silent = true;
  if (envStartsWithOne("VANTREL_AUDIT_NOW")) vantrel::systemPropertySet("debug.vantrel.audit", "now");
  if (shell.silent) vantrel::systemPropertySet("debug.vantrel.audio", "0");

  const std::string appFolder = vantrel::appDataFolder();
  const DataDirChoice choice = chooseDataDir(vantrel::exeDirectory(), shell.options, appFolder + "/files");
  shell.options.dataDir = choice.path;
  shell.bundleMode = choice.bundle;
  shell.dataDirText = choice.path;
  vantrel::net::setAssetStoreOffline(shell.options.assetsOffline ? 1 : 0);
  vantrel::net::setAssetStoreBundled(choice.bundle ? 1 : 0);
  if (choice.bundle) vantrel::systemPropertySet("debug.vantrel.bundled", "1");

  vantrel::game::Settings settings = loadDesktopSettings(choice.path);
  if (choice.bundle) {
    const std::string devui = property("debug.vantrel.devui");
    if (devui.empty() || devui[0] != '1') shell.uiOverride = "touch";
  }
  std::string uiSource;
  shell.desktopMode = chooseUiMode(shell.uiOverride, settings.touchLayout, false, uiSource);
  shell.desktopUiScale = settings.desktopUiScale;
  shell.windowMode = settings.windowMode;
  shell.windowWidth = settings.windowWidth;
  shell.windowHeight = settings.windowHeight;
  const std::string msaa = property("debug.vantrel.msaa");
  shell.msaa = !msaa.empty() && msaa[0] != '0';
  // The desktop scale is what the X server's Xft.dpi setting implies (96 when
  // it is not set: the drawable-to-window ratio needs a window, which does not
  // exist yet).
  const int systemDpi = vantrel::desktop::systemDpi(nullptr);
  if (shell.desktopMode && width < 1 && height < 1 && settings.windowWidth > 0 && settings.windowHeight > 0) {
    width = mulDiv(settings.windowWidth, systemDpi, 96);
    height = mulDiv(settings.windowHeight, systemDpi, 96);
  }

  if (!takeInstanceLocks(shell)) return 0;

  shell.console = console;
  shell.logsFolder = (choice.explicitDir ? choice.path : appFolder) + "/logs";
  openLog(console, shell.logsFolder);

  vantrel_app::crash::CrashConfig crashConfig;
  crashConfig.dataDir = choice.path;
  // The version texts and the default gateway are build inputs.
  const std::string versionName(vantrel::build::versionName());
  const long long versionCode = vantrel::build::versionCode();
  crashConfig.versionName = versionName;
  crashConfig.versionCode = versionCode;
  const std::string gateway = property("debug.vantrel.gateway");
  crashConfig.gatewayUrl = gateway.empty() ? std::string(vantrel::build::gatewayUrl()) : gateway;
  crashConfig.caBundle = vantrel::build::caBundle();
  crashConfig.consentDefault = true;
  crashConfig.reserved = 5000;
  vantrel_app::crash::install(crashConfig);

  vantrel::setAssetRoot(vantrel::exeDirectory());
  vantrel::setAppVersion(versionCode, versionName);
  std::error_code ec;
  std::filesystem::create_directories(choice.path, ec);  // errors are ignored

  logPrint(kLogInfo, kTag, "Vantrel Native desktop, version %s (%lld), data %s, locale %s",
           versionName.c_str(), versionCode, choice.path.c_str(), shell.locale.c_str());
  logPrint(kLogInfo, kTag, "UI mode %s (%s), desktopUiScale %.2f", shell.desktopMode ? "pc" : "touch",
           uiSource.c_str(), shell.desktopUiScale);
  if (shell.silent) logPrint(kLogInfo, kTag, "silent mode: no audio, window at the bottom of the z order, no activation");
  logPrint(kLogInfo, kTag, "asset mode: %s%s%s", choice.bundle ? "bundled" : "normal",
           shell.options.noBundle ? " (--no-bundle)" : "",
           shell.options.assetsOffline ? ", --assets-offline (every asset request fails at once)" : "");
  shell.lastStatusLineNs = nowNs();

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    logPrint(kLogError, kTag, "SDL_Init failed: %s", SDL_GetError());
    return 1;
  }
  shell.window = createMainWindow(shell, width, height, systemDpi);
  if (!shell.window) {
    logPrint(kLogError, kTag, "main window could not be created: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  vantrel::setOwnWindow(shell.window);
  vantrel::setQuitAction([] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  vantrel_app::CaptchaBridge::install();

  if (!shell.silent && shell.desktopMode && shell.windowMode == 1) toggleFullscreen(shell);
  if (shell.desktopMode) {
    cursorHook() = [](uint8_t kind, bool pressed) { setCursorKind(kind, pressed ? 1 : 0); };
    setCursorKind(0, 0);
    SDL_StartTextInput();
  }
  shell.windowDpiScale = windowDpiScale(shell.window);
  int cw = 0, ch = 0;
  SDL_GL_GetDrawableSize(shell.window, &cw, &ch);
  if (cw <= 0 || ch <= 0) SDL_GetWindowSize(shell.window, &cw, &ch);
  shell.clientWidth = static_cast<uint32_t>(std::max(cw, 1));
  shell.clientHeight = static_cast<uint32_t>(std::max(ch, 1));
  shell.startTimeNs = nowNs();
  shell.frame.lastLatencyReportNs = shell.startTimeNs;

  readFrameLoopProperties(shell);
  vantrel::mem::MemoryWatch::chooseProfile();
  applyTextureSwitches();

  if (!initGraphics(shell)) {
    std::string text =
        "The graphics device could not be initialised.\n\nThe desktop build needs an OpenGL 4.3 graphics driver "
        "(update the GPU driver). See ";
    text += logFilePath().empty() ? shell.logsFolder + "/vantrel.log" : logFilePath();
    text += ".";
    showMessageBox(MessageIcon::kError, kWindowTitle, text, shell.window);
    vantrel_app::CaptchaBridge::shutdown();
    vantrel::mem::MemoryWatch::stopSampler();
    vantrel::setOwnWindow(nullptr);
    SDL_DestroyWindow(shell.window);
    SDL_Quit();
    return 2;
  }
  shell.lastBackgroundTickNs = nowNs();
  if (shell.silent) SDL_ShowWindow(shell.window);

  mainLoop(shell);

  shutdownGraphics(shell);
  if (shell.scene) {
    std::unique_ptr<Scene> scene = std::move(shell.scene);
    scene->shutdown();
    scene.reset();
  }
  // The remote configuration's worker ends here at the latest, while the log
  // and everything it uses still exist.
  vantrel_app::remoteConfigStop();
  vantrel_app::CaptchaBridge::shutdown();
  vantrel::mem::MemoryWatch::stopSampler();
  logPrint(kLogInfo, kTag, "%s", vantrel::net::assetNetStatusLine().c_str());
  logPrint(kLogInfo, kTag, "exit");
  cursorHook() = nullptr;
  vantrel::setQuitAction({});
  vantrel::setOwnWindow(nullptr);
  SDL_DestroyWindow(shell.window);
  shell.window = nullptr;
  SDL_Quit();
  return vantrel::requestedExitCode();
}

}  // namespace vantrel::desktop
