// State words and sampler flags turned into GL state.
#include "gfx/gl/gl_renderer.h"

namespace gfx::gl {
namespace {

constexpr GLenum kBlendFactors[] = {GL_ZERO /* 0: unused */, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
constexpr GLenum kCompare[] = {GL_ALWAYS /* 0: unused */, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GEQUAL, GL_GREATER,
                               GL_NOTEQUAL, GL_NEVER, GL_ALWAYS};

GLenum blendFactor(uint64_t code) { return code < std::size(kBlendFactors) ? kBlendFactors[code] : GL_ONE; }

GLint wrapMode(uint32_t bits) {
  switch (bits & 3) {
    case 1: return GL_MIRRORED_REPEAT;
    case 2: return GL_CLAMP_TO_EDGE;
    case 3: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

}  // namespace

void GlRenderer::invalidateState() {
  bound_ = BoundState{};
  glBindVertexArray(vao_);
}

void GlRenderer::applyState(uint64_t state, bool force) {
  uint64_t changed = force ? ~0ull : state ^ bound_.state;
  if (!changed) return;
  bound_.state = state;
  if (changed & 0xF)
    glColorMask(state & kStateWriteR ? GL_TRUE : GL_FALSE, state & kStateWriteG ? GL_TRUE : GL_FALSE,
                state & kStateWriteB ? GL_TRUE : GL_FALSE, state & kStateWriteA ? GL_TRUE : GL_FALSE);
  if (changed & (kStateDepthTestMask | kStateWriteZ)) {
    uint64_t test = (state & kStateDepthTestMask) >> 4;
    bool writeZ = state & kStateWriteZ;
    if (test == 0 && !writeZ) {
      glDisable(GL_DEPTH_TEST);
    } else {
      // Depth writes need the test on; without a test they always pass.
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(test == 0 ? GL_ALWAYS : kCompare[test]);
    }
    glDepthMask(writeZ ? GL_TRUE : GL_FALSE);
  }
  if (changed & kStateBlendMask) {
    uint64_t blend = (state & kStateBlendMask) >> kStateBlendShift;
    if (blend == 0) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      uint64_t srcRgb = blend & 0xF, dstRgb = (blend >> 4) & 0xF, srcA = (blend >> 8) & 0xF, dstA = (blend >> 12) & 0xF;
      // A word that gives only the colour factors uses them for alpha too.
      if (srcA == 0 && dstA == 0) {
        srcA = srcRgb;
        dstA = dstRgb;
      }
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(blendFactor(srcRgb), blendFactor(dstRgb), blendFactor(srcA), blendFactor(dstA));
    }
  }
  if (changed & kStateCullMask) {
    uint64_t cull = state & kStateCullMask;
    if (cull == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      // Front faces wind counter-clockwise: culling clockwise faces culls the back.
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      glCullFace(cull == kStateCullCw ? GL_BACK : GL_FRONT);
    }
  }
  if (changed & kStateMsaa) (state & kStateMsaa) ? glEnable(GL_MULTISAMPLE) : glDisable(GL_MULTISAMPLE);
}

GLuint GlRenderer::samplerFor(uint32_t flags) {
  auto it = samplerCache_.find(flags);
  if (it != samplerCache_.end()) return it->second;
  GLuint s = 0;
  glCreateSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrapMode(flags));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrapMode(flags >> 2));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_R, wrapMode(flags >> 4));
  uint32_t minBits = (flags >> 6) & 3, magBits = (flags >> 8) & 3;
  bool mipPoint = flags & kSamplerMipPoint;
  bool minPoint = minBits == 1;
  GLint minFilter = minPoint ? (mipPoint ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR)
                             : (mipPoint ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magBits == 1 ? GL_NEAREST : GL_LINEAR);
  if (hasAniso_ && (minBits == 2 || magBits == 2)) glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAniso_);
  uint32_t compare = (flags & kSamplerCompareMask) >> 16;
  if (compare) {
    glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, kCompare[compare]);
  }
  samplerCache_[flags] = s;
  return s;
}

void GlRenderer::setScissor(bool on, const GLint* rect) {
  if (!on) {
    if (bound_.scissor) glDisable(GL_SCISSOR_TEST);
    bound_.scissor = false;
    return;
  }
  if (!bound_.scissor) glEnable(GL_SCISSOR_TEST);
  bound_.scissor = true;
  if (std::equal(rect, rect + 4, bound_.scissorRect)) return;
  std::copy(rect, rect + 4, bound_.scissorRect);
  glScissor(rect[0], rect[1], rect[2], rect[3]);
}

}  // namespace gfx::gl
