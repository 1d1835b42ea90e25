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

struct QuadVertex {
  float x, y;
  uint32_t abgr;
  float u, v;
};

const gfx::VertexLayout& quadLayout() {
  static const gfx::VertexLayout layout = [] {
    gfx::VertexLayout l;
    l.begin()
        .add(gfx::Attrib::position, 2, gfx::AttribType::float32)
        .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
        .add(gfx::Attrib::texCoord0, 2, gfx::AttribType::float32)
        .end();
    return l;
  }();
  return layout;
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
  for (auto& target : bloomTargets) destroyValid(target);
  destroyValid(blitProgram);
  destroyValid(brightProgram);
  destroyValid(blurProgram);
  destroyValid(bloomUniform);
  destroyValid(textureSampler);
  bloomWidth = bloomHeight = 0;
  bloomFailed = false;
  failed = false;
  orderApplied = false;
  softOrder = -1;
}

void ScenePostChain::setupView(uint16_t view, gfx::FrameBufferHandle frameBuffer, uint32_t width,
                               uint32_t height) {
  gfx::setViewFrameBuffer(view, frameBuffer);
  gfx::setViewRect(view, 0, 0, uint16_t(std::min<uint32_t>(width, 0xFFFF)),
                   uint16_t(std::min<uint32_t>(height, 0xFFFF)));
  const gfx::Caps* caps = gfx::getCaps();
  float projection[16];
  gfx::math::mtxOrtho(projection, 0.0f, float(width), float(height), 0.0f, 0.0f, 10.0f, 0.0f,
                      caps == nullptr || caps->homogeneousDepth);
  gfx::setViewTransform(view, nullptr, projection);
}

void ScenePostChain::drawQuad(uint16_t view, gfx::ProgramHandle program, gfx::TextureHandle texture,
                              uint32_t width, uint32_t height, uint32_t abgr, uint64_t state) {
  gfx::TransientVertexBuffer tvb;
  gfx::allocTransientVertexBuffer(&tvb, 6, quadLayout());
  if (tvb.data == nullptr || tvb.numVertices < 6) return;
  const gfx::Caps* caps = gfx::getCaps();
  const bool flip = caps != nullptr && caps->originBottomLeft;
  const float w = float(width);
  const float h = float(height);
  const float v0 = flip ? 1.0f : 0.0f;
  const float v1 = flip ? 0.0f : 1.0f;
  const QuadVertex quad[6] = {{0, 0, abgr, 0, v0}, {w, 0, abgr, 1, v0}, {0, h, abgr, 0, v1},
                              {w, 0, abgr, 1, v0}, {w, h, abgr, 1, v1}, {0, h, abgr, 0, v1}};
  std::memcpy(tvb.data, quad, sizeof(quad));
  gfx::setVertexBuffer(0, &tvb);
  gfx::setTexture(0, textureSampler, texture, kClampUv);
  gfx::setState(state);
  gfx::submit(view, program);
}

bool ScenePostChain::bloom(uint16_t view, uint32_t width, uint32_t height, float intensity,
                           uint8_t rendererKind) {
  if (!gfx::isValid(sceneTarget) || !(intensity > 0.0f) || bloomFailed) return false;
  if (!gfx::isValid(brightProgram) || !gfx::isValid(blurProgram)) {
    brightProgram = createPostProgram(rendererKind, PostProgram::bright);
    blurProgram = createPostProgram(rendererKind, PostProgram::blur);
    bloomUniform = gfx::createUniform("u_bloom", gfx::UniformType::vec4);
    if (!gfx::isValid(brightProgram) || !gfx::isValid(blurProgram) || !gfx::isValid(bloomUniform)) {
      bloomFailed = true;
      return false;
    }
  }
  const auto side = [](uint16_t s) { return uint16_t(s <= 67 ? 16 : s / 4); };
  const uint16_t bw = side(sceneWidth);
  const uint16_t bh = side(sceneHeight);
  if (bw != bloomWidth || bh != bloomHeight || !gfx::isValid(bloomTargets[0]) ||
      !gfx::isValid(bloomTargets[1])) {
    for (auto& target : bloomTargets) destroyValid(target);
    for (auto& target : bloomTargets) {
      gfx::TextureHandle colour =
          gfx::createTexture2D(bw, bh, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureRt | kClampUv);
      if (gfx::isValid(colour)) target = gfx::createFrameBuffer(1, &colour, true);
      if (!gfx::isValid(target)) {
        if (gfx::isValid(colour)) gfx::destroy(colour);
        bloomFailed = true;
        return false;
      }
    }
    bloomWidth = bw;
    bloomHeight = bh;
  }
  const uint64_t colourWrites = gfx::kStateWriteRgb | gfx::kStateWriteA;
  const gfx::TextureHandle a = gfx::getTexture(bloomTargets[0]);
  const gfx::TextureHandle b = gfx::getTexture(bloomTargets[1]);
  const float bright[4] = {0.88f, 0.12f, 1.0f / float(sceneWidth), 1.0f / float(sceneHeight)};
  setupView(view, bloomTargets[0], bw, bh);
  gfx::setUniform(bloomUniform, bright);
  drawQuad(view, brightProgram, sceneColor, bw, bh, 0xFFFFFFFF, colourWrites);
  const float horizontal[4] = {0.0f, 0.0f, 2.0f / float(bw), 0.0f};
  setupView(uint16_t(view + 1), bloomTargets[1], bw, bh);
  gfx::setUniform(bloomUniform, horizontal);
  drawQuad(uint16_t(view + 1), blurProgram, a, bw, bh, 0xFFFFFFFF, colourWrites);
  const float vertical[4] = {0.0f, 0.0f, 0.0f, 2.0f / float(bh)};
  setupView(uint16_t(view + 2), bloomTargets[0], bw, bh);
  gfx::setUniform(bloomUniform, vertical);
  drawQuad(uint16_t(view + 2), blurProgram, b, bw, bh, 0xFFFFFFFF, colourWrites);
  const auto grey = uint32_t(std::lround(std::min(intensity * 0.54f, 1.0f) * 255.0f));
  setupView(uint16_t(view + 3), gfx::FrameBufferHandle{}, width, height);
  drawQuad(uint16_t(view + 3), blitProgram, a, width, height, 0xFF000000u | grey << 16 | grey << 8 | grey,
           gfx::kStateWriteRgb | gfx::kStateBlendAdd);
  return true;
}

}  // namespace vantrel_app
