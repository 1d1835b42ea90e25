// The effect director's world hooks as the scene fills them: entities mapped
// to actors (unknown ones never reach the actor renderer), the own pick-up
// clip's hold, the monster presentation, the projector slots, the cast times
// from the catalog, the entity sounds and the camera shake.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/world/world_scene.h"
#include "assets/formats/actor_table.h"
#include "game/data/catalog_writer.h"

namespace vantrel_app {
namespace {

constexpr int64_t kHooksOwn = 100;

struct HooksRig {
  HooksRig() {
    s.clock = [this] { return t; };
    s.ownId = kHooksOwn;
    s.ownActorId = s.actorRenderer.spawnActor("own");
    own()->clipKinds = {38, 2};
    RemoteEntities::Info mob;
    mob.id = 20;
    mob.kind = "mob";
    s.remoteEntities.entities[20] = mob;
    RemoteEntities::Info player;
    player.id = 22;
    player.kind = "player";
    player.refId = 700;
    player.name = "Hana";
    s.remoteEntities.entities[22] = player;
    s.remoteEntities.actors[22] = s.actorRenderer.spawnActor("hana");
    hooks = s.makeActorHooks();
    s.fxDirector.setActorHooks(hooks);
  }
  vantrel::render::ActorInstance* own() { return s.actorRenderer.actor(s.ownActorId); }
  WorldScene s;
  double t = 50.0;
  FxActorHooks hooks;
};

TEST(EffectWorldHooks, UnknownEntitiesNeverReachTheActorRenderer) {
  HooksRig r;
  const int64_t unknown = 99;
  std::vector<uint32_t> times;
  std::vector<std::pair<uint32_t, uint32_t>> marks;
  const float point[3] = {1, 2, 3};
  EXPECT_EQ(r.hooks.currentClip(unknown), "");
  EXPECT_EQ(r.hooks.firstPartValue(unknown), 0);
  EXPECT_FALSE(r.hooks.resolvesClip(unknown, 2));
  EXPECT_FALSE(r.hooks.playClip(unknown, 2));
  EXPECT_FALSE(r.hooks.playClipAtRate(unknown, 2, 1.5f));
  EXPECT_FALSE(r.hooks.clipList(unknown, 2, times));
  EXPECT_EQ(r.hooks.spawnAfterimage(unknown, 1.0f, point, 0.5f, "a", "b"), 0u);
  EXPECT_FALSE(r.hooks.isReady(unknown));
  EXPECT_FALSE(r.hooks.isMob(unknown));
  EXPECT_FALSE(r.hooks.blendClip(unknown, 2, true));
  r.hooks.resetController(unknown);
  EXPECT_FALSE(r.hooks.addClipLayer(unknown, 2, true));
  EXPECT_FALSE(r.hooks.hasClip(unknown, 2));
  EXPECT_EQ(r.hooks.clipLengthMs(unknown, 2), 0.0f);
  EXPECT_FALSE(r.hooks.rendererState(unknown));
  r.hooks.holdStance(unknown);
  EXPECT_FALSE(r.hooks.clipPairs(unknown, 2, marks));
  r.hooks.entityNote(unknown, "SWING", "x");
  // Nothing of the renderer moved: the own actor and the player's stay as they were.
  EXPECT_EQ(r.own()->clipsPlayed, 0);
  EXPECT_EQ(r.own()->lastClip, -1);
  EXPECT_FALSE(r.own()->stanceHeld);
  EXPECT_EQ(r.s.actorRenderer.actor(r.s.remoteEntities.actors[22])->clipsPlayed, 0);
  EXPECT_TRUE(r.s.sound.swings.empty());
}

TEST(EffectWorldHooks, TheOwnPickupClipIsHeldWhileItsTimeIsAhead) {
  struct Case {
    uint32_t clip;
    double holdFor;  // seconds of the hold still ahead
    bool played;
  };
  for (const Case& c :
       {Case{38, 1.0, false}, Case{2, 1.0, true}, Case{38, 0.0, true}, Case{38, -1.0, true}}) {
    HooksRig r;
    r.s.ownPickupUntil = r.t + c.holdFor;
    EXPECT_TRUE(r.hooks.playClip(kHooksOwn, c.clip)) << c.clip << " " << c.holdFor;
    EXPECT_EQ(r.own()->clipsPlayed, c.played ? 1 : 0) << c.clip << " " << c.holdFor;
  }
}

TEST(EffectWorldHooks, MonsterPresentationOfEntities) {
  HooksRig r;
  struct Case {
    int64_t id;
    bool ownAsMob;
    bool expected;
  };
  for (const Case& c :
       {Case{20, false, true}, Case{22, false, false}, Case{22, true, true}, Case{kHooksOwn, false, false},
        Case{kHooksOwn, true, true}, Case{99, false, false}, Case{99, true, true}}) {
    r.s.remoteEntities.ownShownAsMob = c.ownAsMob;
    EXPECT_EQ(r.hooks.ownStateAllows(c.id), c.expected) << c.id << " own as mob " << c.ownAsMob;
  }
}

TEST(EffectWorldHooks, ProjectorSlotsReachTheHoldOfAnAttack) {
  HooksRig r;
  r.s.projector.flaggedAttacks.insert(31.0);
  EXPECT_TRUE(r.hooks.isHeld(31.0));
  EXPECT_FALSE(r.hooks.isHeld(32.0));
  r.hooks.holdStep(31.0, {12.0, 8.0});
  ASSERT_EQ(r.s.projector.queuedHits.size(), 1u);
  EXPECT_EQ(r.s.projector.queuedHits[0].values, (std::vector<double>{12.0, 8.0}));
  EXPECT_EQ(r.s.projector.queuedHits[0].atMs, r.t * 1000.0);
  r.hooks.releaseHeld(31.0);
  EXPECT_FALSE(r.hooks.isHeld(31.0));
  EXPECT_EQ(r.s.projector.abandoned, (std::vector<double>{31.0}));
}

TEST(EffectWorldHooks, CastTimesComeFromTheSkillRecord) {
  HooksRig r;
  vantrel::game::CatalogSource src;
  vantrel::game::CatalogEntryRow fire;
  fire.id = 301;
  fire.codeName = "SKILL_FIRE_BALL";
  fire.value1 = 850;
  src.entries = {fire};
  auto bytes = std::make_shared<std::vector<uint8_t>>(vantrel::game::encodeCatalogPack(src));
  vantrel::game::GameCatalog catalog;
  ASSERT_TRUE(catalog.take(bytes, bytes->data(), bytes->size()));
  r.s.fxDirector.codesById[301] = "SKILL_FIRE_BALL";
  r.s.fxDirector.codesById[302] = "SKILL_NO_RECORD";

  double first = 7.0, second = 7.0;
  EXPECT_FALSE(r.hooks.skillTiming("SKILL_FIRE_BALL", first, second)) << "no catalog";
  r.s.gameState.setCatalog(&catalog);
  EXPECT_FALSE(r.hooks.skillTiming("SKILL_FIRE_BALL", first, second)) << "effects not ready";
  r.s.fxDirector.ready = true;
  ASSERT_TRUE(r.hooks.skillTiming("SKILL_FIRE_BALL", first, second));
  EXPECT_EQ(first, -1.0);
  EXPECT_EQ(second, 850.0);
  EXPECT_FALSE(r.hooks.skillTiming("SKILL_NO_RECORD", first, second));
  EXPECT_FALSE(r.hooks.skillTiming("SKILL_UNKNOWN", first, second));
  r.s.fxDirector.ready = false;
  r.s.gameState.setCatalog(nullptr);
}

TEST(EffectWorldHooks, EntitySoundsAndSwings) {
  HooksRig r;
  r.hooks.entityEvent(kHooksOwn, "CUE_OWN");
  r.hooks.entityEvent(22, "CUE_HANA");
  r.hooks.entityCue(20, "EVENT_MOB");
  ASSERT_EQ(r.s.sound.entityCues.size(), 3u);
  EXPECT_TRUE(r.s.sound.entityCues[0].own);
  EXPECT_FALSE(r.s.sound.entityCues[0].hasSource) << "the own character has no source record";
  EXPECT_FALSE(r.s.sound.entityCues[1].own);
  EXPECT_EQ(r.s.sound.entityCues[1].source.name, "Hana");
  EXPECT_TRUE(r.s.sound.entityCues[2].event);
  EXPECT_EQ(r.s.sound.entityCues[2].source.kind, "mob");

  // Swings: the own character always; another player only with its model row.
  r.hooks.entityNote(kHooksOwn, "SWING_A", "blade");
  r.hooks.entityNote(22, "SWING_B", "blade");
  r.hooks.entityNote(20, "SWING_C", "claw");
  ASSERT_EQ(r.s.sound.swings.size(), 1u);
  EXPECT_TRUE(r.s.sound.swings[0].context.own);
  EXPECT_FALSE(r.s.sound.swings[0].hasSource);
  vantrel::actor::ModelRow hana;
  hana.id = 700;
  hana.name = "CHAR_HANA";
  r.s.actorRenderer.setActorTableForTesting(vantrel::actor::ActorTable({hana}, {}));
  r.s.actorsReady = true;
  r.hooks.entityNote(22, "SWING_B", "blade");
  ASSERT_EQ(r.s.sound.swings.size(), 2u);
  EXPECT_EQ(r.s.sound.swings[1].context.modelName, "CHAR_HANA");
  EXPECT_EQ(r.s.sound.swings[1].eventName, "SWING_B");
  EXPECT_EQ(r.s.sound.swings[1].source.name, "Hana");
  EXPECT_FALSE(r.s.sound.swings[1].context.own);
}

TEST(EffectWorldHooks, CameraShakeStartsAndEndsAtZero) {
  HooksRig r;
  r.hooks.cameraShake(2.0f, 0.5f);
  ASSERT_TRUE(r.s.shake.active);
  for (int i = 0; i < 4; ++i) r.s.shake.advance(0.1f);
  EXPECT_TRUE(r.s.shake.active);
  EXPECT_NE(r.s.shake.offsetX, 0.0f);
  r.s.shake.advance(0.1f);
  EXPECT_FALSE(r.s.shake.active);
  EXPECT_EQ(r.s.shake.offsetX, 0.0f);
  EXPECT_EQ(r.s.shake.offsetY, 0.0f);
}

}  // namespace
}  // namespace vantrel_app
