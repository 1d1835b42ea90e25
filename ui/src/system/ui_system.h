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

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/settings/settings_file.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/framework/window_id.h"
#include "ui/src/system/platform_input.h"
#include "ui/src/system/ui_hooks.h"
#include "ui/src/system/world_label.h"

namespace vantrel::rml {
class Context;
}
namespace vantrel::game {
class GameState;
struct FlowModels;
}  // namespace vantrel::game

namespace vantrel::game {
struct SkillTree;
struct JobSuitChange;
class GameCatalog;
}  // namespace vantrel::game

namespace vantrel::assets {
struct WebTable;
}

namespace vantrel::ui {

class Window;
struct UiHooks;
struct HudData;
struct AbnormalStateRow;

// Counters of the touch UI, read by the start screens' diagnostics.
struct UiTouchStats {
  uint32_t down = 0;      // presses that reached the screen layer
  uint32_t up = 0;        // releases handled by the press engine
  uint32_t click = 0;     // clicks delivered
  uint32_t fallback = 0;  // fallback taps
  uint32_t miss = 0;      // presses that hit nothing
};

// A snapshot for the memory and performance report.
struct UiMemoryStats {
  int drawCalls = 0;
  int vertices = 0;
  int geometries = 0;
  int textures = 0;
  int64_t textureBytes = 0;
  int warmupCodepoints = 0;
  float warmupMs = 0;
  float updateMs = 0;
  float hudPhaseMs = 0;
  int scissorSkipped = 0;
  int atlasCells = 0;
  int atlasCellsUsed = 0;
  int atlasUploads = 0;
  int atlasEvictions = 0;
  int64_t atlasArea = 0;
};

// The process-wide sink of the UI's diagnostic lines; null turns them off.
using UiLogSink = void (*)(const char* line);
void setUiLogSink(UiLogSink sink);
// Formats a line into 512 bytes and hands it to the sink, when one is set.
void uiLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "size:time" of a file (its size and raw last-write time in decimal); empty
// when either cannot be read.
std::string fileStamp(const std::string& path);

// A screen picture given as Base64 (either alphabet; blanks and "=" skipped)
// of PNG or JPEG bytes, as RGBA pixels; false when either step fails.
bool decodeScreenImage(std::string_view base64, int& width, int& height, std::vector<uint8_t>& pixels);

// "ITEM_CUSTOM_VESK_CARD_" + amount.
std::string veskCardCodeName(int amount);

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
  // Whether the UI engine runs for this instance.
  bool started() const;
  // The surface changed: size and insets in pixels and the requested dp
  // ratio (0 or less, or not a finite number: automatic).
  void resize(int width, int height, float insetLeft, float insetTop, float insetRight, float insetBottom,
              float dpRatio);
  // The UI's one step of every frame; dt in seconds.
  void update(float dt);
  // Draws the UI into a renderer view.
  void render(uint16_t view);
  // The hide-the-interface mode and a request for the next frame to change it.
  bool uiHidden() const;
  void requestUiHidden(bool on);
  // A touch of the two-finger double tap that shows a hidden interface again
  // (phase 0 down, 1 up, 2 move, 3 cancel; a time <= 0 means now).
  void twoFingerTap(int id, float x, float y, int phase, double timeMs);
  // The texts of `language` that arrived from the service; chained at once
  // when it is the current language.
  void addTextPack(const std::string& language, std::shared_ptr<const vantrel::game::StringTable> pack);
  // The game's data folder (game-text tables); reloads the game texts.
  void setGameDataDir(const std::string& dir);
  // The job model's suit change the cast bar shows while no cast runs; null
  // for none (not owned).
  void setJobSuitChange(const vantrel::game::JobSuitChange* change);
  // The pre-game screen diagnostics sink (40 lines per screen name).
  void setScreenLogHook(std::function<void(const std::string&)> hook);
  void setLabelDiagnostics(std::function<void(const std::string& line)> callback);
  void setWingModelCheck(std::function<bool(const std::string& code)> check);
  void setEntityNameResolver(std::function<bool(unsigned id, std::string& name, int& number)> resolver);
  // The doll preview's render target (0xFFFF: none); a replaced one is
  // destroyed by a later render.
  void setDollTexture(uint16_t handle, int width, int height);
  const UiTouchStats& touchStats() const;
  int inputCount() const;
  float keyboardTop() const;
  const UiMetrics& layoutMetrics() const;
  UiMemoryStats memoryStats() const;
  void resetWindowPlacements();
  bool useInventoryItem(int slot);
  std::string gameText(std::string_view text) const;
  int targetCardBuffSkillCount(bool targetDead, bool targetInParty);
  void requestTargetBuffList();
  bool runAction(int actionId);
  double itemTipP0(uint32_t itemId) const;
  void dropConfirmations(int tag);
  // A yes/no question under `key` that answers no once `seconds` of the UI
  // clock have passed; an earlier question under the same key is dropped.
  void askTimed(const std::string& text, double seconds, int key, std::function<void(bool)> answer);
  // A notice the player dismisses; `onClosed` runs then.
  void notice(const std::string& text, std::function<void()> onClosed);
  // A yes/no question through the confirmation window; `answer` gets false
  // also when the question expires.
  void ask(const std::string& text, std::function<void(bool)> answer);
  // The one-line update note of the interface; an empty text hides it.
  void setUpdateNoteText(const std::string& text);
  // Logs the elements of the current pre-game screen, one "UIDUMP" line each.
  void dumpScreen();
  const std::string& updateNoteText() const;
  int selectedCompanion() const;
  // A picture for an element of the shown screen, as Base64 of PNG or JPEG.
  bool screenSetImage(const std::string& id, const std::string& base64);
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

