// The OpenGL 4.3 core back end. Private to gfx/gl/: the only place that sees GL
// and SDL headers. Split by concern: frame.cpp (context, frame end, debug text,
// screenshots, read-backs, fences), resources.cpp (shaders, programs, buffers,
// textures, frame buffers, queries), state.cpp (state words, samplers),
// submit.cpp (views, clears, blits, draws).
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/backend.h"

namespace gfx::gl {

using namespace gfx::detail;

// Fixed attribute locations shared by every program.
enum AttribLocation : GLuint { kLocInstance0 = 8, kNumLocations = 13 };
GLuint attribLocation(Attrib a);

enum class Predefined : uint8_t { none, model, view, proj, viewProj, modelView, modelViewProj, invView };

struct GlUniform {
  std::string name;
  GLint location = -1;
  GLenum type = 0;
  GLint count = 1;
  uint16_t handle = kInvalidHandle;  // registry entry, once created
  Predefined predefined = Predefined::none;
  uint32_t version = 0;              // registry value version last uploaded
  GLint unit = -1;                   // samplers: texture unit the uniform points at
};

struct GlProgram {
  GLuint id = 0;
  std::vector<GlUniform> uniforms;
  std::vector<uint16_t> samplers;    // indices into uniforms
  bool usesPredefined = false;
};

struct GlTexture {
  GLuint id = 0;
  GLuint renderbuffer = 0;  // write-only render targets
  GLenum target = GL_TEXTURE_2D;
  GLenum internalFormat = 0, format = 0, type = 0;
  bool compressed = false;  // uploaded as compressed blocks
  bool emulated = false;    // decoded to RGBA8 on upload
  // A one-layer 2D array view of a plain 2D texture, made the first time a
  // program samples it through a 2D array sampler.
  GLuint arrayView = 0;
  TextureInfo info;
};

struct GlFrameBuffer {
  GLuint fbo = 0;
  uint16_t width = 0, height = 0;
  bool hasColor = false;
};

struct GlVertexBuffer {
  GLuint id = 0;
  VertexLayout layout;
};

struct GlQuery {
  GLuint id = 0;
  bool pending = false, hasResult = false;
  int32_t pixels = 0;
};

// What is bound right now, so unchanged state is not sent again.
struct BoundState {
  uint64_t state = ~0ull;
  GLuint program = ~0u;
  GLuint textures[kMaxTextureStages] = {};
  GLenum textureTargets[kMaxTextureStages] = {};
  GLuint samplers[kMaxTextureStages] = {};
  uint32_t streamLayout[2] = {0, 0};
  bool streamHasLayout[2] = {false, false};
  uint32_t enabledAttribs = 0;
  bool scissor = false;
  GLint scissorRect[4] = {0, 0, 0, 0};
};

class GlRenderer final : public RendererI {
 public:
  RendererType type() const override { return RendererType::openGl; }
  bool init(const InitDesc& desc, Caps& caps) override;
  void shutdown() override;
  void reset(uint32_t width, uint32_t height, uint32_t flags) override;
  DriverInfo driverInfo() override { return driver_; }

  bool createShader(ShaderHandle h, ShaderStage stage, std::string_view source) override;
  bool createProgram(ProgramHandle h, ShaderHandle vs, ShaderHandle fs) override;
  void uniformCreated(UniformHandle h) override;
  void createVertexBuffer(VertexBufferHandle h, const Memory* mem, const VertexLayout& layout) override;
  void createIndexBuffer(IndexBufferHandle h, const Memory* mem) override;
  bool createTexture(TextureHandle h, const TextureInfo& info, const Memory* mem) override;
  void updateTexture(TextureHandle h, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t w, uint16_t hgt,
                     const Memory* mem, uint32_t pitch) override;
  bool createFrameBuffer(FrameBufferHandle h, uint8_t num, const TextureHandle* textures) override;
  void createOcclusionQuery(OcclusionQueryHandle h) override;
  QueryResult queryResult(OcclusionQueryHandle h, int32_t* pixels) override;

  void destroyShader(ShaderHandle h) override;
  void destroyProgram(ProgramHandle h) override;
  void destroyUniform(UniformHandle h) override;
  void destroyVertexBuffer(VertexBufferHandle h) override;
  void destroyIndexBuffer(IndexBufferHandle h) override;
  void destroyTexture(TextureHandle h) override;
  void destroyFrameBuffer(FrameBufferHandle h) override;
  void destroyOcclusionQuery(OcclusionQueryHandle h) override;

