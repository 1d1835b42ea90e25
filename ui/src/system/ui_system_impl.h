// The UI core's private state and its window manager: the roster of game
// windows addressed by WindowId, the stacking order, the placement of every
// window (offset and own scale) and the HUD panels opened through window ids.
// Only the UI core's own parts and its tests include this header.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/settings/settings_file.h"
#include "game/text/string_table.h"
#include "rml/context.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/framework/screen_layer.h"
#include "ui/src/framework/window.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/hud/layout_table.h"
#include "ui/src/integration/classic_texture_pack.h"
#include "ui/src/integration/file_interface.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/hud_sprites.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui/src/integration/system_interface.h"
#include "ui/src/system/bounds.h"
#include "ui/src/system/desktop_kit.h"
#include "ui/src/system/game_catalog_load.h"
#include "ui/src/system/tracked_text_input.h"
#include "ui/src/system/ui_fonts.h"
#include "ui/src/system/ui_hooks.h"
#include "ui/src/system/ui_layout.h"
#include "ui/src/system/ui_press_scrub.h"
#include "ui/src/system/ui_system.h"

namespace vantrel::game {
class ItemTipTable;
struct JobSuitChange;
}  // namespace vantrel::game

namespace vantrel::ui {

// One window's placement: the displacement of its document, its own scale
// (1..3) and the upkeep marks.
struct WindowPlacement {
  float offsetX = 0;  // pixels
  float offsetY = 0;
  float scale = 1;
  bool userPlaced = false;       // the user moved the window; recentring leaves it alone
  bool placed = false;           // the first placement was made
  bool saved = false;            // its position was stored in the settings
  std::string appliedTransform;  // the text last applied to the document
  bool transientSeen = false;
  int openFrames = 0;  // frames open since the first placement began
};

// Windows outside the stacking order (chat, Overlay, prompts and dialogs).
bool isFixedLayerWindow(WindowId id);
// The touch layout's full windows, of which at most one is open.
bool isExclusiveWindow(WindowId id);
// True when the element belongs to a document and is not that document.
bool elementInDocument(const rml::Element* element);

// What the start screens last set on one element of the shown page, kept
// for the facade's read-back queries; the page itself is the screen layer's.
struct ScreenElement {
  std::string text;
  bool visible = true;
  std::map<std::string, std::string> properties;
  std::map<std::string, std::string> attributes;
};

// The two-finger double tap that brings a hidden interface back.
struct TwoFingerTapState {
  bool tracking = false;
  double startMs = 0;
  int pointer[2] = {-1, -1};  // -1 free, -2 released
  float downX[2] = {0, 0};
  float downY[2] = {0, 0};
  int fingers = 0;
  double lastTapMs = -1e9;
};

// The doll preview's render target and the replaced targets awaiting release.
struct DollTextureRecord {
  uint16_t handle = 0xFFFF;
  int width = 0;
  int height = 0;
  std::vector<std::pair<uint16_t, uint64_t>> retired;  // handle, render frame of the swap
};

// Whether an element takes the keyboard: a textarea, or an input whose type
// (missing counts as "text") is text, password, search, number, email or empty.
bool isTextField(rml::Element* element);

// The mode of the running press.
enum class PressMode : int {
  Undecided = 0,
  Scrolling = 1,
  Dragging = 2,
  MovingWindow = 3,
  ScalingWindow = 4
};

// The press of the primary pointer, from its down to `endPress`. Elements are
// observers (null once the element goes); windows are roster entries that
// `cancelPointerState` forgets before the roster is destroyed.
struct PressState {
  bool active = false;
  int pointerId = -1;
  float startX = 0, startY = 0;
  float x = 0, y = 0;
  float aimX = 0, aimY = 0;
  double startTime = 0;
  double lastMoveTime = 0;
  std::string buttonAction, buttonArg, buttonId;  // pre-game screens: the pressed button
  std::string fieldName;                          // pre-game screens: the pressed field
  PressMode mode = PressMode::Undecided;
  Window* movingWindow = nullptr;
  bool titleDrag = false;
  Window* ownerWindow = nullptr;
  float lastX = 0, lastY = 0;
  rml::ObserverPtr<rml::Element> scrollContainer;
  bool scrollHorizontal = false;
  float scrollStart = 0;
  rml::ObserverPtr<rml::Element> dragSource;
  rml::ObserverPtr<rml::Element> dropTarget;
  std::string payload;
  bool skillPress = false;
  rml::ObserverPtr<rml::Element> swipeElement;
  bool portraitPress = false, portraitFired = false;
  int slotConfigIndex = -1;
  bool slotConfigFired = false;
  bool holdCancelled = false;
  int slotIndex = -1;
  bool slotDragStarted = false;
  std::string hoverValue;
  bool rotatePress = false, talkPress = false, dollPress = false;
  float dollLastX = 0;
  double dollLastTime = 0;
  bool mapPress = false;
  bool pagePress = false, peekOpen = false;
  bool imbuePress = false, imbuePickerFired = false;
  int weaponSwapIndex = -1;
  bool weaponSwapDone = false;
  bool trackerPress = false, trackerMoving = false;
  float trackerGrabX = 0, trackerGrabY = 0;  // dp
  bool holdActionFired = false;
  int lastDropVerdict = 0;
  int buffIndex = -1;
  bool buffHoldFired = false;
  ScrubState scrub;
  std::string hoverDescription;  // pre-game screens: what the press landed on
};

// Two-finger zoom of the world map.
struct MapPinch {
  bool active = false;
  int pointerId = -1;
  float firstX = 0, firstY = 0;  // the first finger's press point
  float startDistance = 1;       // at least 1 px
};

// A pointer that pressed while another pointer owns the press.
struct SecondaryPress {
  int pointerId = -1;
  float x = 0, y = 0;
  std::string action;  // the HUD action under it, empty elsewhere
};

// Two-finger scaling of a window.
struct WindowPinch {
  bool active = false;
  int pointerId = -1;
  float firstX = 0, firstY = 0;    // the first finger's latest point
  float secondX = 0, secondY = 0;  // the second finger's start
  float currentX = 0, currentY = 0;
  float startDistance = 1;
  float startScale = 1;
  Window* window = nullptr;
};

// The tag, then "#id", else ".classes"; "none" for no element.
std::string describeElement(const rml::Element* element);
// HUD actions a near miss guards and a second finger may use.
bool isHudPressAction(const std::string& action);

struct UiSystem::Impl : rml::EventListener, pc::PcUiHost {
  // The game catalog read while the world data loads, and the attached game.
  GameCatalogLoad catalogLoad;
  // Surface and screens (the scene's view of the UI).
  int width = 0;  // pixels
  int height = 0;
  float insets[4] = {0, 0, 0, 0};
  float scale = 1.0f;  // pixels per dp
  std::string folder;  // the UI's files; empty until init
  // The pre-game screens: one document at a time, the only listener of it.
  ScreenLayer screenLayer;
  std::map<std::string, ScreenElement> elements;            // the shown page's writes by id
  std::deque<std::pair<std::string, std::string>> actions;  // page actions: word, argument
  std::set<std::string> textures;                           // named textures made available
  // The one wrapper of the platform text input, and the UI's pointer to it
  // (null while no platform input is installed).
  TrackedTextInput trackedInput;
  TextInput* textInput = nullptr;
  // The RML text field bound to the keyboard.
  rml::ObserverPtr<rml::Element> boundDocument;
  std::string boundId;
  uint32_t boundSession = 0;
  bool textFieldBound = false;
  bool boundMultiline = false;
  bool suppressFieldBlur = false;
  ImagePicker* imagePicker = nullptr;
  std::function<void(const std::string&)> labelLogger;
  std::function<bool(const std::string&)> wingQuery;
  std::function<bool(uint32_t, std::string&, int&)> refLabelQuery;
  uint32_t targetChanges = 0;
  bool menuOpen = false;  // the menu flag while no Overlay exists
  vantrel::game::SettingsStore settings;
  std::string language = "en";
  std::vector<std::string> notices;
  std::string updateNote;
  std::shared_ptr<const game::StringTable> strings;  // the UI string table; null until texts load