  // Pre-game screens: "screens/<name>.rml" by name (the desktop layout's own
  // "pc/hud/scr_<name>.rml" when it exists); false before the UI runs or when
  // the page cannot be loaded. The current name, empty when none.
  bool showScreen(const std::string& name);
  void hideScreen();
  const std::string& currentScreen() const;
  // Whether the pre-game screen layer owns the display, and a request to leave or enter it.
  bool screensMode() const;
  void requestScreensMode(bool on);
  // Elements of the shown page by id: text (escaped) or inner RML,
  // visibility (the class "hidden"), a class, a style property ("width",
  // "opacity", ...) and an attribute. Ids the page lacks are skipped.
  void screenSetText(const std::string& id, const std::string& text);
  void screenSetRml(const std::string& id, const std::string& rml);
  void screenSetVisible(const std::string& id, bool visible);
  void screenSetClass(const std::string& id, const std::string& className, bool on);
  void screenSetProperty(const std::string& id, const std::string& name, const std::string& value);
  void screenSetAttribute(const std::string& id, const std::string& name, const std::string& value);
  // Whether the element is hovered; its border-box size in dp (false when not found).
  bool screenIsHovered(const std::string& id) const;
  bool screenElementSize(const std::string& id, float& width, float& height) const;
  // Unloads every cached page but the shown one (after the loading page went on entry).
  void unloadHiddenScreens();
  // The text fields of the shown page by data-field name: the text (empty for
  // an unknown name), a new text (caret at the end) and keyboard focus.
  std::string screenFieldText(const std::string& field) const;
  void screenSetFieldText(const std::string& field, const std::string& text);
  void focusScreenField(const std::string& field);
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
  // Services for the world scene.
  // Named images made at run time (minimap and cartography tiles): RGBA
  // pixels of width x height, each side 1..4096, refused when `rgba` holds
  // fewer than width x height x 4 bytes; or an encoded PNG or JPEG picture
  // whose size is written to `width` and `height` (when not null). False when
  // the picture is refused or does not decode.
  bool setDynamicImage(const std::string& name, int width, int height, std::span<const uint8_t> rgba);
  bool setDynamicImageEncoded(const std::string& name, const uint8_t* data, size_t size, int* width,
                              int* height);
  // Shows the named image as minimap tile (x, y), each 0..255 (others are
  // ignored); an empty name removes the tile's image.
  void setMinimapTile(int x, int y, const std::string& imageName);
  // The buff orbit target's screen anchor (dp) and state, stored for the buff
  // orbit window while it shows a target; nothing otherwise.
  void setBuffOrbitAnchor(float x, float y, bool onScreen, bool targetKnown, bool targetFlag, float distance,
                          bool rangeFlag);
  // The banner of a newly entered region, shown by the overlay.
  void showRegionView(const std::string& name, const std::string& explanation, const std::string& level);
  // Desktop layout: a typed character for the input router; true when taken.
  bool pcTextInput(uint32_t codepoint);
  // Later events (phase 1 release, 2 move, 3 cancel) of a press the world
  // handles: a tap outside the open chat closes it.
  void worldPointerEvent(int pointerId, float x, float y, int phase);
  // Opens the HD item icon pack ("game/icons_hd.via" of the UI folder); true
  // once it is open.
  bool openHdIconPack();
  // Opens the field minimap pack ("minimap.vmt" of the UI folder) again; true
  // when it opens.
  bool reloadMinimap();
  // The web source's hand-overs: the world map tile list (`force`: also over
  // the stock map), finished web items and the web item table.
  void setWorldMapTiles(std::vector<std::string> tiles, bool force);
  const std::vector<std::string>& worldMapTiles() const;
  void addWebItem(const std::string& item);
  const std::vector<std::string>& webItems() const;
  void setWebItemTable(std::shared_ptr<const vantrel::assets::WebTable> table);
  // The debug command channel's two queries: offers an action text to each
  // open game window in order until one takes it; and the elements under a
  // point, innermost first, as "tag#id.class [action]" joined by " < " ("-"
  // when there is none).
  bool dispatchAction(const std::string& action);
  std::string describeAt(float x, float y) const;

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
  // The touch HUD's own part of a HUD action word, after the game side had it:
  // "mm-zoom-in" and "mm-zoom-out" zoom the minimap, "page" shows the slot
  // names once the page changed, "unique" folds or unfolds the unique tracker,
  // and "target:" words open and close the target menus. False for any other
  // word.
  bool hudViewAction(std::string_view word);
  // Under the target frame and its actions, in dp, for the world scene: y,
  // then x (-1 without a target), as the last HUD pass left them.
  std::array<float, 2> hudTargetAnchor() const;
  const HudLayout& hudLayout() const;
  void setHudLayout(const HudLayout& layout);
  // The loaded skill tree, null while loading.
  const vantrel::game::SkillTree* skillTree() const;
  void setSkillTree(std::shared_ptr<const vantrel::game::SkillTree> tree);
  // The two texts of an action number; false when the action table lacks it.
  bool actionTexts(int action, std::string& first, std::string& second) const;
  void setActionText(int action, std::string first, std::string second);
  // The UI's text for an English sentence; the sentence itself when the
  // string table has no translation of it.
  std::string translate(const std::string& sentence) const;

