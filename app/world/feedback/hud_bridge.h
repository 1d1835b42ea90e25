// The HUD bridge: turns the client's model of the world into the HUD's view
// record once a frame and keeps what the HUD needs across frames (the HUD
// tables, the quick-slot page, the rest state, the buff and status tables of
// the server's event streams, ground loot, notices). A member of the world
// scene; main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/world/feedback/hud_tables.h"
#include "app/world/feedback/unique_names.h"
#include "game/combat/combat_events.h"
#include "game/model/social/rest_state.h"
#include "game/skills/quick_slot.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::game {
class GameState;
struct SpecialSkill;
class PetPickupPlanner;
}  // namespace vantrel::game
namespace vantrel::ui {
class UiSystem;
}

namespace vantrel_app {

class CombatController;
class RemoteEntities;
class LocalPlayer;
class GameSession;
struct SnapshotMsg;
struct StatusDetail;

// What the scene's target lookup tells of an entity.
struct TargetInfo {
  double hp = 0, maxHp = 0;
  bool dead = false;
  bool hostile = false;
  std::string kind;
  std::string name;
  double x = 0, y = 0, z = 0;
  double height = 0;
};

// One floating combat number the bridge keeps for its second of life.
struct FloatingRecord {
  double time = 0;                // the result's time, seconds of the scene's clock
  std::array<float, 3> anchor{};  // the world point it belongs to
  uint32_t colour = 0;            // 0xRRGGBB
  int32_t value = 0;              // rounded amount, 0 for none
  uint8_t kind = 0;               // 0 plain, 1 critical, 2 the third kind
  bool fixed = false;             // stays at `screen` instead of following the anchor
  std::array<float, 2> screen{};  // pixels
};

// One stored weapon-swap set.
struct WeaponSwapEntry {
  std::string weaponCode;
  std::string shieldCode;
};

// One buff shown on the HUD, as the event feed keeps it.
struct TrackedBuff {
  std::string skillCode;
  double expiresTick = 0;  // server tick; 0 when unknown or out of range
  std::string targetName;
  bool isWall = false;
  double wallHp = 0;
  double wallMaxHp = 0;
  double casterId = -1;
  bool ownerCopy = false;  // the caster's copy of a buff on someone else
  double targetId = -1;
  bool linked = false;
  bool ownLink = false;
  // An owner copy: the code, "@" and the target id (or name); else the code.
  std::string key() const;
};

struct TrackedStatus {
  std::string status;
  double expiresTick = 0;
};

struct GroundLootEntry {
  int64_t lootId = 0;
  double ownerId = 0;   // 0: anyone may take it
  double x = 0, z = 0;  // local to the own character's region
  double seenAt = 0;    // bridge time
  std::string codeName;
  double quantity = 0;
};

struct QuickSlotInfo {
  int32_t barSlot = -1;
  int32_t itemSlot = -1;
  bool isSkill = false;
  bool isItem = false;
  const vantrel::game::SpecialSkill* special = nullptr;
};

struct StickGeometry {
  float centerX = 0, centerY = 0, radius = 0, touchRadius = 0;
  float lockX = 0, lockY = 0, lockRadius = 0;
};

// True exactly for the six ailments a cure removes ("freeze", "frostbite",
// "electric-shock", "burn", "poison", "zombie").
bool isCurableAilment(const std::string& status);

class HudBridge {
 public:
  struct Bindings {
    vantrel::game::GameState* gameState = nullptr;
    CombatController* combat = nullptr;
    RemoteEntities* entities = nullptr;
    const LocalPlayer* ownPosition = nullptr;
    GameSession* session = nullptr;
    vantrel::ui::UiSystem* ui = nullptr;
    const std::string* ownName = nullptr;
    const double* ownId = nullptr;
    const int32_t* regionX = nullptr;
    const int32_t* regionZ = nullptr;

