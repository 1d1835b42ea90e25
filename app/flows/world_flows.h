// The gameplay flows bound to the world (NPC talk, quests, resurrection,
// walking, commerce loads, channel switches, arenas) and the per-frame session
// flows. The world flows hold the bot driver once they are bound. Until the
// flows are in, every walk, trace and request answers that nothing started.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/actors/local_player.h"
#include "app/combat/combat_controller.h"
#include "app/session/world_feed.h"
#include "app/world/feedback/gate_flow.h"
#include "app/world/target_info.h"
#include "game/bot/auto_progression.h"
#include "game/bot/bot_catalog.h"
#include "game/bot/bot_panel.h"
#include "game/features/pet_pickup_planner.h"
#include "game/model/events/battle_match_state.h"
#include "game/model/events/flow_models.h"
#include "game/model/events/follow_trail.h"
#include "game/model/events/once_notice.h"
#include "game/model/social/fortress_war.h"
#include "game/state/game_state.h"
#include "game/travel/teleport_gates.h"
#include "render/world/region_title.h"

namespace vantrel::texstream {
class SharedFiles;
}
namespace vantrel::nav {
class NavWorld;
}

namespace vantrel_app {

class GameSession;
class RemoteEntities;
class CombatController;

// A ray in scene coordinates (a tap or click turned into the world).
struct Ray3 {
  double origin[3] = {0.0, 0.0, 0.0};
  double direction[3] = {0.0, 0.0, 1.0};
};

// One answer of the service's web shop API: the HTTP status (0 when nothing
// came back), the body and the transport's own result code.
struct VeskHttpResult {
  int status = 0;
  std::string body;
  int result = 0;
};

// The commerce flows (mall, premium shop, alchemy and markets) and what they
// need from the world scene. Until they are in, they only keep their
// environment.
class CommerceFlows {
 public:
  struct Env {
    vantrel::game::GameState* game = nullptr;
    // A message by key with arguments ("@text" with one argument shows it unchanged).
    std::function<void(const std::string&, const std::vector<std::string>&)> message;
    std::function<void(const std::string&)> playUiSound;
    std::function<void(const std::string&)> openUrl;
    // String-table text of a key, empty when there is none.
    std::function<std::string(const std::string&)> text;
    std::function<VeskHttpResult(const std::string&, const std::string&, const std::string&, bool)>
        webRequest;
    // The premium shop's small preference texts by name.
    std::function<std::string(const std::string&)> loadPref;
    std::function<void(const std::string&, const std::string&)> savePref;
    std::string dataFolder;
    std::function<std::shared_ptr<vantrel::texstream::SharedFiles>()> sharedFiles;
  };
  Env env;
};

class SessionFlows {
 public:
  // A teleport or channel switch is in progress.
  bool switching = false;
  // A channel switch was asked for and not answered yet.
  bool channelSwitchPending = false;
  // Drops the per-session state (leaving the world).
  void reset() {
    switching = false;
    channelSwitchPending = false;
    ++resets;
  }
  int resets = 0;

