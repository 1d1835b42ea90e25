// The desktop shell's process-wide state: one record shared by the process
// entry, the window event handling, the frame driver, graphics set-up and the
// display settings. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/session/frame_pacer.h"
#include "app/scene.h"

struct SDL_Window;

namespace vantrel::desktop {

// The options that choose the data directory and the asset mode.
struct DataOptions {
  std::string dataDir;  // --data; empty counts as not given
  bool noBundle = false;
  bool assetsOffline = false;
};

// Keys held down, by SDL scancode: the held flag and the name recorded when
// the key went down, so the key-up reports the same name.
inline constexpr int kHeldKeySlots = 512;
struct HeldKey {
  std::atomic<uint8_t> held{0};
  std::atomic<const char*> name{nullptr};
};

// What the frame driver keeps between frames (steady clock, ns).
struct FrameDriverState {
  int64_t lastFrameNs = 0;
  int64_t fpsWindowStartNs = 0;
  int32_t framesInWindow = 0;
  double fps = 0.0;
  double frameMs = 0.0;
  bool pacerFedLastFrame = false;
  // The display pacing last handed to the scene (divisor -1: none yet).
  int32_t pacingDivisorSent = -1;
  double pacingRefreshSent = -1.0;
  // Input latency: input -> submit and input -> GPU done.
  bool sampleInFlight = false;
  int64_t sampleInputNs = 0;
  int32_t framesSinceSample = 0;
  double submitSumMs = 0, submitMaxMs = 0;
  int32_t submitCount = 0;
  double gpuSumMs = 0, gpuMaxMs = 0;
  int32_t gpuCount = 0;
  double submitAvgShown = -1, submitMaxShown = -1, gpuAvgShown = -1, gpuMaxShown = -1;
  void* latencyFence = nullptr;
  bool latencyFencePending = false;
  void* previousFrameFence = nullptr;
  void* currentFrameFence = nullptr;
  bool fencesUsable = false;
  int64_t lastLatencyReportNs = 0;
  int64_t viewsReportNs = 0;  // 0 until the first frame
  bool shotTaken = false;
  double lastRequestCheckSec = -1.0;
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

  // Window input (main thread; held keys are atomics for diagnostics readers).
  HeldKey heldKeys[kHeldKeySlots];
  bool dropNextChar = false;   // the key that opened a text field must not type into it
  uint8_t mouseButtons = 0;    // bit 0 left, bit 1 right, bit 2 middle
  bool finger0Down = false;    // touch layout: left button
  bool finger1Down = false;    // touch layout: right button
  int32_t extraModifiers = 0;  // OR-ed into every modifier value
  int64_t inputTimeNs = 0;     // first input of the frame, steady clock
  bool inputPending = false;
  StickState stick;
  int64_t lastResizeNs = 0;  // debounces surface re-creation while the window is being sized
  bool quitRequested = false;

  FrameDriverState frame;
  std::string glQueueText = "n/a";
};

// The one instance, in static storage.
ShellState& shellState();

}  // namespace vantrel::desktop
