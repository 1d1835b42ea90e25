// The effect director's world hooks: the 35 slots through which it reaches the
// actors of the entities it presents, the combat projector, the sound director
// and the scene. Every slot that needs an actor maps the entity to its actor
// first; a missing actor gives false, 0, an empty text or no action, so an
// unknown entity never reaches the actor renderer.
#include <cstdio>
#include <string>

#include "app/world/world_scene.h"
#include "assets/formats/actor_table.h"
#include "game/data/catalog.h"

namespace vantrel_app {

FxActorHooks WorldScene::makeActorHooks() {
  FxActorHooks h;
  // Applies `op` to the actor's linked actor (its mount or rider) first, then
  // to the actor.
  auto linked = [this](int64_t entity, const std::function<void(int)>& op) {
    const int actorId = actorOfEntity(entity);
    if (actorId == 0) return;
    const vantrel::render::ActorInstance* a = actorRenderer.actor(actorId);
    if (a && a->linkedActor != 0) op(a->linkedActor);
    op(actorId);
  };
  // 0: the actor's current clip.
  h.currentClip = [this](int64_t e) {
    const int id = actorOfEntity(e);
    return id ? actorRenderer.currentClip(id) : std::string();
  };
  // 1: the weapon kind; the renderer keeps no weapon kinds of the worn items
  // yet, so every actor answers 0 (no weapon).
  h.firstPartValue = [](int64_t) { return 0; };
  // 2: the actor's animation set has a clip of the type.
  h.resolvesClip = [this](int64_t e, uint32_t kind) {
    const int id = actorOfEntity(e);
    return id != 0 && actorRenderer.hasClip(id, kind);
  };
  // 3: the renderer has no clip sets yet.
  h.overrideClips = [](int64_t, const std::string&, const std::string&, bool) {};
  // 4: the own pick-up clip is not played again while its hold runs.
  h.playClip = [this](int64_t e, uint32_t kind) {
    if (kind == 38 && e == ownId && now() < ownPickupUntil) return true;
    const int id = actorOfEntity(e);
    return id != 0 && actorRenderer.playClip(id, kind);
  };
  // 5: true when the clip is the current one afterwards.
  h.playClipAtRate = [this, linked](int64_t e, uint32_t kind, float) {
    bool current = false;
    linked(e, [&](int id) {
      actorRenderer.playClip(id, kind);
      if (id == actorOfEntity(e)) {
        const vantrel::render::ActorInstance* a = actorRenderer.actor(id);
        current = a != nullptr && a->lastClip == static_cast<int64_t>(kind);
      }
    });
    return current;
  };
  // 6: the hit times of a clip; the renderer keeps no clip event codes yet.
  h.clipList = [](int64_t, uint32_t, std::vector<uint32_t>&) { return false; };
  // 7-9: the mirages ("mirage_tex.vca") come with the weapon trails.
  h.spawnAfterimage = [](int64_t, float, const float*, float, const std::string&,
                         const std::string&) -> uint32_t { return 0; };
  h.endAfterimage = [](uint32_t) {};
  h.clearAfterimages = [] {};
  // 10: FIXME: the world load's record reads this slot as "the actor is
  // ready"; the combat wiring answers whether the actor is in berserk mode.
  // The effects subsystem, which calls the slot, has to confirm which. The
  // renderer keeps no berserk state: the own character's comes from the game
  // state, others are never berserk.
  h.isReady = [this](int64_t e) { return actorOfEntity(e) != 0 && e == ownId && gameState.ownHwan.active; };
  // 11: a listed monster.
  h.isMob = [this](int64_t e) {
    const RemoteEntities::Info* info = remoteEntities.find(e);
    return info && info->kind == "mob";
  };
  // 12: a skill light at the entity's anchor.
  h.skillLight = [this](int64_t e, const vantrel::fx::SkillLightDef& def) { onSkillLight(e, def); };
  // 13: the camera shake the frame applies.
  h.cameraShake = [this](float amplitude, float seconds) { shake.start(amplitude, seconds); };
  // 14: the clip with a blend (and linked).
  h.blendClip = [this, linked](int64_t e, uint32_t kind, bool) {
    bool started = false;
    linked(e, [&](int id) { started = actorRenderer.playClip(id, kind) || started; });
    return started;
  };
  // 15-17: back to idle, the hold released, the clips reset (and linked).
  h.resetController = [this, linked](int64_t e) {
    linked(e, [&](int id) { actorRenderer.setLocomotion(id, 0); });
  };
  h.resetControllerLayers = [](int64_t) {};
  h.switchController = [](int64_t, bool) {};
  h.addClipLayer = [](int64_t, uint32_t, bool) { return false; };
  // 19: FIXME: the world load's record reads this slot as "the actor has the
  // clip"; the combat wiring plays the clip when the actor is free (no clip
  // running, or the running one at its end), on the actor and its linked
  // actor. The effects subsystem has to confirm which.
  h.hasClip = [this, linked](int64_t e, uint32_t kind) {
    bool played = false;
    linked(e, [&](int id) {
      const vantrel::render::ActorInstance* a = actorRenderer.actor(id);
      const bool busy =
          a != nullptr && a->lastClip >= 0 && (a->clipLengthMs <= 0.0f || a->clipTimeMs < a->clipLengthMs);
      if (!busy) played = actorRenderer.playClip(id, kind) || played;
    });
    return played;
  };
  // 20: the clip's length.
  h.clipLengthMs = [this](int64_t e, uint32_t kind) {
    const int id = actorOfEntity(e);
    return id != 0 ? actorRenderer.clipLength(id, kind) : 0.0f;
  };
  // 21: the entity is presented as a monster: every listed non-player; a
  // player, the own character and unknown entities while the own character
  // is shown as one.
  h.ownStateAllows = [this](int64_t e) {
    if (e != ownId) {
      const RemoteEntities::Info* info = remoteEntities.find(e);
      if (info != nullptr && info->kind != "player") return true;
    }
    return remoteEntities.isPlayerAsMob();
  };
  h.rendererState = [this](int64_t e) {
    const int id = actorOfEntity(e);
    return id != 0 && actorRenderer.isReady(id);
  };
  h.controllerClipValue = [](int64_t, const std::string&, float) { return false; };
  h.clearControllerFlag = [](int64_t) {};
  h.setActorFlag = [](int64_t, bool) {};
  h.holdStance = [this](int64_t e) {
    if (const int id = actorOfEntity(e)) actorRenderer.holdStance(id);
  };
  // 27-29: the projector's hold of an attack.
  h.isHeld = [this](double attackId) { return projector.holdsFlagged(attackId); };
  h.releaseHeld = [this](double attackId) { projector.abandonHeld(attackId); };
  h.holdStep = [this](double attackId, const std::vector<double>& values) {
    projector.queueHits(attackId, values, now() * 1000.0);
  };
  // 30: the cast times of a skill from the catalog's skill record.
  h.skillTiming = [this](const std::string& code, double& first, double& second) {
    if (!fxDirector.ready || gameState.catalog == nullptr) return false;
    for (const auto& [id, name] : fxDirector.codesById) {
      if (name != code || id < 0) continue;
      const std::optional<vantrel::game::SkillEntry> entry =
          gameState.catalog->entry28ById(static_cast<uint32_t>(id));
      if (!entry) return false;
      first = -1.0;
      second = entry->value16;
      return true;
    }
    return false;
  };
  // 31-32: a cue and a sound event of an entity, with its source record.
  h.entityEvent = [this](int64_t e, const std::string& cue) {
    SoundEntity source;
    const bool own = e == ownId;
    sound.playDirect(cue, !own && soundEntity(e, source) ? &source : nullptr, own);
  };
  h.entityCue = [this](int64_t e, const std::string& event) {
    SoundEntity source;
    const bool own = e == ownId;
    sound.playEvent(event, !own && soundEntity(e, source) ? &source : nullptr, own);
  };
  // 33: the clip's event marks; the renderer keeps no clip event codes yet.
  h.clipPairs = [](int64_t, uint32_t, std::vector<std::pair<uint32_t, uint32_t>>&) { return false; };
  // 34: the weapon swing sound of the own character or another player.
  h.entityNote = [this](int64_t e, const char* eventName, const std::string& text) {
    SoundDirector::SwingContext swing;
    swing.text = text;
    if (actorOfEntity(e) != 0) {
      swing.weaponKind = fxDirector.actorHooks.firstPartValue ? fxDirector.actorHooks.firstPartValue(e) : 0;
      swing.hasWeapon = swing.weaponKind != 0;
      swing.berserk = fxDirector.actorHooks.isReady && fxDirector.actorHooks.isReady(e);
    }
    const std::string name = eventName ? eventName : "";
    if (e == ownId) {
      swing.own = true;
      sound.playSwing(swing, name, nullptr);
      return;
    }
    const RemoteEntities::Info* info = remoteEntities.find(e);
    if (info == nullptr || info->kind != "player") return;
    const vantrel::actor::ActorTable* table = actorsReady ? actorRenderer.actorTable() : nullptr;
    const vantrel::actor::ModelRow* row = table ? table->findModel(info->refId) : nullptr;
    if (row == nullptr) return;
    swing.modelName = row->name;
    SoundEntity source;
    soundEntity(e, source);
    sound.playSwing(swing, name, &source);
  };
  return h;
}

}  // namespace vantrel_app