  // The HUD's record as the bridge last handed it over, and what the HUD reads beside it.
  HudData hud;
  uint32_t hudUpdates = 0;
  HudLayout hudLayout;
  std::shared_ptr<const vantrel::game::SkillTree> skillTree;
  std::map<int, std::pair<std::string, std::string>> actionTexts;  // action → its two texts

  // Window roster and manager.
  bool pcLayout = false;
  bool attached = false;
  game::GameState* game = nullptr;
  game::FlowModels* flows = nullptr;
  std::vector<std::unique_ptr<Window>> roster;  // creation order
  std::unordered_map<const rml::Document*, Window*> documentIndex;
  Overlay* overlay = nullptr;
  uint32_t raiseCounter = 0;
  std::array<uint32_t, 256> raiseStamp{};
  std::array<WindowPlacement, 256> placements{};
  bool channelListOpen = false;
  int tradeMask = 0;
  bool fortressPanelShown = false;  // the siege window shows the fortress panel
  HudView hudView;
  std::array<float, 2> hudAnchor{0, -1};  // the HUD's target anchor y and x after the last pass
  int lastUniqueCollapsed = -1;           // the setting last copied into the view, -1 none yet
  bool hudRefresh = false;
  UiHooks hooks;
  WindowHost host;
  std::string contextName;  // the context's name, to tell whether it still exists
  int hideRequest = 0;      // 1 hide, -1 show, 0 none (the frame update takes it)

