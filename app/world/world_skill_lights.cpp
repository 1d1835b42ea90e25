// The world scene's skill lights: the effects hand over a light definition for
// an entity, the scene places it at the entity's actor, and every frame of the
// world the lights fade by the frame time and the lit ones (at most two) go to
// the world renderer's point lights.
#include "app/world/world_scene.h"

namespace vantrel_app {

void WorldScene::onSkillLight(int64_t entityId, const vantrel::fx::SkillLightDef& def) {
  const int id = actorOfEntity(entityId);
  const vantrel::render::ActorInstance* actor = id ? actorRenderer.actor(id) : nullptr;
  if (actor == nullptr) return;
  skillLights.add(def, {actor->x, actor->y, actor->z});
}

void WorldScene::feedSkillLights(float dtSeconds) {
  skillLights.step(dtSeconds);
  skillLights.active(litSkillLights);
  float positions[vantrel::world::WorldRenderer::kPointLights][4] = {};
  float colours[vantrel::world::WorldRenderer::kPointLights][4] = {};
  int32_t count = 0;
  for (const SkillLights::Light& light : litSkillLights) {
    if (count == vantrel::world::WorldRenderer::kPointLights) break;
    positions[count][0] = light.position[0];
    positions[count][1] = light.position[1];
    positions[count][2] = light.position[2];
    positions[count][3] = light.radius;
    // The fade is carried by the colour's fourth value.
    colours[count][0] = light.color[0];
    colours[count][1] = light.color[1];
    colours[count][2] = light.color[2];
    colours[count][3] = light.intensity;
    ++count;
  }
  worldRenderer.setPointLights(positions, colours, count);
}

}  // namespace vantrel_app
