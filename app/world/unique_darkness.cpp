// The darkness near unique monsters and outside the battle royale wall, and
// the eased heights of the world labels.
#include <cmath>

#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"

namespace vantrel_app {

void WorldScene::updateUniqueDarkness(float dt) {
  features::DarknessInputs in;
  in.dt = dt;
  in.moduleOn = vantrel::assets::RemoteConfigService::instance().moduleEnabled("uniqueDark", false);
  in.outsideWall = brOutside;
  in.suppression = darknessSuppression;
  if (in.moduleOn && !in.outsideWall && in.suppression == 0) {
    double x = 0.0, y = 0.0, z = 0.0;
    ownPosition(x, y, z);
    std::string code;
    remoteEntities.forEach([&](const RemoteEntities::Info& e) {
      if (e.kind != "mob" || !e.present || e.dead) return;
      auto rank = worldFlows.monsterRanks.find(e.id);
      if (rank == worldFlows.monsterRanks.end() || (rank->second != 3 && rank->second != 8)) return;
      const double d = std::hypot(e.x - x, e.z - z);
      if (d < in.nearest) {
        in.nearest = d;
        code = e.codeName;
      }
    });
    in.listedFamily = features::isListedDarkFamily(code);
  }
  const float eased = features::stepDarkness(uniqueDarkness, in);
  darknessLevel = std::clamp(eased, 0.0f, 1.0f);
  if (worldRenderer.isReady()) worldRenderer.setAmbientMode(uniqueDarkness.mode, darknessLevel);
  if (ownActorId != 0) actorRenderer.setBrightness(features::darknessBrightness(uniqueDarkness.mode, eased));
}

float WorldScene::smoothLabelHeight(uint64_t entityId, float target, double t) {
  return labelHeights.smooth(entityId, target, t);
}

float WorldScene::actorHeight(int actorId) {
  if (actorId == 0) return 18.0f;
  const float h = actorRenderer.scaledHeight(actorId);
  return h > 1.0f ? h : 18.0f;
}

}  // namespace vantrel_app
