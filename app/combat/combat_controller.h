// The combat controller (skill presses, targets, cool-downs and the approach
// to the target) and the combat projector (holds damage presentation until the
// attack animation reaches its hit). Held by the world scene.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/session/world_feed.h"
#include "app/world/feedback/skill_cooldown_groups.h"
#include "render/effects/skill_fx.h"

namespace vantrel_app {

// The move order the controller placed towards its target, bound to the
// movement request that carries it.
struct PursuitMemory {
  bool active = false;
  bool placedByController = false;
  uint32_t requestSequence = 0;
  double targetId = 0.0;
  double targetX = 0.0;
  double targetZ = 0.0;
  int32_t attempt = 0;
  double orderTime = 0.0;
  bool ended = false;
  double endedTime = 0.0;
  bool routePartial = false;
  bool attackStarted = false;
  bool hold = false;
  bool rangeRejected = false;
};

// The own character's values as the controller keeps them.
struct OwnCombatValues {
  double hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  double level = 1;
  double exp = 0;
};

// One entry of the controller's skill bar.
struct SkillBarEntry {
  double skillId = 0;
  std::string code;
  double cooldownMs = 0;  // the skill's full cool-down
};

// What the skill-info hook tells of a skill; the third text is non-empty when
// the skill cannot be used now.
struct SkillInfo {
  bool valid = false;
  std::string texts[3];
};

// The two numbers the controller keeps for an own status.
struct StatusDetail {
  int32_t first = 0;
  int32_t second = 0;
};

// One combat result the controller keeps for the HUD's floating numbers.
struct CombatResult {
  double targetId = 0;
  double time = 0;  // seconds of the scene's clock
  double amount = 0;
  bool critical = false;
  bool minor = false;
  bool skip = false;
  double sourceId = 0;
  bool secondKind = false;
  bool ownSide = false;
  bool emphasis = false;
  double resultCode = -1;  // negative when absent
  uint64_t sequence = 0;
};

// A status and the tick it runs out at.
struct StatusExpiry {
  std::string status;
  double expiresTick = 0.0;
};

// One action the controller asks the world scene to carry out.
struct CombatAction {
  enum Type : int { Attack = 0, Skill = 1, Approach = 2, GroundSkill = 4 };
  int type = Attack;
  double targetId = 0;
  double skillId = 0;
  double x = 0, z = 0;          // the ground point or the approach goal
  double approach[2] = {0, 0};  // the approach's two values
  double approachTime = 0;      // 0 or less: none
};

// What the controller sees of the own character in one frame.
struct CombatContext {
  double now = 0;
  double serverTick = 0;
  double x = 0, z = 0;
  double pathEndX = 0, pathEndZ = 0;
  bool moving = false;
  bool skillBarMode = false;
  bool headView = false;
};

// What a lookup tells the controller about an entity.
struct CombatLookup {
  double x = 0, z = 0;
  bool live = true;
  bool dead = false;
  std::string kind;
};
using CombatLookupHook = std::function<bool(long long id, CombatLookup& out)>;

namespace spacing {
// A body standing on the ground: its position and radius.
struct Body {
  double x = 0, z = 0, radius = 0;
};
}  // namespace spacing

// What the skill data tells of a skill.
struct SkillMeta {
  bool found = false;
  std::string targetKind;  // "enemy", "self", "ally", "dead-ally", "ground", "passive"
  bool fallbackToSelf = false;
  std::string skillCode;
  std::string weaponProblem;
  std::string ammoProblem;
  std::string cooldownKey;
  double cooldownMs = 0;
  double groundReach = 0;  // farthest ground point (0: no limit)
  bool hasGroundReach = false;
};

// How a buff is to be cast.
struct BuffPlan {
  int32_t state = 0;
  std::string key;
  int32_t priority = 0;
  uint64_t source = 0;
};

class CombatController {
 public:
  // A fresh controller for the own entity; a tick rate that is not positive
  // becomes 20.
  void restart(int64_t ownEntityId, double rate);
  // The own numbers; maxima stay at least 1; dead exactly at hp 0 or below.
  void setVitals(double hp, double maxHp, double mp, double maxMp, double level, double exp);
  void loadSkillBar(std::vector<double> ids) { learnedSkills = std::move(ids); }
  void setSkillBar(const std::vector<double>& ids);
  // A cooldown still running at the world entry: a positive remaining time
  // sets the end of its group (a later end stays), and of the second key when
  // that is a "group:" key.
  void setEntryCooldown(const std::string& group, const std::string& secondKey, double remainingMs,
                        double clock);
  // Replaces the status-to-expiry map.
  void setStatusExpiries(const std::vector<StatusExpiry>& list);
  // Drops the per-world state (target, queued actions, pursuit, expiries).
  void reset();
  // The answer to a move: true only when the controller waits for that
  // sequence and the move was refused.
  bool onMoveAnswer(int64_t requestSequence, bool accepted, bool partial, double now);
  bool isDead() const { return dead; }

