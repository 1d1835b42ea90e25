// The post-process resources of the scene's render passes: the scaled scene
// target with the program that copies it to the back buffer, and the bloom
// pass over it. Every handle starts invalid and is created on first use.
#pragma once

#include <cstdint>

#include "app/world/bloom_pass.h"
#include "gfx/gfx.h"

namespace vantrel_app {

struct ScenePostChain {
  gfx::FrameBufferHandle sceneTarget;
  gfx::TextureHandle sceneColor;
  gfx::TextureHandle sceneDepth;
  uint16_t sceneWidth = 0;
  uint16_t sceneHeight = 0;
  bool failed = false;  // the last scene target could not be made
  gfx::ProgramHandle blitProgram;
  gfx::UniformHandle textureSampler;  // "s_tex0"
  BloomPass bloom;
  // The view order state of the render passes.
  bool orderApplied = false;  // the scene-target order is in force
  int softOrder = -1;         // the soft-particle choice of the last order; -1 none yet
  int lastBloomState = -1;    // 0 pending, 1 ready, 2 failed; -1 not logged yet

  // True when the scene draws into the scene target this frame: off at a
  // scale of 0.995 or more unless forced, or with a side below 64.
  bool prepare(uint32_t width, uint32_t height, float scale, uint8_t rendererKind, bool force);
  // Destroys the scene target with its textures.
  void releaseTarget();
  // Destroys every valid handle, marks them invalid and clears the flags and sizes.
  void release();
  // A textured quad over (0, 0)..(width, height); nothing without 6 transient vertices.
  void drawQuad(uint16_t view, gfx::ProgramHandle program, gfx::TextureHandle texture, uint32_t width,
                uint32_t height, uint32_t abgr, uint64_t state);
  // Bloom over the scene target on views view..view+3, composited onto the
  // back buffer at width x height with the blit program.
  void renderBloom(uint16_t view, uint32_t width, uint32_t height, float intensity, uint8_t rendererKind);
};

}  // namespace vantrel_app
