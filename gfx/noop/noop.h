// What the no-op back end lets tests and headless runs read back: the draws of
// the last frame in the order they ran (kept only when InitDesc::noop asks for
// it with recordSubmits), the views that cleared, the debug-text
// grid, and the view settings. Valid only while the no-op renderer runs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace gfx::noop {

struct UniformRecord {
  std::string name;
  std::vector<float> value;  // the values set for this draw
};

struct SubmitRecord {
  ViewId view = 0;
  ProgramHandle program;
  uint64_t state = 0;
  uint16_t scissor[4] = {};
  bool scissorSet = false;  // setScissor was called for this draw
  uint32_t numVertices = 0, numIndices = 0, numInstances = 0;
  uint16_t instanceStride = 0;
  bool transientVertices = false, transientIndices = false;
  uint8_t indexSize = 0;  // bytes per index (2 or 4); 0 without an index buffer
  TextureHandle textures[kMaxTextureStages];
  uint32_t samplerFlags[kMaxTextureStages] = {};  // resolved: creation flags when 0xFFFFFFFF was given
  uint8_t textureMips[kMaxTextureStages] = {};    // mip levels of each bound texture, 0 for none
  std::vector<UniformRecord> uniforms;
  float model[16] = {};
  OcclusionQueryHandle query;
  uint32_t depth = 0;
};

// Draws of the last frame, in execution order (views by position, then submission).
const std::vector<SubmitRecord>& submitLog();
// Views whose clear ran in the last frame, in execution order.
const std::vector<ViewId>& clearedViews();
// View at each position in the last frame.
const std::array<ViewId, kMaxViews>& lastViewOrder();
// Blits of the last frame, in execution order.
struct BlitRecord {
  ViewId view;
  TextureHandle dst, src;
};
const std::vector<BlitRecord>& blitLog();
// Debug text of the last frame (empty strings when the text was off).
std::string debugTextRow(uint16_t row);
uint8_t debugTextAttr(uint16_t x, uint16_t y);
// The value a uniform holds after the last frame ran.
std::vector<float> uniformValue(UniformHandle h);

}  // namespace gfx::noop