  int64_t ownId = 0;
  double tickRate = 20.0;
  std::vector<double> learnedSkills;
  std::map<std::string, double> statusExpiries;                   // status -> expiry tick
  std::map<std::string, std::pair<double, double>> statusLevels;  // status -> (level, value)
  int64_t fearSource = 0;
  std::string helperName;
  // The per-world map the re-entry reset clears when the position is not kept.
  std::map<int64_t, double> entityMarks;
  // What the scene's target lookup tells the controller of an entity.
  struct TargetInfo {
    bool found = false;
    double x = 0, y = 0, z = 0;
    double hp = -1, maxHp = -1;
    bool dead = false;
    std::string kind;  // "player", "mob", "npc", "pet", "transport"
    std::string name;
    std::string code;
    uint32_t refId = 0;
    bool structure = false;  // a fortress structure (object types 1, 2, 5)
    bool friendlyMob = false;
    double heading = 0;  // radians
    bool hasSecondPosition = false;
    double secondX = 0, secondY = 0, secondZ = 0;
  };
  // The state of the own attack animation; all zero: none.
  struct AttackPresentation {
    bool active = false;
    bool starting = false;
    bool noChain = false;
    bool releasable = false;
    double targetId = 0;
  };

  // ---- Hooks: the world entry installs them after `restart`, which empties
  // them. Every caller checks a hook before calling it. ----
  std::function<bool()> isBusy;
  std::function<double()> serverTickNow;
  std::function<void(double entityId, double hp)> onEntityHp;
  std::function<void(double entityId)> onEntityDied;
  std::function<void(double entityId, double hp)> onEntityRespawned;
  std::function<void(double attackerId, bool withSkill)> onAttackStarted;
  std::function<void(double attackerId, double targetId)> onAttackerFacing;
  std::function<void(double entityId, double region, double x, double y, double z)> onOwnRelocated;
  std::function<void(const std::string& code)> showNotice;
  std::function<void(int slot)> onSlotFailed;
  std::function<void()> onOwnAttackStarted;
  std::function<void(double targetId)> onOwnAttackTarget;
  std::function<void()> haltOwnMovement;
  std::function<void()> onOwnInterrupted;
  std::function<void()> onReset;
  std::function<void(double targetId)> onTargetUnavailable;
  std::function<AttackPresentation()> attackPresentation;
  std::function<bool(double entityId)> isPresentationHeld;
  // The own position the server gives with a skill teleport: apply it, move a
  // running glide's end, never glide; region-local point; the server's ms.
  std::function<void(bool apply, bool retargetGlide, bool noGlide, double region, double x, double y,
                     double z, double ms, double)>
      onSkillTeleport;
  std::function<void(double castMs)> onOwnBlinkCast;
  std::function<void(double region, double x, double y, double z, double distance)> onOwnKnockBack;
  std::function<void(double region, double x, double y, double z)> onOwnDash;
  std::function<void(double region, double x, double y, double z)> onOwnAttackPosition;
  // Asks the user whether to attack a protected player; `answer` gets the choice.
  std::function<void(const std::string& label, std::function<void(bool)> answer)> confirmPk;
  // A combat diagnostic line for the log and the bug-report console.
  std::function<void(const std::string& line)> logLine;
  std::function<void(const std::string& text)> showWarning;
  std::function<void(double region, double x, double z, double& outX, double& outZ)> toWorldPosition;
  std::function<bool()> isBotRunning;
  std::function<bool(double skillId, double& x, double& z)> groundTargetAt;
  // 0 no opinion, 1 not hostile, 2 hostile: asked first (and after the job
  // rules) when the controller decides whether an entity may be attacked.
  std::function<int(long long entity)> hostilityOverride;
  std::function<int(long long entity)> hostilityOverrideLate;
  // 0 when the target may be attacked, else a siege error number.
  std::function<int(long long targetId, bool bySkill)> siegeCheck;
  // A point from which to attack a structure for a player at (x, z), as x,
  // height, z; false when the structure has none.
  std::function<bool(const TargetInfo& target, double x, double z, double& outX, double& outY, double& outZ)>
      approachPoint;
  std::function<bool(long long entity)> isPartyMember;
  std::function<bool(double skillId, long long targetId, bool flag, std::function<void()> onArrive,
                     std::function<void()> onFail)>
      approachAndCast;
  std::function<bool(double x0, double z0, double y0, double x1, double z1, double y1)> lineBlocked;
  std::function<bool(double objectX, double objectZ, double x, double z, double& outX, double& outY,
                     double& outZ)>
      outlinePointNear;
  std::function<bool(long long entity, double t, double& x, double& y, double& z, bool& moving)>
      predictEntity;
  std::function<std::vector<spacing::Body>(long long excludeId, double x, double z, double radius)>
      spacingBodies;
  std::function<bool(double first, const TargetInfo& target, double& reachA, double& reachB)> skillRange;
  std::function<bool(double skillId, SkillMeta& meta)> skillMeta;
  std::function<bool(double skillId, bool flag, BuffPlan& plan)> buffPlan;
  std::function<long long()> acquireTarget;
  // Entities whose death was presented; emptied whole above 2048 before an insertion.
  std::unordered_set<int64_t> deadEntities;
  // Seconds of cool-down left of skill-bar entry i at now (0 when none runs).
  double slotCooldown(int index, double now) const;
  // slotCooldown over the entry's full cool-down, at most 1.
  float slotCooldownFraction(int index, double now) const;
  // {remaining, total} seconds of a skill code's cool-down, by the code or else
  // its "group:" key.
  std::pair<double, double> cooldownRemaining(const std::string& code, double now) const;
  // The experience the controller's level needs (its level table), 1 when unknown.
  double expToNextLevel() const;

