// The combat wiring of a world entry: the combat controller's and the remote
// entity table's hooks, installed in one fixed order with the monster skill
// file read between them, and the handlers behind them (notices, the
// player-killing question, siege error codes, facing, the own character's
// stops, glides, dashes and knock-backs, the walk into skill range, the
// ground point of ground skills, the approach to a fortress gate, the spacing
// bodies and the loose on-screen test).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "app/combat/siege_structures.h"
#include "app/world/combat_setup_rules.h"
#include "app/world/scene_assist.h"
#include "app/world/world_scene.h"
#include "app/world/world_targeting.h"
#include "core/clock.h"
#include "core/file_bytes.h"
#include "core/log.h"
#include "game/model/social/siege_placement.h"
#include "game/text/notice_text.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
constexpr size_t kMaxSpacingBodies = 32;

double steadyNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double horizontal(double ax, double az, double bx, double bz) {
  return std::hypot(bx - ax, bz - az);
}

// Tells the own character's movement where it now is (or goes), facing as it
// faces, at this moment.
void reportWaypoint(LocalPlayer& player, double x, double y, double z) {
  LocalPlayer::Waypoint point;
  point.x = x;
  point.y = y;
  point.z = z;
  point.facing = player.heading;
  point.time = vantrel::monotonicSeconds();
  player.setWaypoint(point);
}

}  // namespace

