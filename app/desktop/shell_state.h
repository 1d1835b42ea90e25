// The desktop shell's process-wide state: one record shared by the process
// entry, the window event handling, the frame driver, graphics set-up and the
// display settings. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/frame_pacer.h"
#include "app/scene.h"

struct SDL_Window;

namespace vantrel::desktop {

// The options that choose the data directory and the asset mode.
struct DataOptions {
  std::string dataDir;  // --data; empty counts as not given
  bool noBundle = false;
  bool assetsOffline = false;
};

struct ShellState {
  SDL_Window* window = nullptr;  // the main window
  uint32_t clientWidth = 1280;   // current client-area size in pixels
  uint32_t clientHeight = 720;
  bool graphicsUp = false;  // the renderer is initialised and the scene has a surface
  bool minimised = false;
  bool fullscreen = false;  // borderless fullscreen; the window system restores the placement
  vantrel_app::FramePacer pacer;
  std::unique_ptr<Scene> scene;  // the one scene; the shell is its only owner
  int64_t lastBackgroundTickNs = 0;  // steady clock
  int64_t startTimeNs = 0;           // taken right after the window was created
  int64_t lastStatusLineNs = 0;      // last asset-network status line
  std::string uiOverride;            // --ui, or "touch" forced in bundle mode
  bool desktopMode = true;           // true desktop layout ("pc"), false touch
  double desktopUiScale = 1.0;       // the interface size setting
  float windowDpiScale = 1.0f;       // window DPI / 96
  int32_t windowMode = 0;            // settings copies
  int32_t windowWidth = 0;
  int32_t windowHeight = 0;
  std::string locale = "en";  // interface language code
  std::string renderer = "gl";  // renderer asked for
  DataOptions options;
  bool bundleMode = false;  // the data directory carries its own asset bundle
  bool silent = false;
  bool hud = false;
  bool touchFinger = false;
  bool restarted = false;
  bool console = false;
  std::string shotPath;    // --shot
  double shotAfter = -1.0;  // seconds; negative means off
  double quitAfter = -1.0;
  bool scalePending = false;    // the UI scale changed enough to re-create the surface
  bool sizeMoveActive = false;  // the user is dragging or sizing the window
  float dpratio = 0.0f;         // fixed UI scale from --dpratio, in force above 0
  bool dpratioGiven = false;
  int32_t vsyncProperty = -1;  // debug.vantrel.vsync: -1 unset, 0 off, 1 on
  bool vsyncOn = true;
  bool msaa = false;
  bool renderThread = false;
  int32_t glQueueMode = 1;  // GL queue limit: 0 free, 1 one frame, 2 finish
  int32_t focusLog = -1;    // cached debug.vantrel.focuslog test; -1 not read yet
  SceneContext sceneContext;
  std::string dataDirText;  // the chosen data directory, kept for the platform record
  std::string logsFolder;   // folder of the log file, also used for crash dumps
};

// The one instance, in static storage.
ShellState& shellState();

}  // namespace vantrel::desktop
