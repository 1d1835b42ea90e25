// The effect director: turns combat, auras, statuses and world objects into
// effects of the effect system and props of the actor renderer. The world
// scene holds one and initialises it with the world data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/combat/combat_events.h"
#include "render/actors/actor_renderer.h"
#include "render/effects/effect_backends.h"
#include "render/effects/effect_system.h"
#include "render/effects/skill_fx.h"
#include "render/effects/skill_light_def.h"

namespace vantrel_app {

// How the director reaches the actors of the entities it presents. Entity ids
// are resolved to actors by the scene; without an actor a hook answers false,
// 0, an empty text or does nothing.
struct FxActorHooks {
  std::function<std::string(int64_t)> currentClip;                                           // 0
  std::function<int(int64_t)> firstPartValue;                                                // 1
  std::function<bool(int64_t, uint32_t)> resolvesClip;                                       // 2
  std::function<void(int64_t, const std::string&, const std::string&, bool)> overrideClips;  // 3
  std::function<bool(int64_t, uint32_t)> playClip;                                           // 4
  std::function<bool(int64_t, uint32_t, float)> playClipAtRate;                              // 5
  std::function<bool(int64_t, uint32_t, std::vector<uint32_t>&)> clipList;                   // 6
  std::function<uint32_t(int64_t, float, const float*, float, const std::string&, const std::string&)>
      spawnAfterimage;                                                                            // 7
  std::function<void(uint32_t)> endAfterimage;                                                    // 8
  std::function<void()> clearAfterimages;                                                         // 9
  std::function<bool(int64_t)> isReady;                                                           // 10
  std::function<bool(int64_t)> isMob;                                                             // 11
  std::function<void(int64_t, const vantrel::fx::SkillLightDef&)> skillLight;                     // 12
  std::function<void(float, float)> cameraShake;                                                  // 13
  std::function<bool(int64_t, uint32_t, bool)> blendClip;                                         // 14
  std::function<void(int64_t)> resetController;                                                   // 15
  std::function<void(int64_t)> resetControllerLayers;                                             // 16
  std::function<void(int64_t, bool)> switchController;                                            // 17
  std::function<bool(int64_t, uint32_t, bool)> addClipLayer;                                      // 18
  std::function<bool(int64_t, uint32_t)> hasClip;                                                 // 19
  std::function<float(int64_t, uint32_t)> clipLengthMs;                                           // 20
  std::function<bool(int64_t)> ownStateAllows;                                                    // 21
  std::function<bool(int64_t)> rendererState;                                                     // 22
  std::function<bool(int64_t, const std::string&, float)> controllerClipValue;                    // 23
  std::function<void(int64_t)> clearControllerFlag;                                               // 24
  std::function<void(int64_t, bool)> setActorFlag;                                                // 25
  std::function<void(int64_t)> holdStance;                                                        // 26
  std::function<bool(double)> isHeld;                                                             // 27
  std::function<void(double)> releaseHeld;                                                        // 28
  std::function<void(double, const std::vector<double>&)> holdStep;                               // 29
  std::function<bool(const std::string&, double&, double&)> skillTiming;                          // 30
  std::function<void(int64_t, const std::string&)> entityEvent;                                   // 31
  std::function<void(int64_t, const std::string&)> entityCue;                                     // 32
  std::function<bool(int64_t, uint32_t, std::vector<std::pair<uint32_t, uint32_t>>&)> clipPairs;  // 33
  std::function<void(int64_t, const char*, const std::string&)> entityNote;                       // 34
};

// Reads the skill code rows ("K", at least five tab-separated fields: the
// code in field 1, the skill id in field 4) of a "skillfx.tsv" text into
// `codesById`; a later row of an id wins. Rows of other kinds are skipped.
void readSkillCodesById(std::string_view text, std::unordered_map<int32_t, std::string>& codesById);

class FxDirector {
 public:
  // Props over the actor renderer; unbound it answers 0 or false.
  class ActorProps final : public vantrel::render::IPropBackend {
   public:
    void bind(vantrel::render::ActorRenderer* renderer, std::function<uint32_t(int64_t)> resolveActor);
    bool bound() const { return renderer_ != nullptr; }

    uint32_t addProp(const std::string& model) override;
    uint32_t addPropFromEntity(int64_t entityId) override;
    void setPropMatrix(uint32_t propId, const vantrel::render::Matrix4& matrix) override;
    void setPropInt(uint32_t propId, int value) override;
    void removeProp(uint32_t propId) override;
    void releaseModel(const std::string& model) override;
    uint32_t addActorProp(const std::string& model) override;
    bool playPropClip(uint32_t propId, uint32_t clip) override;
    bool propBoneMatrix(uint32_t propId, const std::string& bone, vantrel::render::Matrix4& out) override;