  OwnCombatValues own;
  bool dead = false;
  bool attacking = false;
  double busyUntil = 0;  // seconds of the scene's clock
  std::vector<SkillBarEntry> skillBar;
  // Cool-down ends (seconds of the scene's clock) by key: a skill code,
  // "group:" and a group number, or "cooltime"; with each key's full length.
  std::map<std::string, double> cooldownEnds;
  std::map<std::string, double> cooldownLengths;
  SkillCooldownGroups cooldownGroups;  // which keys count for a skill code
  std::vector<double> levelTable;      // experience needed, by level - 1
  std::function<SkillInfo(double skillId)> skillInfoHook;
  std::map<std::string, StatusDetail> statusDetails;
  // The own statuses by name with their end ticks (negative: no end known).
  struct OwnEffect {
    std::string name;
    double endTick = -1;
  };
  std::vector<OwnEffect> effects;
  // Locked: no own action may start.
  bool locked = false;
  // Whether the own stall is open; the controller's notices and item notices.
  std::function<bool()> stallOpenHook;
  std::function<void(const std::string&)> noticeHook;
  std::function<void(const std::string&)> itemNoticeHook;
  // The notice text of a failure code; the code itself until the controller's
  // failure table is in.
  std::string failureText(const std::string& code, int value) const;
  // Presses the skill of a skill-bar slot at now; fromHud marks a HUD press.
  void pressSlot(int barSlot, double now, bool fromHud);
  std::vector<CombatResult> results;  // recent combat results, oldest first

  // Called for every movement request the world scene sends. A stop clears the
  // memory (0). A pursuit of the remembered, still unbound target binds the
  // request and returns the target id; any other request replaces the memory
  // with a foreign movement (0).
  double notePursuitRequest(uint32_t requestSequence, bool pursuing, double pursuitTargetId, bool isStop);

  // The current target (0 none).
  void setTarget(int64_t id) { targetId = id; }
  void clearTarget() { targetId = 0; }
  // Starts a normal attack on the current target; false without one, and
  // false when the siege rules refuse the target (their error code goes out
  // as the notice "SIEGE_ERR_" and four hex digits). The attack goes out as
  // the next frame's action.
  bool attackTarget();
  // A press of a skill at `now` (seconds): mode 1 is a press from the HUD;
  // target 0 means the current target. Until the controller's skill rules are
  // in, the press is recorded and nothing is cast.
  void pressSkill(uint32_t skillId, double now, int mode, int64_t target);
  // Seconds of the cool-down of a skill key still to run at `now`; 0 when none.
  double slotCooldownRemaining(const std::string& key, double now) const;