  // ---- Start-up: the engine's interfaces, documents and packs ----
  UiSystem* facade = nullptr;
  SystemInterfaceImpl systemInterface;
  MmapFileInterface fileInterface;
  BgfxRenderInterface renderInterface;
  rml::FileInterface* fileInterfaceOverride = nullptr;  // tests: a reader without built-ins
  rml::Context* context = nullptr;
  rml::Document* hudDocument = nullptr;
  bool started = false;
  rml::Document* pcHudDocument = nullptr;
  std::unique_ptr<PcHud> pcHud;
  std::unique_ptr<ClassicTexturePack> classicPack;
  FontBuffers fontBuffers;
  int bitmapFaces = 0;
  std::unique_ptr<PcInputRouter> pcInputRouter;
  rml::Document* labelsDocument = nullptr;
  rml::Document* warmupDocument = nullptr;
  float warmHudScale = -1;
  float warmMinimapScale = -1;
  int warmCodepoints = 0;
  float warmMs = 0;
  std::string hudArtPath;
  HudArtPack hudArt;
  std::string hudArtStamp;
  LayoutTable layouts;
  bool layoutsPcLayout = false;
  MinimapTileTable minimapTiles;
  // What the web source handed over (world map tiles, items, item table).
  std::vector<std::string> webMapTiles;
  bool webMapForced = false;
  std::vector<std::string> webItems;
  std::shared_ptr<const vantrel::assets::WebTable> webItemTable;
  std::string skinPath;
  SkinImagePack skin;
  std::string skinStamp;
  // Item icons: the packs of the game data folder and their atlas caches
  // (standard 16 x 16 cells, HD 8 x 8), built when a game attaches. The
  // caches point into the packs, so they are declared after them.
  game::IconAtlas iconPack;
  game::IconAtlas hdIconPack;
  bool iconsLoaded = false;
  IconAtlasCache iconAtlas;
  IconAtlasCache hdIconAtlasCache;