  // The catalog data job: the game data tables of the UI game folder read on
  // a worker thread. It starts only when no job thread exists, no game is
  // attached, the catalog is not loaded and the folder is not empty; false
  // when it did not start. Done when no job was started or the job finished.
  // Attaching the game joins it, creates the game windows and is true when
  // the folder holds the catalog ("catalog.vgc").
  bool startCatalogJob(const std::string& gameFolder);
  bool catalogJobDone() const;
  // The game catalog when it holds data, else null.
  const vantrel::game::GameCatalog* catalog() const;
  bool attachGame(game::GameState& game, const std::string& gameFolder);
  bool gameAttached() const;
  // The model reference id of an entity code for the game windows (0 unknown).
  void setEntityModelHook(std::function<uint32_t(uint32_t)> hook);
  uint32_t entityModel(uint32_t entityCode) const;

  // Draws the UI into a renderer view.
  void renderToView(int view);

  // ---- input routing ----
  // The world scene offers every key, mouse button, move and wheel notch to
  // the UI first and acts on it only when the UI did not take it.
  // Keys: layout-independent codes ("KeyA", "Escape", "Enter", "F10");
  // modifier bits 1 Shift, 2 Ctrl, 4 Alt, 8 the Windows key. Context byte 0
  // enables the Escape chain; bytes 1 and 2 go to the desktop hotkey map.
  bool key(const std::string& code, bool down, bool repeat, uint8_t mods, const char context[3]);
  // Enter or Escape while the platform text input holds the keyboard: a
  // message box or the skill dialog answers it; false otherwise.
  bool namedKey(const std::string& code);
  // A hotkey code: toggles the window of the hotkey table ("KeyU" the social
  // windows, "KeyW" and "KeyN" the companion and sit menu entries).
  bool hotkey(const std::string& code);
  // Desktop pointer, window pixels; buttons 0 left, 1 right, 2 middle; held
  // mask 1, 2, 4; phase 0 press, 1 release. True when the UI took it.
  bool pointerButton(uint8_t button, float x, float y, int phase, uint8_t mods, bool doubleClick);
  bool pointerMove(float x, float y, uint8_t held, uint8_t mods);
  bool wheel(float notches, float x, float y, uint8_t mods);
  // The pre-game screen's "scroll" list under the point moves 60 dp per notch.
  bool screenWheel(float steps, float x, float y);
  // The RML list under the point ("scroll" up and down, "hscroll" sideways)
  // moves 60 dp per notch when it overflows by more than 1 px; false when
  // none does (the camera may zoom instead).
  bool scrollAt(float notches, float x, float y);
  // A mouse button that went down over the UI is held.
  bool pointerHeld() const;
  // A desktop drag runs, or a quick slot or a window's item is picked.
  bool dragActive() const;
  // Ends a drag released over the world; false when none was active.
  bool dropOnWorld();
  // The element under the point or an ancestor has data-drag or data-drop.
  bool dragTargetAt(float x, float y) const;
  // An element inside a document lies under the point.
  bool isOverUi(float x, float y) const;
  // The desktop HUD's pressed quick slot (the scene marks slot 10 while its
  // middle button is held); -1 when none.
  void setPressedSlot(int slot, bool pressed);
  int pressedSlot() const;
  // Touch pointers (phase 0 press, 1 release, 2 move, 3 cancel).
  bool pointerEvent(int id, float x, float y, int phase);
  bool screenPointer(int id, float x, float y, int phase);
  // A window that blocks the world's touches is open.
  bool blockingWindowOpen() const;
  // Menus the world opens on a right click.
  void openCompanionMenu(int kind);
  void gmPlayerMenu(const std::string& name);
  int companionMenuOpened() const;
  const std::string& gmMenuPlayer() const;

