// The renderer layer. Every picture the client draws goes through these calls:
// views 0-255 with their rect, clear, transform, frame buffer and order; vertex
// layouts; static, transient and instance buffers; textures, frame buffers,
// uniforms, 64-bit state words and sampler flags; debug text, screenshots and
// read-backs. Two back ends: OpenGL 4.3 core on an SDL2 window and a no-op one
// for headless runs and tests (see gfx/noop/noop.h for what tests can read).
//
// Resources are created and updated at once; draws and view settings are
// recorded and run by frame(), view by view in the remapped order. Destroyed
// handles are freed at the end of the next frame(), so a handle is never reused
// inside the frame that destroyed it. Everything runs on the thread that called
// init().
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace gfx {

constexpr uint16_t kInvalidHandle = 0xFFFF;

#define GFX_HANDLE(name)                                          \
  struct name {                                                   \
    uint16_t idx = kInvalidHandle;                                \
    friend bool operator==(name a, name b) { return a.idx == b.idx; } \
  };
GFX_HANDLE(TextureHandle)
GFX_HANDLE(VertexBufferHandle)
GFX_HANDLE(IndexBufferHandle)
GFX_HANDLE(FrameBufferHandle)
GFX_HANDLE(ShaderHandle)
GFX_HANDLE(ProgramHandle)
GFX_HANDLE(UniformHandle)
GFX_HANDLE(OcclusionQueryHandle)
#undef GFX_HANDLE

template <class H>
constexpr bool isValid(H h) {
  return h.idx != kInvalidHandle;
}

using ViewId = uint16_t;
constexpr uint16_t kMaxViews = 256;
constexpr uint8_t kMaxTextureStages = 8;

// Renderer kinds. `count` asks init() to choose: OpenGL with a window, no-op
// without. Only noop and openGl are built; init() refuses the others.
enum class RendererType : uint8_t { noop, direct3D11, direct3D12, metal, openGlEs, openGl, vulkan, webGpu, count };

enum class TextureFormat : uint8_t {
  bc1, bc2, bc3,                      // S3TC / DXT1, DXT3, DXT5
  etc1, etc2, etc2a, etc2a1,          // ETC1, ETC2 RGB, ETC2 RGB + EAC alpha, ETC2 punch-through alpha
  astc4x4, astc6x6,                   // ASTC LDR
  rg8, rgba8, bgra8, rgba32f,
  bgra4,                              // 16 bit: a 15-12, r 11-8, g 7-4, b 3-0
  bgr5a1,                             // 16 bit: a 15, r 14-10, g 9-5, b 4-0
  b5g6r5,                             // 16 bit: r 15-11, g 10-5, b 4-0
  d16, d24s8,
  count                               // also "not a format"
};

enum class Attrib : uint8_t { position, normal, color0, texCoord0, texCoord1, indices, weight, count };
enum class AttribType : uint8_t { uint8, int16, float32 };
enum class UniformType : uint8_t { sampler, vec4, mat4 };
enum class ShaderStage : uint8_t { vertex, fragment };
enum class ViewMode : uint8_t { defaultMode, sequential };
enum class QueryResult : uint8_t { invisible, visible, noResult };

// Fatal codes given to CallbackI::fatal. 0 is a debug check: logged, not fatal.
enum class Fatal : uint32_t { debugCheck = 0, invalidShader = 1, unableToInitialize = 2, unableToCreateTexture = 3, deviceLost = 4 };

// ---- state word --------------------------------------------------------
constexpr uint64_t kStateWriteR = 0x1;
constexpr uint64_t kStateWriteG = 0x2;
constexpr uint64_t kStateWriteB = 0x4;
constexpr uint64_t kStateWriteA = 0x8;
constexpr uint64_t kStateWriteRgb = 0x7;
constexpr uint64_t kStateWriteZ = 0x0000004000000000ull;
constexpr uint64_t kStateDepthTestLess = 0x10;
constexpr uint64_t kStateDepthTestLequal = 0x20;
constexpr uint64_t kStateDepthTestEqual = 0x30;
constexpr uint64_t kStateDepthTestGequal = 0x40;
constexpr uint64_t kStateDepthTestGreater = 0x50;
constexpr uint64_t kStateDepthTestNotequal = 0x60;
constexpr uint64_t kStateDepthTestNever = 0x70;
constexpr uint64_t kStateDepthTestAlways = 0x80;
constexpr uint64_t kStateDepthTestMask = 0xF0;
// Blend factors: 4-bit codes; source rgb in bits 12-15, destination rgb 16-19,
// source alpha 20-23, destination alpha 24-27. The equation is always add.
constexpr uint64_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4, kBlendSrcAlpha = 5,
                   kBlendInvSrcAlpha = 6, kBlendDstAlpha = 7, kBlendInvDstAlpha = 8, kBlendDstColor = 9,
                   kBlendInvDstColor = 10, kBlendSrcAlphaSat = 11;
constexpr uint64_t kStateBlendShift = 12;
constexpr uint64_t kStateBlendMask = 0x000000000FFFF000ull;
constexpr uint64_t stateBlendFuncSeparate(uint64_t srcRgb, uint64_t dstRgb, uint64_t srcA, uint64_t dstA) {
  return (srcRgb << 12) | (dstRgb << 16) | (srcA << 20) | (dstA << 24);
}
constexpr uint64_t stateBlendFunc(uint64_t src, uint64_t dst) { return stateBlendFuncSeparate(src, dst, src, dst); }
constexpr uint64_t kStateBlendAlpha = stateBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha);
constexpr uint64_t kStateBlendAdd = stateBlendFunc(kBlendOne, kBlendOne);
constexpr uint64_t kStateCullCw = 0x0000001000000000ull;
constexpr uint64_t kStateCullCcw = 0x0000002000000000ull;
constexpr uint64_t kStateCullMask = 0x0000003000000000ull;
constexpr uint64_t kStatePtTriStrip = 0x0001000000000000ull;
constexpr uint64_t kStatePtLines = 0x0002000000000000ull;
constexpr uint64_t kStatePtLineStrip = 0x0003000000000000ull;
constexpr uint64_t kStatePtPoints = 0x0004000000000000ull;
constexpr uint64_t kStatePtMask = 0x0007000000000000ull;
constexpr uint64_t kStateMsaa = 0x0100000000000000ull;
constexpr uint64_t kStateDefault = kStateWriteRgb | kStateWriteA | kStateWriteZ | kStateDepthTestLess | kStateCullCw | kStateMsaa;