  // ---- The world frame's calls (each counted) ----
  // Pumps the session events into the flows.
  void pumpEvents(double) { ++eventPumps; }
  // Pumps the events once more and runs the flows' timers.
  void tick(double) { ++ticks; }
  // The survival arena's registration; a change posts its notice.
  void noteSurvivalRegistration(bool registered, bool, bool) { survivalRegistered = registered; }
  int eventPumps = 0;
  int ticks = 0;
  bool survivalRegistered = false;
};

class WorldFlows {
 public:
  using TeleportPoint = vantrel::game::TeleportPoint;
  // Everything the flows reach in the world scene: pointers to its services
  // and the hooks whose handlers the scene holds. `bind` copies it whole.
  struct Env {
    vantrel::game::GameState* gameState = nullptr;
    GameSession* session = nullptr;
    LocalPlayer* localPlayer = nullptr;
    const vantrel::nav::NavWorld* nav = nullptr;
    std::function<const vantrel::nav::NavWorld*()> activeNav;
    RemoteEntities* remoteEntities = nullptr;
    CombatController* combat = nullptr;
    const double* ownEntityId = nullptr;
    // Region-local (region id, x, z) to scene coordinates.
    std::function<void(double, double, double, double&, double&)> regionToWorld;
    std::function<float(float, float)> groundHeight;
    std::function<void(const std::string&)> notice;
    std::function<void(const std::string&)> systemLine;
    std::function<void()> standUp;
    std::function<bool(int64_t, SceneTargetInfo&)> lookupTarget;
    std::string gameDataDir;
    // The origin region's x and y, and the dungeon region id with 0x8000 (0 outside).
    std::function<void(int&, int&, int&)> regionOrigin;
    std::string prefsDir;
    std::function<vantrel::bot::AutoProgressionOptions()> autoProgressionOptions;
    std::function<bool()> clearSkillMarks;
    std::function<void(const std::string&, const std::string&)> showKeyed;
    std::function<void(const std::string&, const std::vector<std::string>&)> showKeyedArgs;
    std::function<bool()> stallWindowOpen;
    std::function<std::vector<std::string>(const Ray3&)> propsOnRay;
    CommerceFlows::Env commerceEnv;
    std::function<void(const TeleportPoint&)> beginTeleport;
    std::function<bool(const TeleportPoint&)> canTeleportFrom;
    std::function<void()> forceSnapshotSoon;
    std::function<void()> refreshOwnActor;
    std::function<void(const std::string&, std::function<void(bool)>)> ask;
    std::function<void(std::function<void()>)> betaNotice;
    // Text, seconds until it expires, key, answer.
    std::function<void(const std::string&, double, int, std::function<void(bool)>)> timedQuestion;
    std::function<void(int)> closeQuestion;
    std::function<std::string(const std::string&)> uiText;
    std::function<std::vector<unsigned>()> uiNumberList;
    std::function<std::string(const std::string&)> sessionText;
    std::function<void(const GateBoardRequest&)> openGateBoard;
    std::function<void(const std::string&, const std::string&)> openTalkText;
    std::function<void(const JobCaveGateOpen&)> openJobCaveGate;
    std::function<void()> closeTeleportWindow;
    std::function<std::string(const TeleportPoint&)> teleportPointName;
    std::function<bool(const TeleportPoint&)> teleportPointAllowed;
    std::function<void(const std::vector<int>&, std::function<void(int)>, std::function<void()>)> chooseOne;
    std::function<void(std::function<bool(double, double)>)> startMapPick;
    std::function<void(int)> endMapPick;
    std::function<bool()> npcOrTeleportWindowOpen;
    std::function<bool()> desktopUi;
    std::function<bool()> modalBusy;
    std::function<void(const std::string&, int, unsigned long long, bool)> stallSold;
    std::function<std::string(const std::string&)> itemName;
    std::function<void(int, int, bool)> setZoneObject;
    std::function<void(int64_t)> playPickupAnimation;
    std::function<double(unsigned)> clipSeconds;
    std::function<bool()> ownModelReady;
    std::function<bool()> hardMoveLock;
    std::function<bool(bool)> actionMoveLock;
    std::function<bool(int64_t)> entityHidden;
    // The ridden transport's id, box corners and 4x4 matrix.
    std::function<bool(int64_t&, double*, double*, double*)> transportFrame;
  };
  // Takes a copy of the environment; the commerce flows get theirs from it.
  void bind(const Env& bound) {
    env = bound;
    commerce.env = bound.commerceEnv;
    ++binds;
  }
  Env env;
  CommerceFlows commerce;
  int binds = 0;
  // The server messages the flows were handed, in order.
  void onServerMessage(uint16_t code, const std::string&) { serverMessages.push_back(code); }
  std::vector<uint16_t> serverMessages;
  // True while the world flows hold a bot driver and it is running.
  // Monster ranks by entity id (3 and 8 are unique monsters).
  std::unordered_map<int64_t, int> monsterRanks;
  // The fortresses and the guilds that hold them {fortress id, holder guild
  // name, second name}, as the fortress data last listed them.
  std::vector<vantrel::render::RegionFortressEntry> fortressList;
  bool botRunning() const { return botActive; }
  // Starts reading the bot's catalog on a loader thread.
  void loadBotCatalog() { catalogLoadStarted = true; }
  // Auto-walk to a map point (region id, region-local and scene coordinates);
  // false when it did not start (the flows give their own refusal notice).
  bool mapAutoWalk(int, double, double, double, double) { return false; }
  // Auto-walk to a point of a region or dungeon.
  bool autoWalkInDungeon(int, double, double, double) { return false; }
  // A text command for the bot driver and its reply; without a bot driver
  // the reply is "bot unavailable".
  std::string botCommand(const std::string&) { return "bot unavailable"; }
  // The flows' own text command (with the steady time in seconds) and its
  // reply; none is known until the flows are in.
  std::string textCommand(const std::string& text, double) { return "unknown command: " + text; }
  // Walks to a scene point; false when the walk did not start.
  bool walkTo(double x, double z) {
    lastWalkTarget = {x, z};
    ++walkRequests;
    return false;
  }
  std::pair<double, double> lastWalkTarget{0.0, 0.0};
  int walkRequests = 0;
  // Follows the current target; true when following started.
  bool traceTarget() { return false; }
  // The world under a screen point, picked with the camera of the last
  // rendered frame: a ground hit, a drop, another world target or an entity.
  // Nothing is picked until the flows are in; tests set `tapAnswer`.
  struct TapPick {
    bool ground = false;
    int64_t dropId = 0;
    bool worldTarget = false;
    int64_t entityId = 0;
  };
  TapPick onTapWorld(float, float) const { return tapAnswer; }
  TapPick tapAnswer;
  void talkNpc(int64_t id) {
    lastTalkNpc = id;
    ++npcTalks;
  }
  void browseStall(int64_t id) { lastStallBrowsed = id; }
  void pickupLoot(int64_t id) { lastPickupLoot = id; }
  // A refused pickup, reported to the player by the flows.
  void pickupRefused(const std::string& key, const std::string& reason) {
    lastPickupRefusalKey = key;
    lastPickupRefusal = reason;
  }
  bool dialogOrTradeOpen() const { return dialogOpen; }
  bool ownStallOpen() const { return stallOpen; }
  bool deathNoticeShowing() const { return deathNoticeUp; }
  int64_t lastTalkNpc = 0;
  int npcTalks = 0;
  int64_t lastStallBrowsed = 0;
  int64_t lastPickupLoot = 0;
  std::string lastPickupRefusalKey;
  std::string lastPickupRefusal;
  // The buffs the player planned (name and skill id), for the imbue action.
  struct PlannedBuff {
    std::string name;
    uint32_t skillId = 0;
    std::string code;     // the skill's code name (its cool-down key)
    double manaCost = 0;  // mana the cast needs
  };
  std::vector<PlannedBuff> plannedBuffs;
  bool dialogOpen = false;
  // The rarity code of a monster entity (3 and 8: unique); 0 when unknown.
  int monsterRarity(int64_t id) const {
    auto it = monsterRarities.find(id);
    return it == monsterRarities.end() ? 0 : it->second;
  }
  std::unordered_map<int64_t, int> monsterRarities;
  // Bumped to restart the pickup pet's following.
  int petFollowCounter = 0;
  vantrel::game::PetPickupPlanner pickupPlanner;
  bool stallOpen = false;
  bool deathNoticeUp = false;
  void startQuestAutoWalk(int quest) { questWalks.push_back(quest); }
  std::vector<int> questWalks;  // the quests an auto-walk was started for
  // An exchange with a player farther than 30 units: the flows walk to 15
  // units of it and send the request on arrival. The target waiting for it.
  void requestExchange(int64_t id) { exchangeApproachTarget = id; }
  int64_t exchangeApproachTarget = 0;

