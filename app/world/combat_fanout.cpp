// The combat presentation wiring of a world entry and the fan-out of every
// combat batch the projector releases: the entity table, the deferred events,
// the effect director, the sound director, the controller, the HUD bridge and
// the world flows in that order, then the scene's own rules per event (the
// dying set, the own move speed, the imbue renewal, the event attack effect,
// experience lines and kill orbs, pet values and the floating numbers).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "app/world/combat_setup_rules.h"
#include "app/world/feedback/quest_feed.h"
#include "app/world/world_scene.h"
#include "assets/formats/actor_table.h"
#include "core/log.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
constexpr size_t kDyingKept = 2048;
constexpr double kHitPopupRange = 200.0;
constexpr const char* kEventAttackSkill = "MSKILL_EVENT_VANTREL_ATTACK01";
constexpr const char* kEventAttackEffect = "system/event_vantrel_attack.efp";

namespace ct = vantrel::game::combat_type;

int64_t idOf(double id) {
  return vantrel::saturatingCast<int64_t>(id);
}

// A server amount as whole decimal text (saturated; not a number gives "0").
std::string amountText(double amount) {
  return std::to_string(vantrel::saturatingCast<int64_t>(std::isfinite(amount) ? amount : 0.0));
}

// A region id that names a region: a whole, finite number.
bool wholeRegion(double region) {
  return std::isfinite(region) && std::floor(region) == region;
}

}  // namespace

void WorldScene::bindProjector() {
  // 1. A fresh projector for this entry.
  projector.reset(ownId, session.tickRate);

  // 2. The combat presentation of the previous entry goes.
  fxDirector.resetCombatFx();
  hwanGauge.stopAll();
  for (auto& [id, mark] : questMarks)
    if (mark.effect && fxReady) fxDirector.effects.stop(mark.effect);
  questMarks.clear();

  // 3. Effects the scene started, and the dying set.
  for (auto& [id, handle] : keyedEffects) fxDirector.effects.stop(handle);
  keyedEffects.clear();
  if (extraMarkFx != 0) {
    fxDirector.effects.stop(extraMarkFx);
    extraMarkFx = 0;
  }
  dyingIds.clear();

  // 4. The hooks, in order.
  projector.onDeathHeld = [this](double id) {
    combat.noteEntityDied(id);
    if (dyingIds.size() > kDyingKept) dyingIds.clear();
    dyingIds.insert(idOf(id));
  };
  fxDirector.mayPresentDeath = [this](int64_t id, const vantrel::fx::Authority& authority) {
    bool dying = dyingIds.count(id) != 0;
    if (!dying) {
      const RemoteEntities::Info* info = remoteEntities.find(id);
      dying = info != nullptr && info->dead;
    }
    return dying && !projector.holdsFor(id, authority);
  };
  projector.onDeathReleased = [this](double id) {
    if (!fxReady) return;
    const int64_t entity = idOf(id);
    const bool shown = fxDirector.skillFx.deathStep(
        entity, [this](const vantrel::fx::Authority& a) { return !projector.holdsFor(a.entityId, a); }, 0);
    if (!shown) fxDirector.skillFx.deathStep(entity, nullptr, 1);
  };
  FxDirector::ProjectorHooks carried;
  carried.heldForHit = [this](double attackId, int hit) { return projector.heldForHit(attackId, hit); };
  carried.releaseCarried = [this](const CombatEvt& event) { projector.release(event, "carry"); };
  carried.markShot = [this](double attackId, int hit) { projector.markShot(attackId, hit); };
  fxDirector.projectorHooks = std::move(carried);
  projector.impactTimes = [this](double attackerId, double attackId) -> const std::vector<double>& {
    return fxDirector.impactTimes(attackerId, attackId);
  };
  projector.skipAttack = [this](const CombatEvt& event) { return remoteEntities.playsAttack(event); };
  remoteEntities.deferCombatEvent = [this](const CombatEvt& event, double tick) {
    deferredCombatEvents.push_back(DeferredCombatEvent{event, tick});
  };
  remoteEntities.deferDeath = [this](double id) { deferredDeathIds.insert(idOf(id)); };
  projector.onReleased = [this](const CombatBatch& batch) { soundCombat(batch); };
}

void WorldScene::replayDeferredCombat() {
  std::vector<DeferredCombatEvent> events = std::move(deferredCombatEvents);
  deferredCombatEvents.clear();
  std::set<int64_t> deaths = std::move(deferredDeathIds);
  deferredDeathIds.clear();
  const double rate = session.tickRate > 0.0 ? session.tickRate : 30.0;
  for (DeferredCombatEvent& deferred : events) {
    if (fxReady) {
      CombatBatch one;
      one.serverTick = deferred.tick;
      one.events.push_back(deferred.event);
      fxDirector.onCombatBatch(one, session.tickRate);
    }
    // The projector arms the attack from the event's own tick.
    deferredProjectorEvents.push_back(
        DeferredProjectorEvent{std::move(deferred.event), deferred.tick * 1000.0 / rate});
  }
  // A deferred death is presented now, without a gate.
  if (fxReady)
    for (int64_t id : deaths) fxDirector.skillFx.deathStep(id, nullptr, 1);
}