    std::function<bool(uint32_t, const std::string&)> castSkillByCode;
    std::function<void(int)> pressSkillBarSlot;
    std::function<bool()> dialogOrTradeOpen;
    std::function<float(uint32_t)> ownClipSeconds;
    std::function<bool(uint32_t)> playOwnClip;
    std::function<void(const char*)> playUiSound;
    std::function<void()> stopFollowing;
    std::function<void()> stopOwnMovement;
    std::function<void(bool)> setSitPose;
    std::function<double(uint32_t)> itemCureMask;
    std::function<bool()> stallOpen;
    std::function<bool()> exchangeSuppressed;
    std::function<void(int64_t)> pickupLoot;
    std::function<bool()> uniqueNearby;
    std::function<void()> targetNearestUnique;
    std::function<std::string()> imbueSkillCode;
    std::function<bool(std::array<WeaponSwapEntry, 4>&)> weaponSwapSets;
    std::function<bool()> autoPageAllowed;
    std::function<void()> cycleTarget;
    std::function<bool(uint32_t)> inviteBlocked;
    std::function<bool(int64_t, TargetInfo&)> lookupTarget;
    std::function<std::string(int, int)> dungeonMapPath;
    std::function<int()> currentFloor;
    std::function<void(std::vector<std::pair<double, double>>&)> extraMapPoints;
    std::function<bool(double&, double&)> destinationPoint;
    std::function<std::string(int, int, double, double)> areaName;
    std::function<int()> botState;
    std::function<void()> toggleBot;
    std::function<void(const std::unordered_set<std::string>&, std::unordered_set<std::string>&,
                       std::vector<std::pair<double, double>>&)>
        questGuide;
    std::function<bool(uint32_t, std::string&, std::string&)> timeServiceNames;
    std::function<uint32_t()> ownTransportId;
    std::function<bool(float, float, float, float&, float&)> worldToScreen;
    std::function<void(float&, float&)> screenSize;
    std::function<std::string()> fortressStatus;
    std::function<std::string()> battleRankIcon;
    std::function<std::string()> battleRankText;
    std::function<bool(const std::string&)> isEnemyCode;
    std::function<void(vantrel::ui::HudData&)> decorate;
  };

  struct Timer {
    double end = 0;
    double start = 0;
  };

  struct NoticeEntry {
    std::string text;
    int color = 0;    // 0xRRGGBB
    double time = 0;  // lastSampleAt when pushed
  };

  // ---- binding and the fill ----
  // Takes the record; an earlier one is replaced whole.
  void bind(Bindings b);
  // Loads the HUD tables of a language from the folder (the language's own
  // file first, then hud_data.vhd) and logs the outcome.
  void loadTables(const std::string& dir, const std::string& lang);
  // The per-frame fill; now is the scene's steady clock in seconds.
  void fill(double now);
  static std::string portraitLabelFor(double modelId);
  // The HUD's ping from a round trip in ms: -1 when negative or not a number,
  // else capped at 9999 and rounded.
  static int32_t pingMsFor(double roundTripMs);
  void pushNotice(const std::string& text, int color);
  // The UI's head view: the camera sits at the own character's head.
  bool headView = false;
  // How long a notice stays: 0.06 s a character, at least 8 s.
  static double noticeLifetime(const std::string& text);
  // The unique tracker's name of a monster code: the open-market label, the
  // tables' name, the unique monsters' table, the code itself unless it is a
  // raw code name, else empty.
  std::string uniqueName(const std::string& code) const;

  // ---- quick slots and the skill bar ----
  int skillBarIndex(int skillId, const std::string& code) const;
  QuickSlotInfo resolveQuickSlot(int slot) const;
  static bool isSlotEmpty(const vantrel::game::QuickSlot& slot) { return slot.empty(); }
  const vantrel::game::SpecialSkill* specialSkillFor(const std::string& group) const;
  void fillSlots(int first, vantrel::ui::HudSkillSlot* slots, int count, double now);

  // ---- actions the fill and the touch input call ----
  bool standUp();
  bool isRiding() const;
  StickGeometry stickGeometry() const;
  // The fortress war that concerns the own guild (0: none).
  int32_t fortressWarId = 0;
  bool hitStick(float x, float y) const;
  bool hitStickLock(float x, float y) const;

  // ---- labels and the slot configurator ----
  std::string entityLabel(const std::string& name, const std::string& code, uint32_t refId) const;
  void openSlotConfigurator(uint32_t digit);
  // The level of the HUD tables' record of a reference id; 0 without a record.
  int32_t recordLevel(uint32_t refId) const {
    const HudRecord* record = tables.byRefId(refId);
    return record ? static_cast<int32_t>(std::min<uint32_t>(record->level, INT32_MAX)) : 0;
  }

  // ---- HUD words, quick slots and the skill bar's marks ----
  // One of the HUD's action words ("hwan", "page+", "quick:12", ...): true for
  // every word of the bridge, even when nothing could be done now; false for
  // any other word, so that the caller may try others.
  bool handleAction(std::string_view word);
  // Uses quick slot `index` (0-50): a character action, a skill press, a
  // special skill, an item use, or a refusal with a notice.
  void useQuickSlot(int index);
  // useQuickSlot for an existing slot 0-50 with a game state; else nothing.
  void useSlot(int index);
  // A quick-slot key of the current page: the slot index 0-9 on the page. An
  // empty slot opens the configurator; any other is used.
  void pressSlotKey(unsigned key);
  // The skill-bar view of the ten slots of a page (1-based).
  void fillSlotPage(int page, vantrel::ui::HudSkillSlot* out, int count, double now);
  // Records a failed press of a skill-bar slot with the bridge's time.
  void markSlotFailed(int slot);
  // Shows a skill-bar slot as pressed for a moment.
  void markPressed(uint32_t slot);
  // The automatic potions: the character step, then the companion step.
  void updateAutoPotion(double now);
  void updateCosAutoPotion(double now);

