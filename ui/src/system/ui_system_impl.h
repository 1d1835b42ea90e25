// The UI core's private state and its window manager: the roster of game
// windows addressed by WindowId, the stacking order, the placement of every
// window (offset and own scale) and the HUD panels opened through window ids.
// Only the UI core's own parts and its tests include this header.
#pragma once

#include <array>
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
#include "ui/src/framework/window.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/system/game_catalog_load.h"
#include "ui/src/system/bounds.h"
#include "ui/src/system/ui_hooks.h"
#include "ui/src/system/ui_system.h"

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
};

// Windows outside the stacking order (chat, Overlay, prompts and dialogs).
bool isFixedLayerWindow(WindowId id);
// The touch layout's full windows, of which at most one is open.
bool isExclusiveWindow(WindowId id);
// True when the element belongs to a document and is not that document.
bool elementInDocument(const rml::Element* element);

// The state the scene set on one element of the current page.
struct ScreenElement {
  std::string text;
  bool visible = true;
  std::map<std::string, std::string> properties;
  std::map<std::string, std::string> attributes;
};

struct UiSystem::Impl {
  // The game catalog read while the world data loads, and the attached game.
  GameCatalogLoad catalogLoad;
  // Surface and screens (the scene's view of the UI).
  int width = 0;  // pixels
  int height = 0;
  float insets[4] = {0, 0, 0, 0};
  float scale = 1.0f;  // pixels per dp
  std::string folder;  // the UI's files; empty until init
  std::string screen;
  bool screensMode = false;
  std::map<std::string, ScreenElement> elements;            // the current page's elements by id
  std::deque<std::pair<std::string, std::string>> actions;  // page actions: word, argument
  std::set<std::string> textures;                           // named textures made available
  TextInput* textInput = nullptr;
  ImagePicker* imagePicker = nullptr;
  std::function<void(const std::string&)> labelLogger;
  std::function<bool(const std::string&)> wingQuery;
  std::function<bool(uint32_t, std::string&, int&)> refLabelQuery;
  uint32_t targetChanges = 0;
  bool menuOpen = false;  // the menu flag while no Overlay exists
  vantrel::game::SettingsStore settings;
  std::string language = "en";
  std::vector<std::string> notices;
  std::shared_ptr<const game::StringTable> strings;  // the UI string table; null until texts load

  // The HUD's record as the bridge last handed it over, and what the HUD reads beside it.
  HudData hud;
  uint32_t hudUpdates = 0;
  HudLayout hudLayout;
  std::shared_ptr<const vantrel::game::SkillTree> skillTree;
  std::map<int, std::pair<std::string, std::string>> actionTexts;  // action → its two texts
  std::vector<int> actionsRun;  // action numbers runAction received, oldest first
  int buffActionCounts[4] = {0, 0, 0, 0};  // by (target dead, target in party)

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
  bool hudRefresh = false;
  UiHooks hooks;
  WindowHost host;
  std::string contextName;  // the context's name, to tell whether it still exists
  int hideRequest = 0;      // 1 hide, -1 show, 0 none (the frame update takes it)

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
  float dpScale() const { return scale > 0 ? scale : 1; }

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

 private:
  void contentBounds(const rml::Element* element, Bounds& out, int depth) const;
  void closeAndTell(Window* window);
  std::vector<const rml::Document*> documentsInOrder() const;
};

}  // namespace vantrel::ui