  // ---- The world frame's calls ----
  // What a tap on the world resolved to.
  struct TapContext {
    const float* view = nullptr;  // 4x4
    const float* proj = nullptr;  // 4x4
    float width = 0.0f;
    float height = 0.0f;
    float dpScale = 1.0f;
    bool flags[2] = {false, false};
    uint8_t tapMode = 0;
  };
  struct TapResult {
    bool handled = false;
    int64_t targetId = 0;
  };
  // Resolves a tap against ground drops, gates, entities and the walk target.
  TapResult onTapWorld(float, float, const TapContext&) { return tapResult; }
  // The UI holds a shop or storage: the flows hold back what would disturb it.
  void syncUiBusy(bool busy) { uiBusy = busy; }
  // The move target marker: position, growth and pulse; false hides it.
  bool moveTargetMarker(double, float*, float*, float*) { return false; }
  // The world step's turn: walk flow, pickup pet and bot driver; it ends by
  // handing the models' outboxes on.
  void update(const LocalPlayer::Frame&, std::vector<MoveMessage>&, bool) {
    ++updates;
    flushModels();
  }
  // The game models the flows own for the whole world scene (exchange,
  // stall, requests, ...); the chat commands read them, the interface reads
  // them through its window host and queues its requests in them.
  // FIXME: the scene installs them in the UI (`UiSystem::setFlows`) once the
  // request inbox has its window: with them installed, party invitations go
  // to the inbox instead of the confirmation questions.
  vantrel::game::FlowModels models;
  // The game state the flows submit to; nothing is handed on without one.
  vantrel::game::GameState* gameState = nullptr;
  // Once per frame: the requests the interface queued go, in order, to the
  // game state (and from there to the session's next flush). The queue is
  // taken whole first, so a request queued while it runs waits a frame.
  void flushModels() {
    if (gameState == nullptr) return;
    std::vector<vantrel::game::Intent> intents = std::exchange(models.outgoingIntents, {});
    for (vantrel::game::Intent& intent : intents) gameState->submitIntent(std::move(intent));
  }
  // The event model's notice texts, taken whole.
  std::vector<std::string> takeEventNotices() { return std::exchange(eventNotices, {}); }
  // Why the own character may not move now (0: nothing holds it).
  int movementBlockReasons() const { return blockReasons; }
  // The own character is attacking (the attack animation plays).
  void setOwnAttacking(bool attacking) { ownAttacking = attacking; }
  void setSkillBarFlags(bool set, bool bar) {
    skillBarSet = set;
    skillBarShown = bar;
  }
  // A walk-flow route waits; approaching a target cancels it.
  bool walkRoutePending() const { return walkRouteMarked; }
  void cancelWalkRoute() { walkRouteMarked = false; }