void WorldScene::installCombatHooks() {
  combatWiring.clear();
  auto row = [this](const char* name) { combatWiring.emplace_back(name); };
  CombatController& cc = combat;
  RemoteEntities& re = remoteEntities;

  cc.skillRange = [this](double first, const CombatController::TargetInfo& target, double& a, double& b) {
    return worldFlows.attackReach(first, target.code, target.refId, target.kind == "player", a, b,
                                  target.structure);
  };
  row("attackReach");
  cc.skillMeta = [this](double skillId, SkillMeta& meta) { return worldFlows.skillMeta(skillId, meta); };
  row("skillMeta");
  cc.buffPlan = [this](double skillId, bool flag, BuffPlan& plan) {
    return worldFlows.buffPlanFor(skillId, flag, plan);
  };
  row("buffPlanFor");
  cc.acquireTarget = [this]() -> long long { return ui.isPc() ? 0 : acquireAttackTarget(); };
  row("autoTarget");
  cc.showNotice = [this](const std::string& code) { combatNotice(code); };
  row("showNotice");
  cc.showWarning = [this](const std::string& text) { hudBridge.pushNotice(text, 0xEF99FF); };
  row("hudNotice");
  cc.confirmPk = [this](const std::string& name, std::function<void(bool)> answer) {
    askPkConfirm(name, std::move(answer));
  };
  row("askPkConfirm");
  cc.onSlotFailed = [this](int slot) { hudBridge.markSlotFailed(slot); };
  row("slotFailed");
  cc.onOwnAttackStarted = [this] { stopForAttack(); };
  row("stopForAttack");
  cc.onOwnAttackTarget = [this](double targetId) { faceTarget(targetId); };
  row("faceTarget");
  cc.haltOwnMovement = [this] { stopForBlink(); };
  row("stopForBlink");
  cc.serverTickNow = [this] { return session.serverTick(); };
  row("serverTick");
  cc.onOwnInterrupted = [this] { worldFlows.ownActionPending = false; };
  row("clearFlowsFlag");
  cc.onTargetUnavailable = [this](double targetId) {
    if (fxReady) fxDirector.cancelAttackOn(ownId, vantrel::saturatingCast<int64_t>(targetId));
  };
  row("targetUnavailable");
  cc.attackPresentation = [this] {
    CombatController::AttackPresentation out;
    if (!fxReady) return out;
    const FxDirector::AttackState state = fxDirector.attackPresentation(ownId);
    out.active = state.active;
    out.starting = state.starting;
    out.noChain = state.noChain;
    out.releasable = state.releasable;
    out.targetId = state.targetId;
    return out;
  };
  row("attackPresentation");
  cc.isPresentationHeld = [this](double id) {
    return projector.isHeld(vantrel::saturatingCast<int64_t>(id));
  };
  row("isPresentationHeld");
  cc.onReset = [this] {
    if (fxReady) fxDirector.stopAttackPresentation(ownId, true);
  };
  row("onReset");
  cc.onOwnBlinkCast = [this](double castMs) { prepareBlink(castMs); };
  row("prepareBlink");
  cc.onSkillTeleport = [this](bool apply, bool retarget, bool noGlide, double region, double x, double y,
                              double z, double ms,
                              double) { syncOwnPosition(apply, retarget, noGlide, region, x, y, z, ms); };
  row("syncOwnPosition");
  cc.onOwnRelocated = [this](double, double region, double x, double y, double z) {
    placeAfterResurrect(region, x, y, z);
  };
  row("placeAfterResurrect");
  cc.onOwnAttackPosition = [this](double region, double x, double y, double z) {
    attackStartPosition(region, x, y, z);
  };
  row("attackStartPosition");
  cc.onOwnDash = [this](double region, double x, double y, double z) { dashTo(region, x, y, z); };
  row("dashTo");
  cc.onOwnKnockBack = [this](double region, double x, double y, double z, double distance) {
    knockBack(region, x, y, z, distance);
  };
  row("knockBack");
  cc.toWorldPosition = [this](double region, double x, double z, double& outX, double& outZ) {
    regionToWorld(region, x, z, remoteEntities.originX, remoteEntities.originZ, outX, outZ);
  };
  row("regionToWorld");
  cc.isBotRunning = [this] { return worldFlows.botRunning(); };
  row("botRunning");
  cc.hostilityOverride = [this](long long id) -> int {
    switch (eventWorld.relationTo(id)) {
      case vantrel::game::EventWorldModel::Ally:
        return 1;
      case vantrel::game::EventWorldModel::Enemy:
        return 2;
      default:
        return 0;
    }
  };
  row("arenaRelation");
  cc.hostilityOverrideLate = [this](long long id) { return guildRelationOf(id); };
  row("guildRelation");
  cc.siegeCheck = [this](long long id, bool bySkill) { return siegeErrorFor(id, bySkill); };
  row("siegeError");
  re.playFx = [this](const std::string& name, float a, float b, float c, float d, bool flag) -> uint32_t {
    if (!fxReady) return 0;
    const float params[4] = {a, b, c, d};
    return fxDirector.playWithParams(name, params, flag);
  };
  row("playFx");
  re.stopFx = [this](uint32_t handle) {
    if (fxReady) fxDirector.effects.stop(handle);
  };
  row("stopFx");
  cc.approachAndCast = [this](double skillId, long long targetId, bool flag, std::function<void()> onArrive,
                              std::function<void()> onFail) {
    return approachForSkill(skillId, targetId, flag, std::move(onArrive), std::move(onFail));
  };
  row("approachForSkill");
  cc.isPartyMember = [this](long long id) { return partyHas(id); };
  row("isPartyMember");
  cc.logLine = [this](const std::string& text) {
    logPrint(kLogInfo, kTag, "%s", text.c_str());
    vantrel::ui::BugReporter::instance().logConsoleLine("combat", text, steadyNowMs());
    (void)this;
  };
  row("logLine");
  cc.lineBlocked = [this](double x0, double z0, double y0, double x1, double z1, double y1) {
    if (localPlayer.nav == nullptr || localPlayer.navMissingAt(x0, z0) || localPlayer.navMissingAt(x1, z1))
      return false;
    return activeNav().lineBlocked(x0, y0, z0, x1, y1, z1);
  };
  row("lineBlocked");
  cc.approachPoint = [this](const CombatController::TargetInfo& target, double px, double pz, double& x,
                            double& y, double& z) { return gateApproach(target, px, pz, x, y, z); };
  row("gateApproach");
  cc.predictEntity = [this](long long id, double t, double& x, double& y, double& z, bool& moving) {
    return remoteEntities.motionSample(id, t, x, y, z, moving);
  };
  row("entityMotion");
  cc.outlinePointNear = [this](double objectX, double objectZ, double, double, double& outX, double& outY,
                               double& outZ) {
    // The ground at the object where the navigation has data there.
    if (localPlayer.nav == nullptr || localPlayer.navMissingAt(objectX, objectZ)) return false;
    outX = objectX;
    outZ = objectZ;
    outY = activeNav().heightAt(static_cast<float>(objectX), static_cast<float>(objectZ));
    return true;
  };
  row("nearestWalkable");
  cc.spacingBodies = [this](long long exclude, double x, double z, double radius) {
    return spacingBodiesAround(exclude, x, z, radius);
  };
  row("spacingBodies");
  cc.groundTargetAt = [this](double skillId, double& x, double& z) {
    return groundSkillTarget(skillId, x, z);
  };
  row("groundSkillTarget");
  cc.onEntityHp = [this](double id, double hp) {
    const auto entity = vantrel::saturatingCast<int64_t>(id);
    if (entity != ownId) remoteEntities.setHp(entity, hp);
  };
  row("setEntityHp");
  re.onSnapshot = [this](int64_t id, const vantrel::net::proto::ActorSnapshot&) {
    if (fxReady) fxDirector.onActorSnapshot(id, false);
  };
  row("onSnapshot");
  re.onRemoved = [this](int64_t id) {
    if (fxReady) fxDirector.forgetActor(id);
    combat.deadEntities.erase(id);
    if (id != 0 && id == combat.targetId) onTargetGone("actor-removed");
  };
  row("onRemoved");
  re.onRevived = [this](int64_t id) { combat.deadEntities.erase(id); };
  row("onRevived");
  re.npcName = [this](const std::string& code) {
    auto it = npcNames.find(code);
    return it == npcNames.end() ? std::string() : it->second;
  };
  row("npcName");

  // Between the entity table's name hooks and its model hooks: the monster
  // skill file (a later line for a code replaces its list).
  std::vector<uint8_t> bytes;
  if (vantrel::readFileBytes(dataDir + "/actor/mob_skills.tsv", bytes))
    readMonsterSkills(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      monsterSkills);
  row("/actor/mob_skills.tsv");

  re.onModelCode = [this](const std::string& code) { preloadMonsterSkills(code); };
  row("onModelCode");
  re.useSeasonModel = [this](const std::string& code) { return useSeasonModel(seasonText, code); };
  row("useSeasonModel");
  cc.onEntityDied = [this](double id) {
    const auto entity = vantrel::saturatingCast<int64_t>(id);
    if (entity != ownId) remoteEntities.setHp(entity, 0.0);
  };
  row("markEntityDead");
  cc.onEntityRespawned = [this](double id, double hp) {
    const auto entity = vantrel::saturatingCast<int64_t>(id);
    if (entity != ownId) remoteEntities.setHp(entity, hp > 0.0 ? hp : 1.0);
  };
  row("reviveEntity");
  re.isOnScreen = [this](double x, double y, double z) { return entityOnScreen(x, y, z); };
  row("isOnScreen");
  re.fxPlayClip = [this](int64_t id, const std::string& clip) {
    return fxReady && fxDirector.playAttackAnimation(id, clip);
  };
  row("fxPlayClip");
  cc.onAttackerFacing = [this](double attackerId, double targetId) { turnAttacker(attackerId, targetId); };
  row("faceAttacker");
  cc.onAttackStarted = [this](double attackerId, bool) {
    if (fxReady && fxDirector.presentersLoaded) return;
    const auto attacker = vantrel::saturatingCast<int64_t>(attackerId);
    if (attacker != ownId)
      remoteEntities.playAttackClip(attacker);
    else if (ownActorId != 0)
      actorRenderer.playClip(ownActorId, 2);
  };
  row("attackFallback");
}

