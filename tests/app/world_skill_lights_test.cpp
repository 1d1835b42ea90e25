// The world scene's skill lights: a light the effects hand over for an entity
// is placed at its actor and reaches the world renderer's two point lights,
// fading by the frame time.
#include <gtest/gtest.h>

#include <array>

#include "app/world/world_scene.h"

namespace {

using vantrel::world::WorldRenderer;

vantrel::fx::SkillLightDef sceneLightDef(double ms, double radius) {
  vantrel::fx::SkillLightDef def;
  def.kind = "POINT";
  def.color = {9, 255, 0, 51};
  def.duration = ms;
  def.radius = radius;
  return def;
}

TEST(WorldSceneSkillLights, EffectsLightTheActorAndTheRendererGetsAtMostTwo) {
  vantrel_app::WorldScene scene;
  scene.ownId = 100;
  scene.ownActorId = scene.actorRenderer.spawnActor("own");
  ASSERT_NE(scene.ownActorId, 0);
  auto* own = scene.actorRenderer.actor(scene.ownActorId);
  own->x = 10;
  own->y = 2;
  own->z = 30;
  const vantrel_app::FxActorHooks hooks = scene.makeActorHooks();
  ASSERT_TRUE(hooks.skillLight);

  hooks.skillLight(555, sceneLightDef(1000, 40));  // an entity without an actor: nothing
  hooks.skillLight(100, sceneLightDef(1000, 40));
  scene.feedSkillLights(0.25f);
  const auto& lights = scene.worldRenderer.pointLights();
  EXPECT_EQ(lights[0].position, (std::array<float, 4>{10, 2, 30, 40}));
  EXPECT_EQ(lights[0].colour, (std::array<float, 4>{1.0f, 0.0f, 0.2f, 1.5f}));
  EXPECT_EQ(lights[1].colour, (std::array<float, 4>{}));

  hooks.skillLight(100, sceneLightDef(2000, 10));
  hooks.skillLight(100, sceneLightDef(4000, 20));  // replaces the first, closest to going out
  scene.feedSkillLights(0.0f);
  EXPECT_FLOAT_EQ(lights[0].position[3], 20.0f);
  EXPECT_FLOAT_EQ(lights[1].position[3], 10.0f);

  scene.feedSkillLights(5.0f);  // both gone out: the renderer's lights are zeroed
  EXPECT_EQ(lights[0].colour, (std::array<float, 4>{}));
  EXPECT_EQ(lights[1].position, (std::array<float, 4>{}));
}

TEST(WorldSceneSkillLights, RendererCopiesAtMostTwoAndZeroesWithoutColours) {
  WorldRenderer renderer;
  const float positions[5][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}};
  const float colours[5][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  renderer.setPointLights(positions, colours, 5);
  EXPECT_EQ(renderer.pointLights()[1].position, (std::array<float, 4>{2, 2, 2, 2}));
  EXPECT_EQ(renderer.pointLights()[1].colour, (std::array<float, 4>{0, 1, 0, 1}));
  renderer.setPointLights(positions, colours, 1);
  EXPECT_EQ(renderer.pointLights()[1].position, (std::array<float, 4>{}));
  renderer.setPointLights(positions, colours, -3);
  EXPECT_EQ(renderer.pointLights()[0].position, (std::array<float, 4>{}));
  renderer.setPointLights(positions, colours, 2);
  renderer.setPointLights(positions, nullptr, 2);
  EXPECT_EQ(renderer.pointLights()[0].position, (std::array<float, 4>{}));
  EXPECT_EQ(renderer.pointLights()[1].colour, (std::array<float, 4>{}));
}

}  // namespace