  // ---- The frame's combat step ----
  // Runs the controller's frame: the actions due now are appended to `actions`.
  void update(const CombatContext& context, const CombatLookupHook& lookup,
              std::vector<CombatAction>& actions);
  // Whether an action may be carried out now. Approaches and ground skills
  // always pass; attacks and skills need a target and no action lock.
  bool gateAction(const CombatAction& action, const CombatContext& context, const CombatLookupHook& lookup,
                  double now) const;
  // The path finder found no way towards `targetId`: its approach is dropped.
  void dropPendingApproach(double targetId);
  void clearPendingAttack() { pendingAttack = false; }
  // Stunned, frozen or asleep, and with `includeRooted` also rooted: by the
  // status flags, or until the server ticks the status rules set.
  bool hardStatusActive(bool includeRooted, double serverTick) const;
  // Whether the entity may be attacked by the own character.
  bool isHostile(int64_t id) const { return hostileIds.count(id) != 0; }
  // The own character's PvP state as target cycling prepares it.
  struct PvpRecord {
    double pvpState = 0;
    double freePvpTeam = 0;
    double jobType = 0;
    int battleField = -1;
    bool pvpZone = false;
  };
  // The hostility of a looked-up entity for the own PvP state. Until the
  // controller's PvP rules are in, the hostile set decides.
  bool isHostile(const TargetInfo& target, int64_t id, const PvpRecord& own) const {
    (void)own;
    return target.found && isHostile(id);
  }
  // The notice key of a failure code.
  static std::string failureKey(const std::string& code) { return code; }

  // The actions the controller has decided and not handed out yet.
  std::vector<CombatAction> dueActions;
  std::set<int64_t> hostileIds;
  struct HardStatus {
    bool stunned = false, frozen = false, asleep = false, rooted = false;
  };
  HardStatus hardStatus;
  double pendingApproachTarget = 0;  // 0: none
  int updates = 0;

  // ---- The combat batch fan-out ----
  // A released batch at `now` (seconds) with the realtime round trip in ms
  // (-1 without a client). Until the event rules are in, the batch is counted.
  void applyBatch(const CombatBatch& batch, double now, double rttMs) {
    ++batchesApplied;
    lastBatchSerial = batch.serial;
    lastBatchAt = now;
    lastRttMs = rttMs;
  }
  int batchesApplied = 0;
  uint64_t lastBatchSerial = 0;
  double lastBatchAt = 0.0;
  double lastRttMs = 0.0;
  // An entity's death is known (its presentation may still be held).
  void noteEntityDied(double entityId) {
    if (deadEntities.size() > 2048) deadEntities.clear();
    deadEntities.insert(static_cast<int64_t>(entityId));
  }
  // Floating numbers: another character's hit seen nearby, and damage by a status.
  void addObservedHit(const CombatEvt& event, double now) {
    CombatResult r;
    r.targetId = event.targetId;
    r.sourceId = event.attackerId;
    r.time = now;
    r.amount = event.amount;
    r.critical = event.critical;
    r.sequence = ++resultSequence;
    results.push_back(r);
  }
  void addStatusDamage(double entityId, double damage, double now) {
    CombatResult r;
    r.targetId = entityId;
    r.time = now;
    r.amount = damage;
    r.secondKind = true;
    r.sequence = ++resultSequence;
    results.push_back(r);
  }
  uint64_t resultSequence = 0;

  PursuitMemory pursuit;
  int64_t targetId = 0;
  int32_t queuedSlot = -1;     // a press waiting for range, cool-down or the lock; -1 none
  bool pendingAttack = false;  // an attack waits to be sent
  bool pendingCast = false;    // a cast waits to be sent
  uint32_t lastPressedSkill = 0;
  int64_t lastPressTarget = 0;
  double actionLockUntil = 0.0;  // seconds: no new action before this time
  // Hard statuses of the own character until a server tick: stun, freeze and
  // sleep, and root apart. The status rules fill them.
  double hardStatusUntil = 0.0;
  double rootUntil = 0.0;
};

class CombatProjector {
 public:
  static constexpr double kDefaultHoldLimitMs = 3000.0;

