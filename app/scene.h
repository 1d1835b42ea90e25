// The scene interface: the desktop shell knows the game only through `Scene`
// and the `SceneContext` it hands over once the graphics device is up. Scenes
// are created by name from a process-wide registry of factories.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// What the shell tells the scene about its surface and platform. The scene
// copies it and keeps the copy up to date on resize and setSafeArea.
struct SceneContext {
  int32_t width = 0;   // drawable surface size in pixels
  int32_t height = 0;
  // 0 OpenGL ES, 1 OpenGL, 2 Vulkan, 3 WebGPU, 4 any other back end, 5 Metal.
  uint8_t rendererKind = 0;
  std::string dataDir;
  // Safe-area insets in pixels; the desktop passes 0.
  float insetLeft = 0.0f;
  float insetTop = 0.0f;
  float insetRight = 0.0f;
  float insetBottom = 0.0f;
  float uiScale = 0.0f;  // pixels per dp
  std::string locale = "en";
  void* platformData = nullptr;  // the platform's asset source handle
  void* platformHost = nullptr;  // non-null enables text input, image picker and voice media
  uint8_t uiMode = 0;            // 1 desktop layout, anything else touch layout
};

// The keyboard movement block of the shared key-to-stick routine: which of the
// four direction keys are held and the stick vector they give.
struct KeyboardMoveBlock {
  uint8_t left = 0;
  uint8_t right = 0;
  uint8_t up = 0;
  uint8_t down = 0;
  float x = 0.0f;
  float y = 0.0f;
};

// The desktop shell keeps its own block for the touch layout under this name.
using StickState = KeyboardMoveBlock;

struct KeyMapOptions {
  bool wasd = false;               // KeyW/KeyA/KeyS/KeyD drive the stick as well as the arrows
  bool reserveKeys = false;        // F5, F11 and F12 stay with the shell
  bool modifierSensitive = false;  // Alt and the Windows key count as modifiers, not only Control
};

// Modifier bits on key and pointer events.
inline constexpr int kModShift = 1;
inline constexpr int kModControl = 2;
inline constexpr int kModAlt = 4;
inline constexpr int kModMeta = 8;

// The scene base class. The shell calls every operation on its main thread;
// operations other than the destructor, init, surfaceCreated and shutdown may
// come before init succeeded. The order below is the order of the interface.
class Scene {
 public:
  virtual ~Scene() = default;

  virtual bool init(const SceneContext& context) = 0;
  virtual void update(float dtSeconds) = 0;
  virtual void render(int view, uint32_t width, uint32_t height) = 0;
  virtual void drawOverlay(int column, int row) = 0;
  virtual bool overlayEnabled() = 0;
  virtual void reserved() = 0;
  // phase 0 press, 1 release, 2 move, 3 cancel.
  virtual void touchPointer(int pointer, float x, float y, int phase) = 0;
  virtual void setDisplayValue(double value) = 0;
  virtual void setPointerIsMouse(bool isMouse) = 0;
  virtual void surfaceLost() = 0;
  virtual bool surfaceCreated(const SceneContext& context) = 0;
  virtual void backgroundTick(int64_t intervalNs, int64_t elapsedNs) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void setBackground(bool inBackground) = 0;
  virtual int backgroundTickIntervalMs() = 0;
  virtual bool keepsPlayingInBackground() = 0;
  virtual bool drawBackgroundCard(int view, uint32_t width, uint32_t height, bool refreshOnly) = 0;
  virtual void hideBackgroundCard() = 0;
  virtual void trimMemory(int level) = 0;
  virtual bool navigateBack() = 0;
  // False while no settings are loaded.
  virtual bool windowSettings(double* interfaceSize, int* windowMode, int* width, int* height) = 0;
  virtual int frameCapFps() = 0;
  // Target frame interval in ms; 0 or less for no cap.
  virtual double frameCapMs(double nowMs) = 0;
  virtual bool framePacing() = 0;
  virtual bool vsync() = 0;
  virtual bool requestQualityStep(double frameMs) = 0;
  virtual bool showFpsLine() = 0;
  // One frame's measurements: frame and work time, the pacer's median work
  // time (-1 before its first evaluation) and the GPU time of the last frame
  // whose timer queries completed (-1 when the renderer reports none).
  virtual void frameStats(double frameMs, double workMs, double medianWorkMs, double gpuMs) = 0;
  virtual void setDisplayPacing(int divisor, double periodMs, double minFrameMs) = 0;
  virtual void stick(float x, float y) = 0;
  virtual void wheelZoom(float steps, float x, float y) = 0;
  virtual void digitKey(int digit) = 0;
  virtual void openChat() = 0;
  virtual bool functionKey(const char* name) = 0;
  // buttons: bit 0 left, bit 1 right, bit 2 middle held.
  virtual void pointerMove(float x, float y, uint8_t buttons, int modifiers) = 0;
  // button 0 left, 1 right, 2 middle.
  virtual void pointerButton(int button, float x, float y, bool up, int modifiers, bool doubleClick) = 0;
  virtual void wheel(float steps, float x, float y, int modifiers) = 0;
  virtual bool key(const char* name, bool down, bool repeat, int modifiers) = 0;
  virtual void character(uint32_t codepoint) = 0;
  virtual bool textFieldKey(const char* name) = 0;
  virtual void captureLost() = 0;
  virtual void pointerLeave() = 0;
  virtual void resize(int width, int height) = 0;
  virtual void setSafeArea(float left, float top, float right, float bottom) = 0;
  virtual void shutdown() = 0;

  // The shared key-to-stick routine: arrow keys (and WASD when asked) move the
  // block's stick and push the new vector to `stick`; Escape is back
  // navigation, Enter opens the chat, digit keys press quick slots, function
  // and letter keys go to `functionKey`. Returns whether the key was used.
  bool mapKey(std::string_view name, bool down, bool repeat, int modifiers, KeyboardMoveBlock& block,
              const KeyMapOptions& options);
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// Process-wide registry of scene factories by name (compared byte-wise). Filled
// by static initialisers before the shell runs and only read afterwards.
class SceneRegistry {
 public:
  static std::map<std::string, SceneFactory>& instance();
  // Stores the factory under the name, replacing one registered before.
  static void registerScene(const char* name, SceneFactory factory);
  // A new scene from the factory of that name; null for an unknown name.
  static std::unique_ptr<Scene> create(const std::string& name);
};

// True when the folder carries its own asset bundle: the path is not empty and
// `bundle.json` inside it is a regular file.
bool isBundleDataDir(const std::string& path);