  // ---- Texts ----
  std::shared_ptr<game::StringTable> uiStrings = std::make_shared<game::StringTable>();
  game::StringTable gameStrings;
  std::map<std::string, std::shared_ptr<const game::StringTable>> textPacks;
  std::string gameDataDir;  // the game's data folder, known once a game attaches
  std::unordered_map<const rml::Element*, std::string> i18nCache;

  // ---- Surface and layout ----
  float requestedDpRatio = 0;  // 0 or less: automatic
  UiMetrics metrics;
  HudLayoutOptions lastHudOptions;
  game::HudMetrics hudMetricsResult;
  bool relayoutFontsKnown = false;
  bool relayoutDesktop = false;
  bool relayoutScript = false;
  float relayoutScale = 0;
  bool layoutDirty = false;
  bool hudFlag = false;  // copied through the HUD layout options
  uint32_t fontReleases = 0;
  std::vector<HudSprite> hudSprites;
  bool hudTextsChanged = false;

  // ---- Hidden interface ----
  bool uiHidden = false;
  rml::Document* hideUiDocument = nullptr;
  bool logoOwned = false;
  double hideHintDeadlineMs = 0;
  TwoFingerTapState tap;

  // ---- Frame update ----
  std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
  std::function<double()> clockMs;  // tests: the UI clock in ms; empty: steady since startTime
  double nowMs = 0;
  float lastHudAvoidLines[2] = {-1, -1};
  float lastKeyboardTop = -1;
  float keyboardHeight = 0;
  bool hideTextInputPending = false;
  float hudPhaseMs = 0;
  float updateMs = 0;

  // ---- Facade bookkeeping ----
  std::function<void(const std::string&)> screenLogHook;
  std::string screenLogScreen;  // the screen last logged
  int screenLogBudget = 0;      // lines left for it
  uint32_t screenImageCounter = 0;
  std::map<std::string, std::string> screenImageNames;  // element id → its current texture name
  DollTextureRecord doll;
  int targetCardKey = -1;
  double targetCardAtMs = -1e9;
  int targetCardCount = 0;
  bool targetBuffListRequested = false;
  UiTouchStats touchStats;
  const game::ItemTipTable* itemTips = nullptr;  // "/item_tips.vit", loaded with the game data
  // The count behind targetCardBuffSkillCount (dead, in party); the skill
  // dialog's list unless a test replaces it.
  std::function<int(bool targetDead, bool targetInParty)> buffSkillCounter;
  int inputCount = 0;
  std::string hudTipSubject;
  const game::JobSuitChange* jobSuit = nullptr;  // the job model's suit change, while a game is attached  //
                                                 // the HUD tip's subject, forgotten when no tip shows

  // ---- The HUD data feed's own state ----
  bool learnResult = false;    // the last learn check's answer
  bool changelogNews = false;  // the change log's news flag at that check
  double lastLearnCheckMs = -1e18;
  bool trackerCollapsed = false;  // the tracker placement last read from the settings
  int trackerX = -1;
  int trackerY = -1;

  ~Impl() override;
  // Loads "icons.via" (and, when wanted, "icons_hd.via") of the game data
  // folder and builds the icon atlas caches; the render interface gets each
  // cache's texture and pixel size. Built once per start.
  void attachIconAtlases(const std::string& gameFolder);
  // Releases both caches and clears the render interface's atlases.
  void releaseIconAtlases();
  void ProcessEvent(rml::Event& event) override;
  rml::Context* pcContext() override { return context; }
  float pcScale() const override { return dpScale(); }

