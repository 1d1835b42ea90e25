// The one record through which a window reaches everything outside itself:
// the UI context, the string tables, the game state and its tables, the
// settings, the layout metrics, the UI clock, the requests other parts leave
// for windows, the UI core's callbacks and the confirmation queue. The UI core
// owns one and hands its address to every window; the host has no virtual
// functions: windows read its fields and call the few services below.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "game/intents/intent.h"
#include "game/text/layout.h"
#include "ui/src/framework/confirm_request.h"
#include "ui/src/framework/window_id.h"

namespace vantrel::rml {
class Context;
}

namespace vantrel::game {
class GameState;
class GameCatalog;
class ItemTipTable;
class AlchemyTables;
struct SkillTree;
class NameTable;
class SettingsStore;
class StringTable;
struct FlowModels;
struct ItemInfo;
struct QuestDefinition;
struct QuestState;
struct JobCaveGateOpen;
struct GateBoardRequest;
struct TeleportGate;
}  // namespace vantrel::game

namespace vantrel::ui {

struct HudData;
struct UiHooks;
class TextInput;
class ImagePicker;

// The UI core's layout metrics: the scale in pixels per dp first, the surface
// and safe area in dp, and the layout in force.
struct UiMetrics : game::LayoutMetrics {
  bool desktop = false;  // the desktop layout, else the touch layout
};

// Requests other parts leave for a window, each read by the window named.
struct ResurrectionRequest {  // rebirth window (68)
  std::string title;
  std::vector<std::string> labels;
  std::vector<std::string> choices;
};
struct NpcTalkTexts {  // NPC talk window (8); taken and cleared when it shows
  std::string first;
  std::string second;
};
struct HelpRequestDraft {  // help request window (55)
  std::string categoryKey;
  std::string fields[4];
  bool prefillPending = false;
};

// What the buff orbit window shows around its target.
struct BuffOrbitRecord {
  bool active = false;
  float anchorX = 0;  // dp
  float anchorY = 0;
  bool onScreen = false;
  bool targetKnown = false;
  uint32_t targetId = 0;  // the target's entity id
  bool targetFlags[2] = {false, false};
  float distance = 0;
};

// The character record a window shows instead of the own character (its
// level counts for requirement colours when set).
struct CharacterOverride {
  int32_t level = 0;
};

// The alchemy parameter table, loaded on first need by `load`.
struct AlchemyHolder {
  std::shared_ptr<const game::AlchemyTables> tables;
  std::function<void()> load;
};

// What the application side offers the tooltips: a skill's remaining cooldown
// in seconds by code, and the requirement waiver (1 or more waives level and
// mastery requirements in item tooltips).
struct HostSources {
  std::function<double(const std::string& skillCode)> skillCooldownSeconds;
  std::function<int()> requirementWaiver;
};

struct WindowHost {
  rml::Context* context = nullptr;
  const game::StringTable* strings = nullptr;  // the UI table; null until texts load
  game::GameState* game = nullptr;
  game::FlowModels* flows = nullptr;  // installed by UiSystem::setFlows
  std::function<bool(const std::string&)> wingModelCheck;
  std::function<bool(unsigned id, std::string& name, int& number)> entityNameResolver;
  const game::GameCatalog* catalog = nullptr;
  const game::NameTable* names = nullptr;
  const game::StringTable* gameTexts = nullptr;  // translations of the game's own texts
  UiHooks* uiHooks = nullptr;
  game::SettingsStore* settings = nullptr;
  TextInput* textInput = nullptr;
  ImagePicker* imagePicker = nullptr;
  UiMetrics metrics;
  std::string* characterName = nullptr;
  float keyboardTop = -1;  // dp; -1 when no soft keyboard covers the screen
  int chatUnread = 0;
  bool chatOpen = false;
  bool chatWhisper = false;
  float chatPanelTopDp = -1;
  float chatStripTopDp = -1;
  double nowMs = 0;  // the UI clock, written at the start of every UI frame
  bool screenShowing = false;
  std::shared_ptr<const game::SkillTree> skillTree;  // empty until loaded
  // The skill tree's load on a worker thread (ui/src/system/ui_data_jobs.h):
  // held until its result is taken; started at most once per host.
  struct SkillTreeJob;
  std::shared_ptr<SkillTreeJob> skillTreeJob;
  bool skillTreeLoadStarted = false;
  const game::ItemTipTable* itemTips = nullptr;
  const CharacterOverride* characterOverride = nullptr;
  // A creature's name and level by id; false when unknown.
  std::function<bool(int id, std::string& name, int& level)> creatureLookup;
  AlchemyHolder* alchemy = nullptr;
  const HostSources* sources = nullptr;
  int communityTab = 0;
  int optionsPage = 0;
  int companionTab = 0;
  int selectedCompanionKind = -1;
  HudData* hud = nullptr;
  // HUD metrics, dp, copied from the HUD view.
  float hudScale = 1;
  float hudLayoutWidth = 0;
  float hudTopRowTop = 0;
  float hudTopRowHeight = 0;
  float noticeAnchorTop = 0;
  float noticeAnchorCentreX = -1;  // below 0: none
  bool toolsWanted = false;
  bool viewCovered = false;
  float questPanel[4] = {0, 0, 0, 0};  // the touch HUD's quest panel, dp: x, y, w, h
  float targetPanel[2] = {0, -1};      // beside the target panel; the second -1 without one
  // Window requests.
  ResurrectionRequest resurrection;
  NpcTalkTexts npcTalkTexts;
  HelpRequestDraft helpDraft;
  std::shared_ptr<game::JobCaveGateOpen> jobCaveGate;
  int jobCaveGateCounter = 0;
  std::shared_ptr<game::GateBoardRequest> gateBoard;
  int gateBoardCounter = 0;
  bool stallRequested = false;
  int skillDialogRequestKind = 0;  // the skill dialog's question: 1 raise a mastery, 4 raise a skill
  const game::TeleportGate* teleportGate = nullptr;
  BuffOrbitRecord buffOrbit;
  std::string language;
  std::string dataDir;

