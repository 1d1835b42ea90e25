#include "app/world/scene_post_chain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/world/embedded_shaders.h"
#include "app/world/world_render_rules.h"
#include "gfx/math.h"

namespace vantrel_app {

namespace {

template <typename H>
void destroyValid(H& handle) {
  if (gfx::isValid(handle)) gfx::destroy(handle);
  handle = H{};
}

constexpr uint32_t kClampUv = gfx::kSamplerUClamp | gfx::kSamplerVClamp;

}  // namespace

bool ScenePostChain::prepare(uint32_t width, uint32_t height, float scale, uint8_t rendererKind, bool force) {
  const SceneTargetSize size = sceneTargetSize(width, height, scale, force);
  if (!size.use) {
    releaseTarget();
    return false;
  }
  if (gfx::isValid(sceneTarget)) {
    if (sceneWidth == size.width && sceneHeight == size.height) return true;
    releaseTarget();
  }
  if (!gfx::isValid(blitProgram)) {
    blitProgram = createPostProgram(rendererKind, PostProgram::blit);
    if (!gfx::isValid(textureSampler))
      textureSampler = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
    if (!gfx::isValid(blitProgram)) return false;
  }
  const gfx::Caps* caps = gfx::getCaps();
  const bool d24s8 = caps != nullptr &&
                     (caps->formats[size_t(gfx::TextureFormat::d24s8)] & gfx::kCapsFormatFrameBuffer) != 0;
  sceneColor = gfx::createTexture2D(size.width, size.height, false, 1, gfx::TextureFormat::rgba8,
                                    gfx::kTextureRt | kClampUv);
  sceneDepth = gfx::createTexture2D(size.width, size.height, false, 1,
                                    d24s8 ? gfx::TextureFormat::d24s8 : gfx::TextureFormat::d16,
                                    gfx::kTextureRtWriteOnly);
  if (gfx::isValid(sceneColor) && gfx::isValid(sceneDepth)) {
    const gfx::TextureHandle attachments[2] = {sceneColor, sceneDepth};
    sceneTarget = gfx::createFrameBuffer(2, attachments, true);
  }
  if (!gfx::isValid(sceneTarget)) {
    destroyValid(sceneColor);
    destroyValid(sceneDepth);
    sceneWidth = sceneHeight = 0;
    failed = true;
    return false;
  }
  failed = false;
  sceneWidth = size.width;
  sceneHeight = size.height;
  return true;
}

void ScenePostChain::releaseTarget() {
  // The frame buffer owns its textures.
  if (gfx::isValid(sceneTarget)) gfx::destroy(sceneTarget);
  sceneTarget = gfx::FrameBufferHandle{};
  sceneColor = gfx::TextureHandle{};
  sceneDepth = gfx::TextureHandle{};
  sceneWidth = sceneHeight = 0;
}

void ScenePostChain::release() {
  releaseTarget();
  bloom.release();
  bloom.copyProgram = gfx::ProgramHandle{};
  bloom.sceneColor = gfx::FrameBufferHandle{};
  bloom.sourceWidth = bloom.sourceHeight = 0;
  destroyValid(blitProgram);
  destroyValid(textureSampler);
  failed = false;
  orderApplied = false;
  softOrder = -1;
}

void ScenePostChain::drawQuad(uint16_t view, gfx::ProgramHandle program, gfx::TextureHandle texture,
                              uint32_t width, uint32_t height, uint32_t abgr, uint64_t state) {
  drawFullscreenQuad(view, program, textureSampler, texture, width, height, abgr, state);
}

void ScenePostChain::renderBloom(uint16_t view, uint32_t width, uint32_t height, float intensity,
                                 uint8_t rendererKind) {
  bloom.copyProgram = blitProgram;
  bloom.sceneColor = sceneTarget;
  bloom.sourceWidth = sceneWidth;
  bloom.sourceHeight = sceneHeight;
  bloom.render(view, width, height, intensity, rendererKind);
}

}  // namespace vantrel_app