// ---- sampler and texture flags -------------------------------------------
constexpr uint32_t kSamplerUMirror = 0x1, kSamplerUClamp = 0x2, kSamplerUBorder = 0x3;
constexpr uint32_t kSamplerVMirror = 0x4, kSamplerVClamp = 0x8, kSamplerVBorder = 0xC;
constexpr uint32_t kSamplerWMirror = 0x10, kSamplerWClamp = 0x20, kSamplerWBorder = 0x30;
constexpr uint32_t kSamplerMinPoint = 0x40, kSamplerMinAnisotropic = 0x80;
constexpr uint32_t kSamplerMagPoint = 0x100, kSamplerMagAnisotropic = 0x200;
constexpr uint32_t kSamplerMipPoint = 0x400;
constexpr uint32_t kSamplerPoint = kSamplerMinPoint | kSamplerMagPoint | kSamplerMipPoint;
constexpr uint32_t kSamplerCompareLess = 0x10000, kSamplerCompareLequal = 0x20000, kSamplerCompareEqual = 0x30000,
                   kSamplerCompareGequal = 0x40000, kSamplerCompareGreater = 0x50000,
                   kSamplerCompareNotequal = 0x60000, kSamplerCompareNever = 0x70000,
                   kSamplerCompareAlways = 0x80000;
