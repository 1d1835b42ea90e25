// The post-process resources of the scene's render passes: the scaled scene
// target, the two bloom targets and the programs and uniforms that draw them.
// Every handle starts invalid and is created on first use.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace vantrel_app {

struct ScenePostChain {
  gfx::FrameBufferHandle sceneTarget;
  uint16_t sceneWidth = 0;
  uint16_t sceneHeight = 0;
  gfx::FrameBufferHandle bloomTargets[2];
  uint16_t bloomWidth = 0;
  uint16_t bloomHeight = 0;
  gfx::ProgramHandle blitProgram;
  gfx::ProgramHandle brightProgram;
  gfx::ProgramHandle blurProgram;
  gfx::UniformHandle bloomUniform;    // "u_bloom"
  gfx::UniformHandle textureSampler;  // "s_tex0"
  bool bloomFailed = false;           // a bloom resource could not be made: off for the run

  // Destroys every valid handle, marks them invalid and clears the flags and sizes.
  void release();
};

}  // namespace vantrel_app
