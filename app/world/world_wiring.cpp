// The connections the world data load makes between the services the scene
// owns once they are loaded: the effect system's file hooks, the sound
// director's questions, the footstep decals, the effect director's sources
// and actor hooks; and the world's memory reporters and the actor trimmer.
#include <algorithm>
#include <cmath>

#include "app/world/world_scene.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_watch.h"
#include "core/props.h"
#include "game/model/character/skill_tree.h"

namespace vantrel_app {

namespace {

constexpr long long kMiB = 1048576;

// The world's memory categories, in registration order.
constexpr const char* kMemoryCategories[] = {
    "world.tex_gpu",
    "world.geom_gpu",
    "world.tile_layers_used",
    "world.tile_pool",
    "world.pkg_map",
    "actor.gpu_tex",
    "actor.gpu_vtx",
    "actor.cpu_clips",
    "actor.cpu_misc",
    "fx.tex_gpu",
    "fx.mesh_gpu",
    "fx.pool_cpu",
    "ui.tex_gpu",
    "ui.icon_atlas_gpu",
    "bgfx.tex_gpu",
    "cnt.textures",
    "cnt.vbuf",
    "cnt.ibuf",
    "cnt.dynbuf",
    "cnt.fbuf",
    "bgfx.rt_gpu",
    "bgfx.transient_cap_cpu",
};

std::string wiringProperty(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

}  // namespace

void WorldScene::wireWorldServices() {
  // 1. The effect system.
  if (fxReady) {
    vantrel::render::EffectSystem& fx = fxDirector.effects;
    fx.fileHook = [this](const std::string& name) {
      if (wiringProperty("debug.vantrel.webfx") == "force") return false;
      if (assetBoot.phase.load() != AssetBoot::Ready || !assetBoot.store) return false;
      return assetBoot.store->requestFile("fx/" + name, vantrel::assets::Priority::Interactive);
    };
    fx.webHook = [this](const std::string& name) {
      return webEffectsOn && webActors.isReady() && webActors.hasEffectSource(name);
    };
    positionalSound = [this](const char* name, const float* position) { sound.playAt(name, position); };
    hwanGauge.setSources(
        &fx, [this](float* out) { return ownGaugeAnchor(out); },
        [this](const std::string& name) { sound.play(name); });
  }
  // 2. The sound director.
  SoundDirector::WorldHooks soundHooks;
  soundHooks.ownActorReady = [this] { return ownActorId != 0 && actorRenderer.isReady(ownActorId); };
  soundHooks.skillHasSound = [this](const std::string& skill) {
    const vantrel::game::SkillTree* tree = uiStarted ? ui.skillTree() : nullptr;
    if (!tree || !fxReady) return true;
    const vantrel::game::SkillTreeGroup* group = tree->group(skill);
    return !group || !group->requirements.empty() || !group->specials.empty();
  };
  soundHooks.isPlayer = [this](int64_t entity) {
    if (entity == ownId) return true;
    const RemoteEntities::Info* info = remoteEntities.find(entity);
    return info && info->kind == "player";
  };
  soundHooks.hasWeaponClips = [this](int64_t entity) {
    const int actorId = actorOfEntity(entity);
    return actorId != 0 && (actorRenderer.hasClip(actorId, 2) || actorRenderer.hasClip(actorId, 5));
  };
  soundHooks.effectCue = [this](int64_t, int64_t, const std::string&, const std::string&) { return 0; };
  // 3. The own character's footsteps leave footprints on sand and snow.
  soundHooks.footstep = [this](int64_t entity, int surface) {
    if (entity == ownId) placeFootprint(surface);
  };
  sound.worldHooks = std::move(soundHooks);
  footprints.load(dataDir + "/fx");
  // 4. The effect director.
  if (fxReady) {
    fxDirector.setEntityFilter([this](int64_t id) { return knownEntityIds.count(id) != 0; });
    equipTable.setIdFilter([this](uint32_t id) { return presentedEntityIds.count(id) != 0; });
    glowTable.setIdFilter(equipTable.idFilter);
    fxDirector.setActorHooks(makeActorHooks());
    fxDirector.setActorSource(
        &actorRenderer, [this](int64_t entity) { return static_cast<uint32_t>(actorOfEntity(entity)); });
  }
}

bool WorldScene::ownGaugeAnchor(float* out) {
  if (ownActorId == 0) return false;
  const vantrel::render::ActorInstance* own = actorRenderer.actor(ownActorId);
  if (!own) return false;
  vantrel::render::Matrix4 world;
  auto bone = own->bones.find("Bip01");
  if (own->loaded && bone != own->bones.end() && actorRenderer.actorWorldMatrix(ownActorId, world)) {
    const vantrel::render::Matrix4& b = bone->second;
    for (int row = 0; row < 3; ++row) {
      out[row] = world[row] * b[12] + world[4 + row] * b[13] + world[8 + row] * b[14] + world[12 + row];
    }
    return true;
  }
  out[0] = own->x;
  out[1] = own->y + 10.0f;
  out[2] = own->z;
  return true;
}

uint64_t WorldScene::actorTextureBudgetFor(vantrel::mem::Pressure pressure,
                                           const vantrel::mem::MemoryProfile& profile) {
  switch (pressure) {
    case vantrel::mem::Pressure::None:
      return profile.actorTextureBudget;
    case vantrel::mem::Pressure::Moderate:
      return profile.actorTextureBudget / 4 * 3;
    case vantrel::mem::Pressure::Low:
      return profile.actorTextureBudget / 2;
    default:
      return profile.actorTextureFloor;
  }
}

void WorldScene::unregisterMemory() {
  if (!memoryRegistered) return;
  memoryRegistered = false;
  // The registry keeps its names: each reporter is replaced by one that
  // reports nothing, so none of them reaches the scene any more.
  auto& registry = vantrel::mem::MemoryRegistry::instance();
  for (const char* name : kMemoryCategories) registry.registerReporter(name, [] { return 0LL; });
  std::vector<vantrel::mem::Trimmer>& items = vantrel::mem::trimmers().items;
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const vantrel::mem::Trimmer& trimmer) { return trimmer.name == "actor"; }),
              items.end());
}