  void execute(const Frame& frame, Stats& stats) override;

  bool viewGpuTime(ViewId id, int64_t& begin, int64_t& end) override;

  bool fencesSupported() override { return true; }
  GpuFence insertFence() override;
  int clientWaitFence(GpuFence fence, bool flush, uint64_t timeoutNs) override;
  void deleteFence(GpuFence fence) override;

 private:
  // frame.cpp
  void fillCaps(const InitDesc& desc, Caps& caps);
  bool createInternal();
  void drawDebugText(const Frame& f);
  void takeScreenShot(const Frame& f, const ScreenShot& shot);
  void readBack(const ReadBack& r);
  // Debug text, read-backs and screenshots, then the swap.
  void finishFrame(const Frame& f);
  // resources.cpp
  void uploadLevel(GlTexture& t, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                   const uint8_t* data, uint32_t size, uint32_t pitch);
  // timers.cpp: timestamp queries around the frame and each view, read back a
  // frame or more later only once the driver has them (never waiting).
  void collectTimers(Stats& stats);
  void markFrameTime(bool end);
  void markViewTime(ViewId id, bool end);
  void deleteTimers();
  // state.cpp
  void applyState(uint64_t state, bool force);
  GLuint samplerFor(uint32_t flags);
  void invalidateState();
  // submit.cpp
  void runView(const Frame& f, ViewId id, const std::vector<uint32_t>& draws, Stats& stats);
  void runBlit(const Blit& b);
  void clearView(const ViewState& v, const GLint rect[4]);
  bool bindStreams(const Frame& f, const DrawCall& d);
  void bindTextures(const DrawCall& d, GlProgram& p);
  // The texture name to bind for a sampler of `samplerType`.
  GLuint textureFor(GlTexture& t, GLenum samplerType);
  void uploadUniforms(GlProgram& p, const float* model, const ViewState& v, const float* viewProj);
  void applyUniformSets(const Frame& f, const DrawCall& d);
  void setScissor(bool on, const GLint* rect);

  void* window_ = nullptr;
  void* context_ = nullptr;
  InitDesc desc_;
  DriverInfo driver_;
  uint32_t width_ = 0, height_ = 0, resetFlags_ = 0;
  bool hasS3tc_ = false, hasAstc_ = false, hasAniso_ = false, hasSrgbS3tc_ = false;
  float maxAniso_ = 1.0f;

  std::vector<GLuint> shaders_;
  std::vector<GLenum> shaderStages_;
  std::vector<GlProgram> programs_;
  std::vector<GlVertexBuffer> vertexBuffers_;
  std::vector<GLuint> indexBuffers_;
  std::vector<GlTexture> textures_;
  std::vector<GlFrameBuffer> frameBuffers_;
  std::vector<GlQuery> queries_;
  std::vector<uint32_t> uniformVersions_;
  std::unordered_map<uint32_t, GLuint> samplerCache_;

  GLuint vao_ = 0;
  GLuint transientVbo_ = 0, transientIbo_ = 0;
  GLuint blitFbo_[2] = {0, 0};
  BoundState bound_;

  // GPU timings: a ring of frame slots, each with the frame's and the views'
  // timestamp queries; the oldest slots are read first.
  struct TimerSlot {
    GLuint frameBegin = 0, frameEnd = 0;
    std::vector<GLuint> viewBegin, viewEnd;  // by view id, created on first use
    std::vector<bool> viewUsed;
    bool pending = false;
  };
  static constexpr int kTimerSlots = 4;
  TimerSlot timerSlots_[kTimerSlots];
  int timerWrite_ = 0;  // the slot this frame writes
  std::vector<int64_t> gpuViewBegin_, gpuViewEnd_;

  // Debug text overlay.
  GLuint textProgram_ = 0, fontTexture_ = 0, cellTexture_ = 0, emptyVao_ = 0;
  GLint textLocPalette_ = -1, textLocScreen_ = -1, textLocFont_ = -1, textLocCells_ = -1;
  uint16_t cellCols_ = 0, cellRows_ = 0;
};

// Compiles and links one stage pair for the layer's own programs (debug text);
// 0 on failure, with the driver's log sent to the trace and fatal callbacks.
GLuint compileStage(GLenum stage, const char* source);
GLuint linkProgram(GLuint vs, GLuint fs);

}  // namespace gfx::gl