  // The UI core's services, set when the game is attached.
  std::function<bool(const std::string& name, const std::string& path)> ensureImage;
  std::function<void(bool hidden)> setUiHidden;
  std::function<void(WindowId)> openWindow;
  std::function<void(WindowId)> closeWindow;
  std::function<void(WindowId)> toggleWindow;
  std::function<bool(WindowId)> isWindowOpen;
  std::function<void(const std::string& text)> systemNotice;
  // Registers RGBA pixels under a name (see UiSystem::setDynamicImage).
  std::function<bool(const std::string& name, int width, int height, std::span<const uint8_t> rgba)>
      setDynamicImage;
  std::function<void(const std::string& code)> setLanguage;
  std::function<void(WindowId)> raiseWindow;
  std::function<bool(int slot)> useInventoryItem;
  std::function<float(WindowId)> windowScale;
  std::function<bool(WindowId, float& x, float& y, float& w, float& h)> windowRect;
  std::function<void(const std::string& verb)> windowCommand;
  std::function<void()> hideUi;
  // Runs a character action of the action catalogue (id, icon, name key).
  std::function<void(int actionId, const std::string& icon, const std::string& nameKey)> runCharacterAction;
  std::function<void(const std::string& text, std::function<void(bool)> answer)> askConfirm;
  std::function<void(const std::string& text, std::function<void(bool)> answer)> askConfirmAlways;

  std::deque<ConfirmRequest> confirmQueue;  // the front is the question shown

  // At most this many questions wait; normal play never gets near it.
  static constexpr size_t kConfirmQueueLimit = 128;

  // The UI table's text for the key, else the fallback.
  std::string text(std::string_view key, std::string_view fallback) const;
  // The translation of a game text, else the text.
  std::string gameText(std::string_view text) const;
  // The UI table's text of "ui." + key, else the fallback (defined with the
  // item info context in ui/src/hud/).
  std::string uiText(std::string_view key, std::string_view fallback) const;
  // Moves selectedCompanionKind to the next kind, in the order 0, 1, 3, 2,
  // that has an active companion; unchanged when none is active.
  void nextActiveCompanionKind();
  // Queues a question unless an equal untagged one waits or the queue is full;
  // the request is consumed either way.
  bool pushConfirm(ConfirmRequest&& request);

  // Display names (see item_names.cpp).
  std::string itemName(const game::ItemInfo& item) const;
  std::string localizedName(std::string_view codeName, uint32_t nameIndex) const;
  std::string localizedName(const game::ItemInfo& item) const;
  std::string basicItemName(const std::string& code) const;
  std::string questTargetNames(const game::QuestDefinition& quest, const game::QuestState& progress) const;

 private:
  bool confirmOverflowLogged_ = false;
};

// True when the skill tree is loaded; otherwise starts its load once (from
// the host's data folder) and answers false, or with `wait` waits for that
// load and answers whether it succeeded.
bool skillTreeReady(WindowHost& host, bool wait = false);
// Waits for a running skill tree load and drops it (UI shutdown).
void joinSkillTreeJob(WindowHost& host);

// host->uiText for closures that hold the host by pointer; the fallback
// without a host.
std::string uiTextVia(const WindowHost* host, std::string_view key, std::string_view fallback);

// Moves the intent to the end of the flows' outgoing list; code 0 is dropped.
void queueIntent(game::FlowModels& flows, game::Intent&& intent);
// The feature configuration of a set slot; null for a clear slot or an index of 16 or more.
const net::Json* featureConfig(const game::FlowModels* flows, uint8_t index);

// Queues a yes/no question on the host and asks for the confirmation window:
// de-duplicated, or (always) queued even when an equal one waits.
void askConfirm(WindowHost& host, const std::string& text, std::function<void(bool)> answer);
void askConfirmAlways(WindowHost& host, const std::string& text, std::function<void(bool)> answer);

}  // namespace vantrel::ui
