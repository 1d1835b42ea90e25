#include "app/combat/combat_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "core/text.h"

namespace vantrel_app {

double CombatController::slotCooldown(int index, double now) const {
  if (index < 0 || size_t(index) >= skillBar.size()) return 0;
  return std::max(0.0, cooldownRemaining(skillBar[size_t(index)].code, now).first);
}

float CombatController::slotCooldownFraction(int index, double now) const {
  if (index < 0 || size_t(index) >= skillBar.size()) return 0;
  const double left = slotCooldown(index, now);
  const double total = skillBar[size_t(index)].cooldownMs / 1000.0;
  if (!(left > 0) || !(total > 0)) return 0;
  return static_cast<float>(std::min(1.0, left / total));
}

std::pair<double, double> CombatController::cooldownRemaining(const std::string& code, double now) const {
  auto read = [&](const std::string& key, std::pair<double, double>& out) {
    auto it = cooldownEnds.find(key);
    if (it == cooldownEnds.end()) return false;
    auto length = cooldownLengths.find(key);
    out = {std::max(0.0, it->second - now), length == cooldownLengths.end() ? 0.0 : length->second};
    return true;
  };
  std::pair<double, double> out{0, 0};
  if (read(code, out)) return out;
  if (std::string group = cooldownGroups.groupKey(code); !group.empty()) read(group, out);
  return out;
}

std::string CombatController::failureText(const std::string& code, int) const {
  return code;
}

void CombatController::pressSlot(int barSlot, double now, bool fromHud) {
  if (barSlot < 0 || size_t(barSlot) >= skillBar.size()) return;
  pressSkill(vantrel::saturatingCast<uint32_t>(skillBar[size_t(barSlot)].skillId), now, fromHud ? 1 : 0, 0);
}

double CombatController::expToNextLevel() const {
  const int32_t level = vantrel::saturatingCast<int32_t>(own.level);
  if (level < 1 || size_t(level) > levelTable.size()) return 1.0;
  return levelTable[size_t(level) - 1];
}

double CombatController::notePursuitRequest(uint32_t requestSequence, bool pursuing, double pursuitTargetId,
                                            bool isStop) {
  if (isStop) {
    pursuit = PursuitMemory{};
    return 0.0;
  }
  if (pursuing && pursuit.active && pursuit.placedByController && pursuit.requestSequence == 0 &&
      pursuit.targetId == pursuitTargetId) {
    pursuit.requestSequence = requestSequence;
    return pursuitTargetId;
  }
  pursuit = PursuitMemory{};
  pursuit.targetId = pursuing ? pursuitTargetId : 0.0;
  pursuit.active = true;
  pursuit.requestSequence = requestSequence;
  return 0.0;
}

bool CombatController::attackTarget() {
  if (targetId == 0) return false;
  if (siegeCheck) {
    if (const int code = siegeCheck(targetId, false); code != 0) {
      char key[24];
      std::snprintf(key, sizeof key, "SIEGE_ERR_%04X", static_cast<unsigned>(code) & 0xFFFFu);
      if (showNotice) showNotice(key);
      return false;
    }
  }
  CombatAction action;
  action.type = CombatAction::Attack;
  action.targetId = static_cast<double>(targetId);
  dueActions.push_back(action);
  pendingAttack = true;
  return true;
}

void CombatController::pressSkill(uint32_t skillId, double, int, int64_t target) {
  lastPressedSkill = skillId;
  lastPressTarget = target;
}

double CombatController::slotCooldownRemaining(const std::string&, double) const {
  return 0.0;
}

void CombatController::restart(int64_t ownEntityId, double rate) {
  // The world entry installs the combat hooks again; the HUD's own hooks stay.
  const auto kept = std::make_tuple(skillInfoHook, stallOpenHook, noticeHook, itemNoticeHook);
  *this = CombatController{};
  std::tie(skillInfoHook, stallOpenHook, noticeHook, itemNoticeHook) = kept;
  ownId = ownEntityId;
  tickRate = rate > 0.0 ? rate : 20.0;
}

void CombatController::setVitals(double hp, double maxHp, double mp, double maxMp, double level, double exp) {
  own.hp = hp;
  own.maxHp = std::max(maxHp, 1.0);
  own.mp = mp;
  own.maxMp = std::max(maxMp, 1.0);
  own.level = level;
  own.exp = exp;
  dead = hp <= 0.0;
}

void CombatController::setSkillBar(const std::vector<double>& ids) {
  skillBar.clear();
  for (double id : ids) skillBar.push_back(SkillBarEntry{id, std::string(), 0.0});
}

void CombatController::setEntryCooldown(const std::string& group, const std::string& secondKey,
                                        double remainingMs, double clock) {
  if (!(remainingMs > 0.0)) return;
  const double end = clock + remainingMs / 1000.0;
  auto keep = [&](const std::string& key) {
    if (key.empty()) return;
    auto [it, added] = cooldownEnds.try_emplace(key, end);
    if (!added && it->second < end) it->second = end;
    cooldownLengths[key] = std::max(cooldownLengths[key], remainingMs / 1000.0);
  };
  keep(group);
  if (secondKey.rfind("group:", 0) == 0) keep(secondKey);
}

void CombatController::setStatusExpiries(const std::vector<StatusExpiry>& list) {
  statusExpiries.clear();
  for (const StatusExpiry& e : list) statusExpiries[e.status] = e.expiresTick;
}

void CombatController::reset() {
  targetId = 0;
  queuedSlot = -1;
  pendingAttack = false;
  pendingCast = false;
  attacking = false;
  pursuit = PursuitMemory{};
  statusExpiries.clear();
}

bool CombatController::onMoveAnswer(int64_t requestSequence, bool accepted, bool, double) {
  if (!pursuit.active || pursuit.requestSequence == 0 ||
      static_cast<int64_t>(pursuit.requestSequence) != requestSequence)
    return false;
  if (accepted) return false;
  pursuit.rangeRejected = true;
  return true;
}

void CombatProjector::rewriteSnapshot(SnapshotMsg& copy, const std::function<double(int64_t)>& shownHp,
                                      std::vector<int64_t>& heldIds) const {
  for (vantrel::net::proto::ActorSnapshot& entry : copy.actors) {
    const auto id = static_cast<int64_t>(entry.entityId);
    if (!isHeld(id)) continue;
    heldIds.push_back(id);
    const double shown = shownHp ? shownHp(id) : NAN;
    if (std::isfinite(shown) && (!entry.hp || shown > *entry.hp)) entry.hp = shown;
    entry.imbue.reset();
    entry.statuses.reset();
  }
}

void CombatProjector::acceptBatch(const CombatBatch& batch, double nowMs) {
  acceptedSerials.push_back(batch.serial);
  lastIngestMs = nowMs;
  using vantrel::game::combat_type::attackStarted;
  using vantrel::game::combat_type::died;
  const double own = static_cast<double>(ownId);
  std::vector<char> skipped(batch.events.size(), 0);
  for (size_t i = 0; i < batch.events.size(); ++i)
    if (batch.events[i].type == attackStarted && skipAttack) skipped[i] = skipAttack(batch.events[i]) ? 1 : 0;
  for (const CombatEvt& e : batch.events)
    if (e.type == died && e.entityId != own && onDeathHeld) onDeathHeld(e.entityId);
  if (batch.events.empty()) return;
  if (onReleased) onReleased(batch);
  for (size_t i = 0; i < batch.events.size(); ++i) {
    const CombatEvt& e = batch.events[i];
    if (e.type != attackStarted || skipped[i] || e.attackId < 0 || e.hits < 1 || !impactTimes) continue;
    scheduledHits.emplace_back(e.attackId, impactTimes(e.attackerId, e.attackId));
  }
  for (const CombatEvt& e : batch.events)
    if (e.type == died && e.entityId != own && onDeathReleased) onDeathReleased(e.entityId);
}

void CombatController::update(const CombatContext&, const CombatLookupHook&,
                              std::vector<CombatAction>& actions) {
  ++updates;
  for (CombatAction& action : dueActions) actions.push_back(action);
  dueActions.clear();
}

bool CombatController::gateAction(const CombatAction& action, const CombatContext&, const CombatLookupHook&,
                                  double now) const {
  if (action.type == CombatAction::Approach || action.type == CombatAction::GroundSkill) return true;
  return action.targetId > 0 && now >= actionLockUntil;
}

void CombatController::dropPendingApproach(double target) {
  if (pendingApproachTarget == target) pendingApproachTarget = 0;
}

bool CombatController::hardStatusActive(bool includeRooted, double serverTick) const {
  if (hardStatus.stunned || hardStatus.frozen || hardStatus.asleep || serverTick < hardStatusUntil)
    return true;
  return includeRooted && (hardStatus.rooted || serverTick < rootUntil);
}

}  // namespace vantrel_app
