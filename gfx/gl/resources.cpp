// GL objects behind the layer's handles: shaders, programs, buffers, textures,
// frame buffers and occlusion queries.
#include <algorithm>
#include <cstring>

#include "gfx/format.h"
#include "gfx/gl/gl_renderer.h"

namespace gfx::gl {
namespace {

struct GlFormat {
  GLenum internal, srgb, format, type;
  bool compressed;
};

// GL formats by TextureFormat; compressed entries give the internal formats only.
const GlFormat kGlFormats[] = {
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, true},
    {GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2, 0, 0, true},  // ETC1 is a subset of ETC2
    {GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2, 0, 0, true},
    {GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, true},
    {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, true},
    {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0, 0, true},
    {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0, 0, true},
    {GL_RG8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false},
    {GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, false},
    {GL_RGBA8, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, false},
    {GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, false},
    {GL_RGBA4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false},
    {GL_RGB5_A1, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false},
    {GL_RGB565, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false},
    {GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false},
};
static_assert(std::size(kGlFormats) == size_t(TextureFormat::count));

std::string infoLog(GLuint object, bool program) {
  GLint len = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
  std::string log(size_t(std::max(len, 1)), '\0');
  program ? glGetProgramInfoLog(object, len, nullptr, log.data()) : glGetShaderInfoLog(object, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

Predefined predefinedOf(const std::string& name) {
  static const std::pair<const char*, Predefined> kNames[] = {
      {"u_model", Predefined::model},         {"u_view", Predefined::view},
      {"u_proj", Predefined::proj},           {"u_viewProj", Predefined::viewProj},
      {"u_modelView", Predefined::modelView}, {"u_modelViewProj", Predefined::modelViewProj},
      {"u_invView", Predefined::invView}};
  for (auto& [n, p] : kNames)
    if (name == n) return p;
  return Predefined::none;
}

bool isSamplerType(GLenum type) {
  switch (type) {
    case GL_SAMPLER_2D: case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_2D_ARRAY_SHADOW:
    case GL_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_2D: case GL_INT_SAMPLER_2D_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE:
      return true;
    default:
      return false;
  }
}

}  // namespace

GLuint attribLocation(Attrib a) { return GLuint(a); }

GLuint compileStage(GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = infoLog(s, false);
    const char* kind = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
    GFX_TRACE("%s shader failed to compile:\n%s", kind, log.c_str());
    GFX_FATAL(Fatal::invalidShader, "%s shader failed to compile: %s", kind, log.c_str());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint linkProgram(GLuint vs, GLuint fs) {
  static const char* kAttribs[] = {"a_position", "a_normal", "a_color0", "a_texcoord0", "a_texcoord1", "a_indices", "a_weight"};
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  for (GLuint i = 0; i < std::size(kAttribs); ++i) glBindAttribLocation(p, i, kAttribs[i]);
  for (GLuint i = 0; i < 5; ++i) glBindAttribLocation(p, kLocInstance0 + i, ("i_data" + std::to_string(i)).c_str());
  glLinkProgram(p);
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string log = infoLog(p, true);
    GFX_TRACE("program failed to link:\n%s", log.c_str());
    GFX_FATAL(Fatal::invalidShader, "program failed to link: %s", log.c_str());
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

bool GlRenderer::createShader(ShaderHandle h, ShaderStage stage, std::string_view source) {
  std::string text(source);
  GLenum glStage = stage == ShaderStage::vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
  GLuint s = compileStage(glStage, text.c_str());
  if (!s) return false;
  shaders_[h.idx] = s;
  shaderStages_[h.idx] = glStage;
  return true;
}

bool GlRenderer::createProgram(ProgramHandle h, ShaderHandle vs, ShaderHandle fs) {
  if (shaderStages_[vs.idx] != GL_VERTEX_SHADER || shaderStages_[fs.idx] != GL_FRAGMENT_SHADER) {
    GFX_TRACE("createProgram: shader stages do not match (vertex %u, fragment %u)", unsigned(vs.idx), unsigned(fs.idx));
    return false;
  }
  GLuint id = linkProgram(shaders_[vs.idx], shaders_[fs.idx]);
  if (!id) return false;
  GlProgram p;
  p.id = id;
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  const Registry& reg = registry();
  glUseProgram(id);
  bound_.program = id;
  GLint nextUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GlUniform u;
    glGetActiveUniform(id, GLuint(i), sizeof name, &len, &u.count, &u.type, name);
    u.name.assign(name, size_t(len));
    if (auto br = u.name.find('['); br != std::string::npos) u.name.resize(br);
    if (u.name.rfind("gl_", 0) == 0) continue;
    u.location = glGetUniformLocation(id, u.name.c_str());
    if (u.location < 0) continue;  // in a uniform block
    u.predefined = predefinedOf(u.name);
    if (u.predefined != Predefined::none) p.usesPredefined = true;
    if (auto it = reg.uniformByName.find(u.name); it != reg.uniformByName.end()) u.handle = it->second;
    if (isSamplerType(u.type)) {
      // Distinct units from the start: two sampler types on one unit fail the draw.
      u.unit = nextUnit++;
      glUniform1i(u.location, u.unit);
      p.samplers.push_back(uint16_t(p.uniforms.size()));
    }
    p.uniforms.push_back(std::move(u));
  }
  programs_[h.idx] = std::move(p);
  return true;
}

void GlRenderer::uniformCreated(UniformHandle h) {
  const std::string& name = registry().uniforms[h.idx].name;
  if (uniformVersions_.size() <= h.idx) uniformVersions_.resize(h.idx + 1, 0);
  ++uniformVersions_[h.idx];
  for (GlProgram& p : programs_)
    for (GlUniform& u : p.uniforms)
      if (u.name == name) {
        u.handle = h.idx;
        u.version = 0;
      }
}

void GlRenderer::destroyUniform(UniformHandle h) {
  for (GlProgram& p : programs_)
    for (GlUniform& u : p.uniforms)
      if (u.handle == h.idx) u.handle = kInvalidHandle;
}

void GlRenderer::destroyShader(ShaderHandle h) {
  glDeleteShader(shaders_[h.idx]);
  shaders_[h.idx] = 0;
}

void GlRenderer::destroyProgram(ProgramHandle h) {
  if (bound_.program == programs_[h.idx].id) bound_.program = ~0u;
  glDeleteProgram(programs_[h.idx].id);
  programs_[h.idx] = {};
}

void GlRenderer::createVertexBuffer(VertexBufferHandle h, const Memory* mem, const VertexLayout& layout) {
  GlVertexBuffer& vb = vertexBuffers_[h.idx];
  glCreateBuffers(1, &vb.id);
  glNamedBufferData(vb.id, mem->size, mem->data, GL_STATIC_DRAW);
  vb.layout = layout;
}

void GlRenderer::createIndexBuffer(IndexBufferHandle h, const Memory* mem) {
  glCreateBuffers(1, &indexBuffers_[h.idx]);
  glNamedBufferData(indexBuffers_[h.idx], mem->size, mem->data, GL_STATIC_DRAW);
}

void GlRenderer::destroyVertexBuffer(VertexBufferHandle h) {
  glDeleteBuffers(1, &vertexBuffers_[h.idx].id);
  vertexBuffers_[h.idx] = {};
  bound_.streamHasLayout[0] = bound_.streamHasLayout[1] = false;
}

void GlRenderer::destroyIndexBuffer(IndexBufferHandle h) {
  glDeleteBuffers(1, &indexBuffers_[h.idx]);
  indexBuffers_[h.idx] = 0;
}

bool GlRenderer::createTexture(TextureHandle h, const TextureInfo& info, const Memory* mem) {
  GlTexture t;
  t.info = info;
  const GlFormat& f = kGlFormats[size_t(info.format)];
  const FormatInfo& fi = formatInfo(info.format);
  bool srgb = (info.flags & kTextureSrgb) != 0;
  t.emulated = fi.compressed && (desc_.forceEmulatedFormats & (1u << unsigned(info.format)) ||
                                 ((info.format <= TextureFormat::bc3) && !hasS3tc_) ||
                                 ((info.format == TextureFormat::astc4x4 || info.format == TextureFormat::astc6x6) && !hasAstc_));
  if (t.emulated) {
    t.internalFormat = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    t.format = GL_RGBA;
    t.type = GL_UNSIGNED_BYTE;
  } else {
    t.internalFormat = srgb ? f.srgb : f.internal;
    t.format = f.format;
    t.type = f.type;
    t.compressed = f.compressed;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  if ((info.flags & kTextureRtWriteOnly) == kTextureRtWriteOnly) {
    glCreateRenderbuffers(1, &t.renderbuffer);
    glNamedRenderbufferStorage(t.renderbuffer, t.internalFormat, info.width, info.height);
  } else {
    t.target = info.layers > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    glCreateTextures(t.target, 1, &t.id);
    if (t.target == GL_TEXTURE_2D_ARRAY)
      glTextureStorage3D(t.id, info.mips, t.internalFormat, info.width, info.height, info.layers);
    else
      glTextureStorage2D(t.id, info.mips, t.internalFormat, info.width, info.height);
    glTextureParameteri(t.id, GL_TEXTURE_MAX_LEVEL, info.mips - 1);
  }
  if (GLenum err = glGetError(); err != GL_NO_ERROR) {
    GFX_TRACE("createTexture2D: %ux%u %s refused by the driver (0x%04x)", unsigned(info.width), unsigned(info.height),
              fi.name, err);
    if (t.id) glDeleteTextures(1, &t.id);
    if (t.renderbuffer) glDeleteRenderbuffers(1, &t.renderbuffer);
    return false;
  }
  textures_[h.idx] = t;
  if (mem && t.id) {
    // Layer-major: every level of layer 0, then of layer 1, ...
    const uint8_t* data = mem->data;
    for (uint16_t layer = 0; layer < info.layers; ++layer)
      for (uint8_t mip = 0; mip < info.mips; ++mip) {
        uint16_t w = uint16_t(std::max(1, info.width >> mip)), hh = uint16_t(std::max(1, info.height >> mip));
        uint32_t size = levelSize(info.format, w, hh);
        uint32_t pitch = fi.compressed ? (w + fi.blockWidth - 1) / fi.blockWidth * fi.blockBytes : w * fi.blockBytes;
        uploadLevel(textures_[h.idx], layer, mip, 0, 0, w, hh, data, size, pitch);
        data += size;
      }
  }
  return true;
}

void GlRenderer::uploadLevel(GlTexture& t, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                             const uint8_t* data, uint32_t size, uint32_t pitch) {
  const FormatInfo& fi = formatInfo(t.info.format);
  std::vector<uint8_t> packed;
  if (fi.compressed) {
    // Compressed rows are block rows; repack when the caller's pitch differs.
    uint32_t rowBytes = (w + fi.blockWidth - 1) / fi.blockWidth * fi.blockBytes;
    uint32_t rows = (h + fi.blockHeight - 1) / fi.blockHeight;
    if (pitch != rowBytes) {
      packed.resize(size_t(rowBytes) * rows);
      for (uint32_t r = 0; r < rows; ++r) std::memcpy(&packed[size_t(r) * rowBytes], data + size_t(r) * pitch, rowBytes);
      data = packed.data();
    }
    size = rowBytes * rows;
    if (t.emulated) {
      // Decode whole blocks, then upload only the rectangle's pixels.
      uint32_t bw = (w + fi.blockWidth - 1) / fi.blockWidth * fi.blockWidth;
      uint32_t bh = (h + fi.blockHeight - 1) / fi.blockHeight * fi.blockHeight;
      std::vector<uint8_t> rgba(size_t(bw) * bh * 4);
      if (!decodeToRgba8(t.info.format, data, size, bw, bh, rgba.data())) {
        GFX_TRACE("texture decode of %s %ux%u failed", fi.name, unsigned(w), unsigned(h));
        return;
      }
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(bw));
      if (t.target == GL_TEXTURE_2D_ARRAY)
        glTextureSubImage3D(t.id, mip, x, y, layer, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      else
        glTextureSubImage2D(t.id, mip, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      return;
    }
    if (t.target == GL_TEXTURE_2D_ARRAY)
      glCompressedTextureSubImage3D(t.id, mip, x, y, layer, w, h, 1, t.internalFormat, GLsizei(size), data);
    else
      glCompressedTextureSubImage2D(t.id, mip, x, y, w, h, t.internalFormat, GLsizei(size), data);
    return;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / fi.blockBytes));
  if (t.target == GL_TEXTURE_2D_ARRAY)
    glTextureSubImage3D(t.id, mip, x, y, layer, w, h, 1, t.format, t.type, data);
  else
    glTextureSubImage2D(t.id, mip, x, y, w, h, t.format, t.type, data);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlRenderer::updateTexture(TextureHandle h, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t w,
                               uint16_t hgt, const Memory* mem, uint32_t pitch) {
  GlTexture& t = textures_[h.idx];
  if (!t.id) {
    GFX_TRACE("updateTexture2D: texture %u has no texels to update", unsigned(h.idx));
    return;
  }
  uploadLevel(t, layer, mip, x, y, w, hgt, mem->data, mem->size, pitch);
}

void GlRenderer::destroyTexture(TextureHandle h) {
  GlTexture& t = textures_[h.idx];
  for (int s = 0; s < kMaxTextureStages; ++s)
    if (bound_.textures[s] == t.id || (t.arrayView && bound_.textures[s] == t.arrayView)) bound_.textures[s] = 0;
  if (t.arrayView) glDeleteTextures(1, &t.arrayView);
  if (t.id) glDeleteTextures(1, &t.id);
  if (t.renderbuffer) glDeleteRenderbuffers(1, &t.renderbuffer);
  t = {};
}

bool GlRenderer::createFrameBuffer(FrameBufferHandle h, uint8_t num, const TextureHandle* textures) {
  GlFrameBuffer fb;
  glCreateFramebuffers(1, &fb.fbo);
  std::vector<GLenum> drawBuffers;
  for (uint8_t i = 0; i < num; ++i) {
    const GlTexture& t = textures_[textures[i].idx];
    const FormatInfo& fi = formatInfo(t.info.format);
    GLenum attachment = fi.depth ? (t.info.format == TextureFormat::d24s8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                 : GLenum(GL_COLOR_ATTACHMENT0 + drawBuffers.size());
    if (!fi.depth) drawBuffers.push_back(attachment);
    if (t.renderbuffer)
      glNamedFramebufferRenderbuffer(fb.fbo, attachment, GL_RENDERBUFFER, t.renderbuffer);
    else if (t.target == GL_TEXTURE_2D_ARRAY)
      glNamedFramebufferTextureLayer(fb.fbo, attachment, t.id, 0, 0);
    else
      glNamedFramebufferTexture(fb.fbo, attachment, t.id, 0);
    fb.width = t.info.width;
    fb.height = t.info.height;
  }
  fb.hasColor = !drawBuffers.empty();
  if (fb.hasColor) {
    glNamedFramebufferDrawBuffers(fb.fbo, GLsizei(drawBuffers.size()), drawBuffers.data());
    glNamedFramebufferReadBuffer(fb.fbo, GL_COLOR_ATTACHMENT0);
  } else {
    glNamedFramebufferDrawBuffer(fb.fbo, GL_NONE);
    glNamedFramebufferReadBuffer(fb.fbo, GL_NONE);
  }
  GLenum status = glCheckNamedFramebufferStatus(fb.fbo, GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    GFX_TRACE("createFrameBuffer: incomplete (0x%04x)", status);
    glDeleteFramebuffers(1, &fb.fbo);
    return false;
  }
  frameBuffers_[h.idx] = fb;
  return true;
}

void GlRenderer::destroyFrameBuffer(FrameBufferHandle h) {
  glDeleteFramebuffers(1, &frameBuffers_[h.idx].fbo);
  frameBuffers_[h.idx] = {};
}

void GlRenderer::createOcclusionQuery(OcclusionQueryHandle h) {
  GlQuery& q = queries_[h.idx];
  q = {};
  glGenQueries(1, &q.id);
}

QueryResult GlRenderer::queryResult(OcclusionQueryHandle h, int32_t* pixels) {
  GlQuery& q = queries_[h.idx];
  if (q.pending) {
    GLint available = 0;
    glGetQueryObjectiv(q.id, GL_QUERY_RESULT_AVAILABLE, &available);
    if (available) {
      GLint samples = 0;
      glGetQueryObjectiv(q.id, GL_QUERY_RESULT, &samples);
      q.pixels = samples;
      q.hasResult = true;
      q.pending = false;
    }
  }
  if (!q.hasResult) return QueryResult::noResult;
  if (pixels) *pixels = q.pixels;
  return q.pixels > 0 ? QueryResult::visible : QueryResult::invisible;
}

void GlRenderer::destroyOcclusionQuery(OcclusionQueryHandle h) {
  glDeleteQueries(1, &queries_[h.idx].id);
  queries_[h.idx] = {};
}

}  // namespace gfx::gl