  // ---- world labels ----
  // The scene's label list of the frame; kept and marked dirty for the
  // label layer.
  void setWorldLabels(std::vector<WorldLabel> labels);
  const std::vector<WorldLabel>& worldLabels() const;
  uint32_t worldLabelRevision() const;
  // The resurrection choices (texts) and the fortress-war choices; empty
  // lists close the prompt.
  void updateResurrectionPrompt(std::vector<std::string> choices, std::vector<std::string> fortressChoices);
  const std::vector<std::string>& resurrectionChoices() const;

  // ---- queries for the world scene and the windows ----
  // The UI clock in milliseconds (steady).
  double uiClockMs() const;
  // The abnormal-state rows of the player's current states, in the order of
  // the states, at most 9; unknown state names are skipped.
  std::vector<const AbnormalStateRow*> stateIcons() const;
  // The icon and name key of a character action; false for ids of 0 or less
  // (without reading the catalogue) and for ids the catalogue lacks.
  bool actionInfo(int actionId, std::string& icon, std::string& name) const;
  // The buff orbit window's showing flag and target entity id.
  bool buffOrbitOpen() const;
  uint32_t buffOrbitTargetId() const;
  // Closes the HUD target panel's action list and more-list when open (the
  // target disappeared).
  void closeTargetLists();
  // Whether the render interface holds a named image of that name.
  bool hasNamedImage(const std::string& name) const;
  // Rows of the item icon atlas times the pack's cell size (36 without a pack).
  int iconAtlasHeight() const;
  // A skill's display name, empty unless a game, the catalog and the skill
  // tree are there (no waiting); the skills window highlights its entry for
  // 4 s of the UI clock.
  std::string skillDisplayName(uint32_t skillId);
  // Ids of the skill ranks the item in avatar slot 4 grants now; empty
  // without such an item or without a loaded skill tree.
  std::vector<uint32_t> grantedSkillRanks() const;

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
  // Input routing and world labels.
  int hudButtonHeld_ = -1;
  int companionMenu_ = -1;
  std::string gmMenuPlayer_;
  std::vector<WorldLabel> worldLabels_;
  uint32_t worldLabelRevision_ = 0;
  std::vector<std::string> resurrectionChoices_;
  std::vector<std::string> fortressChoices_;
};

}  // namespace vantrel::ui