constexpr uint32_t kSamplerCompareMask = 0xF0000;
constexpr uint32_t kSamplerUseTextureFlags = 0xFFFFFFFF;  // at bind time: the flags given at creation
// Texture-only flags live above the sampler's 32 bits.
constexpr uint64_t kTextureSrgb = 1ull << 40;
constexpr uint64_t kTextureBlitDst = 1ull << 41;
constexpr uint64_t kTextureReadBack = 1ull << 42;
constexpr uint64_t kTextureRt = 1ull << 44;
constexpr uint64_t kTextureRtWriteOnly = (1ull << 45) | kTextureRt;

// ---- buffer flags -------------------------------------------------------------
constexpr uint16_t kBufferNone = 0x0000;
constexpr uint16_t kBufferIndex32 = 0x1000;  // index buffer of 32-bit indices (16-bit without)

// ---- clear, reset, debug, discard -----------------------------------------
constexpr uint16_t kClearNone = 0, kClearColor = 0x1, kClearDepth = 0x2, kClearStencil = 0x4;
constexpr uint32_t kResetNone = 0, kResetMsaaX4 = 0x20, kResetVsync = 0x80;
constexpr uint32_t kDebugNone = 0, kDebugWireframe = 0x1, kDebugStats = 0x4, kDebugText = 0x8, kDebugProfiler = 0x10;
constexpr uint8_t kDiscardNone = 0, kDiscardBindings = 0x1, kDiscardIndexBuffer = 0x2, kDiscardInstanceData = 0x4,
                  kDiscardState = 0x8, kDiscardTransform = 0x10, kDiscardVertexStreams = 0x20, kDiscardAll = 0xFF;

// ---- caps and stats ---------------------------------------------------------
constexpr uint16_t kCapsFormat2D = 0x1;          // usable natively
constexpr uint16_t kCapsFormat2DSrgb = 0x2;      // sRGB sampling available
constexpr uint16_t kCapsFormat2DEmulated = 0x4;  // decoded to RGBA8 on upload
constexpr uint16_t kCapsFormatFrameBuffer = 0x8; // usable as a frame-buffer attachment

struct Caps {
  RendererType rendererType = RendererType::noop;
  uint16_t vendorId = 0, deviceId = 0;
  bool homogeneousDepth = true;   // clip depth -1..1
  bool originBottomLeft = true;   // texture and frame-buffer rows start at the bottom
  uint16_t formats[size_t(TextureFormat::count)] = {};
  struct Limits {
    uint32_t maxTextureSize = 16384, maxTextureLayers = 2048, maxTextures = 4096, maxVertexBuffers = 4096,
             maxIndexBuffers = 4096, maxFrameBuffers = 128, maxShaders = 512, maxPrograms = 512, maxUniforms = 512,
             maxOcclusionQueries = 256, transientVbSize = 0, transientIbSize = 0;
  } limits;
};

struct ViewStats {
  ViewId view = 0;
  char name[64] = {};
  int64_t cpuTimeBegin = 0, cpuTimeEnd = 0, gpuTimeBegin = 0, gpuTimeEnd = 0;
};

struct Stats {
  int64_t cpuTimeFrame = 0, cpuTimeBegin = 0, cpuTimeEnd = 0, cpuTimerFreq = 1000000000;
  int64_t gpuTimeBegin = 0, gpuTimeEnd = 0, gpuTimerFreq = 1000000000;
  int64_t waitRender = 0, waitSubmit = 0;
  uint32_t numDraw = 0, numBlit = 0, numPrimsTriangles = 0, numPrimsLines = 0;
  uint16_t numViews = 0;
  ViewStats viewStats[kMaxViews];
  uint32_t numDrawPerView[kMaxViews] = {};
  int64_t textureMemoryUsed = 0, rtMemoryUsed = 0;
  uint32_t transientVbUsed = 0, transientIbUsed = 0;
  uint16_t numTextures = 0, numVertexBuffers = 0, numIndexBuffers = 0, numDynamicVertexBuffers = 0,
           numDynamicIndexBuffers = 0, numFrameBuffers = 0, numPrograms = 0, numShaders = 0, numUniforms = 0,
           numOcclusionQueries = 0;
  uint16_t width = 0, height = 0;
};