  // ---- Presentation wiring (the world entry installs the hooks) ----
  // A fresh start for the own entity and the session's tick rate: the holds
  // and the scheduled hits go; the hooks stay.
  void reset(int64_t ownEntityId, double rate) {
    ownId = ownEntityId;
    tickRate = rate;
    heldUntil.clear();
    flaggedAttacks.clear();
    heldHits.clear();
    scheduledHits.clear();
    ++resets;
  }
  std::function<void(double id)> onDeathHeld;
  std::function<void(double id)> onDeathReleased;
  std::function<const std::vector<double>&(double attackerId, double attackId)> impactTimes;
  std::function<bool(const CombatEvt&)> skipAttack;
  std::function<void(const CombatBatch&)> onReleased;
  // Whether the projector holds the entity's death presentation from the
  // presenter that asks.
  bool holdsFor(int64_t id, const vantrel::fx::Authority& authority) const {
    (void)authority;
    return isHeld(id);
  }
  // The held events of an attack's hit (taken out of the hold).
  std::vector<CombatEvt> heldForHit(double attackId, int hit) {
    std::vector<CombatEvt> out;
    auto it = heldHits.find({attackId, hit});
    if (it == heldHits.end()) return out;
    out = std::move(it->second);
    heldHits.erase(it);
    return out;
  }
  // An event leaves the hold for the given reason ("carry", "abandon", ...).
  void release(const CombatEvt& event, const std::string& reason) { released.emplace_back(event, reason); }
  void markShot(double attackId, int hit) { shots.emplace_back(attackId, hit); }
  // Whether an attack's held presentation entry carries the effect
  // director's flag.
  bool holdsFlagged(double attackId) const { return flaggedAttacks.count(attackId) != 0; }
  // Ends an attack's held presentation at once and releases it ("abandon").
  void abandonHeld(double attackId) {
    flaggedAttacks.erase(attackId);
    abandon(attackId);
  }
  // Queues hit values for an attack at a time in ms.
  void queueHits(double attackId, const std::vector<double>& values, double atMs) {
    queuedHits.push_back({attackId, values, atMs});
  }
  struct QueuedHits {
    double attackId = 0;
    std::vector<double> values;
    double atMs = 0;
  };
  int64_t ownId = 0;
  double tickRate = 0.0;
  int resets = 0;
  std::set<double> flaggedAttacks;
  std::map<std::pair<double, int>, std::vector<CombatEvt>> heldHits;
  std::vector<std::pair<double, std::vector<double>>> scheduledHits;  // attack id, hit times
  std::vector<std::pair<CombatEvt, std::string>> released;
  std::vector<std::pair<double, int>> shots;
  std::vector<QueuedHits> queuedHits;
  // Longest hold of a hit without a projectile flight time.
  double holdLimitMs = kDefaultHoldLimitMs;

  // Entities whose hit presentation waits for an attack animation.
  std::map<int64_t, double> heldUntil;
  bool anyHeld() const { return !heldUntil.empty(); }
  bool isHeld(int64_t id) const { return heldUntil.count(id) != 0; }
  // Rewrites a snapshot copy for the held entities: their ids go into the
  // held list, their hp becomes the shown hp when that is higher (or the
  // entry had none), and their imbue and statuses are dropped.
  void rewriteSnapshot(SnapshotMsg& copy, const std::function<double(int64_t)>& shownHp,
                       std::vector<int64_t>& heldIds) const;

  // ---- The world step's calls ----
  void setClock(double ms) { clockMs = ms; }
  // Releases the held damage that is due at `ms`.
  void holdAndRelease(double ms) {
    clockMs = ms;
    ++releaseSteps;
  }
  // An incoming batch. Until the hold rules are in, every event is released
  // at once, with the hooks in the order the held batches will use: the
  // attacks already shown are asked about first, then the deaths of other
  // entities are noted, the batch is released, the shown attacks get their
  // hit times and the deaths are presented last.
  void acceptBatch(const CombatBatch& batch, double nowMs);
  // An "attack-started" event whose animation the attacker's entity held
  // back has started at `startMs`: its attack is armed from then.
  void armFromEvent(const CombatEvt& event, double startMs) { armed.emplace_back(event.attackId, startMs); }
  // The attack will not be animated any further: its held hits go.
  void abandon(double attackId) { abandoned.push_back(attackId); }
  double batchTimeMs = 0.0;  // the received batch's time, written by the scene
  double lastIngestMs = 0.0;
  std::vector<std::pair<double, double>> armed;  // (attack id, start ms)
  std::vector<double> abandoned;
  // An event the scene makes up (the own character's death or revival).
  void injectEvent(const CombatEvt& event) {
    injected.push_back(event);
    if (eventHook) eventHook(event);
  }
  std::function<void(const CombatEvt&)> eventHook;
  double clockMs = 0.0;
  int releaseSteps = 0;
  std::vector<uint64_t> acceptedSerials;
  std::vector<CombatEvt> injected;
};

}  // namespace vantrel_app