// ---- Notices and questions ----

void WorldScene::combatNotice(const std::string& code) {
  vantrel::ui::BugReporter::instance().logConsoleLine("notice", code, steadyNowMs());
  if (!uiStarted) return;
  const CombatNoticeRoute route = routeCombatNotice(
      code, [this](const std::string& key) { return ui.text(key); },
      [](uint32_t number) {
        const char* key = vantrel::game::fortressMessageKey(number);
        return key ? std::string(key) : std::string();
      });
  if (route.kind == CombatNoticeRoute::System)
    ui.systemNotice(route.text);
  else if (route.kind == CombatNoticeRoute::Keyed)
    showKeyedNotice(route.key, route.text);
}

void WorldScene::askPkConfirm(const std::string& name, std::function<void(bool)> answer) {
  if (!uiStarted) {
    if (answer) answer(false);
    return;
  }
  ui.ask(pkConfirmText(ui.text("pk.confirm"), name), std::move(answer));
}

int WorldScene::guildRelationOf(int64_t id) {
  const double guild = remoteEntities.guildIdOf(id);
  if (guild == 0.0) return 0;
  AllyContext allies;
  allyContext(allies);
  if (guild == allies.ownGuildId) return 1;
  for (int32_t g : allies.guilds)
    if (guild == g) return 1;
  return fortressWarSides().side(guild) == 2 ? 2 : 0;
}