// ---- memory ------------------------------------------------------------------
// Memory given to a create or update call is consumed by it (released when the
// call returns). makeRef memory is the caller's: its release function runs then.
struct Memory {
  uint8_t* data = nullptr;
  uint32_t size = 0;
};
using ReleaseFn = void (*)(void* ptr, void* user);
const Memory* alloc(uint32_t size);
const Memory* copy(const void* data, uint32_t size);
const Memory* makeRef(const void* data, uint32_t size, ReleaseFn release = nullptr, void* user = nullptr);
// Frees memory that was not handed to a create or update call.
void release(const Memory* mem);

// ---- callback -----------------------------------------------------------------
struct CallbackI {
  virtual ~CallbackI() = default;
  virtual void fatal(const char* file, uint16_t line, Fatal code, const char* text) = 0;
  virtual void traceVargs(const char* file, uint16_t line, const char* format, va_list args) = 0;
  // Pixels of a requested screenshot, `pitch` bytes per row, rows bottom-up when yFlip.
  virtual void screenShot(const char* path, uint32_t width, uint32_t height, uint32_t pitch, TextureFormat format,
                          const void* data, uint32_t size, bool yFlip) = 0;
};

// ---- init ------------------------------------------------------------------------
struct NoopOptions {
  bool impersonateOpenGl = false;   // report OpenGL as the renderer type, so GL-only renderers start headless
  const Caps* capsOverride = nullptr;  // formats and limits to report instead of the defaults
  bool recordSubmits = false;       // keep the per-frame submit log (tests that read it ask for it)
  int32_t occlusionPixels = -1;     // query answer from the frame after the query; -1: no result
};

struct InitDesc {
  RendererType type = RendererType::count;
  void* window = nullptr;           // SDL_Window* created with SDL_WINDOW_OPENGL (OpenGL back end)
  uint32_t width = 1280, height = 720;
  uint32_t resetFlags = kResetNone;
  uint16_t vendorId = 0;
  bool debug = false;               // driver debug output to the trace callback
  uint32_t transientVbSize = 0xC00000;
  uint32_t transientIbSize = 0x400000;
  CallbackI* callback = nullptr;    // nullptr: lines go to the log with tag "gfx"
  NoopOptions noop;
  // Compressed formats to decode to RGBA8 even where the driver has them; one
  // bit per TextureFormat. Used to check the decoders against the driver.
  uint32_t forceEmulatedFormats = 0;
};

bool init(const InitDesc& desc);
void shutdown();
bool isInitialized();
void reset(uint32_t width, uint32_t height, uint32_t resetFlags);
// Runs the views, the debug text, screenshots and read-backs, swaps, frees
// destroyed handles and returns the number of the frame just finished.
uint32_t frame();

RendererType getRendererType();
const char* getRendererName(RendererType type);
const Caps* getCaps();
const Stats* getStats();
struct DriverInfo {
  std::string vendor, renderer, version;
};
DriverInfo driverInfo();

void setDebug(uint32_t debugFlags);
void dbgTextClear(uint8_t attr = 0);
// Prints at (column, row) of the 8x16 cell grid. attr is a VGA byte: foreground
// colour in the low nibble, background in the high one (0 = see-through).
void dbgTextPrintf(uint16_t x, uint16_t y, uint8_t attr, const char* format, ...) __attribute__((format(printf, 4, 5)));
// The back buffer (invalid fb) or a frame buffer's first colour attachment is
// handed to CallbackI::screenShot after the next frame().
void requestScreenShot(FrameBufferHandle fb, const char* path);

// ---- vertex layout ---------------------------------------------------------------
class VertexLayout {
 public:
  VertexLayout& begin();
  // `normalized` maps integers to 0..1 (-1..1 for int16); `asInt` keeps them as
  // unnormalised numbers in the shader.
  VertexLayout& add(Attrib attrib, uint8_t num, AttribType type, bool normalized = false, bool asInt = false);
  VertexLayout& skip(uint8_t bytes);
  void end();
  uint16_t stride() const { return stride_; }
  bool has(Attrib a) const { return attribs_[size_t(a)].num != 0; }
  uint16_t offset(Attrib a) const { return offsets_[size_t(a)]; }
  struct Entry {
    uint8_t num = 0;
    AttribType type = AttribType::float32;
    bool normalized = false, asInt = false;
  };
  const Entry& entry(Attrib a) const { return attribs_[size_t(a)]; }
  uint32_t hash() const { return hash_; }

