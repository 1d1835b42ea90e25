// The render interface's frame, geometry and clipping: compile, cull, batch,
// flush, scissor and clip mask.
#include "ui/src/integration/render_interface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/text.h"
#include "gfx/math.h"
#include "rml/log.h"
#include "ui/src/integration/ui_shaders.h"

namespace vantrel::ui {

struct BgfxRenderInterface::UiGeometry {
  std::vector<rml::Vertex> vertices;
  // 16-bit indices; a geometry that addresses vertices past 65535 keeps 32-bit
  // ones instead and is drawn on its own.
  std::vector<uint16_t> indices16;
  std::vector<uint32_t> indices32;
  bool wide = false;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;

  uint32_t indexCount() const { return uint32_t(wide ? indices32.size() : indices16.size()); }
};

BgfxRenderInterface::BgfxRenderInterface() = default;

BgfxRenderInterface::~BgfxRenderInterface() {
  shutdown();
  for (UiGeometry* g : geometries_) delete g;
}

bool BgfxRenderInterface::init() {
  if (ready_) return true;
  ++initAttempts_;
  layout_.begin()
      .add(gfx::Attrib::position, 2, gfx::AttribType::float32)
      .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
      .add(gfx::Attrib::texCoord0, 2, gfx::AttribType::float32)
      .end();
  const gfx::RendererType type = gfx::getRendererType();
  const gfx::ProgramSource* source = uiProgramSource(type);
  if (!source) {
    rml::logMessage(rml::LogType::Error, "UI: renderer %s has no UI shaders", gfx::getRendererName(type));
    return false;
  }
  gfx::ShaderHandle vs = gfx::createShader(gfx::ShaderStage::vertex, source->vertex);
  gfx::ShaderHandle fs = gfx::createShader(gfx::ShaderStage::fragment, source->fragment);
  program_ = gfx::createProgram(vs, fs, true);
  if (!gfx::isValid(program_)) return false;
  sampler_ = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
  gray_ = gfx::createUniform("u_gray", gfx::UniformType::vec4);
  const uint32_t white = 0xFFFFFFFF;
  white_ =
      gfx::createTexture2D(1, 1, false, 1, gfx::TextureFormat::rgba8, kLinearSampler, gfx::copy(&white, 4));
  ready_ = true;
  return true;
}

void BgfxRenderInterface::beginFrame(gfx::ViewId view, uint32_t width, uint32_t height) {
  view_ = view;
  width_ = width;
  height_ = height;
  ++frame_;
  std::erase_if(retiredPreviews_,
                [&](const Retired& r) { return frame_ - r.frame >= kRetiredPreviewFrames; });
  stats_.drawCalls = 0;
  stats_.vertices = 0;
  stats_.culled = 0;
  float proj[16];
  gfx::math::mtxOrtho(proj, 0, float(width), float(height), 0, 0, 1, 0, gfx::getCaps()->homogeneousDepth);
  gfx::setViewMode(view, gfx::ViewMode::sequential);
  gfx::setViewRect(view, 0, 0, uint16_t(std::min<uint32_t>(width, 0xFFFF)),
                   uint16_t(std::min<uint32_t>(height, 0xFFFF)));
  gfx::setViewTransform(view, nullptr, proj);
  scissorEnabled_ = false;
  clipEnabled_ = false;
  scissorStale_ = true;
  transformEnabled_ = false;
  clearBatch();
}

void BgfxRenderInterface::clearBatch() {
  batchOpen_ = false;
  batchVertices_.clear();
  batchIndices_.clear();
}

rml::CompiledGeometryHandle BgfxRenderInterface::CompileGeometry(std::span<const rml::Vertex> vertices,
                                                                 std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return 0;
  auto* g = new UiGeometry;
  g->vertices.assign(vertices.begin(), vertices.end());
  for (const rml::Vertex& v : vertices) {
    g->minX = std::min(g->minX, v.position.x);
    g->minY = std::min(g->minY, v.position.y);
    g->maxX = std::max(g->maxX, v.position.x);
    g->maxY = std::max(g->maxY, v.position.y);
  }
  // Indices are not cut to 16 bits: a geometry that needs more keeps 32-bit ones.
  g->wide = std::any_of(indices.begin(), indices.end(), [](int i) { return uint32_t(i) > 0xFFFF; });
  if (g->wide)
    g->indices32.assign(indices.begin(), indices.end());
  else
    g->indices16.assign(indices.begin(), indices.end());
  geometries_.insert(g);
  ++stats_.liveGeometries;
  return reinterpret_cast<rml::CompiledGeometryHandle>(g);
}

void BgfxRenderInterface::ReleaseGeometry(rml::CompiledGeometryHandle geometry) {
  auto* g = reinterpret_cast<UiGeometry*>(geometry);
  if (!g || geometries_.erase(g) == 0) return;
  delete g;
  stats_.liveGeometries = std::max(0, stats_.liveGeometries - 1);
}

bool BgfxRenderInterface::resolveTexture(uint64_t handle, gfx::TextureHandle& out) const {
  if (handle == 0) {
    out = white_;
    return true;
  }
  const uint64_t low = handle & 0xFFFFF;
  if (low == kPreviewHandle)
    out = preview_.handle;
  else if (low == kIconAtlasHandle)
    out = iconAtlas_.handle;
  else if (low == kHdIconAtlasHandle)
    out = hdIconAtlas_.handle;
  else
    out = gfx::TextureHandle{uint16_t((handle - 1) & 0xFFFF)};
  return gfx::isValid(out);
}

const BgfxRenderInterface::Scissor& BgfxRenderInterface::effectiveScissor() {
  if (!scissorStale_) return scissorCache_;
  scissorStale_ = false;
  Scissor& s = scissorCache_;
  s = Scissor{};
  if (!scissorEnabled_ && !clipEnabled_) return s;
  s.used = true;
  const double w = width_, h = height_;
  double left = 0, top = 0, right = w, bottom = h;
  if (scissorEnabled_) {
    left = std::max<double>(scissor_[0], 0);
    top = std::max<double>(scissor_[1], 0);
    right = std::min<double>(double(scissor_[0]) + scissor_[2], w);
    bottom = std::min<double>(double(scissor_[1]) + scissor_[3], h);
  }
  if (clipEnabled_) {
    left = std::max<double>(left, std::floor(clip_[0]));
    top = std::max<double>(top, std::floor(clip_[1]));
    right = std::min<double>(right, std::ceil(clip_[2]));
    bottom = std::min<double>(bottom, std::ceil(clip_[3]));
  }
  const int64_t W = width_, H = height_;
  const int64_t x = std::clamp<int64_t>(saturatingCast<int64_t>(left), 0, W);
  const int64_t y = std::clamp<int64_t>(saturatingCast<int64_t>(top), 0, H);
  const int64_t cw = std::clamp<int64_t>(saturatingCast<int64_t>(right) - x, 0, W - x);
  const int64_t ch = std::clamp<int64_t>(saturatingCast<int64_t>(bottom) - y, 0, H - y);
  s.x = uint16_t(std::min<int64_t>(x, 0xFFFF));
  s.y = uint16_t(std::min<int64_t>(y, 0xFFFF));
  s.width = uint16_t(std::min<int64_t>(cw, 0xFFFF));
  s.height = uint16_t(std::min<int64_t>(ch, 0xFFFF));
  return s;
}

uint64_t BgfxRenderInterface::stateFor(uint64_t handle) const {
  const uint64_t blend = (handle & kAdditiveBit)
                             ? gfx::stateBlendFunc(gfx::kBlendOne, gfx::kBlendOne)
                             : gfx::stateBlendFunc(gfx::kBlendOne, gfx::kBlendInvSrcAlpha);
  return gfx::kStateWriteRgb | gfx::kStateWriteA | blend;
}

bool BgfxRenderInterface::submitDraw(std::span<const rml::Vertex> vertices, const void* indices,
                                     uint32_t indexCount, bool index32, uint64_t handle, const float* model,
                                     const Scissor& scissor) {
  gfx::TextureHandle texture;
  if (!resolveTexture(handle, texture)) return false;
  const uint32_t vertexCount = uint32_t(vertices.size());
  if (gfx::availTransientVertexBuffer(vertexCount, layout_) < vertexCount ||
      gfx::availTransientIndexBuffer(indexCount, index32) < indexCount)
    return false;
  gfx::TransientVertexBuffer tvb;
  gfx::TransientIndexBuffer tib;
  if (!gfx::allocTransientBuffers(&tvb, layout_, vertexCount, &tib, indexCount, index32)) return false;
  std::memcpy(tvb.data, vertices.data(), vertices.size_bytes());
  std::memcpy(tib.data, indices, size_t(indexCount) * (index32 ? 4 : 2));
  if (model) gfx::setTransform(model);
  if (scissor.used) gfx::setScissor(scissor.x, scissor.y, scissor.width, scissor.height);
  gfx::setVertexBuffer(0, &tvb);
  gfx::setIndexBuffer(&tib);
  gfx::setTexture(0, sampler_, texture, (handle & kPointBit) ? kPointSampler : gfx::kSamplerUseTextureFlags);
  const float gray[4] = {handle ? float((handle >> kGrayShift) & 0x7F) / 100.0f : 0.0f, 0, 0, 0};
  gfx::setUniform(gray_, gray);
  gfx::setState(stateFor(handle));
  gfx::submit(view_, program_, 0, gfx::kDiscardAll);
  ++stats_.drawCalls;
  stats_.vertices += int32_t(vertexCount);
  return true;
}

void BgfxRenderInterface::RenderGeometry(rml::CompiledGeometryHandle geometry, rml::Vector2f translation,
                                         rml::TextureHandle texture) {
  auto* g = reinterpret_cast<UiGeometry*>(geometry);
  if (!ready_ || !g || suppressed_ || g->vertices.empty() || g->indexCount() == 0 || !gfx::isValid(program_))
    return;
  if (clipEnabled_ && (clip_[0] >= clip_[2] || clip_[1] >= clip_[3])) {
    ++stats_.culled;
    return;
  }
  const float tx = std::round(translation.x), ty = std::round(translation.y);
  if (!transformEnabled_) {
    // The visible rectangle: the target, narrowed by the scissor and the clip mask.
    float left = 0, top = 0, right = float(width_), bottom = float(height_);
    if (scissorEnabled_) {
      left = std::max(float(scissor_[0]), 0.0f);
      top = std::max(float(scissor_[1]), 0.0f);
      right = std::min(float(double(scissor_[0]) + scissor_[2]), float(width_));
      bottom = std::min(float(double(scissor_[1]) + scissor_[3]), float(height_));
    }
    if (clipEnabled_) {
      left = std::max(left, clip_[0]);
      top = std::max(top, clip_[1]);
      right = std::min(right, clip_[2]);
      bottom = std::min(bottom, clip_[3]);
    }
    if (left >= g->maxX + tx || g->minX + tx >= right || top >= g->maxY + ty || g->minY + ty >= bottom) {
      ++stats_.culled;
      return;
    }
  }
  gfx::TextureHandle resolved;
  if (!resolveTexture(texture, resolved)) return;
  const Scissor& scissor = effectiveScissor();
  // A scissor clamped to nothing draws nothing: the draw never goes out whole.
  if (scissor.used && (scissor.width == 0 || scissor.height == 0)) {
    ++stats_.culled;
    return;
  }

  if (transformEnabled_ || g->wide) {
    flushBatch();
    float model[16];
    if (transformEnabled_) {
      float translate[16];
      gfx::math::mtxTranslate(translate, translation.x, translation.y, 0);
      gfx::math::mtxMul(model, translate, transform_);
    } else {
      gfx::math::mtxTranslate(model, tx, ty, 0);
    }
    if (g->wide)
      submitDraw(g->vertices, g->indices32.data(), g->indexCount(), true, texture, model, scissor);
    else
      submitDraw(g->vertices, g->indices16.data(), g->indexCount(), false, texture, model, scissor);
    return;
  }

  const bool compatible = batchOpen_ && batchTexture_ == texture && batchScissor_ == scissor &&
                          batchVertices_.size() + g->vertices.size() <= kMaxBatchVertices;
  if (batchOpen_ && !compatible) flushBatch();
  if (!batchOpen_) {
    batchOpen_ = true;
    batchTexture_ = texture;
    batchScissor_ = scissor;
  }
  const size_t base = batchVertices_.size();
  batchVertices_.resize(base + g->vertices.size());
  rml::Vertex* out = batchVertices_.data() + base;
  for (const rml::Vertex& v : g->vertices) {
    *out = v;
    out->position.x += tx;
    out->position.y += ty;
    ++out;
  }
  const size_t first = batchIndices_.size();
  batchIndices_.resize(first + g->indices16.size());
  uint16_t* index = batchIndices_.data() + first;
  for (uint16_t i : g->indices16) *index++ = uint16_t(i + base);
}

void BgfxRenderInterface::flushBatch() {
  if (!batchOpen_) return;
  if (!batchVertices_.empty() && !batchIndices_.empty() && gfx::isValid(program_))
    submitDraw(batchVertices_, batchIndices_.data(), uint32_t(batchIndices_.size()), false, batchTexture_,
               nullptr, batchScissor_);
  clearBatch();
}

void BgfxRenderInterface::SetScissorRegion(int x, int y, int width, int height) {
  scissorStale_ = true;
  scissor_[0] = x;
  scissor_[1] = y;
  scissor_[2] = width;
  scissor_[3] = height;
}

void BgfxRenderInterface::SetTransform(const float* matrix) {
  transformEnabled_ = matrix != nullptr;
  if (matrix) std::memcpy(transform_, matrix, sizeof transform_);
}

void BgfxRenderInterface::RenderToClipMask(rml::ClipMaskOperation operation,
                                           rml::CompiledGeometryHandle geometry, rml::Vector2f translation) {
  float rect[4] = {0, 0, 0, 0};
  const auto* g = reinterpret_cast<const UiGeometry*>(geometry);
  if (g && g->minX <= g->maxX && g->minY <= g->maxY) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* m = transformEnabled_ ? transform_ : kIdentity;
    const float xs[2] = {g->minX + translation.x, g->maxX + translation.x};
    const float ys[2] = {g->minY + translation.y, g->maxY + translation.y};
    rect[0] = rect[1] = 1e30f;
    rect[2] = rect[3] = -1e30f;
    for (float x : xs) {
      for (float y : ys) {
        float px = m[0] * x + m[4] * y + m[12];
        float py = m[1] * x + m[5] * y + m[13];
        const float w = m[3] * x + m[7] * y + m[15];
        if (w != 0.0f && w != 1.0f) {
          px /= w;
          py /= w;
        }
        rect[0] = std::min(rect[0], px);
        rect[1] = std::min(rect[1], py);
        rect[2] = std::max(rect[2], px);
        rect[3] = std::max(rect[3], py);
      }
    }
  }
  scissorStale_ = true;
  switch (operation) {
    case rml::ClipMaskOperation::Set:
      std::copy(rect, rect + 4, clip_);
      break;
    case rml::ClipMaskOperation::SetInverse:
      // One rectangle cannot hold "everything but": the clipping is cleared.
      clip_[0] = 0;
      clip_[1] = 0;
      clip_[2] = float(width_);
      clip_[3] = float(height_);
      break;
    case rml::ClipMaskOperation::Intersect:
      clip_[0] = std::max(clip_[0], rect[0]);
      clip_[1] = std::max(clip_[1], rect[1]);
      clip_[2] = std::min(clip_[2], rect[2]);
      clip_[3] = std::min(clip_[3], rect[3]);
      break;
  }
}

void BgfxRenderInterface::shutdown() {
  clearBatch();
  if (!ready_) return;
  for (auto& [name, handle] : hudArtTextures_) releaseOwned(handle);
  hudArtTextures_.clear();
  for (auto& [name, cover] : coverTextures_) releaseOwned(cover.handle);
  coverTextures_.clear();
  gfx::destroy(white_);
  gfx::destroy(gray_);
  gfx::destroy(sampler_);
  gfx::destroy(program_);
  retiredPreviews_.clear();
  preview_ = {};
  white_ = {};
  gray_ = {};
  sampler_ = {};
  program_ = {};
  ready_ = false;
}

}  // namespace vantrel::ui
