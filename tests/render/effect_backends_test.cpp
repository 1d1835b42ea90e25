// The effect backend over the effect system's instance table and the prop
// backend over the actor renderer.
#include "render/effects/effect_backends.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "render/effects/fx_director.h"

using vantrel::render::EffectParams;
using vantrel::render::EffectSystem;
using vantrel::render::EffectSystemBackend;
using vantrel::render::EffectTransform;
using vantrel::render::Matrix4;
using vantrel_app::FxDirector;

namespace {

const EffectTransform kBackendIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(EffectBackendTest, UnboundAnswersNothing) {
  EffectSystemBackend backend;
  EXPECT_EQ(backend.play("fx", kBackendIdentity, {}), 0u);
  EXPECT_FALSE(backend.isAlive(1));
  EXPECT_FALSE(backend.isEmitting(1));
  backend.setFloat(1, 2.0f);
  backend.setInt(1, 2);
  backend.finish(1);
  backend.stop(1);
  backend.setTransform(1, kBackendIdentity);
  backend.preload("fx");
}

TEST(EffectBackendTest, PlayParametersAndHandleRules) {
  EffectSystem system;
  EffectSystemBackend backend;
  backend.bind(&system);
  EXPECT_EQ(backend.play("fx", kBackendIdentity, {}), 0u);  // not ready: refused
  EXPECT_EQ(system.refusedPlays(), 1);
  system.setReady(true);
  EXPECT_EQ(backend.play("", kBackendIdentity, {}), 0u);

  EffectParams params;
  params.first = 1;
  params.second = 1;
  params.value = 0.75f;
  params.last = 1;
  const uint32_t first = backend.play("fx_a", kBackendIdentity, params);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(first & 0xFFFF, 1u);  // slot 0 + 1
  const EffectSystem::Instance* inst = system.instance(first);
  ASSERT_NE(inst, nullptr);
  EXPECT_TRUE(inst->params.first);
  EXPECT_FALSE(inst->params.second);
  EXPECT_TRUE(inst->params.third);
  EXPECT_TRUE(inst->params.optional);
  EXPECT_EQ(inst->params.seed, 0u);
  EXPECT_FLOAT_EQ(inst->value, 0.75f);
  EXPECT_TRUE(backend.isEmitting(first));

  backend.setFloat(first, 2.5f);
  backend.setInt(first, 9);
  EXPECT_FLOAT_EQ(system.instance(first)->value, 2.5f);
  EXPECT_EQ(system.instance(first)->intValue, 9);

  // The slot is reused with a new generation: the old handle names nothing.
  backend.stop(first);
  const uint32_t second = backend.play("fx_b", kBackendIdentity, {});
  EXPECT_EQ(second & 0xFFFF, first & 0xFFFF);
  EXPECT_NE(second, first);
  backend.setFloat(first, 7.0f);
  backend.setInt(first, 7);
  EffectTransform moved = kBackendIdentity;
  moved[12] = 5.0f;
  backend.setTransform(first, moved);
  backend.finish(first);
  backend.stop(first);
  EXPECT_FALSE(backend.isAlive(first));
  ASSERT_TRUE(backend.isAlive(second));
  EXPECT_FLOAT_EQ(system.instance(second)->value, 0.0f);
  EXPECT_EQ(system.instance(second)->intValue, 0);
  EXPECT_FLOAT_EQ(system.instance(second)->transform[12], 0.0f);

  // Low bits 0 never name an instance, whatever the generation.
  EXPECT_FALSE(backend.isAlive(second & 0xFFFF0000u));
  EXPECT_FALSE(backend.isAlive(0));
  EXPECT_FALSE(backend.isAlive((second & 0xFFFF0000u) | 0x00FFu));  // slot out of the table

  backend.preload("fx_c");
  EXPECT_TRUE(system.isPreloaded("fx_c"));
}

TEST(PropBackendTest, UnboundAndWithoutAnActor) {
  FxDirector::ActorProps props;
  Matrix4 out{};
  EXPECT_EQ(props.addProp("m"), 0u);
  EXPECT_EQ(props.addActorProp("m"), 0u);
  EXPECT_EQ(props.addPropFromEntity(5), 0u);
  EXPECT_FALSE(props.playPropClip(1, 7));
  EXPECT_FALSE(props.propBoneMatrix(1, "", out));
  props.releaseModel("m");
  props.removeProp(1);

  vantrel::render::ActorRenderer renderer;
  props.bind(&renderer, [](int64_t entity) -> uint32_t { return entity == 5 ? 0 : 99; });
  EXPECT_EQ(props.addPropFromEntity(5), 0u);  // no actor
  EXPECT_EQ(props.addPropFromEntity(6), 0u);  // an actor id the renderer does not know
  const int actor = renderer.spawnActor("char_m");
  props.bind(&renderer, [actor](int64_t) -> uint32_t { return static_cast<uint32_t>(actor); });
  const uint32_t copy = props.addPropFromEntity(6);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(renderer.modelReferences("char_m"), 1);
}

TEST(PropBackendTest, ClipsReferencesAndBones) {
  vantrel::render::ActorRenderer renderer;
  FxDirector::ActorProps props;
  props.bind(&renderer, {});

  const uint32_t still = props.addProp("rock");
  EXPECT_EQ(renderer.modelReferences("rock"), 1);
  EXPECT_FALSE(props.playPropClip(still, 7));  // a static prop plays nothing
  props.releaseModel("rock");
  props.releaseModel("rock");
  EXPECT_EQ(renderer.modelReferences("rock"), 0);  // never below 0
  props.releaseModel("never_added");
  EXPECT_EQ(renderer.modelReferences("never_added"), 0);

  const uint32_t prop = props.addActorProp("horse");
  ASSERT_NE(prop, 0u);
  const int actorId = renderer.propActor(static_cast<int>(prop));
  vantrel::render::ActorInstance* actor = renderer.actor(actorId);
  ASSERT_NE(actor, nullptr);
  actor->clipKinds = {3};

  EXPECT_TRUE(props.playPropClip(prop, 7));
  EXPECT_EQ(actor->locomotion, 2);
  EXPECT_EQ(actor->clipsPlayed, 0);
  EXPECT_TRUE(props.playPropClip(prop, 0));
  EXPECT_EQ(actor->locomotion, 0);
  EXPECT_EQ(actor->clipsPlayed, 0);
  actor->locomotion = actor->controllerLocomotion = 1;
  EXPECT_TRUE(props.playPropClip(prop, 3));
  EXPECT_EQ(actor->locomotion, 0);  // cleared before the clip plays once
  EXPECT_EQ(actor->controllerLocomotion, 0);
  EXPECT_EQ(actor->lastClip, 3);
  EXPECT_FALSE(props.playPropClip(prop, 4));  // no clip of that kind

  props.setPropInt(prop, 12);
  EXPECT_EQ(renderer.propInt(static_cast<int>(prop)), 12);

  // The world matrix from position, yaw and scale; the bone's translation is
  // divided by the scale before the product.
  actor->x = 10.0f;
  actor->y = 20.0f;
  actor->z = 30.0f;
  actor->yaw = static_cast<float>(M_PI / 2);
  actor->scale = 2.0f;
  Matrix4 world{};
  ASSERT_TRUE(props.propBoneMatrix(prop, "", world));
  EXPECT_NEAR(world[0], 0.0f, 1e-5);
  EXPECT_NEAR(world[2], -2.0f, 1e-5);
  EXPECT_NEAR(world[8], 2.0f, 1e-5);
  EXPECT_FLOAT_EQ(world[5], 2.0f);
  EXPECT_FLOAT_EQ(world[12], 10.0f);
  EXPECT_FALSE(props.propBoneMatrix(prop, "Bip01 Head", world));  // no such bone
  actor->bones["Bip01 Head"] = Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 6, 0, 1};
  Matrix4 bone{};
  ASSERT_TRUE(props.propBoneMatrix(prop, "Bip01 Head", bone));
  // Local (2, 3, 0) after the division; rotated by 90 degrees and scaled by 2.
  EXPECT_NEAR(bone[12], 10.0f, 1e-4);
  EXPECT_NEAR(bone[13], 26.0f, 1e-4);
  EXPECT_NEAR(bone[14], 26.0f, 1e-4);
  actor->loaded = false;
  EXPECT_FALSE(props.propBoneMatrix(prop, "", world));

  props.removeProp(prop);
  EXPECT_EQ(renderer.actor(actorId), nullptr);
  EXPECT_FALSE(props.playPropClip(prop, 7));
}

TEST(FxDirectorInitTest, ReadyWithTheFolderAndTheBackendBound) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("fx-director-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  FxDirector director;
  EXPECT_FALSE(director.init(dir.string(), true));
  EXPECT_FALSE(director.effectBackend.bound());
  EXPECT_EQ(director.effectBackend.play("fx", kBackendIdentity, {}), 0u);

  std::filesystem::create_directories(dir);
  EXPECT_TRUE(director.init(dir.string(), true));
  EXPECT_FALSE(director.skillTableLoaded);
  EXPECT_NE(director.effectBackend.play("system/system_levelup", kBackendIdentity, {}), 0u);
  std::ofstream(dir / "skillfx.tsv") << "#\n";
  EXPECT_TRUE(director.init(dir.string(), true));
  EXPECT_TRUE(director.skillTableLoaded);
  director.reset();
  EXPECT_FALSE(director.ready);
  std::filesystem::remove_all(dir);
}

}  // namespace