  // The pet pickup planner works for one connection (the count of server hellos).
  void notePickupConnection(int32_t count) { pickupConnections.push_back(count); }
  std::vector<int32_t> pickupConnections;
  // The resurrection offer shown once per death.
  vantrel::game::OnceNotice resurrectionOffer;
  // The running bot's "sleep" setting.
  bool botSleepSetting = false;
  TapResult tapResult;
  bool uiBusy = false;
  int updates = 0;
  std::vector<std::string> eventNotices;
  int blockReasons = 0;
  bool ownAttacking = false;
  bool skillBarSet = false;
  bool skillBarShown = false;
  bool walkRouteMarked = false;
  bool wantsCapsuleDialog = false;

  // ---- What the HUD bridge's bindings read ----
  // The trade state's busy flag (the exchange window holds the character).
  bool tradeBusy = false;
  // The map auto-walk's destination (scene x, z) while one is set.
  std::optional<std::pair<double, double>> mapWalkDestination;
  // The quest guide: the guide codes not yet among `known`, and the guide points.
  struct QuestGuide {
    std::unordered_set<std::string> codes;
    std::vector<std::pair<double, double>> points;
  };
  QuestGuide questGuideRecord;
  QuestGuide questGuide(const std::unordered_set<std::string>& known) const {
    QuestGuide out;
    for (const std::string& code : questGuideRecord.codes)
      if (!known.count(code)) out.codes.insert(code);
    out.points = questGuideRecord.points;
    return out;
  }
  // The caravan transport the flows follow (entity id, 0 none).
  uint32_t caravanTransportId = 0;
  // The battle royale as the flows see it: active, and the alias shown for the own name.
  struct BattleRoyaleState {
    bool active = false;
    bool aliasShown = false;
    std::string alias;
  };
  BattleRoyaleState battleRoyale;
  // The bot driver's panel (none until a driver is held) and the bot catalogue.
  vantrel::game::bot::BotPanel* botPanel = nullptr;
  vantrel::game::bot::BotCatalog botCatalog;
  // Following another player.
  vantrel::game::FollowTrail follow;
  // Cancels the walk: the change counter grows, the walk flow starts over and
  // the pending walk and route are dropped.
  void stopWalking() {
    ++changeCounter;
    pendingWalk.reset();
    walkRouteMarked = false;
  }
  int changeCounter = 0;

  // The flows' copies of what the server showed (offers, events, monster
  // ranks) go when the world moves to another server.
  void clearServerViews() {
    resurrectionOffered = false;
    eventActive = false;
    monsterRanks.clear();
    ++serverViewClears;
  }
  int serverViewClears = 0;
  // Per-entry reset: the flows of the last world entry end.
  void resetForEntry() {
    ownBuffs.clear();
    pendingWalk.reset();
    ++entryResets;
  }
  // Stops the bot with a reason.
  void haltBot(const std::string& reason) {
    if (botActive) lastBotStop = reason;
    botActive = false;
  }
  // Copies the bot catalog's entries into the combat controller; false while
  // the flows hold no bot driver.
  bool exportCatalogEntries() { return false; }
  // The snapshots the flows follow.
  void noteSnapshot(const SnapshotMsg&) { ++snapshotsSeen; }
  // The channel watcher: the channel the snapshots come from changed.
  void noteChannel(int32_t channel) {
    watchedChannel = channel;
    ++channelChanges;
  }
  struct OwnBuff {
    std::string skillCode;
    bool ownerCopy = false;
  };
  void setOwnBuffs(std::vector<OwnBuff> buffs) { ownBuffs = std::move(buffs); }
  // Event guides 50001 to 50064 are shown once per id; true when newly seen.
  bool markGuideSeen(int id) {
    if (id < 50001 || id > 50064) return false;
    const uint64_t bit = uint64_t{1} << (id - 50001);
    const bool fresh = (guidesSeen & bit) == 0;
    guidesSeen |= bit;
    return fresh;
  }
  bool guideSeen(int id) const { return id >= 50001 && id <= 50064 && (guidesSeen >> (id - 50001)) & 1; }
  // An event of the world flows runs (it locks the channel switch).
  bool eventRunning() const { return eventActive; }
  // The walk order waiting for a move answer (the arrival action's target).
  void setPendingWalk(int64_t target) { pendingWalk = target; }