   private:
    vantrel::render::ActorRenderer* renderer_ = nullptr;
    std::function<uint32_t(int64_t)> resolveActor_;
  };

  // Loads the effect data of `root` (the effects folder): the effect system is
  // ready when the folder exists; without "skillfx.tsv" only the system effects
  // play. Binds the effect backend. True when the effect system is ready.
  bool init(const std::string& root, bool mirrorWinding);
  // Releases every effect and its GPU state; the director is not ready afterwards.
  void reset();

  void setActorHooks(FxActorHooks hooks) { actorHooks = std::move(hooks); }
  // The actor renderer and the entity-to-actor resolver of the props.
  void setActorSource(vantrel::render::ActorRenderer* renderer,
                      std::function<uint32_t(int64_t)> resolveActor);
  void setEntityFilter(std::function<bool(int64_t)> filter) { entityFilter = std::move(filter); }
  void setOwnEntity(int64_t id) { ownEntity = id; }
  // Preloads the effects of the given skills and the level-up effect.
  void preloadSkillEffects(const std::vector<std::string>& skills);
  // Preloads the level-up effect and the effects of the skills of the given
  // ids that the skill table names (unknown ids are skipped). Nothing while
  // the director is not ready.
  void preloadByIds(const std::vector<double>& ids);
  // The skill codes by skill id, from the "K" rows of "skillfx.tsv".
  std::unordered_map<int32_t, std::string> codesById;

  // The own entity's buffs, imbue, wall and helper as a snapshot shows them.
  struct EntityFxState {
    bool buffsPresent = false;
    std::vector<std::string> buffCodes;
    std::vector<int64_t> casters;  // -1 when unknown
    std::vector<bool> ownCopies;
    std::string imbue;
    std::string wall;
    std::string helper;
    bool slowOmitted = false;
  };
  void syncEntityFx(int64_t entityId, const EntityFxState& state, bool own) {
    if (own) ownFx = state;
    lastFxEntity = entityId;
  }
  // Combat events released for presentation, one batch per event, with the
  // event's time and the session's tick rate.
  void presentCombatEvents(size_t count, double time, double rate) {
    presentedEvents += count;
    lastEventTime = time;
    lastEventRate = rate;
  }
  // ---- The combat wiring's calls ----
  // The state of an entity's attack presentation; all zero: none.
  struct AttackState {
    bool active = false;
    bool starting = false;
    bool noChain = false;
    bool releasable = false;
    double targetId = 0;
  };
  AttackState attackPresentation(int64_t id) const {
    auto it = attackStates.find(id);
    return it == attackStates.end() ? AttackState{} : it->second;
  }
  // Drops the entity's attack presentation aimed at a target.
  void cancelAttackOn(int64_t id, int64_t targetId) {
    auto it = attackStates.find(id);
    if (it != attackStates.end() && static_cast<int64_t>(it->second.targetId) == targetId)
      attackStates.erase(it);
  }
  // Stops the entity's attack presentation (and with `impacts` its pending impacts).
  void stopAttackPresentation(int64_t id, bool impacts) {
    attackStates.erase(id);
    if (impacts) stoppedImpacts.push_back(id);
  }
  // A snapshot changed an actor's presentation properties.
  void onActorSnapshot(int64_t id, bool initial) {
    snapshotActors.push_back(id);
    (void)initial;
  }
  // The actor left the world: its presentation goes.
  void forgetActor(int64_t id) {
    attackStates.erase(id);
    forgottenActors.push_back(id);
  }
  // Plays an attack clip on an entity's actor; true when played (only while
  // the presentation systems are loaded).
  bool playAttackAnimation(int64_t id, const std::string& clip) {
    if (!ready || !presentersLoaded) return false;
    attackAnimations.insert(id);
    playedClips.emplace_back(id, clip);
    return true;
  }
  // Plays a named effect with a four-value parameter; the handle, 0 refused.
  uint32_t playWithParams(const std::string& name, const float params[4], bool flag) {
    vantrel::render::EffectSystem::PlayParams play;
    play.value = params[0];
    play.first = flag;
    const vantrel::render::EffectTransform identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return effects.play(name, identity, play);
  }
  // The attack, skill and hit presenters are all loaded: attacks animate
  // through the director.
  bool presentersLoaded = false;
  std::map<int64_t, AttackState> attackStates;
  std::vector<int64_t> stoppedImpacts;
  std::vector<int64_t> snapshotActors;
  std::vector<int64_t> forgottenActors;
  std::vector<std::pair<int64_t, std::string>> playedClips;