int WorldScene::siegeErrorFor(int64_t targetId, bool bySkill) {
  const RemoteEntities::Info* info = remoteEntities.find(targetId);
  SiegeQuery query;
  query.bySkill = bySkill;
  if (info == nullptr) return siegeErrorCode(query);
  query.found = true;
  query.kind = info->kind;
  query.code = info->codeName;
  query.structState = info->structState;
  if (info->kind == "player") {
    query.guildRelation = guildRelationOf(targetId);
    return siegeErrorCode(query);
  }
  const vantrel::game::FortressWarSides sides = fortressWarSides();
  query.friendlyMob = sides.isFriendlyMob(info->kind.c_str(), info->guildId);
  query.guildContextActive = sides.active;
  const HudRecord* record = hudBridge.tables.byRefId(info->refId);
  if (record == nullptr) record = hudBridge.tables.byCode(info->codeName);
  if (record != nullptr) {
    query.hasRecord = true;
    query.typeIds = record->typeIds;
  }
  return siegeErrorCode(query);
}

// ---- Facing ----

void WorldScene::faceTarget(double targetId) {
  const auto id = vantrel::saturatingCast<int64_t>(targetId);
  faceTargetId = id == ownId ? 0 : id;
  localPlayer.facingTarget = faceTargetId != 0;
  localPlayer.facingMarks[0] = false;
  localPlayer.facingMarks[1] = false;
  double x = 0.0, z = 0.0;
  if (faceTargetId != 0 && remoteEntities.positionAt(faceTargetId, now(), x, z)) localPlayer.facePoint(x, z);
}

void WorldScene::turnAttacker(double attackerId, double targetId) {
  const auto target = vantrel::saturatingCast<int64_t>(targetId);
  double x = 0.0, z = 0.0;
  if (target == ownId) {
    x = localPlayer.x;
    z = localPlayer.z;
  } else if (!remoteEntities.positionAt(target, now(), x, z)) {
    return;
  }
  remoteEntities.faceTowards(vantrel::saturatingCast<int64_t>(attackerId), x, z);
}

// ---- The own character's movement ----

void WorldScene::reportOwnWaypoint() {
  reportWaypoint(localPlayer, localPlayer.x, localPlayer.y, localPlayer.z);
}

void WorldScene::stopForAttack() {
  if (localPlayer.pathActive) {
    localPlayer.pathInterrupted = true;
    if (localPlayer.pathMode == 3) localPlayer.pathPointPending = false;
  }
  localPlayer.moveRequested = false;
  localPlayer.resetDirectionSend();
  if (localPlayer.keepPosition) {
    localPlayer.keepPosition = false;
    return;
  }
  localPlayer.correctionActive = false;
  localPlayer.correctionWasMoving = false;
  localPlayer.stopMovement(std::numeric_limits<double>::infinity(), -1, true,
                           std::numeric_limits<double>::quiet_NaN());
}

void WorldScene::stopForBlink() {
  localPlayer.moveRequested = false;
  localPlayer.stopMovement(60.0, -1, true, std::numeric_limits<double>::quiet_NaN());
  localPlayer.resetDirectionSend();
}