  bool resurrectionOffered = false;
  int64_t entryExtra = 0;  // the world entry's extra number
  std::vector<OwnBuff> ownBuffs;
  uint64_t guidesSeen = 0;
  bool eventActive = false;
  std::optional<int64_t> pendingWalk;
  std::string lastBotStop;
  int entryResets = 0;
  int snapshotsSeen = 0;
  int32_t watchedChannel = 0;
  int channelChanges = 0;
  bool botActive = false;
  bool catalogLoadStarted = false;
  // The leading flag of the flows' state, cleared before a skill press.
  bool leadingFlag = false;
  // A flow blocks casting (a dialog, a transfer); the action-pending flag is
  // cleared before a cast the scene makes itself.
  bool castingBlocked = false;
  bool actionPending = false;
  // The two trace flags.
  bool traceOn = false;
  bool traceFollow = false;
  GateFlow gates;
  vantrel::game::TeleportGates teleportGates;
  vantrel::game::BattleMatchState battleMatch;
  // The event bomb: while active, each new counter value is one explosion.
  struct EventBomb {
    bool active = false;
    int32_t counter = 0;
  };
  EventBomb eventBomb;
  // The festival: the own character rides the festival mount (its model is
  // raised by the height offset), and the three effect requests with their
  // effect names, taken by the scene each frame.
  struct Festival {
    bool riding = false;
    double heightOffset = 0.0;
    bool requests[3] = {false, false, false};
    std::string effects[3];
  };
  Festival festival;
  // The teleport gates as buildings: name, default and own model path, the
  // 16-bit region code, the region-local position and angle, the model's
  // scale, shift along its angle and downward, and whether it has a model of
  // its own.
  struct TeleportGate {
    std::string name;
    std::string defaultModel;
    std::string ownModel;
    int regionCode = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    double angle = 0.0;
    double modelScale = 1.0;
    double offset = 0.0;
    double heightOffset = 0.0;
    bool ownModelFlag = false;
  };
  std::vector<TeleportGate> teleportGateList;

  // ---- What the world labels read ----
  // Quest state by NPC code name (1 going, 3 ready to hand in, other non-zero
  // values available); filled by the quest flows.
  std::unordered_map<std::string, int> npcQuests;
  std::unordered_map<std::string, int> npcQuestStates() const { return npcQuests; }
  // Guilds the flows mark (fortress owners shown with a mark).
  struct MarkedGuild {
    double id = 0;
    std::string name;
  };
  std::vector<MarkedGuild> markedGuilds;
  // The title line shown over the own character.
  std::string ownTitle;
  // The pickup pet's pose as the flows last placed it.
  struct PetPose {
    double x = 0, y = 0, z = 0, heading = 0;
  };
  std::optional<PetPose> petPoseRecord;
  bool petPose(double& x, double& y, double& z, double& heading) const {
    if (!petPoseRecord) return false;
    x = petPoseRecord->x;
    y = petPoseRecord->y;
    z = petPoseRecord->z;
    heading = petPoseRecord->heading;
    return true;
  }
  // The pickup the flows walk to: the planner's target drop while it runs.
  bool pickupPlannerActive = false;
  int64_t plannerTargetDrop = 0;
  int64_t pickupTarget = 0;
  // The drop table the flows follow (the game state's ground drops).
  const std::vector<vantrel::game::GroundLoot>* drops = nullptr;
  int64_t activePickupDropId() const {
    if (!pickupPlannerActive || pickupTarget == 0 || pickupTarget != plannerTargetDrop || drops == nullptr)
      return 0;
    for (const vantrel::game::GroundLoot& drop : *drops)
      if (int64_t(drop.entityId) == pickupTarget) return pickupTarget;
    return 0;
  }
  // The battle royale: on in these flows, and the own character's destination.
  bool battleRoyaleEnabled = false;
  std::string destinationCode;
  // The fortress war record the flows keep (defenders and owners).
  vantrel::game::FortressWarModel fortressWar;
  // The timed item use running (a return scroll): its progress (-1 none) and item code.
  double itemUseProgress = -1.0;
  std::string itemUseCode;