  // Start-up parts.
  void dropWindows();
  void uninstallInterfaces();
  bool claimOwner();
  void releaseOwner();
  void setHudVisible(bool show);
  rml::Document* loadHudDocument();
  void loadPacks();
  // Fonts and texts.
  void warmGlyphs();
  bool loadStringTables(const std::string& lang);
  void loadTexts();
  // Layout and surface.
  HudLayoutOptions hudLayoutOptions() const;
  void relayoutHud();
  void relocalizeHud();
  void refreshTouchHud();
  void layoutHideUi();
  void relayoutWindows();
  void rebuildWarmupIfScaled();
  // Hidden interface.
  void setUiHidden(bool hide, bool showHint);
  void applyUiHidden();
  void twoFingerTap(int id, float x, float y, int phase, double timeMs);
  void afterVisibility();
  // Frame steps whose work comes with the screens, windows and HUD feeds;
  // each does nothing until then.
  void updateScreenLayer(double nowMs);
  void updateUpdateNote();
  void updateChannelList();
  void refreshHudTip();
  void npcSessionRule();
  void shopRule();
  void tradeBagRule();
  void coverCheck();
  void updateTouch();
  void updatePlacements();
  void flowsWindowRules();
  void partyFindAndCollectionRules();
  void guildAllianceFeed();
  void updateWorldLabels();
  bool placePending();
  void pumpTextField();
  // Binds the focused RML text field to the keyboard (after a consumed release).
  void focusTextField();
  rml::Element* boundTextField() const;
  // The wrapper's on-show hook: another user took the keyboard from a focused field.
  void desktopBlurHook();
  // A pointer press while the keyboard is shown: the chat box loses it when
  // pressed outside, and a focused RML field takes the keys back.
  void pressBlursChat(int button, float x, float y);
  void pressTakesKeys();
  void updateScrollHints(Window& window, uint32_t tick);
  void checkTextFieldReader();
  // The UI clock now, in ms.
  double clockNowMs() const;
  bool screenShown() const { return !screenLayer.currentName().empty(); }
  // "pc/hud/scr_" + name + ".rml" when that file opens under the UI folder, else empty.
  std::string pcScreenPath(const std::string& name) const;
  // Fills the screen layer's configuration from the running UI.
  void configureScreenLayer();
  // A line for the current screen's diagnostics sink (40 per screen name).
  void screenLog(const std::string& line);

  // ---- Pointer routing and the press engine ----
  PressState press;
  int primaryPointer = -1;
  int swallowPointer = -1;
  std::vector<SecondaryPress> secondaryPresses;
  WindowPinch windowPinch;
  MapPinch mapPinch;
  void endMapPinch();
  int chatDismissPointer = -1;
  float chatDismissX = 0, chatDismissY = 0;
  bool pointerRoute(int id, float x, float y, int phase);
  bool startPress(int id, float x, float y);
  void movePress(float x, float y);
  void releasePress(float x, float y, bool cancelled);
  void endPress();
  void deliverTap(float x, float y, bool cancelled);
  void screenTapFallback(bool cancelled, int serialBefore, float x, float y);
  rml::Element* nearbyTarget(float x, float y, float& probeX, float& probeY) const;
  bool nearHudAction(float x, float y) const;
  void addSecondaryPress(int id, float x, float y, rml::Element* element);
  bool secondaryPointer(int id, float x, float y, int phase);
  void actionToOwner(rml::Element* element, const std::string& action);
  bool windowPinchEvent(int id, float x, float y, int phase);
  void updateWindowPinch();
  void endWindowPinch();
  // Stores a moved window's position in thousandths of the surface.
  void saveWindowPosition(Window* window);
  // The settings' change count last acted on: the UI's own saves take it over,
  // any other change re-places the open windows once.
  int settingsChangesSeen = 0;
  // Ends the press as cancelled, both pinches and the desktop move; called
  // before the window roster goes.
  void cancelPointerState();