 private:
  Entry attribs_[size_t(Attrib::count)];
  uint16_t offsets_[size_t(Attrib::count)] = {};
  uint16_t stride_ = 0;
  uint32_t hash_ = 0;
};

struct TransientVertexBuffer {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t startVertex = 0;
  uint16_t stride = 0;
  uint32_t numVertices = 0;
  uint32_t layoutHash = 0;
  const VertexLayout* layout = nullptr;  // must outlive the frame
};
struct TransientIndexBuffer {
  uint8_t* data = nullptr;  // 16-bit indices, or 32-bit ones when !isIndex16
  uint32_t size = 0;
  uint32_t startIndex = 0;  // in indices of this buffer's size
  uint32_t numIndices = 0;
  bool isIndex16 = true;
};
struct InstanceDataBuffer {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t offset = 0;  // bytes into the transient vertex pool
  uint32_t num = 0;
  uint16_t stride = 0;
};

// ---- resources ---------------------------------------------------------------------
// GLSL 430 source. Compile errors reach the callback (trace with the driver's
// log, then fatal invalidShader) and give an invalid handle.
ShaderHandle createShader(ShaderStage stage, std::string_view source);
ProgramHandle createProgram(ShaderHandle vs, ShaderHandle fs, bool destroyShaders = true);
// A program from the layer's shader table by name (see gfx/shaders.h).
ProgramHandle createProgram(std::string_view tableName);
// Uniforms are global by name: a second create of the same name gives the same
// handle (and needs its own destroy). Values start at zero and keep the last
// value set until set again.
UniformHandle createUniform(const char* name, UniformType type, uint16_t num = 1);
VertexBufferHandle createVertexBuffer(const Memory* mem, const VertexLayout& layout);
// 16-bit indices, or 32-bit ones with kBufferIndex32 in flags.
IndexBufferHandle createIndexBuffer(const Memory* mem, uint16_t flags = kBufferNone);

uint32_t availTransientVertexBuffer(uint32_t num, const VertexLayout& layout);
uint32_t availTransientIndexBuffer(uint32_t num, bool index32 = false);
uint32_t availInstanceDataBuffer(uint32_t num, uint16_t stride);
// Without room the buffer comes back empty (data null, size 0); a draw using it
// is dropped. index32 asks for 32-bit indices.
void allocTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout);
void allocTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num, bool index32 = false);
bool allocTransientBuffers(TransientVertexBuffer* tvb, const VertexLayout& layout, uint32_t numVertices,
                           TransientIndexBuffer* tib, uint32_t numIndices, bool index32 = false);
void allocInstanceDataBuffer(InstanceDataBuffer* idb, uint32_t num, uint16_t stride);

// 2D texture (layers 1) or 2D array. Memory holds every level of layer 0, then
// every level of layer 1, and so on. Without memory the texture is allocated only.
// hasMips asks for the full chain, down to 1x1. A texture of one layer can be
// sampled as a 2D array of one layer as well.
TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers, TextureFormat format,
                              uint64_t flags = 0, const Memory* mem = nullptr);
// The same with an explicit number of levels, from 1 to the full chain: the
// largest `numMips` levels, each half the size of the one before (never below
// 1). Memory holds exactly those levels of each layer; sampling, updates and
// read-backs reach only them. Another count is refused with a trace.
TextureHandle createTexture2DLevels(uint16_t width, uint16_t height, uint8_t numMips, uint16_t numLayers,
                                    TextureFormat format, uint64_t flags = 0, const Memory* mem = nullptr);