void WorldScene::prepareBlink(double castMs) {
  localPlayer.blinkOrigin[0] = localPlayer.x;
  localPlayer.blinkOrigin[1] = localPlayer.y;
  localPlayer.blinkOrigin[2] = localPlayer.z;
  localPlayer.correctionActive = false;
  localPlayer.correctionWasMoving = false;
  localPlayer.blinkPending = true;
  localPlayer.moveRequested = false;
  const double cast = std::isfinite(castMs) ? std::max(castMs, 0.0) : 0.0;
  localPlayer.blinkDeadlineMs = now() * 1000.0 + cast + 1500.0;
  localPlayer.resetDirectionSend();
}

void WorldScene::syncOwnPosition(bool apply, bool retargetGlide, bool noGlide, double region, double x,
                                 double y, double z, double ms) {
  double wx = 0.0, wz = 0.0;
  regionToWorld(region, x, z, remoteEntities.originX, remoteEntities.originZ, wx, wz);
  if (!std::isfinite(wx) || !std::isfinite(y) || !std::isfinite(wz)) return;
  const double d = horizontal(localPlayer.x, localPlayer.z, wx, wz);
  if (!apply) {
    if (d > 0.0 && d <= 250.0) {
      // A server time that is not a positive finite number takes the speed rule.
      const double seconds = std::isfinite(ms) && ms > 0.0 ? ms / 1000.0 : d / 600.0;
      localPlayer.glideTo(wx, y, wz, seconds, true);
    }
    return;
  }
  if (retargetGlide && localPlayer.gliding) {
    localPlayer.glide.to[0] = wx;
    localPlayer.glide.to[1] = y;
    localPlayer.glide.to[2] = wz;
  } else if (!noGlide && d > 0.0 && d <= 250.0) {
    localPlayer.glideTo(wx, y, wz, d / 600.0, true);
  } else {
    localPlayer.placeForCombat(wx, y, wz);
  }
  reportWaypoint(localPlayer, wx, y, wz);
}

void WorldScene::placeAfterResurrect(double region, double x, double y, double z) {
  double wx = 0.0, wz = 0.0;
  regionToWorld(region, x, z, remoteEntities.originX, remoteEntities.originZ, wx, wz);
  if (!std::isfinite(wx) || !std::isfinite(y) || !std::isfinite(wz)) return;
  localPlayer.placeForCombat(wx, y, wz);
  reportOwnWaypoint();
}

void WorldScene::attackStartPosition(double region, double x, double y, double z) {
  double wx = 0.0, wz = 0.0;
  regionToWorld(region, x, z, remoteEntities.originX, remoteEntities.originZ, wx, wz);
  if (!std::isfinite(wx) || !std::isfinite(y) || !std::isfinite(wz)) return;
  localPlayer.correctTo(wx, y, wz);
}

void WorldScene::dashTo(double region, double x, double y, double z) {
  double wx = 0.0, wz = 0.0;
  regionToWorld(region, x, z, remoteEntities.originX, remoteEntities.originZ, wx, wz);
  if (!std::isfinite(wx) || !std::isfinite(y) || !std::isfinite(wz)) return;
  const double d = horizontal(localPlayer.x, localPlayer.z, wx, wz);
  if (d > 0.0) localPlayer.glideTo(wx, y, wz, d / 500.0, false);
}

void WorldScene::knockBack(double region, double x, double y, double z, double distance) {
  double wx = 0.0, wz = 0.0;
  regionToWorld(region, x, z, remoteEntities.originX, remoteEntities.originZ, wx, wz);
  if (!std::isfinite(wx) || !std::isfinite(y) || !std::isfinite(wz)) return;
  // A distance that is not a finite positive number moves at once.
  const double travel = std::isfinite(distance) ? std::max(distance, 0.0) : 0.0;
  localPlayer.glideTo(wx, y, wz, travel / 250.0, false);
  reportWaypoint(localPlayer, wx, y, wz);
}