  // ---- The combat controller's questions (the skill and monster catalogue);
  // until the flows are in they answer from these tables ----
  struct Reach {
    double a = 0, b = 0;
  };
  // Attack reaches by target code (the code "" answers for any target).
  std::unordered_map<std::string, Reach> attackReaches;
  bool attackReach(double, const std::string& code, uint32_t, bool, double& reachA, double& reachB,
                   bool) const {
    auto it = attackReaches.find(code);
    if (it == attackReaches.end()) it = attackReaches.find(std::string());
    if (it == attackReaches.end()) return false;
    reachA = it->second.a;
    reachB = it->second.b;
    return true;
  }
  std::unordered_map<int64_t, SkillMeta> skillMetas;
  bool skillMeta(double skillId, SkillMeta& out) const {
    auto it = skillMetas.find(static_cast<int64_t>(skillId));
    if (it == skillMetas.end()) return false;
    out = it->second;
    return true;
  }
  std::unordered_map<int64_t, BuffPlan> buffPlans;
  bool buffPlanFor(double skillId, bool, BuffPlan& out) const {
    auto it = buffPlans.find(static_cast<int64_t>(skillId));
    if (it == buffPlans.end()) return false;
    out = it->second;
    return true;
  }
  // A skill's two reaches (stop and hold distances before the height).
  std::unordered_map<int64_t, Reach> skillReaches;
  bool skillReach(double skillId, double& a, double& b) const {
    auto it = skillReaches.find(static_cast<int64_t>(skillId));
    if (it == skillReaches.end()) return false;
    a = it->second.a;
    b = it->second.b;
    return true;
  }
  // A walk to within `stop` of a target, holding at `hold`; the callbacks
  // are kept for its end.
  struct Approach {
    int64_t targetId = 0;
    double stop = 0, hold = 0;
    bool flag = false;
    std::function<void()> onArrive, onFail;
  };
  std::vector<Approach> approaches;
  bool approachTarget(int64_t targetId, double stop, double hold, bool flag, std::function<void()> onArrive,
                      std::function<void()> onFail) {
    approaches.push_back(Approach{targetId, stop, hold, flag, std::move(onArrive), std::move(onFail)});
    return true;
  }
  // The pointer ray through the camera: its ground hit (when any), its origin
  // and horizontal direction. Empty when the pick failed.
  struct CursorPick {
    bool hit = false;
    double x = 0, y = 0, z = 0;  // the ground hit
    double dirX = 0, dirZ = 0;   // the ray's horizontal direction
    double pointerX = 0, pointerY = 0;
  };
  std::optional<CursorPick> cursorPick;
  std::optional<CursorPick> cursorGroundPoint(float /*pickScale*/) const { return cursorPick; }
  // A body's radius: 4 for players, 22 while the bot catalogue is not
  // loaded, else the catalogue's value for the code (22 when absent).
  bool botCatalogLoaded = false;
  std::unordered_map<std::string, double> bodyRadii;
  double bodyRadius(const std::string& code, double /*modelSize*/, bool isPlayer) const {
    if (isPlayer) return 4.0;
    if (!botCatalogLoaded) return 22.0;
    auto it = bodyRadii.find(code);
    return it == bodyRadii.end() ? 22.0 : it->second;
  }
  // The first state flag: an own action waits for the server (cleared when
  // the own character is resurrected or caught by a hit state).
  bool ownActionPending = false;
  // A released combat batch at `now` (seconds); the flows' combat rules
  // (resurrection offers, pickups) read it. Until they are in, it is counted.
  void onCombatBatch(const CombatBatch& batch, double now) {
    ++combatBatches;
    lastCombatSerial = batch.serial;
    lastCombatAt = now;
  }
  int combatBatches = 0;
  uint64_t lastCombatSerial = 0;
  double lastCombatAt = 0.0;
  // The own character stands in a murderers' town: its town damage shows.
  bool inMurdererTown = false;
};

}  // namespace vantrel_app
