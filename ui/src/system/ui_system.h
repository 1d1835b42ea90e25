// The UI system: the facade the world scene owns and calls for everything the
// player sees of the interface: pre-game screens, game windows, the overlay
// menu, notices, texts and the frame render. Its state lives behind a pointer.
// Constructed, it is not started: until the UI core starts, it keeps the
// screen, window and menu state the scene asks about and draws nothing.
//
// The pre-game screen layer keeps, for the page shown, the texts, visibility,
// style properties and attributes the scene set on its elements by id, and
// the queue of actions the page's buttons raised; the documents themselves
// come with the UI core, which draws what this state says.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/settings_file.h"
#include "ui/src/framework/window_id.h"
#include "ui/src/system/platform_input.h"
#include "ui/src/system/ui_hooks.h"

namespace vantrel::rml {
class Context;
}
namespace vantrel::game {
class GameState;
struct FlowModels;
}  // namespace vantrel::game

namespace vantrel::game {
struct SkillTree;
}

namespace vantrel::ui {

class Window;
struct UiHooks;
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

  // Starts the UI on the folder of its files with the drawable size and the
  // safe-area insets (pixels) and loads the client settings from the data
  // folder beside it ("<folder>/../settings.cfg"). False, with nothing started,
  // when the folder does not exist.
  bool init(const std::string& uiFolder, int width, int height, float insetLeft, float insetTop,
            float insetRight, float insetBottom);
  // Closes documents and windows, releases textures, clears the screen layer.
  void shutdown();
  // The desktop layout (true) or the touch layout; effective only before the
  // document context exists, that is before init.
  void setDesktopLayout(bool desktop);
  bool isPc() const;
  // Pixels per dp.
  void setDpRatio(float ratio);
  void setLanguage(const std::string& language);
  // The platform services; null removes them.
  void setTextInput(TextInput* input);
  TextInput* textInput() const;
  void setImagePicker(ImagePicker* picker);
  ImagePicker* imagePicker() const;
  // A logger for the label diagnostics lines; empty removes it.
  void setLabelDiagnosticsLogger(std::function<void(const std::string& line)> logger);
  void logLabelDiagnostics(const std::string& line) const;
  // The two queries the windows ask the game: whether an item code is a wing
  // costume, and the name and level shown for a reference id.
  void setWingItemQuery(std::function<bool(const std::string& code)> query);
  void setRefLabelQuery(std::function<bool(uint32_t id, std::string& name, int& level)> query);
  bool isWingItem(const std::string& code) const;
  bool refLabel(uint32_t id, std::string& name, int& level) const;
  // The game's hooks, replaced whole.
  void setHooks(UiHooks&& hooks);
  const UiHooks& hooks() const;
  // The target changed: the HUD's target card refreshes on the next update.
  void markTargetChanged();
  uint32_t targetChangeCount() const;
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
  // Elements of the current page by id: text, visibility, a style property
  // ("width", "opacity", ...) and an attribute. Showing a page starts its
  // elements afresh.
  void screenSetText(const std::string& id, const std::string& text);
  void screenSetVisible(const std::string& id, bool visible);
  void screenSetProperty(const std::string& id, const std::string& name, const std::string& value);
  void screenSetAttribute(const std::string& id, const std::string& name, const std::string& value);
  // What the scene set: the text (empty when none), whether the element shows
  // (true until hidden), a property and an attribute (empty when not set).
  std::string screenText(const std::string& id) const;
  bool screenVisible(const std::string& id) const;
  std::string screenProperty(const std::string& id, const std::string& name) const;
  std::string screenAttribute(const std::string& id, const std::string& name) const;
  // A click on an element of the page with a data-action attribute queues its
  // action word and argument; the scene takes them one at a time.
  void queueScreenAction(const std::string& action, const std::string& argument);
  bool zuvScreenAction(std::string& action, std::string& argument);
  // The layout size in dp (the drawable size divided by the pixels per dp).
  void layoutPair(float& width, float& height) const;
  // Makes the picture at `path` (under the UI folder) available as the named
  // texture; false when it cannot be read. releaseTexture drops it.
  bool ensureImageTexture(const std::string& name, const std::string& path);
  void releaseTexture(const std::string& name);
  bool hasTexture(const std::string& name) const;

  // The desktop layout; set before the UI starts.
  void setPcMode(bool desktop);
  // The world flows' models, read by windows through the host.
  void setFlows(game::FlowModels* flows);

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
  // Performs the action catalogue's entry of an action number. Until the
  // catalogue is in, the number is recorded in actionsRun and nothing runs.
  void runAction(int action);
  const std::vector<int>& actionsRun() const;
  // True when the bag window handled the use of an inventory slot itself.
  bool useInventoryItem(int slot);
  // The UI's text for an English sentence; the sentence itself when the
  // string table has no translation of it.
  std::string translate(const std::string& sentence) const;
  // How many buff actions apply to a target that is dead or alive, in the own
  // party or not.
  int buffActionCount(bool targetDead, bool targetInParty) const;
  void setBuffActionCount(bool targetDead, bool targetInParty, int count);

  // The game catalog: read from the UI game folder on a loader thread, ready
  // when no read runs; attaching the game creates the game windows and is true
  // when the folder holds the catalog ("catalog.vgc").
  void startCatalogLoad(const std::string& gameFolder);
  bool catalogReady() const;
  bool attachGame(game::GameState& game, const std::string& gameFolder);
  bool gameAttached() const;
  // The model reference id of an entity code for the game windows (0 unknown).
  void setEntityModelHook(std::function<uint32_t(uint32_t)> hook);
  uint32_t entityModel(uint32_t entityCode) const;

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