void WorldScene::registerMemory() {
  if (memoryRegistered) return;
  memoryRegistered = true;
  auto& registry = vantrel::mem::MemoryRegistry::instance();
  const auto world = [this](int64_t vantrel::world::WorldStats::*field, long long unit) {
    return [this, field, unit]() -> long long {
      return worldGpuReady ? (worldRenderer.stats().*field) * unit : 0;
    };
  };
  registry.registerReporter("world.tex_gpu", world(&vantrel::world::WorldStats::terrainTextureGpuBytes, 1));
  registry.registerReporter("world.geom_gpu", world(&vantrel::world::WorldStats::geometryGpuBytes, 1));
  registry.registerReporter("world.tile_layers_used",
                            world(&vantrel::world::WorldStats::tileLayersUsedMb, kMiB));
  registry.registerReporter("world.tile_pool", world(&vantrel::world::WorldStats::tilePoolMb, kMiB));
  registry.registerReporter("world.pkg_map", world(&vantrel::world::WorldStats::packageMapBytes, 1));
  const auto actor = [this](int64_t vantrel::render::ActorStats::*field) {
    return [this, field]() -> long long { return actorsReady ? actorRenderer.stats().*field : 0; };
  };
  registry.registerReporter("actor.gpu_tex", actor(&vantrel::render::ActorStats::textureGpuBytes));
  registry.registerReporter("actor.gpu_vtx", actor(&vantrel::render::ActorStats::vertexGpuBytes));
  registry.registerReporter("actor.cpu_clips", actor(&vantrel::render::ActorStats::clipCpuBytes));
  registry.registerReporter("actor.cpu_misc", actor(&vantrel::render::ActorStats::miscCpuBytes));
  const auto fx = [this](int64_t vantrel::render::EffectSystem::Stats::*field) {
    return [this, field]() -> long long { return fxReady ? fxDirector.effects.stats().*field : 0; };
  };
  registry.registerReporter("fx.tex_gpu", fx(&vantrel::render::EffectSystem::Stats::textureGpuBytes));
  registry.registerReporter("fx.mesh_gpu", fx(&vantrel::render::EffectSystem::Stats::meshGpuBytes));
  registry.registerReporter("fx.pool_cpu", fx(&vantrel::render::EffectSystem::Stats::poolCpuBytes));
  // The UI's texture statistics come with the UI's renderer.
  registry.registerReporter("ui.tex_gpu", [] { return 0LL; });
  registry.registerReporter("ui.icon_atlas_gpu", [] { return 0LL; });
  const auto stat = [](auto read) {
    return [read]() -> long long {
      const gfx::Stats* stats = gfx::getStats();
      return stats ? static_cast<long long>(read(*stats)) : 0;
    };
  };
  registry.registerReporter("bgfx.tex_gpu", stat([](const gfx::Stats& s) { return s.textureMemoryUsed; }));
  registry.registerReporter("cnt.textures", stat([](const gfx::Stats& s) { return s.numTextures * kMiB; }));
  registry.registerReporter("cnt.vbuf", stat([](const gfx::Stats& s) { return s.numVertexBuffers * kMiB; }));
  registry.registerReporter("cnt.ibuf", stat([](const gfx::Stats& s) { return s.numIndexBuffers * kMiB; }));
  registry.registerReporter("cnt.dynbuf", stat([](const gfx::Stats& s) {
                              return (s.numDynamicIndexBuffers + s.numDynamicVertexBuffers) * kMiB;
                            }));
  registry.registerReporter("cnt.fbuf", stat([](const gfx::Stats& s) { return s.numFrameBuffers * kMiB; }));
  registry.registerReporter("bgfx.rt_gpu", stat([](const gfx::Stats& s) { return s.rtMemoryUsed; }));
  registry.registerReporter("bgfx.transient_cap_cpu", []() -> long long {
    const gfx::Caps* caps = gfx::getCaps();
    if (!caps) return 0;
    return 2LL * (static_cast<long long>(caps->limits.transientVbSize) + caps->limits.transientIbSize);
  });

  vantrel::mem::registerTrimmer(
      vantrel::mem::trimmers(), "actor", 20, static_cast<int>(vantrel::mem::Pressure::Moderate),
      [this](vantrel::mem::Pressure pressure) -> long long {
        if (!actorsReady) return 0;
        const uint64_t budget = actorTextureBudgetFor(pressure, vantrel::mem::MemoryWatch::profile());
        actorRenderer.setTextureBudget(budget);
        const int64_t used = actorRenderer.stats().textureGpuBytes;
        return used > static_cast<int64_t>(budget) ? used - static_cast<int64_t>(budget) : 0;
      },
      [this] {
        if (actorsReady)
          actorRenderer.setTextureBudget(vantrel::mem::MemoryWatch::profile().actorTextureBudget);
      });
}

}  // namespace vantrel_app
