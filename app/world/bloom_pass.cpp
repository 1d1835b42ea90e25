#include "app/world/bloom_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/world/embedded_shaders.h"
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

void setupFullscreenView(uint16_t view, gfx::FrameBufferHandle frameBuffer, uint32_t width, uint32_t height) {
  gfx::setViewFrameBuffer(view, frameBuffer);
  gfx::setViewRect(view, 0, 0, uint16_t(std::min<uint32_t>(width, 0xFFFF)),
                   uint16_t(std::min<uint32_t>(height, 0xFFFF)));
  gfx::setViewMode(view, gfx::ViewMode::sequential);
  const gfx::Caps* caps = gfx::getCaps();
  float projection[16];
  gfx::math::mtxOrtho(projection, 0.0f, float(width), float(height), 0.0f, 0.0f, 10.0f, 0.0f,
                      caps == nullptr || caps->homogeneousDepth);
  gfx::setViewTransform(view, nullptr, projection);
}

void drawFullscreenQuad(uint16_t view, gfx::ProgramHandle program, gfx::UniformHandle sampler,
                        gfx::TextureHandle texture, uint32_t width, uint32_t height, uint32_t abgr,
                        uint64_t state) {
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
  gfx::setTexture(0, sampler, texture, kClampUv);
  gfx::setState(state);
  gfx::submit(view, program);
}

bool BloomPass::ensure(uint8_t rendererKind) {
  if (disabled) return false;
  if (!gfx::isValid(brightProgram) || !gfx::isValid(blurProgram)) {
    brightProgram = createPostProgram(rendererKind, PostProgram::bright);
    blurProgram = createPostProgram(rendererKind, PostProgram::blur);
    if (!gfx::isValid(bloomUniform)) bloomUniform = gfx::createUniform("u_bloom", gfx::UniformType::vec4);
    if (!gfx::isValid(textureSampler))
      textureSampler = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
    if (!gfx::isValid(brightProgram) || !gfx::isValid(blurProgram) || !gfx::isValid(bloomUniform) ||
        !gfx::isValid(textureSampler)) {
      releasePrograms();
      disabled = true;
      return false;
    }
  }
  const uint32_t width = targetSide(sourceWidth);
  const uint32_t height = targetSide(sourceHeight);
  if (gfx::isValid(targets[0]) && gfx::isValid(targets[1]) && targetWidth == width && targetHeight == height)
    return true;
  releaseTargets();
  for (auto& target : targets) {
    gfx::TextureHandle colour = gfx::createTexture2D(uint16_t(std::min<uint32_t>(width, 0xFFFF)),
                                                     uint16_t(std::min<uint32_t>(height, 0xFFFF)), false, 1,
                                                     gfx::TextureFormat::rgba8, gfx::kTextureRt | kClampUv);
    if (gfx::isValid(colour)) target = gfx::createFrameBuffer(1, &colour, true);
    if (!gfx::isValid(target)) {
      if (gfx::isValid(colour)) gfx::destroy(colour);
      releaseTargets();
      disabled = true;
      return false;
    }
  }
  targetWidth = width;
  targetHeight = height;
  return true;
}

void BloomPass::render(uint16_t v, uint32_t width, uint32_t height, float intensity, uint8_t rendererKind) {
  if (!gfx::isValid(sceneColor) || !(intensity > 0.0f) || !ensure(rendererKind)) return;
  const uint32_t w = targetWidth;
  const uint32_t h = targetHeight;
  const uint64_t colourWrites = gfx::kStateWriteRgb | gfx::kStateWriteA;
  const gfx::TextureHandle a = gfx::getTexture(targets[0]);
  const gfx::TextureHandle b = gfx::getTexture(targets[1]);

  const float bright[4] = {0.88f, 0.12f, 1.0f / float(std::max<uint32_t>(sourceWidth, 1)),
                           1.0f / float(std::max<uint32_t>(sourceHeight, 1))};
  setupFullscreenView(v, targets[0], w, h);
  gfx::setUniform(bloomUniform, bright);
  drawFullscreenQuad(v, brightProgram, textureSampler, gfx::getTexture(sceneColor), w, h, 0xFFFFFFFF,
                     colourWrites);

  const float horizontal[4] = {0.0f, 0.0f, 2.0f / float(w), 0.0f};
  setupFullscreenView(uint16_t(v + 1), targets[1], w, h);
  gfx::setUniform(bloomUniform, horizontal);
  drawFullscreenQuad(uint16_t(v + 1), blurProgram, textureSampler, a, w, h, 0xFFFFFFFF, colourWrites);

  const float vertical[4] = {0.0f, 0.0f, 0.0f, 2.0f / float(h)};
  setupFullscreenView(uint16_t(v + 2), targets[0], w, h);
  gfx::setUniform(bloomUniform, vertical);
  drawFullscreenQuad(uint16_t(v + 2), blurProgram, textureSampler, b, w, h, 0xFFFFFFFF, colourWrites);

  const uint32_t grey = compositeGrey(intensity);
  setupFullscreenView(uint16_t(v + 3), gfx::FrameBufferHandle{}, width, height);
  drawFullscreenQuad(uint16_t(v + 3), copyProgram, textureSampler, a, width, height,
                     0xFF000000u | grey << 16 | grey << 8 | grey, gfx::kStateWriteRgb | gfx::kStateBlendAdd);
}

uint32_t BloomPass::compositeGrey(float intensity) {
  return uint32_t(std::lround(std::clamp(intensity * 0.54f, 0.0f, 1.0f) * 255.0f));
}

void BloomPass::releaseTargets() {
  // Each frame buffer owns its texture.
  for (auto& target : targets) destroyValid(target);
  targetWidth = targetHeight = 0;
}

void BloomPass::releasePrograms() {
  destroyValid(brightProgram);
  destroyValid(blurProgram);
  destroyValid(bloomUniform);
  destroyValid(textureSampler);
}

void BloomPass::release() {
  releaseTargets();
  releasePrograms();
  disabled = false;
}

}  // namespace vantrel_app