bool WorldScene::approachForSkill(double skillId, int64_t targetId, bool flag, std::function<void()> onArrive,
                                  std::function<void()> onFail) {
  double a = 0.0, b = 0.0;
  if (!worldFlows.skillReach(skillId, a, b)) return false;
  TargetInfo target;
  if (!lookupTarget(targetId, target) || !target.present) return false;
  // Remote entities stand in their region's coordinates.
  if (const RemoteEntities::Info* info = remoteEntities.find(targetId)) {
    target.x = info->x;
    target.y = info->y;
    target.z = info->z;
    remoteEntities.toScene(info->regionId, target.x, target.z);
  }
  double endX = 0.0, endY = 0.0, endZ = 0.0;
  localPlayer.pathTarget(now(), endX, endY, endZ);
  const SkillApproach approach = skillApproach(a, b, std::fabs(target.y - localPlayer.y));
  if (!(approach.stop > 0.0) || !(horizontal(target.x, target.z, endX, endZ) > approach.stop)) return false;
  return worldFlows.approachTarget(targetId, approach.stop, approach.hold, flag, std::move(onArrive),
                                   std::move(onFail));
}

bool WorldScene::gateApproach(const CombatController::TargetInfo& target, double px, double pz, double& outX,
                              double& outY, double& outZ) {
  if (target.code.size() <= 5 || target.code.find("_GATE_") == std::string::npos) return false;
  const std::vector<SiegeStructure>& table = siegeTable ? *siegeTable : siegeStructureTable();
  const SiegeStructure* gate = nullptr;
  for (const SiegeStructure& structure : table)
    if (structure.codeName == target.code) gate = &structure;
  if (gate == nullptr || localPlayer.nav == nullptr) return false;
  const vantrel::nav::NavWorld& nav = activeNav();
  double halfWidth = 0.0, halfDepth = 0.0;
  for (const std::array<float, 3>& point : gate->outline) {
    halfWidth = std::max(halfWidth, static_cast<double>(std::fabs(point[0])));
    halfDepth = std::max(halfDepth, static_cast<double>(std::fabs(point[2])));
  }
  const double c = std::cos(-target.heading), s = std::sin(-target.heading);
  auto toLocalV = [&](double wx, double wz) { return s * (wx - target.x) + c * (wz - target.z); };
  auto toLocalU = [&](double wx, double wz) { return c * (wx - target.x) - s * (wz - target.z); };
  auto worldX = [&](double u, double v) { return target.x + c * u + s * v; };
  auto worldZ = [&](double u, double v) { return target.z - s * u + c * v; };
  const double v0 = toLocalV(px, pz);
  const double u0 = toLocalU(px, pz);
  const int side = v0 < 0.0 ? -1 : 1;
  const std::string key = gateDepthKey(target.code, target.x, target.z, side);

  auto cached = gateDepthCache.find(key);
  double depth = 0.0;
  if (cached != gateDepthCache.end()) {
    depth = cached->second;
  } else {
    ++gateDepthProbes;
    double n = 150.0;
    while (true) {
      const float fx = static_cast<float>(worldX(0.0, side * n)),
                  fz = static_cast<float>(worldZ(0.0, side * n));
      const float h = nav.followHeight(fx, fz, static_cast<float>(target.y + 10.0), 4.5f);
      if (!std::isfinite(h)) {
        n -= 5.0;
        if (n < 10.0) {
          depth = 0.0;
          break;
        }
        continue;
      }
      float lastX = fx, lastZ = fz, lastY = h;
      n -= 2.0;
      bool done = false;
      while (true) {
        if (n < 0.0) {
          depth = 0.0;
          done = true;
          break;
        }
        const float nx = static_cast<float>(worldX(0.0, side * n)),
                    nz = static_cast<float>(worldZ(0.0, side * n));
        const float y = nav.traceSegment(lastX, lastZ, lastY, nx, nz);
        if (!std::isfinite(y)) {
          depth = n + 2.0;
          done = true;
          break;
        }
        lastX = nx;
        lastZ = nz;
        lastY = y;
        n -= 2.0;
      }
      if (done) break;
    }
    gateDepthCache[key] = depth;
  }

  const double g = halfDepth + 2.0;
  const double absV = std::fabs(v0);
  if (depth > g && std::fabs(u0) <= halfWidth && absV > g && absV < depth) {
    // Walk in from the player's own point towards the gate, 2 units a step,
    // never closer than the gate's half depth, up to the first blocked step.
    double ownHeight = localPlayer.y;
    float lastY = static_cast<float>(std::isfinite(ownHeight) ? ownHeight : target.y);
    double v = absV;
    double lastFree = v;
    while (v - 2.0 >= halfDepth) {
      const double next = v - 2.0;
      const float y = nav.traceSegment(
          static_cast<float>(worldX(u0, side * v)), static_cast<float>(worldZ(u0, side * v)), lastY,
          static_cast<float>(worldX(u0, side * next)), static_cast<float>(worldZ(u0, side * next)));
      if (!std::isfinite(y)) break;
      lastY = y;
      v = next;
      lastFree = v;
    }
    if (lastFree > g) {
      outX = worldX(u0, side * lastFree);
      outY = target.y;
      outZ = worldZ(u0, side * lastFree);
      return true;
    }
  }
  const float centre[3] = {static_cast<float>(target.x), static_cast<float>(target.y),
                           static_cast<float>(target.z)};
  float point[3];
  if (!gateApproachPoint(centre, static_cast<float>(target.heading), static_cast<float>(depth),
                         static_cast<float>(halfWidth), static_cast<float>(halfDepth), static_cast<float>(px),
                         static_cast<float>(pz), point))
    return false;
  outX = point[0];
  outY = point[1];
  outZ = point[2];
  return true;
}

