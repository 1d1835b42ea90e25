// Running a frame's views: blits, the clear, then the draws in submission order.
#include <algorithm>
#include <cstring>

#include "gfx/format.h"
#include "gfx/gl/gl_renderer.h"
#include "gfx/math.h"

namespace gfx::gl {
namespace {

GLenum primitive(uint64_t state) {
  switch (state & kStatePtMask) {
    case kStatePtTriStrip: return GL_TRIANGLE_STRIP;
    case kStatePtLines: return GL_LINES;
    case kStatePtLineStrip: return GL_LINE_STRIP;
    case kStatePtPoints: return GL_POINTS;
    default: return GL_TRIANGLES;
  }
}

void attribFormat(GLuint loc, const VertexLayout::Entry& e, GLuint offset) {
  static constexpr GLenum kTypes[] = {GL_UNSIGNED_BYTE, GL_SHORT, GL_FLOAT};
  GLenum type = kTypes[size_t(e.type)];
  // Integers reach the shader as floats: normalised, or with their plain value.
  glVertexAttribFormat(loc, e.num, type, e.type != AttribType::float32 && e.normalized && !e.asInt, offset);
}

}  // namespace

void GlRenderer::execute(const Frame& f, Stats& stats) {
  collectTimers(stats);
  markFrameTime(false);
  glBindVertexArray(vao_);
  // Transient data: orphan the pools, then one upload of what this frame used.
  if (f.transientVbUsed) {
    glNamedBufferData(transientVbo_, desc_.transientVbSize, nullptr, GL_STREAM_DRAW);
    glNamedBufferSubData(transientVbo_, 0, f.transientVbUsed, f.transientVb);
  }
  if (f.transientIbUsed) {
    glNamedBufferData(transientIbo_, desc_.transientIbSize, nullptr, GL_STREAM_DRAW);
    glNamedBufferSubData(transientIbo_, 0, f.transientIbUsed, f.transientIb);
  }
  std::array<std::vector<uint32_t>, kMaxViews> byView;
  for (uint32_t i = 0; i < f.draws.size(); ++i) byView[f.draws[i].view].push_back(i);
  std::array<bool, kMaxViews> hasBlit{};
  for (const Blit& b : f.blits) hasBlit[b.view] = true;
  for (uint16_t pos = 0; pos < kMaxViews; ++pos) {
    ViewId id = f.order[pos];
    if (hasBlit[id])
      for (const Blit& b : f.blits)
        if (b.view == id) runBlit(b);
    if (f.touched[id] || !byView[id].empty()) {
      markViewTime(id, false);
      runView(f, id, byView[id], stats);
      markViewTime(id, true);
    }
  }
  markFrameTime(true);
  finishFrame(f);
}

void GlRenderer::runBlit(const Blit& b) {
  const GlTexture& src = textures_[b.src.idx];
  const GlTexture& dst = textures_[b.dst.idx];
  if (!src.id || !dst.id) {
    GFX_TRACE("blit: write-only render targets cannot be copied");
    return;
  }
  glCopyImageSubData(src.id, src.target, 0, b.srcX, b.srcY, 0, dst.id, dst.target, 0, b.dstX, b.dstY, 0, b.width,
                     b.height, 1);
}

void GlRenderer::clearView(const ViewState& v, const GLint rect[4]) {
  GLbitfield mask = 0;
  if (v.clearFlags & kClearColor) {
    uint32_t c = v.clearRgba;
    glClearColor(float(c >> 24) / 255.0f, float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                 float(c & 0xFF) / 255.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (v.clearFlags & kClearDepth) {
    glClearDepthf(v.clearDepth);
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (v.clearFlags & kClearStencil) {
    glClearStencil(v.clearStencil);
    glStencilMask(0xFF);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (!mask) return;
  setScissor(true, rect);
  glClear(mask);
  bound_.state = ~0ull;  // masks changed behind the cache
}

void GlRenderer::runView(const Frame& f, ViewId id, const std::vector<uint32_t>& draws, Stats& stats) {
  const ViewState& v = (*f.views)[id];
  uint16_t targetW = f.width, targetH = f.height;
  GLuint fbo = 0;
  if (isValid(v.fb)) {
    const GlFrameBuffer& fb = frameBuffers_[v.fb.idx];
    fbo = fb.fbo;
    targetW = fb.width;
    targetH = fb.height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // View rects and scissors are given from the top-left corner; GL counts rows
  // from the bottom.
  uint16_t rw = v.rect[2] ? v.rect[2] : targetW, rh = v.rect[3] ? v.rect[3] : targetH;
  GLint rect[4] = {v.rect[0], GLint(targetH) - v.rect[1] - rh, rw, rh};
  glViewport(rect[0], rect[1], rect[2], rect[3]);
  clearView(v, rect);

  float viewProj[16];
  math::mtxMul(viewProj, v.view, v.proj);
  for (uint32_t i : draws) {
    const DrawCall& d = f.draws[i];
    applyUniformSets(f, d);
    GlProgram& p = programs_[d.program.idx];
    if (!p.id) continue;
    if (!bindStreams(f, d)) continue;
    applyState(d.state, bound_.state == ~0ull);
    if (d.hasScissor) {
      // Intersect with the view rect; an empty result (or a zero-size scissor)
      // lets nothing through.
      GLint x0 = std::max<GLint>(d.scissor[0], v.rect[0]);
      GLint y0 = std::max<GLint>(d.scissor[1], v.rect[1]);
      GLint x1 = std::min<GLint>(d.scissor[0] + d.scissor[2], v.rect[0] + rw);
      GLint y1 = std::min<GLint>(d.scissor[1] + d.scissor[3], v.rect[1] + rh);
      GLint s[4] = {x0, GLint(targetH) - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      setScissor(true, s);
    } else {
      setScissor(true, rect);
    }
    if (bound_.program != p.id) {
      glUseProgram(p.id);
      bound_.program = p.id;
    }
    uploadUniforms(p, f.transforms[d.transform].data(), v, viewProj);
    bindTextures(d, p);

    GLenum mode = primitive(d.state);
    GLsizei instances = d.instanceStride ? GLsizei(d.numInstances) : 1;
    if (isValid(d.query)) glBeginQuery(GL_SAMPLES_PASSED, queries_[d.query.idx].id);
    uint32_t count;
    if (d.indexKind != StreamKind::none) {
      GLuint ibo = d.indexKind == StreamKind::stat ? indexBuffers_[d.indexHandle] : transientIbo_;
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
      const void* offset =
          reinterpret_cast<const void*>(uintptr_t(d.indexByteOffset + d.firstIndex * d.indexSize));
      glDrawElementsInstanced(mode, GLsizei(d.numIndices),
                              d.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, offset, instances);
      count = d.numIndices;
    } else {
      glDrawArraysInstanced(mode, 0, GLsizei(d.streams[0].num), instances);
      count = d.streams[0].num;
    }
    if (isValid(d.query)) {
      glEndQuery(GL_SAMPLES_PASSED);
      queries_[d.query.idx].pending = true;
    }
    ++stats.numDraw;
    ++stats.numDrawPerView[id];
    if (mode == GL_TRIANGLES) stats.numPrimsTriangles += count / 3 * uint32_t(instances);
    if (mode == GL_LINES) stats.numPrimsLines += count / 2 * uint32_t(instances);
  }
}

void GlRenderer::applyUniformSets(const Frame& f, const DrawCall& d) {
  Registry& reg = registry();
  reg.applyUniforms(f, d);
  for (uint32_t i = d.uniformBegin; i < d.uniformEnd; ++i) {
    uint16_t h = f.uniformSets[i].handle.idx;
    if (uniformVersions_.size() <= h) uniformVersions_.resize(h + 1, 0);
    ++uniformVersions_[h];
  }
}

bool GlRenderer::bindStreams(const Frame& f, const DrawCall& d) {
  (void)f;
  uint32_t wanted = 0;
  for (int s = 0; s < 2; ++s) {
    const Stream& st = d.streams[s];
    if (st.kind == StreamKind::none) continue;
    const VertexLayout* layout;
    GLuint buffer;
    GLintptr offset;
    if (st.kind == StreamKind::stat) {
      const GlVertexBuffer& vb = vertexBuffers_[st.handle];
      layout = &vb.layout;
      buffer = vb.id;
      offset = GLintptr(st.start) * layout->stride();
    } else {
      layout = st.layout;
      buffer = transientVbo_;
      offset = GLintptr(st.byteOffset) + GLintptr(st.start) * st.stride;
    }
    if (!layout || !buffer) return false;
    if (!bound_.streamHasLayout[s] || bound_.streamLayout[s] != layout->hash()) {
      for (size_t a = 0; a < size_t(Attrib::count); ++a) {
        if (!layout->has(Attrib(a))) continue;
        GLuint loc = attribLocation(Attrib(a));
        attribFormat(loc, layout->entry(Attrib(a)), layout->offset(Attrib(a)));
        glVertexAttribBinding(loc, GLuint(s));
      }
      bound_.streamLayout[s] = layout->hash();
      bound_.streamHasLayout[s] = true;
    }
    for (size_t a = 0; a < size_t(Attrib::count); ++a)
      if (layout->has(Attrib(a))) wanted |= 1u << attribLocation(Attrib(a));
    glBindVertexBuffer(GLuint(s), buffer, offset, layout->stride());
  }
  if (d.instanceStride && d.numInstances) {
    uint32_t n = std::min<uint32_t>(5, d.instanceStride / 16);
    for (uint32_t i = 0; i < n; ++i) wanted |= 1u << (kLocInstance0 + i);
    glBindVertexBuffer(2, transientVbo_, GLintptr(d.instanceOffset), d.instanceStride);
  }
  uint32_t diff = wanted ^ bound_.enabledAttribs;
  for (GLuint loc = 0; diff; ++loc, diff >>= 1)
    if (diff & 1) (wanted >> loc) & 1 ? glEnableVertexAttribArray(loc) : glDisableVertexAttribArray(loc);
  bound_.enabledAttribs = wanted;
  return true;
}

void GlRenderer::bindTextures(const DrawCall& d, GlProgram& p) {
  for (uint8_t stage = 0; stage < kMaxTextureStages; ++stage) {
    const Binding& b = d.bindings[stage];
    if (!isValid(b.texture)) continue;
    GlTexture& t = textures_[b.texture.idx];
    if (!t.id) continue;
    // Point the program's sampler uniform at this stage.
    GLenum samplerType = 0;
    for (uint16_t ui : p.samplers) {
      GlUniform& u = p.uniforms[ui];
      if (u.handle != b.sampler.idx) continue;
      samplerType = u.type;
      if (u.unit != stage) {
        glUniform1i(u.location, stage);
        u.unit = stage;
      }
    }
    const GLuint id = textureFor(t, samplerType);
    if (bound_.textures[stage] != id) {
      glBindTextureUnit(stage, id);
      bound_.textures[stage] = id;
    }
    uint32_t flags = b.flags == kSamplerUseTextureFlags ? uint32_t(t.info.flags) : b.flags;
    GLuint sampler = samplerFor(flags);
    if (bound_.samplers[stage] != sampler) {
      glBindSampler(stage, sampler);
      bound_.samplers[stage] = sampler;
    }
  }
}

GLuint GlRenderer::textureFor(GlTexture& t, GLenum samplerType) {
  const bool arraySampler = samplerType == GL_SAMPLER_2D_ARRAY || samplerType == GL_SAMPLER_2D_ARRAY_SHADOW ||
                            samplerType == GL_INT_SAMPLER_2D_ARRAY ||
                            samplerType == GL_UNSIGNED_INT_SAMPLER_2D_ARRAY;
  if (!arraySampler || t.target != GL_TEXTURE_2D) return t.id;
  if (!t.arrayView) {
    // Texture views need a fresh name that was never bound.
    glGenTextures(1, &t.arrayView);
    glTextureView(t.arrayView, GL_TEXTURE_2D_ARRAY, t.id, t.internalFormat, 0, t.info.mips, 0, 1);
  }
  return t.arrayView;
}

void GlRenderer::uploadUniforms(GlProgram& p, const float* model, const ViewState& v, const float* viewProj) {
  const Registry& reg = registry();
  for (GlUniform& u : p.uniforms) {
    if (u.unit >= 0) continue;
    if (u.predefined != Predefined::none) {
      float m[16];
      switch (u.predefined) {
        case Predefined::model: std::memcpy(m, model, sizeof m); break;
        case Predefined::view: std::memcpy(m, v.view, sizeof m); break;
        case Predefined::proj: std::memcpy(m, v.proj, sizeof m); break;
        case Predefined::viewProj: std::memcpy(m, viewProj, sizeof m); break;
        case Predefined::modelView: math::mtxMul(m, model, v.view); break;
        case Predefined::modelViewProj: math::mtxMul(m, model, viewProj); break;
        case Predefined::invView: math::mtxInverse(m, v.view); break;
        case Predefined::none: break;
      }
      glUniformMatrix4fv(u.location, 1, GL_FALSE, m);
      continue;
    }
    if (u.handle == kInvalidHandle) continue;
    uint32_t version = uniformVersions_[u.handle];
    if (u.version == version) continue;
    u.version = version;
    const UniformInfo& info = reg.uniforms[u.handle];
    GLsizei n = GLsizei(std::min<size_t>(size_t(u.count), info.num));
    if (u.type == GL_FLOAT_MAT4 && info.type == UniformType::mat4)
      glUniformMatrix4fv(u.location, n, GL_FALSE, info.value.data());
    else if (u.type == GL_FLOAT_VEC4 && info.type == UniformType::vec4)
      glUniform4fv(u.location, n, info.value.data());
    else
      GFX_TRACE("uniform %s: shader type 0x%04x does not match its declaration", u.name.c_str(), u.type);
  }
}

}  // namespace gfx::gl
