// The follow camera: an orbit arm behind the own character that terrain and
// objects shorten, the own model hidden when the eye comes too close, the
// shake, and the view and projection matrices the render pass and the taps use.
#include <cmath>

#include "app/world/world_input_rules.h"
#include "app/world/world_scene.h"
#include "core/props.h"
#include "gfx/math.h"

namespace vantrel_app {

float WorldScene::groundHeight(float x, float z) {
  if (inCave) return -2000.0f;
  float h = fieldNav.heightAt(x, z);
  const float terrain = worldRenderer.terrainHeight(x, z);
  if (terrain > -1000.0f && !(terrain <= h)) h = terrain;
  return std::isfinite(h) ? h : -2000.0f;
}

void WorldScene::updateCamera() {
  // 1. The follow camera eases the yaw behind a walk; the pitch and distance
  // stay in the input's ranges (the pitch's floor rises again when a flight ends).
  followCamera();
  camPitch = clampPitch(camPitch, flying());
  camDistance = clampCameraDistance(camDistance);
  // 2. A fixed camera from "debug.vantrel.camfix" ("yaw,distance,pitch").
  if (camOverride.x > -1000.0f) {
    camDistance = camOverride.y;
    camYaw = camOverride.x * 3.1415927f / 180.0f;
    camPitch = camOverride.z * 3.1415927f / 180.0f;
  }

  // 3. The pivot.
  const bool playing = inWorld && phase == WorldPhase::InWorld;
  const float offset =
      hudBridge.headView && std::isfinite(headHeight) ? static_cast<float>(headHeight) : 16.0f;
  if (playing) {
    camTarget.x = static_cast<float>(localPlayer.x);
    camTarget.y = static_cast<float>(localPlayer.y) + offset;
    camTarget.z = static_cast<float>(localPlayer.z);
  }

  // 4-5. The arm, shortened by terrain and objects.
  const float c = std::cos(camPitch);
  const float s = std::sin(camPitch);
  float arm = camDistance;
  const bool worldUp = worldGpuReady && phase >= WorldPhase::Connecting;
  if (worldUp) {
    frame::Vec3 origin = camTarget;
    if (inWorld && presentedValid)
      origin = frame::Vec3{static_cast<float>(presentedX), static_cast<float>(presentedY) + offset,
                           static_cast<float>(presentedZ)};
    const frame::Vec3 dir = frame::armDirection(camYaw, camPitch);
    float limit = frame::terrainLimit(origin, dir, camDistance,
                                      [this](float x, float z) { return groundHeight(x, z); });
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float maxLength = std::min(camDistance, limit);
    const float hit = worldRenderer.firstObjectHit(o, d, maxLength, 3.5f, 1.5f);
    if (hit < maxLength) limit = hit;
    arm = frame::armLength(camDistance, limit);
  }

  // 6. The own model (and the mount in head view) hidden while the eye is close.
  if (actorsReady) {
    const int own = ownActorId;
    const auto show = [this](int id) {
      if (id != 0) actorRenderer.setShown(id, 1);
    };
    if (own != 0 && ((inWorld && arm < 4.0f) || ownMirrorOn)) {
      if (hiddenOwnActor != own) {
        show(hiddenOwnActor);
        actorRenderer.setShown(own, 0);
        hiddenOwnActor = own;
      }
      const vantrel::render::ActorInstance* instance = actorRenderer.actor(own);
      const int mount = instance ? instance->linkedActor : 0;
      if (mount != 0 && hudBridge.headView) {
        if (hiddenMountActor != mount) {
          show(hiddenMountActor);
          actorRenderer.setShown(mount, 0);
          hiddenMountActor = mount;
        }
      } else {
        show(hiddenMountActor);
        hiddenMountActor = 0;
      }
    } else {
      show(hiddenOwnActor);
      show(hiddenMountActor);
      hiddenOwnActor = hiddenMountActor = 0;
    }
  }

  // 7-8. The eye, kept above the ground, to the renderers.
  camEye.x = camTarget.x - std::sin(camYaw) * arm * c;
  camEye.y = camTarget.y + arm * s;
  camEye.z = camTarget.z - std::cos(camYaw) * arm * c;
  if (worldUp) {
    const float h = groundHeight(camEye.x, camEye.z);
    if (h > -1000.0f && h + 3.0f > camEye.y) camEye.y = h + 3.0f;
    worldRenderer.setEye(camEye.x, camEye.y, camEye.z);
    if (inWorld) worldRenderer.setFocus(static_cast<float>(presentedX), static_cast<float>(presentedZ));
    actorRenderer.setEye(camEye.x, camEye.y, camEye.z);
  }
}

void WorldScene::updateShakeAndMatrices(float dt) {
  shake.advance(dt);
  if (!worldGpuReady || phase < WorldPhase::Connecting || !surfaceValid || context.width < 1 ||
      context.height < 1)
    return;
  const float eye[3] = {camEye.x + shake.offsetX, camEye.y + shake.offsetY, camEye.z};
  const float at[3] = {camTarget.x + shake.offsetX, camTarget.y + shake.offsetY, camTarget.z};
  const float up[3] = {0.0f, 1.0f, 0.0f};
  gfx::math::mtxLookAt(viewMatrix.data(), eye, at, up);
  const gfx::Caps* caps = gfx::getCaps();
  const bool homogeneous = caps ? caps->homogeneousDepth : true;
  gfx::math::mtxProj(projMatrix.data(), 50.0f,
                     static_cast<float>(context.width) / static_cast<float>(context.height), 1.0f,
                     viewDistance, homogeneous);
}

}  // namespace vantrel_app
