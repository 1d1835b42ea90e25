// The sound step: the last step of every frame and of the background tick.
// It gathers the frame's sound record for the sound director, lets the remote
// actors' animation clips play their sounds and keeps the music downloads
// going.
#include <cmath>

#include "app/world/world_scene.h"
#include "core/log.h"

namespace vantrel_app {

namespace {

constexpr double kClipSoundRadius = 1400.0;
constexpr const char* kBattleRoyaleMusicGroup = "audio/music/battle-royale";

// Whether an actor's clip of this type makes sounds: a player's only the
// listed ones; every other kind all but the listed silent ones.
bool clipTypeSounds(bool player, int32_t type) {
  static constexpr int32_t kPlayerSounding[] = {0, 1, 6, 7, 23, 24, 25, 61, 81, 122};
  static constexpr int32_t kOtherSilent[] = {3, 4, 9, 18, 36, 37, 62, 63, 64, 65, 66};
  if (player) {
    for (int32_t t : kPlayerSounding)
      if (t == type) return true;
    return false;
  }
  for (int32_t t : kOtherSilent)
    if (t == type) return false;
  return true;
}

}  // namespace

SoundFrame WorldScene::buildSoundFrame(float dt, bool fromBackground) {
  SoundFrame f;
  f.dt = dt;
  f.inWorld = inWorld && phase == WorldPhase::InWorld;
  f.entering = phase == WorldPhase::Connecting;
  f.listener[0] = localPlayer.x;
  f.listener[1] = localPlayer.y;
  f.listener[2] = localPlayer.z;
  f.heading = camYaw;
  f.ownMoving = localPlayer.pathActive || localPlayer.lastServerState.moving;
  f.ownSpeed = localPlayer.lastServerState.speed;
  f.ownFast = f.ownSpeed > 32.0;
  f.ownDead = combat.isDead();
  f.regionX = lastRegionX;
  f.regionZ = lastRegionZ;
  f.timeOfDay = timeOfDay;
  f.background = fromBackground || paused;

  const float master = settings.masterVolumeFactor(f.background);
  f.masterVolume = master;
  f.musicVolume = settings.bgmMuted ? 0.0f : master * static_cast<float>(settings.musicVolume) / 100.0f;
  f.effectVolume = settings.effectsMuted ? 0.0f : master * static_cast<float>(settings.effectVolume) / 100.0f;
  f.environmentVolume =
      settings.environmentMuted ? 0.0f : master * static_cast<float>(settings.environmentVolume) / 100.0f;

  f.gameState = &gameState;
  f.flowState = &worldFlows;
  f.music = musicOverride;

  // The match music is a download of its own: play it once complete, ask for
  // it at most every 2 s meanwhile (the normal music plays until then).
  vantrel::assets::AssetStore* store = assetBoot.store.get();
  if (brView && battleRoyaleModel.musicRunning && store != nullptr) {
    // A group the release does not list has no missing bytes either; it is
    // not complete, so it never replaces the music.
    if (store->hasGroup(kBattleRoyaleMusicGroup) && store->missingBytes(kBattleRoyaleMusicGroup) == 0) {
      f.music = "battle-royale";
    } else {
      const double t = now();
      if (assetBoot.phase.load() == AssetBoot::Ready && t - battleRoyaleMusicAskedAt > 2.0) {
        store->requestGroup(kBattleRoyaleMusicGroup, vantrel::assets::Priority::Interactive);
        battleRoyaleMusicAskedAt = t;
      }
    }
  }

  if (actorsReady) {
    vantrel::render::ActorRenderer::ClipState clip;
    if (ownActorId != 0 && actorRenderer.clipState(ownActorId, clip)) {
      f.ownClipValid = true;
      f.ownClipType = clip.type;
      f.ownClipTimeMs = clip.timeMs;
      f.ownClipEvents = std::move(clip.soundEvents);
    }
    const vantrel::render::ActorInstance* own = ownActorId != 0 ? actorRenderer.actor(ownActorId) : nullptr;
    const int mount = own != nullptr ? own->linkedActor : 0;
    if (mount != 0 && actorRenderer.clipState(mount, clip)) {
      f.mountClipValid = true;
      f.mountClipType = clip.type;
      f.mountClipTimeMs = clip.timeMs;
      f.mountClipEvents = std::move(clip.soundEvents);
    }
  }
  return f;
}

void WorldScene::soundStep(float dt, bool fromBackground) {
  const SoundFrame f = buildSoundFrame(dt, fromBackground);
  sound.update(f);
  if (actorsReady && f.inWorld) updateBodyClipSounds(f.listener[0], f.listener[2]);
  updateZoneMusic(now());
  requestSoundGroups();
}

void WorldScene::updateBodyClipSounds(double listenerX, double listenerZ) {
  const vantrel::actor::ActorTable* table = actorRenderer.actorTable();
  std::unordered_map<int, BodyClip> current;

  auto check = [&](int actorId, const std::string& kind, const std::string& model,
                   const std::string& soundSet, const double* position) {
    vantrel::render::ActorRenderer::ClipState clip;
    if (actorId == 0 || !actorRenderer.clipState(actorId, clip)) return;
    current[actorId] = BodyClip{clip.type, clip.timeMs};
    if (!clipTypeSounds(kind == "player", clip.type)) return;
    float previous = clip.timeMs < 100.0f ? -1.0f : clip.timeMs;
    auto it = bodyClips.find(actorId);
    if (it != bodyClips.end() && it->second.type == clip.type) previous = it->second.timeMs;
    sound.playClipEvents(model, soundSet, clip.type, clip.soundEvents, previous, clip.timeMs, position);
  };

  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (info.dead || !info.present || info.id == ownId) return;
    if (std::hypot(info.x - listenerX, info.z - listenerZ) >= kClipSoundRadius) return;
    if (info.kind != "player" && info.kind != "mob" && info.kind != "pet" && info.kind != "transport") return;
    // The model: by reference id when set, else a companion's code name.
    // The actor table carries no sound set column; the cue player takes the
    // model's own.
    std::string model;
    const std::string soundSet;
    if (table != nullptr) {
      const vantrel::actor::ModelRow* row = nullptr;
      if (info.refId != 0)
        row = table->findModel(info.refId);
      else if (info.codeName.rfind("COS_", 0) == 0)
        row = table->findModelByName(info.codeName);
      if (row != nullptr) model = row->name;
    }
    const double position[3] = {info.x, 0.0, info.z};
    const int actorId = remoteEntities.actorIdOf(info.id);
    check(actorId, info.kind, model, soundSet, position);
    if (info.kind == "player" && info.riding && !info.transportCode.empty()) {
      const vantrel::render::ActorInstance* rider = actorRenderer.actor(actorId);
      std::string transportModel;
      if (table != nullptr) {
        if (const vantrel::actor::ModelRow* row = table->findModelByName(info.transportCode))
          transportModel = row->name;
      }
      if (rider != nullptr) check(rider->linkedActor, "transport", transportModel, soundSet, position);
    }
  });
  bodyClips.swap(current);
}

}  // namespace vantrel_app
