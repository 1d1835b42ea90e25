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

namespace vantrel::game {
struct SkillTree;
}

namespace vantrel::ui {

struct HudData;

// The HUD layout's movement-stick box, in dp.
struct HudLayout {
  float stickX = 0, stickY = 0, stickW = 0, stickH = 0;
};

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

  // Game windows by id. closeTopWindow closes the most recently opened window
  // that is still open; false when none is.
  bool openWindow(WindowId id);
  bool isOpen(WindowId id) const;
  void closeWindow(WindowId id);
  bool closeTopWindow();
  // The overlay's menu.
  bool overlayMenuOpen() const;
  void showMenu(bool open);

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

  // The HUD: the last record handed over (a whole copy; the defaults before
  // the first) and how many records came so far.
  void setHudData(const HudData& data);
  const HudData& hudData() const;
  uint32_t hudUpdates() const;
  const HudLayout& hudLayout() const;
  void setHudLayout(const HudLayout& layout);
  // The loaded skill tree, null while loading.
  const vantrel::game::SkillTree* skillTree() const;
  void setSkillTree(std::shared_ptr<const vantrel::game::SkillTree> tree);
  // The two texts of an action number; false when the action table lacks it.
  bool actionTexts(int action, std::string& first, std::string& second) const;
  void setActionText(int action, std::string first, std::string second);

  // Draws the UI into a renderer view.
  void renderToView(int view);

  // The process-wide focus trace sink: when set, the UI hands it every focus
  // trace text. Installed and removed by the scene's graphics set-up.
  using FocusTraceSink = void (*)(const char* text);
  static void setFocusTraceSink(FocusTraceSink sink);
  static FocusTraceSink focusTraceSink();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::ui
