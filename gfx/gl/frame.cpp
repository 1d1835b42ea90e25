// The GL context on the SDL window, caps, the end of a frame (debug text,
// screenshots, read-backs, swap) and GPU fences.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "gfx/debug_font.h"
#include "gfx/format.h"
#include "gfx/gl/gl_renderer.h"
#include "gfx/shaders.h"

namespace gfx::gl {
namespace {

void GLAPIENTRY debugOutput(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void*) {
  if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
  GFX_TRACE("GL debug (type 0x%04x, severity 0x%04x): %s", type, severity, message);
}

uint16_t vendorFromString(const std::string& vendor) {
  if (vendor.find("NVIDIA") != std::string::npos) return 0x10DE;
  if (vendor.find("AMD") != std::string::npos || vendor.find("ATI") != std::string::npos) return 0x1002;
  if (vendor.find("Intel") != std::string::npos) return 0x8086;
  return 0;
}

std::string glString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

bool GlRenderer::init(const InitDesc& desc, Caps& caps) {
  desc_ = desc;
  if (!desc.window) {
    GFX_TRACE("OpenGL renderer needs a window");
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, desc.debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  auto* window = static_cast<SDL_Window*>(desc.window);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    GFX_TRACE("OpenGL 4.3 core context failed: %s", SDL_GetError());
    return false;
  }
  window_ = window;
  context_ = context;
  SDL_GL_MakeCurrent(window, context);
  if (epoxy_gl_version() < 43) {
    GFX_TRACE("OpenGL 4.3 is needed, the driver gives %d.%d", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    shutdown();
    return false;
  }
  driver_ = {glString(GL_VENDOR), glString(GL_RENDERER), glString(GL_VERSION)};
  if (desc.debug) {
    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(debugOutput, nullptr);
  }
  fillCaps(desc, caps);
  const Caps::Limits& l = caps.limits;
  shaders_.assign(l.maxShaders, 0);
  shaderStages_.assign(l.maxShaders, 0);
  programs_.assign(l.maxPrograms, {});
  vertexBuffers_.assign(l.maxVertexBuffers, {});
  indexBuffers_.assign(l.maxIndexBuffers, 0);
  textures_.assign(l.maxTextures, {});
  frameBuffers_.assign(l.maxFrameBuffers, {});
  queries_.assign(l.maxOcclusionQueries, {});
  uniformVersions_.assign(l.maxUniforms, 0);
  if (!createInternal()) {
    shutdown();
    return false;
  }
  reset(desc.width, desc.height, desc.resetFlags);
  return true;
}

void GlRenderer::fillCaps(const InitDesc& desc, Caps& caps) {
  hasS3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  hasSrgbS3tc_ = hasS3tc_ && (epoxy_has_gl_extension("GL_EXT_texture_sRGB") ||
                              epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc_srgb"));
  hasAstc_ = epoxy_has_gl_extension("GL_KHR_texture_compression_astc_ldr");
  hasAniso_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
              epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  if (hasAniso_) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso_);
  caps.rendererType = RendererType::openGl;
  caps.vendorId = desc.vendorId ? desc.vendorId : vendorFromString(driver_.vendor);
  caps.deviceId = 0;
  caps.homogeneousDepth = true;
  caps.originBottomLeft = true;
  GLint maxSize = 0, maxLayers = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
  caps.limits.maxTextureSize = uint32_t(maxSize);
  caps.limits.maxTextureLayers = uint32_t(maxLayers);
  for (size_t i = 0; i < size_t(TextureFormat::count); ++i) {
    auto f = TextureFormat(i);
    bool forced = desc.forceEmulatedFormats & (1u << i);
    uint16_t bits = 0;
    switch (f) {
      case TextureFormat::bc1: case TextureFormat::bc2: case TextureFormat::bc3:
        bits = hasS3tc_ && !forced ? (kCapsFormat2D | (hasSrgbS3tc_ ? kCapsFormat2DSrgb : 0))
                                   : (kCapsFormat2DEmulated | kCapsFormat2DSrgb);
        break;
      case TextureFormat::etc1: case TextureFormat::etc2: case TextureFormat::etc2a: case TextureFormat::etc2a1:
        // Part of OpenGL 4.3 core.
        bits = !forced ? (kCapsFormat2D | kCapsFormat2DSrgb) : (kCapsFormat2DEmulated | kCapsFormat2DSrgb);
        break;
      case TextureFormat::astc4x4: case TextureFormat::astc6x6:
        bits = hasAstc_ && !forced ? (kCapsFormat2D | kCapsFormat2DSrgb) : (kCapsFormat2DEmulated | kCapsFormat2DSrgb);
        break;
      case TextureFormat::rgba8: case TextureFormat::bgra8:
        bits = kCapsFormat2D | kCapsFormat2DSrgb | kCapsFormatFrameBuffer;
        break;
      case TextureFormat::rg8: case TextureFormat::rgba32f: case TextureFormat::d16: case TextureFormat::d24s8:
        bits = kCapsFormat2D | kCapsFormatFrameBuffer;
        break;
      case TextureFormat::bgra4: case TextureFormat::bgr5a1: case TextureFormat::b5g6r5:
        bits = kCapsFormat2D;
        break;
      case TextureFormat::count:
        break;
    }
    caps.formats[i] = bits;
  }
}

bool GlRenderer::createInternal() {
  glCreateVertexArrays(1, &vao_);
  glCreateVertexArrays(1, &emptyVao_);
  glVertexArrayBindingDivisor(vao_, 2, 1);
  for (GLuint i = 0; i < 5; ++i) {
    glVertexArrayAttribFormat(vao_, kLocInstance0 + i, 4, GL_FLOAT, GL_FALSE, i * 16);
    glVertexArrayAttribBinding(vao_, kLocInstance0 + i, 2);
  }
  glCreateBuffers(1, &transientVbo_);
  glNamedBufferData(transientVbo_, desc_.transientVbSize, nullptr, GL_STREAM_DRAW);
  glCreateBuffers(1, &transientIbo_);
  glNamedBufferData(transientIbo_, desc_.transientIbSize, nullptr, GL_STREAM_DRAW);
  glCreateFramebuffers(2, blitFbo_);

  const ProgramSource* src = findProgramSource("debug_text");
  GLuint vs = compileStage(GL_VERTEX_SHADER, src->vertex);
  GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, src->fragment) : 0;
  textProgram_ = vs && fs ? linkProgram(vs, fs) : 0;
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!textProgram_) return false;
  textLocPalette_ = glGetUniformLocation(textProgram_, "u_palette");
  textLocScreen_ = glGetUniformLocation(textProgram_, "u_screen");
  textLocFont_ = glGetUniformLocation(textProgram_, "s_font");
  textLocCells_ = glGetUniformLocation(textProgram_, "s_cells");
  uint8_t font[256 * 16];
  for (int ch = 0; ch < 256; ++ch)
    for (int row = 0; row < 16; ++row) font[ch * 16 + row] = debugFontRow(uint8_t(ch), row);
  glCreateTextures(GL_TEXTURE_2D, 1, &fontTexture_);
  glTextureStorage2D(fontTexture_, 1, GL_R8UI, 16, 256);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTextureSubImage2D(fontTexture_, 0, 0, 0, 16, 256, GL_RED_INTEGER, GL_UNSIGNED_BYTE, font);
  // Integer textures are complete only with nearest filtering.
  glTextureParameteri(fontTexture_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTextureParameteri(fontTexture_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindVertexArray(vao_);
  invalidateState();
  return true;
}

void GlRenderer::shutdown() {
  if (!context_) return;
  for (auto& [flags, s] : samplerCache_) glDeleteSamplers(1, &s);
  samplerCache_.clear();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (transientVbo_) glDeleteBuffers(1, &transientVbo_);
  if (transientIbo_) glDeleteBuffers(1, &transientIbo_);
  if (blitFbo_[0]) glDeleteFramebuffers(2, blitFbo_);
  deleteTimers();
  if (textProgram_) glDeleteProgram(textProgram_);
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  if (cellTexture_) glDeleteTextures(1, &cellTexture_);
  vao_ = emptyVao_ = transientVbo_ = transientIbo_ = textProgram_ = fontTexture_ = cellTexture_ = 0;
  blitFbo_[0] = blitFbo_[1] = 0;
  cellCols_ = cellRows_ = 0;
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  window_ = nullptr;
}

void GlRenderer::reset(uint32_t width, uint32_t height, uint32_t flags) {
  width_ = width;
  height_ = height;
  resetFlags_ = flags;
  if (SDL_GL_SetSwapInterval((flags & kResetVsync) ? 1 : 0) != 0 && (flags & kResetVsync))
    GFX_TRACE("vsync is not available: %s", SDL_GetError());
  // 4x MSAA needs a multisampled window surface, which the shell asks for at
  // window creation; here it is only switched on or off.
  (flags & kResetMsaaX4) ? glEnable(GL_MULTISAMPLE) : glDisable(GL_MULTISAMPLE);
}

void GlRenderer::drawDebugText(const Frame& f) {
  const DebugText& t = *f.debugText;
  if (t.cols != cellCols_ || t.rows != cellRows_) {
    if (cellTexture_) glDeleteTextures(1, &cellTexture_);
    glCreateTextures(GL_TEXTURE_2D, 1, &cellTexture_);
    glTextureStorage2D(cellTexture_, 1, GL_RG8UI, t.cols, t.rows);
    glTextureParameteri(cellTexture_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(cellTexture_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    cellCols_ = t.cols;
    cellRows_ = t.rows;
  }
  std::vector<uint8_t> cells(size_t(t.cols) * t.rows * 2);
  for (size_t i = 0; i < t.chars.size(); ++i) {
    cells[i * 2] = t.chars[i];
    cells[i * 2 + 1] = t.attrs[i];
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTextureSubImage2D(cellTexture_, 0, 0, 0, t.cols, t.rows, GL_RG_INTEGER, GL_UNSIGNED_BYTE, cells.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, f.width, f.height);
  applyState(kStateWriteRgb | kStateWriteA, true);
  setScissor(false, nullptr);
  glUseProgram(textProgram_);
  bound_.program = textProgram_;
  float palette[16 * 4];
  for (int i = 0; i < 16; ++i) {
    uint32_t c = vgaColor(uint8_t(i));
    palette[i * 4 + 0] = float((c >> 16) & 0xFF) / 255.0f;
    palette[i * 4 + 1] = float((c >> 8) & 0xFF) / 255.0f;
    palette[i * 4 + 2] = float(c & 0xFF) / 255.0f;
    palette[i * 4 + 3] = 1.0f;
  }
  glUniform4fv(textLocPalette_, 16, palette);
  glUniform2i(textLocScreen_, f.width, f.height);
  glUniform1i(textLocFont_, 0);
  glUniform1i(textLocCells_, 1);
  glBindTextureUnit(0, fontTexture_);
  glBindTextureUnit(1, cellTexture_);
  glBindSampler(0, 0);
  glBindSampler(1, 0);
  bound_.textures[0] = bound_.textures[1] = 0;
  bound_.samplers[0] = bound_.samplers[1] = 0;
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(vao_);
}

void GlRenderer::takeScreenShot(const Frame& f, const ScreenShot& shot) {
  CallbackI* cb = callback();
  if (!cb) return;
  uint32_t w = f.width, h = f.height;
  if (isValid(shot.fb)) {
    const GlFrameBuffer& fb = frameBuffers_[shot.fb.idx];
    if (!fb.hasColor) {
      GFX_TRACE("screenshot: frame buffer %u has no colour", unsigned(shot.fb.idx));
      return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
    w = fb.width;
    h = fb.height;
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
  }
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  cb->screenShot(shot.path.c_str(), w, h, w * 4, TextureFormat::bgra8, pixels.data(), uint32_t(pixels.size()), true);
}

void GlRenderer::readBack(const ReadBack& r) {
  const GlTexture& t = textures_[r.texture.idx];
  const FormatInfo& fi = formatInfo(t.info.format);
  if (!t.id || fi.compressed) {
    GFX_TRACE("readTexture: texture %u cannot be read back", unsigned(r.texture.idx));
    return;
  }
  uint32_t w = std::max(1, t.info.width >> r.mip), h = std::max(1, t.info.height >> r.mip);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTextureImage(t.id, r.mip, t.format, t.type, GLsizei(levelSize(t.info.format, w, h)), r.dst);
}

void GlRenderer::finishFrame(const Frame& f) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (f.debugText) drawDebugText(f);
  for (const ReadBack& r : f.readBacks) readBack(r);
  for (const ScreenShot& shot : f.screenShots) takeScreenShot(f, shot);
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

GpuFence GlRenderer::insertFence() { return {glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)}; }

int GlRenderer::clientWaitFence(GpuFence fence, bool flush, uint64_t timeoutNs) {
  GLenum r = glClientWaitSync(static_cast<GLsync>(fence.sync), flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, timeoutNs);
  if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) return 1;
  return r == GL_TIMEOUT_EXPIRED ? 0 : -1;
}

void GlRenderer::deleteFence(GpuFence fence) { glDeleteSync(static_cast<GLsync>(fence.sync)); }

}  // namespace gfx::gl

namespace gfx::detail {
std::unique_ptr<RendererI> createGlRenderer() { return std::make_unique<gl::GlRenderer>(); }
}  // namespace gfx::detail