  // ---- The combat projector's wiring ----
  // Drops the combat presentation of the previous world entry.
  void resetCombatFx() {
    attackStates.clear();
    attackImpacts.clear();
    skillFx.clear();
    ++combatFxResets;
  }
  // Asked before a death presentation: whether it may be shown now.
  std::function<bool(int64_t id, const vantrel::fx::Authority& authority)> mayPresentDeath;
  // How an attack's animation reaches the events the projector holds for its
  // hits: the held events of a hit, each of them carried out, and the hit
  // marked as shown. One record, assigned whole.
  struct ProjectorHooks {
    std::function<std::vector<vantrel::game::CombatEvt>(double attackId, int hit)> heldForHit;
    std::function<void(const vantrel::game::CombatEvt&)> releaseCarried;
    std::function<void(double attackId, int hit)> markShot;
  };
  ProjectorHooks projectorHooks;
  // The hit times (ms after the start) of an attack the director animates;
  // empty when it animates none (the attack presenters fill them).
  const std::vector<double>& impactTimes(double attackerId, double attackId) const {
    static const std::vector<double> kNone;
    auto it = attackImpacts.find({attackerId, attackId});
    return it == attackImpacts.end() ? kNone : it->second;
  }
  std::map<std::pair<double, double>, std::vector<double>> attackImpacts;
  // A released combat batch for presentation with the session's tick rate.
  // Until the presenters are in, the batch's events are counted by type.
  void onCombatBatch(const vantrel::game::CombatBatch& batch, double rate) {
    ++combatBatches;
    lastCombatRate = rate;
    lastCombatEvents.clear();
    for (const vantrel::game::CombatEvt& e : batch.events) lastCombatEvents.push_back(e.typeText);
  }
  int combatFxResets = 0;
  int combatBatches = 0;
  double lastCombatRate = 0.0;
  std::vector<std::string> lastCombatEvents;

  // ---- The world frame's calls ----
  void setTarget(int64_t id) { targetEntity = id; }
  // (entity id, effect name) pairs of the frame.
  void applyStatusEffects(const std::vector<std::pair<int64_t, std::string>>& list) { statusEffects = list; }
  void setDebuffEffects(std::vector<std::pair<int64_t, std::string>> list) {
    debuffEffects = std::move(list);
  }
  void setHarmony(bool on) { harmony = on; }
  void update() { ++updates; }
  // The ambient step over the world objects near a point.
  void ambientStep(const std::vector<int>& objects, float x, float z) {
    ++ambientSteps;
    ambientObjects = objects.size();
    ambientPoint[0] = x;
    ambientPoint[1] = z;
  }
  void tickAnimations(float dt) { animationTime += dt; }
  // The web source's effect table (`force`: also over effects the pack
  // holds) and a refresh after the web actors changed.
  void setWebEffectTable(std::shared_ptr<const vantrel::assets::WebTable> table, bool force) {
    webEffects = std::move(table);
    webEffectsForced = force;
  }
  void refreshWebActors() { ++webRefreshes; }
  std::shared_ptr<const vantrel::assets::WebTable> webEffects;
  bool webEffectsForced = false;
  int webRefreshes = 0;
  // The desktop effect profile (off on constrained devices and in toaster mode).
  void setDesktopProfile(bool on) { desktopProfile = on; }
  bool desktopProfile = true;
  // The effects' detail scale (0.5 under the battery saver).
  void setDetailScale(float scale) { detailScale = scale; }
  float detailScale = 1.0f;
  // The adaptive quality's budget factor (1 full .. 2 lightest).
  void setBudgetFactor(float factor) { budgetFactor = factor; }
  // The own character plays an attack animation.
  bool hasAttackAnimation(int64_t id) const { return attackAnimations.count(id) != 0; }
  int64_t targetEntity = 0;
  std::vector<std::pair<int64_t, std::string>> statusEffects;
  std::vector<std::pair<int64_t, std::string>> debuffEffects;
  bool harmony = false;
  int updates = 0;
  int ambientSteps = 0;
  size_t ambientObjects = 0;
  float ambientPoint[2] = {0.0f, 0.0f};
  bool animationsOn = true;
  float animationTime = 0.0f;
  float budgetFactor = 1.0f;
  std::set<int64_t> attackAnimations;

  EntityFxState ownFx;
  int64_t lastFxEntity = 0;
  size_t presentedEvents = 0;
  double lastEventTime = 0.0;
  double lastEventRate = 0.0;

  vantrel::render::EffectSystem effects;
  vantrel::render::EffectSystemBackend effectBackend;
  // The skill presentation, bound to `effects` by `init`.
  vantrel::fx::SkillFx skillFx;
  ActorProps actorProps;
  FxActorHooks actorHooks;
  std::function<bool(int64_t)> entityFilter;
  int64_t ownEntity = 0;
  bool skillTableLoaded = false;
  bool ready = false;  // set by a successful init, cleared by reset
};

}  // namespace vantrel_app