// Levels of the full chain of a width x height texture (1 for 1x1 and for 0).
uint8_t mipChainLength(uint16_t width, uint16_t height);
// Updates a rectangle of one level of one layer; compressed rectangles are whole
// blocks. pitch 0xFFFF: rows packed.
void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch = 0xFFFF);
bool isTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, TextureFormat format, uint64_t flags);
// Copies a read-back texture's level into dst (RGBA8 rows, bottom row first when
// originBottomLeft) during a later frame(); returns the frame number from which
// dst holds the pixels. Destroying the texture before then cancels the copy, so
// dst may be freed with it.
uint32_t readTexture(TextureHandle handle, void* dst, uint8_t mip = 0);
FrameBufferHandle createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures = false);
TextureHandle getTexture(FrameBufferHandle handle, uint8_t attachment = 0);
OcclusionQueryHandle createOcclusionQuery();
QueryResult getResult(OcclusionQueryHandle handle, int32_t* pixels = nullptr);

void destroy(TextureHandle h);
void destroy(VertexBufferHandle h);
void destroy(IndexBufferHandle h);
void destroy(FrameBufferHandle h);
void destroy(ShaderHandle h);
void destroy(ProgramHandle h);
void destroy(UniformHandle h);
void destroy(OcclusionQueryHandle h);

// ---- views ----------------------------------------------------------------------------
// View settings persist across frames until changed.
void setViewName(ViewId id, const char* name);
void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void setViewClear(ViewId id, uint16_t flags, uint32_t rgba = 0x000000ff, float depth = 1.0f, uint8_t stencil = 0);
void setViewMode(ViewId id, ViewMode mode);
void setViewFrameBuffer(ViewId id, FrameBufferHandle fb);  // invalid: the back buffer
void setViewTransform(ViewId id, const float* view, const float* proj);  // null: identity
// Positions first..first+num-1 run views order[0..num-1]; null order resets
// those positions to the identity. Views outside keep their own position.
void setViewOrder(ViewId first = 0, uint16_t num = kMaxViews, const ViewId* order = nullptr);
// Marks a view as used this frame, so its clear runs without draws.
void touch(ViewId id);

// ---- draw state ---------------------------------------------------------------------------
void setTransform(const float* mtx);
void setState(uint64_t state);
// Top-left origin. A width or height of 0 clips the whole draw away; a draw on
// which no scissor was set has none.
void setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void setUniform(UniformHandle handle, const void* value, uint16_t num = 0xFFFF);
void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags = kSamplerUseTextureFlags);
void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex = 0, uint32_t num = ~0u);
void setVertexBuffer(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex = 0, uint32_t num = ~0u);
void setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex = 0, uint32_t num = ~0u);
void setIndexBuffer(const TransientIndexBuffer* tib, uint32_t firstIndex = 0, uint32_t num = ~0u);
void setInstanceDataBuffer(const InstanceDataBuffer* idb, uint32_t start = 0, uint32_t num = ~0u);
// Records a draw; `discard` says which of the bound state is cleared afterwards.
void submit(ViewId id, ProgramHandle program, uint32_t depth = 0, uint8_t discard = kDiscardAll);
void submit(ViewId id, ProgramHandle program, OcclusionQueryHandle query, uint32_t depth = 0,
            uint8_t discard = kDiscardAll);
void discard(uint8_t flags = kDiscardAll);
// Copies a rectangle between textures at the start of view `id`.
void blit(ViewId id, TextureHandle dst, uint16_t dstX, uint16_t dstY, TextureHandle src, uint16_t srcX = 0,
          uint16_t srcY = 0, uint16_t width = 0xFFFF, uint16_t height = 0xFFFF);

// ---- GPU fences (OpenGL only; unsupported elsewhere) ---------------------------------------------------
struct GpuFence {
  void* sync = nullptr;
};
bool fencesSupported();
GpuFence insertFence();
// 1 signalled, 0 timed out, -1 failed.
int clientWaitFence(GpuFence fence, bool flush, uint64_t timeoutNs);
void deleteFence(GpuFence fence);

}  // namespace gfx
