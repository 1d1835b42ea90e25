// A world scene set up to draw its passes on whatever renderer the test
// started: in the world, the OpenGL scene programs, the touch layout (the
// render scale is "renderScale"), the given surface and the coloured-vertex
// layout of the scene's quads.
#pragma once

#include <cstdint>

#include "app/world/world_scene.h"
#include "gfx/gfx.h"

namespace vantrel_app {

inline void prepareRenderScene(WorldScene& scene, uint32_t width, uint32_t height) {
  scene.context.rendererKind = 4;
  scene.context.uiMode = 0;
  scene.context.width = int(width);
  scene.context.height = int(height);
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.worldGpuReady = true;
  scene.colorLayout.begin()
      .add(gfx::Attrib::position, 3, gfx::AttribType::float32)
      .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
      .end();
}

}  // namespace vantrel_app