  // ---- Drag and drop ----
  int pickedQuickSlot = -1;  // the desktop HUD's picked quick slot, -1 none
  // The element under a point, never the drag ghost.
  rml::Element* elementAt(float x, float y) const;
  // Turns the press into a drag of its `data-drag` source.
  void beginDrag();
  // Turns a held HUD skill slot into a drag of that quick slot.
  void beginSlotDrag();
  // A move while dragging: ghost, hover actions, drop target and verdict.
  void followDrag(float x, float y);
  void setDropTarget(rml::Element* element);
  void checkDrop();
  // The release of a drag (cancelled: nothing is delivered).
  void releaseDrag(float x, float y, bool cancelled);
  // Offers a payload to the weapon swap ("wswap:" n) or the open windows.
  bool deliverDrop(const std::string& payload, const std::string& target);
  // Places the pending pick (a picked desktop quick slot, else the first
  // window's pending drag) on the drop target at the point.
  bool dropAt(float x, float y);
  // The desktop quick-slot drop rules; false when the pair is not theirs.
  bool dropOnQuickSlot(const std::string& payload, const std::string& target);
  // A bag or equipment weapon or shield dropped on weapon swap set n.
  bool assignWeaponSwap(const std::string& payload, int n);
  std::string pickPayload() override;
  int payloadIcon(const std::string& payload) override;
  bool drop(const std::string& payload, const std::string& target) override;

  // ---- Holds and HUD gestures ----
  // The HUD rules of an undecided release; false when the tap follows.
  bool hudRelease(float x, float y, bool cancelled);
  // A HUD page flip: the names show again and the HUD refreshes.
  void markPageFlip();
  bool hudVerb(const std::string& verb);
  void weaponSwapTap(int n);
  void editWeaponSwap(int n);
  void showBuffTip(int index);
  // A "state:" tap: shows the state's tip, or hides it when it shows already.
  void toggleStateTip(int index);
  // The press-start closes of the HUD's target menus, buff tip and minimap menu.
  void pressClosesHudPanels(rml::Element* hover, const rml::Document* document);
  // The top 34 dp of a movable window, with no `data-action` or `data-drag`
  // element between the pressed element and the document.
  bool inTitleBand(Window* window, rml::Element* element, float y) const;

  // ---- The desktop router's press and move hooks ----
  bool movingQuickSlotBar = false;
  bool movingTracker = false;
  float desktopGrabX = 0, desktopGrabY = 0;  // dp
  Window* desktopMovingWindow = nullptr;
  bool previewTurning = false;
  void pressed(rml::Element* element) override;
  void pressEnded() override;
  bool beginMove(rml::Element* element, float x, float y) override;
  void moveTo(float x, float y, float pressX, float pressY) override;
  void endMove() override;

  // ---- The desktop host's other slots, the HUD verbs and the keys ----
  bool isInDocument(rml::Element* element) const override { return elementInDocument(element); }
  void clearDrag() override;
  bool dropAt(float x, float y, double) override { return dropAt(x, y); }
  void dragStarted(const std::string& payload) override;
  void dragStopped() override;
  void showGhost(int icon, float x, float y) override;
  void moveGhost(float x, float y) override;
  void hideGhost() override;
  void hideGhostUnlessDragging() override;
  std::string hudSkillKey(rml::Element* element) override;
  std::string tooltipRml(rml::Element* element) override;
  bool action(rml::Element* element, const std::string& verb) override;
  // The touch HUD's document or the desktop HUD's.
  bool isHudDocument(const rml::Document* document) const {
    return document && (document == hudDocument || document == pcHudDocument);
  }
  // The GM console's request, read by the console whenever the serial changes.
  std::string gmTarget;
  std::string gmAction;
  int32_t gmRequestSerial = 0;
  // The part of a "pc-cos:" verb behind the prefix.
  void companionCommand(const std::string& command);
  // The record of shortcuts the desktop hotkey map uses; built fresh per key.
  pc::ShortcutHost shortcutHost();
  // Closes the open guild, guild war and community windows, or opens the one
  // of the social section when none was open.
  void toggleSocial();
  // A shortcut command: marks the pressed quick slot, then the scene's pcCommand.
  bool shortcutCommand(const std::string& command);
  // The last pointer position (pixels) the desktop pointer entry saw.
  float pointerX = -1, pointerY = -1;
  // Answers the confirmation in front with "cf:yes:0", "cf:ok:0" or "cf:no:0".
  void answerFrontConfirm(const std::string& code);
  // A screen trace line (formatted into 300 characters).
  void screenTrace(const char* format, ...);
  float dpRatioForInput() const { return std::max(metrics.scale > 0 ? metrics.scale : dpScale(), 0.01f); }

