// The effects step: who owns and who is targeted, the status and debuff
// effects the entities carry, the actor ground-height hook, the ambient pulse
// of nearby world objects and the effect animations.
#include <cmath>

#include "app/world/world_scene.h"
#include "core/props.h"

namespace vantrel_app {

namespace {

std::string fxProperty(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

}  // namespace

void WorldScene::updateFx(float dt, double now) {
  // Read once per process.
  static const bool debuffsOn = fxProperty("debug.vantrel.debufffx") != "0";
  static const bool harmonyOn = fxProperty("debug.vantrel.harmonyfx") == "1";
  if (!fxReady || !fxDirector.ready) return;

  if (inWorld) {
    fxDirector.setOwnEntity(ownId);
    fxDirector.setTarget(combat.targetId);
    // Statuses: the own ones that have not ended (end tick later than one
    // tick rate before the server tick), then those of the shown entities.
    statusEffects.clear();
    const double cutoff = session.serverTick() - tickRate;
    for (const CombatController::OwnEffect& effect : combat.effects)
      if (effect.endTick < 0.0 || effect.endTick > cutoff) statusEffects.emplace_back(ownId, effect.name);
    std::vector<std::pair<int64_t, std::string>> debuffs;
    remoteEntities.forEach([&](const RemoteEntities::Info& info) {
      if (!info.present) return;
      for (const std::string& status : info.statuses) statusEffects.emplace_back(info.id, status);
      if (debuffsOn)
        for (const auto& [name, effect] : info.debuffs) debuffs.emplace_back(info.id, effect);
    });
    fxDirector.applyStatusEffects(statusEffects);
    fxDirector.setDebuffEffects(std::move(debuffs));
    fxDirector.setHarmony(harmonyOn);
    fxDirector.update();

    // The actors stand on the navigation of where they are, above the
    // rendered terrain outside caves.
    if (!groundHookInstalled) {
      groundHookInstalled = true;
      actorRenderer.groundHeight = [this](float x, float y, float z, int mode, float& out) {
        return actorGroundHeight(x, y, z, mode, out);
      };
    }
    fxOwnX = localPlayer.x;
    fxOwnZ = localPlayer.z;
    fxStepped = true;
  }
  updateBeginnerMark();

  // The ambient pulse, twice a second, over the world objects within 560 units.
  if (inWorld) {
    ambientPulse += dt;
    if (ambientPulse >= 0.5f) {
      ambientPulse = 0.0f;
      const std::vector<int> nearby = worldRenderer.objectsNear(camEye.x, camEye.z, 560.0f);
      fxDirector.ambientStep(nearby, camEye.x, camEye.z);
    }
  }
  if (fxDirector.animationsOn) fxDirector.tickAnimations(dt);

  // The synthetic casters' frame (held while effects are still loading) and
  // the effect performance window over it.
  fxPerfSample(dt, now);
  if (!debugSpawns.empty() && fxDirector.effects.stats().preloadPending == 0)
    debugSpawns.step(dt, fxDirector.skillFx, actorRenderer, static_cast<float>(localPlayer.x),
                     static_cast<float>(localPlayer.z));
}

bool WorldScene::actorGroundHeight(float x, float y, float z, int mode, float& out) {
  const vantrel::nav::NavWorld& nav = !inCave ? fieldNav : caveNavLoaded ? caveNav : emptyNav;
  float floor = -std::numeric_limits<float>::infinity();
  if (!inCave) {
    const float terrain = worldRenderer.terrainHeight(x, z);
    if (terrain > -1000.0f) floor = terrain;
  }
  (void)mode;
  const float h = nav.heightAt(x, z);
  if (!std::isfinite(h)) return false;
  out = std::max(h, floor);
  (void)y;
  return true;
}

}  // namespace vantrel_app
