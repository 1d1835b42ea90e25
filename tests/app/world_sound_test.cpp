// The sound step: the frame record's volumes and flags, and the remote
// actors' animation clip sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/world/world_scene.h"

namespace vantrel_app {
namespace {

TEST(SoundFrameVolumes, FromTheSettingsAndTheBackground) {
  struct Row {
    const char* what;
    int master, music, effect, environment;
    bool bgmMuted, effectsMuted, muteInBackground, paused, fromBackground;
    float wantMaster, wantMusic, wantEffect, wantEnvironment;
    bool wantBackground;
  };
  const Row rows[] = {
      {"paused, mute in background", 100, 45, 100, 100, false, false, true, true, false, 0, 0, 0, 0, true},
      {"background tick, mute in background", 100, 45, 100, 100, false, false, true, false, true, 0, 0, 0, 0,
       true},
      {"background without mute", 100, 50, 100, 100, false, false, false, false, true, 1, 0.5f, 1, 1, true},
      {"bgmMuted silences music only", 100, 50, 100, 70, true, false, false, false, false, 1, 0, 1, 0.7f,
       false},
      {"effects muted", 100, 50, 100, 100, false, true, false, false, false, 1, 0.5f, 0, 1, false},
      {"master 50, effect 80", 50, 100, 80, 100, false, false, true, false, false, 0.5f, 0.5f, 0.4f, 0.5f,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WorldScene scene;
    scene.settings.masterVolume = r.master;
    scene.settings.musicVolume = r.music;
    scene.settings.effectVolume = r.effect;
    scene.settings.environmentVolume = r.environment;
    scene.settings.bgmMuted = r.bgmMuted;
    scene.settings.effectsMuted = r.effectsMuted;
    scene.settings.muteInBackground = r.muteInBackground;
    scene.paused = r.paused;
    scene.soundStep(0.2f, r.fromBackground);
    const SoundFrame& f = scene.sound.frame();
    EXPECT_EQ(scene.sound.framesTaken(), 1);
    EXPECT_EQ(f.background, r.wantBackground);
    EXPECT_FLOAT_EQ(f.masterVolume, r.wantMaster);
    EXPECT_FLOAT_EQ(f.musicVolume, r.wantMusic);
    EXPECT_FLOAT_EQ(f.effectVolume, r.wantEffect);
    EXPECT_FLOAT_EQ(f.environmentVolume, r.wantEnvironment);
  }
}

TEST(SoundFrameVolumes, ReachTheEngineWithTheFrameState) {
  WorldScene scene;
  auto engine = std::make_unique<AudioEngine>();
  AudioEngine* mixer = engine.get();
  scene.sound.attachEngine(std::move(engine));
  scene.settings.masterVolume = 50;
  scene.settings.effectVolume = 80;
  scene.musicOverride = "event";
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.localPlayer.x = 12;
  scene.localPlayer.z = -4;
  scene.localPlayer.lastServerState.speed = 33;
  scene.camYaw = 1.25f;
  scene.soundStep(0.016f, false);
  EXPECT_FLOAT_EQ(mixer->effectVolume, 0.4f);
  EXPECT_FLOAT_EQ(mixer->masterVolume, 0.5f);
  EXPECT_EQ(mixer->musicOverride, "event");
  const SoundFrame& f = scene.sound.frame();
  EXPECT_TRUE(f.inWorld);
  EXPECT_FALSE(f.entering);
  EXPECT_TRUE(f.ownFast);
  EXPECT_DOUBLE_EQ(f.listener[0], 12);
  EXPECT_DOUBLE_EQ(f.listener[2], -4);
  EXPECT_FLOAT_EQ(f.heading, 1.25f);
  EXPECT_EQ(f.gameState, &scene.gameState);
  // Without an asset store the battle royale music is not asked for.
  scene.brView = true;
  scene.battleRoyaleModel.musicRunning = true;
  scene.soundStep(0.016f, false);
  EXPECT_EQ(scene.sound.frame().music, "event");
}

// A scene in the world with ready actors, the listener at the origin, and
// remote entities shown by actors whose clips carry sound events.
struct ClipSoundScene {
  ClipSoundScene() {
    scene.phase = WorldPhase::InWorld;
    scene.inWorld = true;
    scene.actorsReady = true;
    scene.ownId = 1;
  }
  // An entity at (x, 0) playing a clip of `type` at `timeMs` with sound
  // events at 50 and 150 ms.
  int add(int64_t id, const char* kind, double x, int32_t type, float timeMs) {
    RemoteEntities::Info& info = scene.remoteEntities.entities[id];
    info.id = id;
    info.kind = kind;
    info.x = x;
    const int actor = scene.actorRenderer.spawnActor("m");
    scene.remoteEntities.actors[id] = actor;
    setClip(actor, type, timeMs);
    return actor;
  }
  void setClip(int actor, int32_t type, float timeMs) {
    vantrel::render::ActorInstance* a = scene.actorRenderer.actor(actor);
    a->lastClip = type;
    a->clipTimeMs = timeMs;
    a->clipSoundEvents = {50, 150};
  }
  size_t cueCount() const { return scene.sound.cues().size(); }
  WorldScene scene;
};

TEST(BodyClipSounds, RadiusKindsAndClipTypes) {
  struct Row {
    const char* what;
    const char* kind;
    double x;
    int32_t type;
    size_t cues;  // events at 50 and 150 within 0..200 ms
  };
  const Row rows[] = {
      {"player at 1399 units", "player", 1399, 6, 2},
      {"player at 1400 units", "player", 1400, 6, 0},
      {"player clip type 6", "player", 10, 6, 2},
      {"player clip type 9", "player", 10, 9, 0},
      {"player clip type 2 (not listed)", "player", 10, 2, 0},
      {"monster clip type 9", "mob", 10, 9, 0},
      {"monster clip type 2", "mob", 10, 2, 2},
      {"pet clip type 66", "pet", 10, 66, 0},
      {"npc never", "npc", 10, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ClipSoundScene s;
    const int actor = s.add(7, r.kind, r.x, r.type, 20.0f);
    s.scene.updateBodyClipSounds(0, 0);  // starts at -1: the first frame under 100 ms
    s.setClip(actor, r.type, 200.0f);
    s.scene.updateBodyClipSounds(0, 0);
    EXPECT_EQ(s.cueCount(), r.cues);
  }
}

TEST(BodyClipSounds, PreviousTimeAndTheFrameMap) {
  ClipSoundScene s;
  const int actor = s.add(7, "mob", 10, 2, 120.0f);
  // First seen at 120 ms (100 or more): from its own time, so the event at 50
  // is not played late.
  s.scene.updateBodyClipSounds(0, 0);
  EXPECT_EQ(s.cueCount(), 0u);
  s.setClip(actor, 2, 160.0f);
  s.scene.updateBodyClipSounds(0, 0);
  ASSERT_EQ(s.cueCount(), 1u);
  EXPECT_EQ(s.scene.sound.cues().back(), "clip / 2 150");
  // Another clip type starting under 100 ms plays its event at 50.
  s.setClip(actor, 1, 60.0f);
  s.scene.updateBodyClipSounds(0, 0);
  EXPECT_EQ(s.cueCount(), 2u);
  // Dead, absent or the own entity: skipped, and the map drops the actor.
  s.scene.remoteEntities.entities[7].dead = true;
  s.scene.updateBodyClipSounds(0, 0);
  EXPECT_TRUE(s.scene.bodyClips.empty());
  s.scene.remoteEntities.entities[7].dead = false;
  s.scene.remoteEntities.entities[7].present = false;
  s.scene.updateBodyClipSounds(0, 0);
  EXPECT_TRUE(s.scene.bodyClips.empty());
  // Back in view at 160 ms of a clip that ran meanwhile: from 160, no replay.
  s.scene.remoteEntities.entities[7].present = true;
  s.setClip(actor, 1, 160.0f);
  s.scene.updateBodyClipSounds(0, 0);
  EXPECT_EQ(s.cueCount(), 2u);
  EXPECT_EQ(s.scene.bodyClips.size(), 1u);
}

TEST(BodyClipSounds, TheTransportOfARidingPlayer) {
  ClipSoundScene s;
  const int rider = s.add(7, "player", 10, 6, 20.0f);
  const int horse = s.scene.actorRenderer.spawnActor("horse");
  s.scene.actorRenderer.actor(rider)->linkedActor = horse;
  s.setClip(horse, 2, 20.0f);  // silent for a player, not for a transport
  RemoteEntities::Info& info = s.scene.remoteEntities.entities[7];
  info.riding = true;
  info.transportCode = "COS_HORSE";
  s.scene.updateBodyClipSounds(0, 0);
  s.setClip(rider, 6, 100.0f);
  s.setClip(horse, 2, 100.0f);
  s.scene.updateBodyClipSounds(0, 0);
  EXPECT_EQ(s.cueCount(), 2u);  // the event at 50 of each
  EXPECT_EQ(s.scene.bodyClips.size(), 2u);
  // The whole step runs the clip sounds only in the world with ready actors.
  s.scene.actorsReady = false;
  s.setClip(rider, 6, 200.0f);
  s.scene.soundStep(0.016f, false);
  EXPECT_EQ(s.cueCount(), 2u);
}

}  // namespace
}  // namespace vantrel_app
