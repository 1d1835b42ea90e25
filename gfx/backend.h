// Private interface between the layer's front end (handles, recording, views,
// uniforms, transient memory) and a back end that executes it. Nothing outside
// gfx/ includes this.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/gfx.h"

namespace gfx::detail {

struct MemoryImpl : Memory {
  ReleaseFn releaseFn = nullptr;
  void* user = nullptr;
  bool owned = false;
};

void traceLine(const char* file, uint16_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void fatalError(const char* file, uint16_t line, Fatal code, const char* format, ...) __attribute__((format(printf, 4, 5)));
#define GFX_TRACE(...) ::gfx::detail::traceLine(__FILE__, __LINE__, __VA_ARGS__)
#define GFX_FATAL(code, ...) ::gfx::detail::fatalError(__FILE__, __LINE__, code, __VA_ARGS__)
CallbackI* callback();

struct UniformInfo {
  std::string name;
  UniformType type = UniformType::vec4;
  uint16_t num = 0;
  uint16_t refs = 0;
  std::vector<float> value;  // num * 4 (vec4) or num * 16 (mat4); sampler: stage index in value[0]
};

struct TextureInfo {
  uint16_t width = 0, height = 0, layers = 1;
  uint8_t mips = 1;
  TextureFormat format = TextureFormat::rgba8;
  uint64_t flags = 0;
};

struct ViewState {
  std::string name;
  uint16_t rect[4] = {0, 0, 0, 0};  // x, y, w, h; w == 0: the whole back buffer / frame buffer
  uint16_t clearFlags = 0;
  uint32_t clearRgba = 0x000000ff;
  float clearDepth = 1.0f;
  uint8_t clearStencil = 0;
  ViewMode mode = ViewMode::defaultMode;
  FrameBufferHandle fb;
  float view[16];
  float proj[16];
};

enum class StreamKind : uint8_t { none, stat, transient };
struct Stream {
  StreamKind kind = StreamKind::none;
  uint16_t handle = kInvalidHandle;  // static buffer
  uint32_t byteOffset = 0;           // transient: offset into the pool
  uint32_t start = 0, num = 0;
  const VertexLayout* layout = nullptr;
  uint16_t stride = 0;
};

struct Binding {
  TextureHandle texture;
  UniformHandle sampler;
  uint32_t flags = kSamplerUseTextureFlags;
};

// One uniform value set since the previous submit, applied in draw order.
struct UniformSet {
  UniformHandle handle;
  uint16_t num = 0;
  uint32_t offset = 0;  // into Frame::uniformData
};

struct DrawCall {
  ViewId view = 0;
  ProgramHandle program;
  uint64_t state = kStateDefault;
  uint16_t scissor[4] = {0, 0, 0, 0};
  bool hasScissor = false;  // setScissor was called; a zero width or height then clips everything
  uint32_t transform = 0;  // index into Frame::transforms; 0 = identity
  Stream streams[2];
  StreamKind indexKind = StreamKind::none;
  uint16_t indexHandle = kInvalidHandle;
  uint8_t indexSize = 2;  // bytes per index: 2 or 4
  uint32_t indexByteOffset = 0;
  uint32_t firstIndex = 0, numIndices = 0;
  uint32_t instanceOffset = 0, numInstances = 0;
  uint16_t instanceStride = 0;
  Binding bindings[kMaxTextureStages];
  uint32_t uniformBegin = 0, uniformEnd = 0;  // range in Frame::uniformSets
  OcclusionQueryHandle query;
  uint32_t depth = 0;
};

struct Blit {
  ViewId view = 0;
  TextureHandle dst, src;
  uint16_t dstX = 0, dstY = 0, srcX = 0, srcY = 0, width = 0, height = 0;
};

struct ReadBack {
  TextureHandle texture;
  void* dst = nullptr;
  uint8_t mip = 0;
};

struct ScreenShot {
  FrameBufferHandle fb;
  std::string path;
};

struct DebugText {
  uint16_t cols = 0, rows = 0;
  std::vector<uint8_t> chars, attrs;  // cols * rows, row-major from the top
};

// Everything a back end needs to run one frame.
struct Frame {
  uint32_t number = 0;
  uint16_t width = 0, height = 0;
  uint32_t resetFlags = 0;
  uint32_t debugFlags = 0;
  const std::array<ViewState, kMaxViews>* views = nullptr;
  std::array<ViewId, kMaxViews> order{};  // position -> view
  std::array<bool, kMaxViews> touched{};
  std::vector<DrawCall> draws;
  std::vector<Blit> blits;
  std::vector<std::array<float, 16>> transforms;
  std::vector<UniformSet> uniformSets;
  std::vector<float> uniformData;
  const uint8_t* transientVb = nullptr;
  uint32_t transientVbUsed = 0;
  const uint8_t* transientIb = nullptr;
  uint32_t transientIbUsed = 0;
  std::vector<ReadBack> readBacks;
  std::vector<ScreenShot> screenShots;
  const DebugText* debugText = nullptr;
};

// Registry shared by the front end and the back end (the back end applies the
// recorded uniform sets to the values as it runs the draws).
struct Registry {
  std::vector<UniformInfo> uniforms;  // by handle index
  std::unordered_map<std::string, uint16_t> uniformByName;
  std::vector<TextureInfo> textures;  // by handle index
  // Applies the draw's uniform sets to the stored values.
  void applyUniforms(const Frame& f, const DrawCall& d) {
    for (uint32_t i = d.uniformBegin; i < d.uniformEnd; ++i) {
      const UniformSet& s = f.uniformSets[i];
      UniformInfo& u = uniforms[s.handle.idx];
      size_t n = std::min<size_t>(u.value.size(), size_t(s.num) * (u.type == UniformType::mat4 ? 16 : 4));
      std::copy_n(f.uniformData.begin() + s.offset, n, u.value.begin());
    }
  }
};

class RendererI {
 public:
  virtual ~RendererI() = default;
  virtual RendererType type() const = 0;
  // Fills caps (formats, limits, vendor); false when the renderer cannot start.
  virtual bool init(const InitDesc& desc, Caps& caps) = 0;
  virtual void shutdown() = 0;
  virtual void reset(uint32_t width, uint32_t height, uint32_t flags) = 0;
  virtual DriverInfo driverInfo() = 0;

  virtual bool createShader(ShaderHandle h, ShaderStage stage, std::string_view source) = 0;
  virtual bool createProgram(ProgramHandle h, ShaderHandle vs, ShaderHandle fs) = 0;
  virtual void uniformCreated(UniformHandle h) = 0;
  virtual void createVertexBuffer(VertexBufferHandle h, const Memory* mem, const VertexLayout& layout) = 0;
  virtual void createIndexBuffer(IndexBufferHandle h, const Memory* mem) = 0;
  virtual bool createTexture(TextureHandle h, const TextureInfo& info, const Memory* mem) = 0;
  virtual void updateTexture(TextureHandle h, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t w,
                             uint16_t hgt, const Memory* mem, uint32_t pitch) = 0;
  virtual bool createFrameBuffer(FrameBufferHandle h, uint8_t num, const TextureHandle* textures) = 0;
  virtual void createOcclusionQuery(OcclusionQueryHandle h) = 0;
  virtual QueryResult queryResult(OcclusionQueryHandle h, int32_t* pixels) = 0;

  virtual void destroyShader(ShaderHandle h) = 0;
  virtual void destroyProgram(ProgramHandle h) = 0;
  virtual void destroyUniform(UniformHandle h) = 0;
  virtual void destroyVertexBuffer(VertexBufferHandle h) = 0;
  virtual void destroyIndexBuffer(IndexBufferHandle h) = 0;
  virtual void destroyTexture(TextureHandle h) = 0;
  virtual void destroyFrameBuffer(FrameBufferHandle h) = 0;
  virtual void destroyOcclusionQuery(OcclusionQueryHandle h) = 0;

  // Runs the frame: views in order (blits, clear, draws), debug text, read-backs,
  // screenshots, then presents. Fills the GPU parts of the stats.
  virtual void execute(const Frame& frame, Stats& stats) = 0;

  // The GPU begin and end of the view in the last frame whose timings have
  // completed (timer ticks of Stats::gpuTimerFreq); false when none is known.
  virtual bool viewGpuTime(ViewId, int64_t& begin, int64_t& end) {
    begin = end = 0;
    return false;
  }

  virtual bool fencesSupported() { return false; }
  virtual GpuFence insertFence() { return {}; }
  virtual int clientWaitFence(GpuFence, bool, uint64_t) { return -1; }
  virtual void deleteFence(GpuFence) {}
};

Registry& registry();

std::unique_ptr<RendererI> createNoopRenderer();
std::unique_ptr<RendererI> createGlRenderer();

// Texture sizes shared by the front end and the back ends.
uint8_t mipCount(uint16_t width, uint16_t height);
uint32_t textureMemorySize(const TextureInfo& info);  // every layer and level

}  // namespace gfx::detail
