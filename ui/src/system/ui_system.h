// The UI system: the facade the world scene owns and calls for everything the
// player sees of the interface: pre-game screens, game windows, the overlay
// menu, notices, texts and the frame render. Its state lives behind a pointer.
// Constructed, it is not started: until the UI core starts, it keeps the
// screen, window and menu state the scene asks about and draws nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/settings_file.h"
#include "ui/src/framework/window_id.h"

namespace vantrel::rml {
class Context;
}
namespace vantrel::game {
class GameState;
struct FlowModels;
}  // namespace vantrel::game

namespace vantrel::ui {

class Window;
struct UiHooks;

class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Closes documents and windows, releases textures, clears the screen layer.
  void shutdown();
  // The drawable size in pixels, the safe-area insets in pixels and the pixels per dp.
  void setViewport(int width, int height, float insetLeft, float insetTop, float insetRight,
                   float insetBottom, float scale);
  // Gives a typed character to the focused text entry; false when none takes it.
  bool typeCharacter(uint32_t codepoint);

  // Pre-game screens: "screens/<name>.rml" by name; the current name, empty when none.
  bool showScreen(const std::string& name);
  void hideScreen();
  const std::string& currentScreen() const;
  // Whether the pre-game screen layer owns the display, and a request to leave or enter it.
  bool screensMode() const;
  void requestScreensMode(bool on);

  // The desktop layout; set before the UI starts.
  void setPcMode(bool desktop);
  // The world flows' models, read by windows through the host.
  void setFlows(game::FlowModels* flows);
  // The world scene's hooks, replacing the previous record.
  void setHooks(UiHooks&& hooks);

  // Game windows by id. openWindow is false while no game is attached, else
  // whether the window is open afterwards. closeTopWindow closes the open full
  // window raised last; false when none is open.
  bool openWindow(WindowId id);
  bool isOpen(WindowId id) const;
  void closeWindow(WindowId id);
  bool closeTopWindow();
  // Closes the buff orbit window while it shows a target.
  void closeBuffOrbit();
  // The overlay's menu.
  bool overlayMenuOpen() const;
  void showMenu(bool open);
  // The display name of an item code for the world scene and the HUD; the
  // code itself while no game with a catalog is attached.
  std::string itemNameByCode(const std::string& code) const;

  vantrel::game::SettingsStore& settingsStore();
  // The UI language code ("en" until one is set) and the pixels per dp.
  const std::string& language() const;
  float uiScale() const;
  // The string table's text of `key` with {0}, {1}, ... filled from `args`, or
  // the key itself when the table lacks it.
  std::string text(const std::string& key, const std::vector<std::string>& args = {}) const;
  // Posts a line of kind "system" to the notice feed.
  void systemNotice(const std::string& text);
  // Notices posted so far, oldest first (at most the last 32).
  const std::vector<std::string>& notices() const;

  // Draws the UI into a renderer view.
  void renderToView(int view);

  // The process-wide focus trace sink: when set, the UI hands it every focus
  // trace text. Installed and removed by the scene's graphics set-up.
  using FocusTraceSink = void (*)(const char* text);
  static void setFocusTraceSink(FocusTraceSink sink);
  static FocusTraceSink focusTraceSink();

  // The UI core's state, for its own parts and its tests.
  struct Impl;
  Impl& impl() { return *impl_; }

#if VANTREL_TEST_HOOKS
  // Attaches a game with the given windows in place of the game's roster
  // (the Overlay among them, when given, becomes the overlay).
  void attachWindowsForTest(rml::Context* context, game::GameState* game,
                            std::vector<std::unique_ptr<Window>> windows);
#endif

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::ui