std::vector<spacing::Body> WorldScene::spacingBodiesAround(int64_t exclude, double x, double z,
                                                           double radius) {
  std::vector<spacing::Body> bodies;
  const double r2 = radius * radius;
  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (bodies.size() >= kMaxSpacingBodies) return;
    if (info.id == exclude || info.id == ownId || !info.present || info.dead || info.kind == "npc") return;
    double ex = info.x, ez = info.z;
    remoteEntities.toScene(info.regionId, ex, ez);
    const double dx = ex - x, dz = ez - z;
    if (dx * dx + dz * dz > r2) return;
    bodies.push_back(
        spacing::Body{ex, ez, worldFlows.bodyRadius(info.codeName, info.charScale, info.kind == "player")});
  });
  return bodies;
}

bool WorldScene::groundSkillTarget(double skillId, double& outX, double& outZ) {
  SkillMeta meta;
  const double reach = worldFlows.skillMeta(skillId, meta) && meta.hasGroundReach ? meta.groundReach : 0.0;
  if (ui.isPc() && lastCamera.valid) {
    const float scale = context.uiScale > 0.0f
                            ? context.uiScale
                            : std::max(std::min(context.width, context.height) / 360.0f, 1.0f);
    if (std::optional<WorldFlows::CursorPick> pick = worldFlows.cursorGroundPoint(scale)) {
      std::optional<GroundPoint> hit;
      if (pick->hit) hit = GroundPoint{pick->x, pick->z};
      std::optional<GroundPoint> origin;
      origin = GroundPoint{localPlayer.x, localPlayer.z};
      const std::optional<GroundPoint> point = groundAimPoint(hit, origin, pick->dirX, pick->dirZ);
      if (!point) return false;
      const std::array<double, 2> final =
          pullToReach(localPlayer.x, localPlayer.z, point->x, point->z, reach);
      logPrint(kLogInfo, kTag,
               "ground skill %.0f at cursor (%.0f,%.0f): %s (%.1f, %.1f) reach %.0f -> (%.1f, %.1f)", skillId,
               pick->pointerX, pick->pointerY, pick->hit ? "ground" : "sky", point->x, point->z, reach,
               final[0], final[1]);
      outX = final[0];
      outZ = final[1];
      return true;
    }
  }
  const std::optional<std::array<double, 2>> ahead =
      groundPointAhead(localPlayer.x, localPlayer.z, camYaw, reach);
  if (!ahead) return false;
  outX = (*ahead)[0];
  outZ = (*ahead)[1];
  return true;
}

bool WorldScene::entityOnScreen(double x, double y, double z) {
  if (!lastCamera.valid) return true;
  std::array<float, 16> view{}, projection{};
  std::copy(std::begin(lastCamera.view), std::end(lastCamera.view), view.begin());
  std::copy(std::begin(lastCamera.projection), std::end(lastCamera.projection), projection.begin());
  return looseOnScreen(view, projection, lastCamera.width, lastCamera.height, x, y, z);
}

}  // namespace vantrel_app