  // ---- the event feed ----
  void applyCombatEvents(const vantrel::game::CombatEventList& list);
  void applySnapshots(const SnapshotMsg& batch);
  void resetWorldState();
  void updatePickupCandidate(double now);
  const StatusDetail* statusDetail(const std::string& name) const;
  std::string skillInfoText(double skillId) const;

  // ---- members, in order ----
  std::string testSpec;
  bool testAssigned = false;
  double testReadAt = -10.0;
  Bindings bindings;
  HudTables tables;
  std::string dataDir;  // the folder loadTables last read from
  int slotPage = 1;
  std::string lastWeaponCode;
  double quickUsedAt = -1e9;
  double swapRequestedAt = -1e9;
  std::string swapRequestedCode;
  double pageChosenAt = -1e9;
  int visibleBars = 0;
  bool damageNumbers = true;
  bool guideActive = false;
  int stickMode = 0;
  float stickOffsetX = 0, stickOffsetY = 0;
  bool stickFloating = false;
  std::array<float, 2> stickOrigin{};
  std::string castLabel;
  float castProgress = -1.0f;
  std::vector<vantrel::ui::HudMarker> markers;
  int markerRevision = 0;
  double markersBuiltAt = -1.0;
  std::string regionName;
  std::unordered_map<int64_t, double> monsterRanks;
  uint32_t batteryLevel = 0xFFFFFFFFu;
  bool batteryCharging = false;
  double batteryReadAt = -100.0;
  std::vector<FloatingRecord> floats;
  int64_t lastEventSeq = 0;
  double lastEventTime = -1e300;
  std::vector<TrackedBuff> ownBuffs;
  std::unordered_map<std::string, Timer> buffTimers;
  std::unordered_map<std::string, Timer> effectTimers;
  double serverTickSeen = 0;
  double serverTickSeenAt = 0;
  uint32_t pressedSlot = 0xFFFFFFFFu;
  double pressedAt = -1e9;
  vantrel::game::RestState sitState;
  uint8_t serverRestFlag = 255;  // the server's rest flag, 255 until a snapshot tells
  double lastFillAt = 0;
  bool runWalk = true;
  std::unordered_map<int64_t, std::vector<TrackedBuff>> entityBuffs;
  std::unordered_map<int64_t, std::vector<TrackedStatus>> entityStatuses;
  std::unordered_map<int64_t, std::unordered_map<std::string, double>> statusSources;
  std::unordered_map<int64_t, double> eventSeenAt;
  int mountState = 0;  // 0 no mount out, 1 out, 2 riding
  int64_t pickupCandidate = 0;
  std::vector<GroundLootEntry> groundLoot;
  vantrel::game::PetPickupPlanner* petPickup = nullptr;
  std::array<double, 9> potionUsedAt{-10.0, -10.0, -10.0, -10.0, -10.0, -10.0, -10.0, -10.0, -10.0};
  std::array<bool, 4> potionWarned{};
  std::string pinnedQuestTitle;
  std::string pinnedQuestText;
  std::vector<NoticeEntry> notices;
  double lastSampleAt = 0;
  double serverTickAtSample = 0;
  double sampleReceivedAt = 0;
  std::string portraitLabel;
  double portraitRefId = -1.0;
  std::string openMarketLabel;
  int failedSlot = -1;  // the last skill-bar slot whose press failed, -1 before any
  double failedAt = -1e9;
  // Display names of unique monsters whose code is all the tables give.
  std::vector<UniqueMonsterName> uniqueNames{kUniqueMonsterNames.begin(), kUniqueMonsterNames.end()};

  static constexpr size_t kNoticesKept = 7;
  static constexpr size_t kEntitiesKept = 256;
  static constexpr size_t kEventEntitiesKept = 512;

 private:
  // The pieces of the fill, in the order fill runs them.
  void fillVitals(vantrel::ui::HudData& d);
  void fillTarget(vantrel::ui::HudData& d);
  void autoSelectSlotPage();
  void fillSkillBar(vantrel::ui::HudData& d, double now);
  void fillMap(vantrel::ui::HudData& d, double now);
  void fillFloatingNumbers(vantrel::ui::HudData& d, double now);
  void fillEffects(vantrel::ui::HudData& d, double now);
  void applyTestMode(vantrel::ui::HudData& d, double now);
  void sitWord();
  void emoteWord(int32_t emote);
  void contextWord(std::string_view rest);
  void pickupWord();
  bool slotUsable(int64_t index) const;
  bool slotExists(int64_t index) const;
  vantrel::game::RestBlockers actionGate(bool forEmote) const;

  bool ownBuffExpiring(const std::string& group) const;
  double ownEntityId() const;
};

}  // namespace vantrel_app