bool WorldScene::soundEntity(int64_t id, SoundEntity& out) {
  const RemoteEntities::Info* info = remoteEntities.find(id);
  if (info == nullptr) return false;
  out.kind = info->kind;
  out.code = info->codeName;
  out.name = info->name;
  double x = info->x, z = info->z;
  remoteEntities.toScene(info->regionId, x, z);
  out.x = x;
  out.y = info->y;
  out.z = z;
  if (const vantrel::actor::ActorTable* table = actorsReady ? actorRenderer.actorTable() : nullptr) {
    const vantrel::actor::ModelRow* row = nullptr;
    if (info->refId != 0)
      row = table->findModel(info->refId);
    else if (info->codeName.size() >= 4 && info->codeName.compare(0, 4, "COS_") == 0)
      row = table->findModelByName(info->codeName);
    if (row != nullptr) {
      out.modelName = row->name;
      std::string package = row->package;
      std::transform(package.begin(), package.end(), package.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (package.size() >= 4 && package.compare(package.size() - 4, 4, ".vca") == 0)
        package.resize(package.size() - 4);
      out.packageName = package;
    }
  }
  // The actor renderer keeps no attachment item ids yet: no attachment.
  if (const int actorId = remoteEntities.actorIdOf(id); actorId != 0 && actorsReady) {
    const vantrel::render::ActorInstance* actor = actorRenderer.actor(actorId);
    out.actorState = actor != nullptr && actor->loaded;
    if (actor != nullptr) out.height = actor->height * actor->scale;
  }
  return true;
}

void WorldScene::soundCombat(const CombatBatch& batch) {
  const double t = now();
  const double own = static_cast<double>(ownId);
  const auto trace = [this](const char* step) {
    if (frameTrace) frameTrace(step);
  };
  const auto scenePoint = [this](const CombatEvt& e, double& x, double& z) {
    regionToWorld(e.regionId, e.x, e.z, remoteEntities.originX, remoteEntities.originZ, x, z);
  };

  // 1. The combat log.
  if (combatLogOn) {
    for (const CombatEvt& e : batch.events) {
      double x = 0.0, z = 0.0;
      if (e.hasPosition) scenePoint(e, x, z);
      logPrint(kLogInfo, kTag,
               "CLOG evt t=%.3f tick=%.0f %s att=%lld tgt=%lld ent=%lld skill=%s hits=%d dmg=%.0f hp=%.0f "
               "ends=%.0f pos=%d %.2f,%.2f %s",
               t, batch.serverTick, e.typeText.c_str(), static_cast<long long>(idOf(e.attackerId)),
               static_cast<long long>(idOf(e.targetId)), static_cast<long long>(idOf(e.entityId)),
               e.skillCode.c_str(), e.hits, e.amount, e.hp, e.actionEndsTick, e.hasPosition ? 1 : 0, x, z,
               e.reason.c_str());
    }
  }

  // 2-3. The entities, then what they deferred earlier.
  trace("combat:entities");
  remoteEntities.applyCombat(batch);
  trace("combat:replay");
  replayDeferredCombat();

  // 4. The effects, without the other entities' attacks their actors already show.
  trace("combat:effects");
  const auto shownElsewhere = [this, own](const CombatEvt& e) {
    return e.type == ct::attackStarted && e.attackerId != own && remoteEntities.presentedAttack(e) != 0;
  };
  if (std::any_of(batch.events.begin(), batch.events.end(), shownElsewhere)) {
    CombatBatch copy = batch;
    std::erase_if(copy.events, shownElsewhere);
    fxDirector.onCombatBatch(copy, session.tickRate);
  } else {
    fxDirector.onCombatBatch(batch, session.tickRate);
  }

  // 5-8. Sound, controller, HUD and flows.
  trace("combat:sound");
  sound.onCombat(batch, ownId, [this](int64_t id, SoundEntity& out) { return soundEntity(id, out); });
  trace("combat:controller");
  combat.applyBatch(batch, t, session.roundTripMs());
  trace("combat:hud");
  hudBridge.applyCombatEvents(batch);
  trace("combat:flows");
  worldFlows.onCombatBatch(batch, t);

  // 9. The scene's own rules, per event in batch order.
  trace("combat:rules");
  QuestFeed stateMessages;
  stateMessages.sysLine = systemLineHook;
  const double rate = session.tickRate > 0.0 ? session.tickRate : 30.0;
  for (const CombatEvt& e : batch.events) {
    const bool ownEvent = e.entityId == own;
    switch (e.type) {
      case ct::respawned:
      case ct::resurrected:
        dyingIds.erase(idOf(e.entityId));
        break;
      case ct::moveSpeed:
        if (ownEvent) localPlayer.setSpeeds(e.walkSpeed, e.runSpeed, ownMotion);
        break;
      case ct::buffApplied:
        if (!ownEvent || e.typeText != "imbue-applied") break;
        pendingImbue.clear();
        pendingImbue.endsAt = 0.0;
        if (settings.autoRenewImbue && !e.skillGroup.empty()) {
          const double d = (e.expiresTick - batch.serverTick) / rate;
          if (d > 0.0) {
            pendingImbue.skill = e.skillGroup;
            pendingImbue.detail = e.skillCode;
            pendingImbue.endsAt = e.expiresTick;
            pendingImbue.renewAt = d + t + 0.5;
          }
        }
        break;
      case ct::buffExpired:
        if (!ownEvent || e.typeText != "imbue-expired" || !(pendingImbue.renewAt > 0.0)) break;
        if (!(e.skillCode == pendingImbue.detail && batch.serverTick >= pendingImbue.endsAt)) {
          pendingImbue.clear();
          pendingImbue.endsAt = 0.0;
        }
        break;
      case ct::attackStarted:
        if (e.skillCode == kEventAttackSkill && e.hasPosition && wholeRegion(e.regionId) && fxReady) {
          double x = 0.0, z = 0.0;
          scenePoint(e, x, z);
          const auto y = static_cast<float>(e.y);
          fxDirector.skillFx.playAt(kEventAttackEffect, static_cast<float>(x), y, static_cast<float>(z),
                                    {static_cast<float>(x), y, static_cast<float>(z), 0.0f, 18.0f});
        }
        break;
      case ct::died:
        for (const vantrel::game::ExperienceAward& award : e.experienceAwards) {
          if (award.entityId != own) continue;
          expLines(stateMessages, amountText(award.experience), amountText(award.skillExperience));
          if (fxReady && e.hasPosition) {
            double x = 0.0, z = 0.0;
            scenePoint(e, x, z);
            const int32_t level = vantrel::saturatingCast<int32_t>(combat.own.level);
            const double levelExp = level >= 1 && level <= 140 ? combat.expToNextLevel() : 0.0;
            hwanGauge.playKillOrbs(static_cast<float>(x), static_cast<float>(e.y), static_cast<float>(z),
                                   award.experience, levelExp, award.skillExperience);
          }
        }
        break;
      case ct::deathPenalty:
        if (ownEvent) loseExpLine(stateMessages, e.expText);
        break;
      case ct::petExp:
        if (e.ownerEntityId == own && systemLineHook)
          systemLineHook(SysLine{"UIIT_MSG_COSPET_GAIN_EXP", {amountText(e.petExp)}});
        break;
      case ct::petVitals:
        if (e.ownerEntityId != own) break;
        for (std::optional<vantrel::game::CompanionInfo>* pet :
             {&gameState.companions.pickupPet, &gameState.companions.growthPet}) {
          const double petId = pet == &gameState.companions.pickupPet ? gameState.companions.pickupPetId
                                                                      : gameState.companions.growthPetId;
          if (*pet && petId == e.entityId) {
            (*pet)->hp = e.hp;
            (*pet)->hgp = e.hgp;
            ++gameState.companions.changeCounter;
          }
        }
        remoteEntities.setHp(idOf(e.entityId), e.hp);
        break;
      case ct::hit: {
        if (e.recipientMount || e.attackerId == own || e.targetId == own) break;
        TargetInfo target;
        const int64_t targetId = idOf(e.targetId);
        if (!lookupTarget(targetId, target)) break;
        double x = target.x, z = target.z;
        remoteEntities.positionAt(targetId, t, x, z);
        if (std::hypot(x - localPlayer.x, z - localPlayer.z) < kHitPopupRange) combat.addObservedHit(e, t);
        break;
      }
      case ct::statusDamaged:
      case ct::murdererTownDamage: {
        if (e.type == ct::murdererTownDamage && !worldFlows.inMurdererTown) break;
        if (!(e.hp >= 0.0)) break;
        const int64_t id = idOf(e.entityId);
        if (!projector.isHeld(id)) {
          if (ownEvent) {
            if (std::isfinite(e.hp)) ownHp = e.hp;
          } else {
            remoteEntities.setHp(id, e.hp);
          }
        }
        TargetInfo known;
        if (ownEvent || lookupTarget(id, known)) combat.addStatusDamage(e.entityId, e.amount, t);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace vantrel_app