  // Title drag state: the window's rectangle, offsets and the press point at its start.
  struct TitleDrag {
    float x = 0, y = 0, w = 0, h = 0;
    float offsetX = 0, offsetY = 0;
    float pressX = 0, pressY = 0;
  } titleDrag;

  Impl();

  // Fills the host's fields and callbacks for an attached game.
  void fillHost(rml::Context* context);
  // Adds a created window to the roster, loads its document and indexes it.
  void addWindow(std::unique_ptr<Window> window);

  float surfaceWidthDp() const { return float(width) / dpScale(); }
  float surfaceHeightDp() const { return float(height) / dpScale(); }
  float dpScale() const { return scale > 0 && std::isfinite(scale) ? scale : 1; }

  Window* findWindow(WindowId id) const;
  Window* windowOfDocument(const rml::Document* document) const;

  void openWindow(WindowId id);
  void closeWindow(WindowId id);
  void toggleWindow(WindowId id);
  void bringToFront(WindowId id);
  void raisePrompts();
  bool isMovable(const Window* window) const;
  // The window's rectangle in pixels; false when it cannot be measured.
  bool windowRect(const Window* window, Bounds& out) const;
  void setWindowScale(Window* window, float scale);
  void setChannelListOpen(bool open);
  void setMinimapMenuOpen(bool open);

  void raiseDocument(const rml::Document* document);
  void restackByStamp();
  void restack();
  void keepPromptsOnTop();
  void syncDocumentOrder();
  bool closeTopmostWindow();
  Window* frontWindow() const;
  bool anyFullWindowOpen() const;
  void closeAllWindows();
  void closeBuffOrbit();

  // The effective scale: 1 for a window that places itself; touch: the
  // uiScale factor times its own scale; desktop: its own scale.
  float windowScale(const Window* window) const;
  void applyPlacement(Window* window);
  bool documentBounds(const rml::Document* document, Bounds& out) const;
  bool centreWindow(Window* window);
  void keepOnScreen(Window* window);
  void beginTitleDrag(Window* window, float pressX, float pressY);
  void titleDragTo(Window* window, float x, float y);
  void windowCommand(const std::string& verb);
  std::string windowName(const Window* window) const;
  // Placement over the frames: first placement, upkeep, forgetting.
  void placeWindow(Window* window);
  void resetPlacement(Window* window);
  // Stores the touch HUD's unique tracker fold state and position when they changed.
  void saveUniqueTrackerPlacement();
  // The window the pointer engine or the desktop input is moving.
  bool windowBeingMoved(const Window* window) const;
  // Touch layout: only floating windows are open, the front one can be moved.
  bool toolsWantedNow() const;
  // Named RGBA images for the scene and the windows; see UiSystem::setDynamicImage.
  bool setDynamicImage(const std::string& name, int width, int height, std::span<const uint8_t> rgba);
  // Later events of a press the world handles: the chat closes after a tap outside it.
  void outsidePress(int id, float x, float y, int phase);
  int lastSurfaceWidth = 0;  // the surface size the placement upkeep last saw
  int lastSurfaceHeight = 0;

 private:
  void contentBounds(const rml::Element* element, Bounds& out, int depth) const;
  void closeAndTell(Window* window);
  std::vector<const rml::Document*> documentsInOrder() const;
};

}  // namespace vantrel::ui
