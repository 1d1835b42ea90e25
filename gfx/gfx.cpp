// The layer's front end: handle tables, uniform registry, view settings, draw
// recording and transient memory. Back ends only execute what is recorded here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "gfx/backend.h"
#include "gfx/format.h"
#include "gfx/math.h"
#include "gfx/shaders.h"

namespace gfx {
namespace detail {
namespace {

// Handles of one kind: unique while alive, reused only after the frame() that
// follows their destruction.
class HandleTable {
 public:
  void reset(uint32_t limit) {
    limit_ = std::min<uint32_t>(limit, kInvalidHandle);
    next_ = 0;
    free_.clear();
    pending_.clear();
    alive_.assign(limit_, false);
    count_ = 0;
  }
  uint16_t alloc() {
    uint16_t idx;
    if (!free_.empty()) {
      idx = free_.back();
      free_.pop_back();
    } else if (next_ < limit_) {
      idx = next_++;
    } else {
      return kInvalidHandle;
    }
    alive_[idx] = true;
    ++count_;
    return idx;
  }
  bool alive(uint16_t idx) const { return idx < alive_.size() && alive_[idx]; }
  // Marks the handle dead now; its index returns to the pool at the next frame.
  bool release(uint16_t idx) {
    if (!alive(idx)) return false;
    alive_[idx] = false;
    --count_;
    pending_.push_back(idx);
    return true;
  }
  void recycle() {
    free_.insert(free_.end(), pending_.rbegin(), pending_.rend());
    pending_.clear();
  }
  uint16_t count() const { return count_; }
  template <class F>
  void forEachAlive(F f) const {
    for (uint16_t i = 0; i < alive_.size(); ++i)
      if (alive_[i]) f(i);
  }

 private:
  uint32_t limit_ = 0;
  uint16_t next_ = 0, count_ = 0;
  std::vector<uint16_t> free_, pending_;
  std::vector<bool> alive_;
};

struct FrameBufferInfo {
  std::vector<TextureHandle> textures;
  bool ownsTextures = false;
  uint16_t width = 0, height = 0;
};

struct ProgramInfo {
  ShaderHandle vs, fs;
  bool destroyShaders = false;
};

// What the next submit will record.
struct Pending {
  DrawCall draw;
  bool hasTransform = false;
  float transform[16];
};

struct Context {
  bool initialized = false;
  InitDesc desc;
  CallbackI* callback = nullptr;
  std::unique_ptr<RendererI> renderer;
  Caps caps;
  Stats stats;
  Registry registry;
  HandleTable textures, vertexBuffers, indexBuffers, frameBuffers, shaders, programs, uniforms, queries;
  std::vector<FrameBufferInfo> frameBufferInfo;
  std::vector<ProgramInfo> programInfo;
  std::vector<uint32_t> vertexBufferCount;  // vertices per static buffer
  std::vector<uint32_t> indexBufferCount;   // indices per static buffer
  std::vector<uint8_t> indexBufferSize;     // bytes per index of each static buffer: 2 or 4
  std::array<ViewState, kMaxViews> views;
  std::array<ViewId, kMaxViews> order;
  Frame frame;
  std::vector<UniformSet> carriedSets;  // set after the last submit of a frame
  std::vector<float> carriedData;
  Pending pending;
  std::vector<uint8_t> transientVb, transientIb;
  uint32_t transientVbOffset = 0, transientIbOffset = 0;
  DebugText debugText;
  uint32_t debugFlags = 0;
  uint32_t frameNumber = 0;
  uint32_t width = 0, height = 0, resetFlags = 0;
  std::vector<TextureHandle> destroyTextures;  // freed after the frame runs
  std::chrono::steady_clock::time_point lastFrameEnd;
};

Context& ctx() {
  static Context c;
  return c;
}

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void resetPending(Pending& p, uint8_t flags) {
  DrawCall& d = p.draw;
  if (flags & kDiscardState) {
    d.state = kStateDefault;
    std::memset(d.scissor, 0, sizeof d.scissor);
    d.hasScissor = false;
  }
  if (flags & kDiscardTransform) p.hasTransform = false;
  if (flags & kDiscardBindings)
    for (auto& b : d.bindings) b = Binding{};
  if (flags & kDiscardVertexStreams)
    for (auto& s : d.streams) s = Stream{};
  if (flags & kDiscardIndexBuffer) {
    d.indexKind = StreamKind::none;
    d.indexHandle = kInvalidHandle;
    d.indexSize = 2;
    d.numIndices = 0;
    d.firstIndex = 0;
    d.indexByteOffset = 0;
  }
  if (flags & kDiscardInstanceData) {
    d.numInstances = 0;
    d.instanceOffset = 0;
    d.instanceStride = 0;
  }
  d.query = {};
}

void resetViews(Context& c) {
  for (uint16_t i = 0; i < kMaxViews; ++i) {
    ViewState& v = c.views[i];
    v = ViewState{};
    math::mtxIdentity(v.view);
    math::mtxIdentity(v.proj);
    c.order[i] = ViewId(i);
  }
}

void resizeDebugText(Context& c) {
  DebugText& t = c.debugText;
  t.cols = uint16_t(std::max<uint32_t>(1, c.width / 8));
  t.rows = uint16_t(std::max<uint32_t>(1, c.height / 16));
  t.chars.assign(size_t(t.cols) * t.rows, 0);
  t.attrs.assign(size_t(t.cols) * t.rows, 0);
}

void startFrame(Context& c) {
  Frame& f = c.frame;
  f.draws.clear();
  f.blits.clear();
  f.transforms.clear();
  f.transforms.push_back({});
  math::mtxIdentity(f.transforms[0].data());
  f.uniformSets.clear();
  f.uniformData.clear();
  // Uniforms set after the last submit of the previous frame go to the next draw.
  for (UniformSet s : c.carriedSets) {
    uint32_t off = uint32_t(f.uniformData.size());
    f.uniformData.insert(f.uniformData.end(), c.carriedData.begin() + s.offset,
                         c.carriedData.begin() + s.offset + (s.num * (c.registry.uniforms[s.handle.idx].type == UniformType::mat4 ? 16 : 4)));
    s.offset = off;
    f.uniformSets.push_back(s);
  }
  c.carriedSets.clear();
  c.carriedData.clear();
  c.pending.draw.uniformBegin = 0;
  f.touched.fill(false);
  f.readBacks.clear();
  f.screenShots.clear();
  c.transientVbOffset = 0;
  c.transientIbOffset = 0;
}

size_t uniformFloats(const UniformInfo& u) { return size_t(u.num) * (u.type == UniformType::mat4 ? 16 : 4); }

bool validTextureArgs(const Caps& caps, uint16_t w, uint16_t h, uint16_t layers, TextureFormat fmt, uint64_t flags) {
  if (size_t(fmt) >= size_t(TextureFormat::count) || w == 0 || h == 0 || layers == 0) return false;
  if (w > caps.limits.maxTextureSize || h > caps.limits.maxTextureSize || layers > caps.limits.maxTextureLayers)
    return false;
  uint16_t bitsOf = caps.formats[size_t(fmt)];
  if (!(bitsOf & (kCapsFormat2D | kCapsFormat2DEmulated))) return false;
  if ((flags & kTextureSrgb) && !(bitsOf & kCapsFormat2DSrgb)) return false;
  if ((flags & kTextureRt) && !(bitsOf & kCapsFormatFrameBuffer)) return false;
  return true;
}

}  // namespace

Registry& registry() { return ctx().registry; }
CallbackI* callback() { return ctx().callback; }

void traceLine(const char* file, uint16_t line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (CallbackI* cb = ctx().callback) {
    cb->traceVargs(file, line, format, args);
  } else {
    char buf[1024];
    vsnprintf(buf, sizeof buf, format, args);
    logPrint(kLogDebug, "gfx", "%s", buf);
  }
  va_end(args);
}

void fatalError(const char* file, uint16_t line, Fatal code, const char* format, ...) {
  char buf[4096];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (CallbackI* cb = ctx().callback)
    cb->fatal(file, line, code, buf);
  else
    logPrint(kLogError, "gfx", "FATAL %s:%u (%u): %s", file, unsigned(line), unsigned(code), buf);
}

uint8_t mipCount(uint16_t width, uint16_t height) {
  uint8_t n = 1;
  for (uint32_t s = std::max(width, height); s > 1; s >>= 1) ++n;
  return n;
}

uint32_t textureMemorySize(const TextureInfo& info) {
  uint64_t total = 0;
  for (uint8_t m = 0; m < info.mips; ++m)
    total += levelSize(info.format, std::max(1, info.width >> m), std::max(1, info.height >> m));
  total *= info.layers;
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}

}  // namespace detail

using namespace detail;

// ---- memory --------------------------------------------------------------------

const Memory* alloc(uint32_t size) {
  auto* m = new MemoryImpl;
  m->data = new uint8_t[size ? size : 1];
  m->size = size;
  m->owned = true;
  return m;
}

const Memory* copy(const void* data, uint32_t size) {
  const Memory* m = alloc(size);
  if (size) std::memcpy(m->data, data, size);
  return m;
}

const Memory* makeRef(const void* data, uint32_t size, ReleaseFn releaseFn, void* user) {
  auto* m = new MemoryImpl;
  m->data = static_cast<uint8_t*>(const_cast<void*>(data));
  m->size = size;
  m->releaseFn = releaseFn;
  m->user = user;
  return m;
}

void release(const Memory* mem) {
  if (!mem) return;
  auto* m = static_cast<const MemoryImpl*>(mem);
  if (m->owned)
    delete[] m->data;
  else if (m->releaseFn)
    m->releaseFn(m->data, m->user);
  delete m;
}

// ---- lifecycle ------------------------------------------------------------------

const char* getRendererName(RendererType type) {
  switch (type) {
    case RendererType::noop: return "Noop";
    case RendererType::direct3D11: return "Direct3D 11";
    case RendererType::direct3D12: return "Direct3D 12";
    case RendererType::metal: return "Metal";
    case RendererType::openGlEs: return "OpenGL ES 2.0+";
    case RendererType::openGl: return "OpenGL 2.1+";
    case RendererType::vulkan: return "Vulkan";
    case RendererType::webGpu: return "WebGPU";
    case RendererType::count: break;
  }
  return "Unknown";
}

bool init(const InitDesc& desc) {
  Context& c = ctx();
  if (c.initialized) {
    GFX_TRACE("init: the renderer is already running");
    return false;
  }
  c.desc = desc;
  c.callback = desc.callback;
  RendererType type = desc.type;
  if (type == RendererType::count) type = desc.window ? RendererType::openGl : RendererType::noop;
  if (type == RendererType::openGl)
    c.renderer = createGlRenderer();
  else if (type == RendererType::noop)
    c.renderer = createNoopRenderer();
  else {
    GFX_TRACE("init: renderer %s is not built", getRendererName(type));
    c.callback = nullptr;
    return false;
  }
  c.caps = Caps{};
  c.caps.limits.transientVbSize = desc.transientVbSize;
  c.caps.limits.transientIbSize = desc.transientIbSize;
  if (!c.renderer->init(desc, c.caps)) {
    c.renderer.reset();
    c.callback = nullptr;
    return false;
  }
  c.caps.limits.transientVbSize = desc.transientVbSize;
  c.caps.limits.transientIbSize = desc.transientIbSize;
  const Caps::Limits& l = c.caps.limits;
  c.textures.reset(l.maxTextures);
  c.vertexBuffers.reset(l.maxVertexBuffers);
  c.indexBuffers.reset(l.maxIndexBuffers);
  c.frameBuffers.reset(l.maxFrameBuffers);
  c.shaders.reset(l.maxShaders);
  c.programs.reset(l.maxPrograms);
  c.uniforms.reset(l.maxUniforms);
  c.queries.reset(l.maxOcclusionQueries);
  c.registry = Registry{};
  c.registry.uniforms.resize(l.maxUniforms);
  c.registry.textures.resize(l.maxTextures);
  c.frameBufferInfo.assign(l.maxFrameBuffers, {});
  c.programInfo.assign(l.maxPrograms, {});
  c.vertexBufferCount.assign(l.maxVertexBuffers, 0);
  c.indexBufferCount.assign(l.maxIndexBuffers, 0);
  c.indexBufferSize.assign(l.maxIndexBuffers, 2);
  c.transientVb.assign(desc.transientVbSize, 0);
  c.transientIb.assign(desc.transientIbSize, 0);
  c.carriedSets.clear();
  c.carriedData.clear();
  c.destroyTextures.clear();
  resetViews(c);
  c.pending = Pending{};
  c.width = desc.width;
  c.height = desc.height;
  c.resetFlags = desc.resetFlags;
  c.debugFlags = 0;
  c.frameNumber = 0;
  c.stats = Stats{};
  resizeDebugText(c);
  startFrame(c);
  c.lastFrameEnd = std::chrono::steady_clock::now();
  c.initialized = true;
  return true;
}

bool isInitialized() { return ctx().initialized; }

void shutdown() {
  Context& c = ctx();
  if (!c.initialized) return;
  // Release what the caller left behind, then the back end itself.
  c.frameBuffers.forEachAlive([&](uint16_t i) { c.renderer->destroyFrameBuffer({i}); });
  c.programs.forEachAlive([&](uint16_t i) { c.renderer->destroyProgram({i}); });
  c.shaders.forEachAlive([&](uint16_t i) { c.renderer->destroyShader({i}); });
  c.textures.forEachAlive([&](uint16_t i) { c.renderer->destroyTexture({i}); });
  c.vertexBuffers.forEachAlive([&](uint16_t i) { c.renderer->destroyVertexBuffer({i}); });
  c.indexBuffers.forEachAlive([&](uint16_t i) { c.renderer->destroyIndexBuffer({i}); });
  c.queries.forEachAlive([&](uint16_t i) { c.renderer->destroyOcclusionQuery({i}); });
  c.renderer->shutdown();
  c.renderer.reset();
  c.initialized = false;
  c.callback = nullptr;
  c.transientVb = {};
  c.transientIb = {};
}

void reset(uint32_t width, uint32_t height, uint32_t flags) {
  Context& c = ctx();
  if (!c.initialized) return;
  c.width = width;
  c.height = height;
  c.resetFlags = flags;
  c.renderer->reset(width, height, flags);
  resizeDebugText(c);
}

uint32_t frame() {
  Context& c = ctx();
  if (!c.initialized) return 0;
  int64_t begin = nowNs();
  Frame& f = c.frame;
  // Uniforms set after the last submit stay for the first draw of the next frame.
  for (uint32_t i = c.pending.draw.uniformBegin; i < f.uniformSets.size(); ++i) {
    UniformSet s = f.uniformSets[i];
    size_t n = s.num * (c.registry.uniforms[s.handle.idx].type == UniformType::mat4 ? 16 : 4);
    uint32_t off = uint32_t(c.carriedData.size());
    c.carriedData.insert(c.carriedData.end(), f.uniformData.begin() + s.offset, f.uniformData.begin() + s.offset + n);
    s.offset = off;
    c.carriedSets.push_back(s);
  }
  f.number = c.frameNumber + 1;
  f.width = uint16_t(std::min<uint32_t>(c.width, 0xFFFF));
  f.height = uint16_t(std::min<uint32_t>(c.height, 0xFFFF));
  f.resetFlags = c.resetFlags;
  f.debugFlags = c.debugFlags;
  f.views = &c.views;
  f.order = c.order;
  f.transientVb = c.transientVb.data();
  f.transientVbUsed = c.transientVbOffset;
  f.transientIb = c.transientIb.data();
  f.transientIbUsed = c.transientIbOffset;
  f.debugText = (c.debugFlags & kDebugText) ? &c.debugText : nullptr;

  Stats& s = c.stats;
  s.numDraw = 0;
  s.numBlit = uint32_t(f.blits.size());
  s.numPrimsTriangles = s.numPrimsLines = 0;
  std::memset(s.numDrawPerView, 0, sizeof s.numDrawPerView);
  s.transientVbUsed = c.transientVbOffset;
  s.transientIbUsed = c.transientIbOffset;
  s.width = f.width;
  s.height = f.height;
  s.cpuTimeBegin = begin;
  s.cpuTimeEnd = begin;
  s.waitSubmit = 0;
  int64_t execBegin = nowNs();
  c.renderer->execute(f, s);
  int64_t execEnd = nowNs();
  s.waitRender = 0;
  s.cpuTimeEnd = execEnd;
  s.cpuTimeFrame = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - c.lastFrameEnd).count();
  c.lastFrameEnd = std::chrono::steady_clock::now();
  s.cpuTimerFreq = 1000000000;
  (void)execBegin;

  // Views that ran this frame, for the views log and the overlay.
  s.numViews = 0;
  for (uint16_t pos = 0; pos < kMaxViews; ++pos) {
    ViewId id = f.order[pos];
    if (!f.touched[id] && s.numDrawPerView[id] == 0) continue;
    ViewStats& vs = s.viewStats[s.numViews++];
    vs.view = id;
    std::snprintf(vs.name, sizeof vs.name, "%s", c.views[id].name.c_str());
    c.renderer->viewGpuTime(id, vs.gpuTimeBegin, vs.gpuTimeEnd);
  }

  for (TextureHandle t : c.destroyTextures) destroy(t);
  c.destroyTextures.clear();
  c.textures.recycle();
  c.vertexBuffers.recycle();
  c.indexBuffers.recycle();
  c.frameBuffers.recycle();
  c.shaders.recycle();
  c.programs.recycle();
  c.uniforms.recycle();
  c.queries.recycle();

  s.numTextures = c.textures.count();
  s.numVertexBuffers = c.vertexBuffers.count();
  s.numIndexBuffers = c.indexBuffers.count();
  s.numFrameBuffers = c.frameBuffers.count();
  s.numPrograms = c.programs.count();
  s.numShaders = c.shaders.count();
  s.numUniforms = c.uniforms.count();
  s.numOcclusionQueries = c.queries.count();

  c.frameNumber = f.number;
  startFrame(c);
  resetPending(c.pending, kDiscardAll);
  return c.frameNumber;
}

RendererType getRendererType() {
  Context& c = ctx();
  return c.initialized ? c.caps.rendererType : RendererType::noop;
}
const Caps* getCaps() { return &ctx().caps; }
const Stats* getStats() { return &ctx().stats; }
DriverInfo driverInfo() {
  Context& c = ctx();
  return c.initialized ? c.renderer->driverInfo() : DriverInfo{};
}

// ---- debug text -------------------------------------------------------------------

void setDebug(uint32_t flags) { ctx().debugFlags = flags; }

void dbgTextClear(uint8_t attr) {
  DebugText& t = ctx().debugText;
  std::fill(t.chars.begin(), t.chars.end(), 0);
  std::fill(t.attrs.begin(), t.attrs.end(), attr);
}

void dbgTextPrintf(uint16_t x, uint16_t y, uint8_t attr, const char* format, ...) {
  DebugText& t = ctx().debugText;
  if (y >= t.rows || x >= t.cols) return;
  char buf[1024];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  n = std::clamp(n, 0, int(sizeof buf) - 1);
  for (int i = 0; i < n && x + i < t.cols; ++i) {
    size_t at = size_t(y) * t.cols + x + i;
    t.chars[at] = uint8_t(buf[i]);
    t.attrs[at] = attr;
  }
}

void requestScreenShot(FrameBufferHandle fb, const char* path) {
  Context& c = ctx();
  if (!c.initialized || path == nullptr) return;
  if (isValid(fb) && !c.frameBuffers.alive(fb.idx)) {
    GFX_TRACE("requestScreenShot: frame buffer %u is not alive", unsigned(fb.idx));
    return;
  }
  c.frame.screenShots.push_back({fb, path});
}

// ---- vertex layout ------------------------------------------------------------------

VertexLayout& VertexLayout::begin() {
  *this = VertexLayout{};
  return *this;
}

VertexLayout& VertexLayout::add(Attrib attrib, uint8_t num, AttribType type, bool normalized, bool asInt) {
  if (size_t(attrib) >= size_t(Attrib::count) || num == 0 || num > 4) return *this;
  Entry& e = attribs_[size_t(attrib)];
  e.num = num;
  e.type = type;
  e.normalized = normalized;
  e.asInt = asInt;
  offsets_[size_t(attrib)] = stride_;
  static constexpr uint8_t kSize[] = {1, 2, 4};
  stride_ = uint16_t(stride_ + num * kSize[size_t(type)]);
  return *this;
}

VertexLayout& VertexLayout::skip(uint8_t bytes) {
  stride_ = uint16_t(stride_ + bytes);
  return *this;
}

void VertexLayout::end() {
  // FNV-1a over the attribute table: layouts with the same hash bind alike.
  uint32_t h = 2166136261u;
  auto mix = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
  for (size_t i = 0; i < size_t(Attrib::count); ++i) {
    const Entry& e = attribs_[i];
    mix(e.num | uint32_t(e.type) << 4 | uint32_t(e.normalized) << 8 | uint32_t(e.asInt) << 9 | uint32_t(offsets_[i]) << 16);
  }
  mix(stride_);
  hash_ = h;
}

// ---- resources ---------------------------------------------------------------------

ShaderHandle createShader(ShaderStage stage, std::string_view source) {
  Context& c = ctx();
  if (!c.initialized) return {};
  uint16_t idx = c.shaders.alloc();
  if (idx == kInvalidHandle) {
    GFX_TRACE("createShader: out of shader handles");
    return {};
  }
  if (!c.renderer->createShader({idx}, stage, source)) {
    c.shaders.release(idx);
    return {};
  }
  return {idx};
}

ProgramHandle createProgram(ShaderHandle vs, ShaderHandle fs, bool destroyShaders) {
  Context& c = ctx();
  ProgramHandle result;
  if (c.initialized && c.shaders.alive(vs.idx) && c.shaders.alive(fs.idx)) {
    uint16_t idx = c.programs.alloc();
    if (idx == kInvalidHandle) {
      GFX_TRACE("createProgram: out of program handles");
    } else if (c.renderer->createProgram({idx}, vs, fs)) {
      result = {idx};
      c.programInfo[idx] = {vs, fs, destroyShaders};
    } else {
      c.programs.release(idx);
    }
  } else if (c.initialized) {
    GFX_TRACE("createProgram: invalid shader handles %u, %u", unsigned(vs.idx), unsigned(fs.idx));
  }
  if (destroyShaders) {
    // The program keeps the compiled stages; the shader objects are no longer needed.
    if (c.shaders.alive(vs.idx)) destroy(vs);
    if (c.shaders.alive(fs.idx)) destroy(fs);
  }
  return result;
}

ProgramHandle createProgram(std::string_view tableName) {
  const ProgramSource* src = findProgramSource(tableName);
  if (!src) {
    GFX_TRACE("createProgram: no program \"%.*s\" in the shader table", int(tableName.size()), tableName.data());
    return {};
  }
  ShaderHandle vs = createShader(ShaderStage::vertex, src->vertex);
  ShaderHandle fs = createShader(ShaderStage::fragment, src->fragment);
  if (!isValid(vs) || !isValid(fs)) {
    if (isValid(vs)) destroy(vs);
    if (isValid(fs)) destroy(fs);
    return {};
  }
  return createProgram(vs, fs, true);
}

UniformHandle createUniform(const char* name, UniformType type, uint16_t num) {
  Context& c = ctx();
  if (!c.initialized || name == nullptr || num == 0) return {};
  auto it = c.registry.uniformByName.find(name);
  if (it != c.registry.uniformByName.end()) {
    UniformInfo& u = c.registry.uniforms[it->second];
    if (u.type != type) {
      GFX_TRACE("createUniform: \"%s\" exists with another type", name);
      return {};
    }
    if (num > u.num) {  // a larger array: keep the values, grow the storage
      u.num = num;
      u.value.resize(uniformFloats(u), 0.0f);
    }
    ++u.refs;
    return {it->second};
  }
  uint16_t idx = c.uniforms.alloc();
  if (idx == kInvalidHandle) {
    GFX_TRACE("createUniform: out of uniform handles for \"%s\"", name);
    return {};
  }
  UniformInfo& u = c.registry.uniforms[idx];
  u = UniformInfo{name, type, num, 1, {}};
  u.value.assign(type == UniformType::sampler ? 4 : uniformFloats(u), 0.0f);
  c.registry.uniformByName[name] = idx;
  c.renderer->uniformCreated({idx});
  return {idx};
}

VertexBufferHandle createVertexBuffer(const Memory* mem, const VertexLayout& layout) {
  Context& c = ctx();
  VertexBufferHandle h;
  if (c.initialized && mem && layout.stride() > 0) {
    uint16_t idx = c.vertexBuffers.alloc();
    if (idx != kInvalidHandle) {
      c.renderer->createVertexBuffer({idx}, mem, layout);
      c.vertexBufferCount[idx] = mem->size / layout.stride();
      h = {idx};
    } else {
      GFX_TRACE("createVertexBuffer: out of vertex buffer handles");
    }
  }
  release(mem);
  return h;
}

IndexBufferHandle createIndexBuffer(const Memory* mem, uint16_t flags) {
  Context& c = ctx();
  IndexBufferHandle h;
  if (c.initialized && mem) {
    uint16_t idx = c.indexBuffers.alloc();
    if (idx != kInvalidHandle) {
      const uint8_t indexSize = (flags & kBufferIndex32) ? 4 : 2;
      c.renderer->createIndexBuffer({idx}, mem);
      c.indexBufferCount[idx] = mem->size / indexSize;
      c.indexBufferSize[idx] = indexSize;
      h = {idx};
    } else {
      GFX_TRACE("createIndexBuffer: out of index buffer handles");
    }
  }
  release(mem);
  return h;
}

// ---- transient memory -------------------------------------------------------------------

namespace {
// Offset of the next vertex of `stride` bytes: vertices start on a stride
// boundary so a base vertex can address them.
uint32_t alignedVbOffset(uint32_t stride) {
  uint32_t off = ctx().transientVbOffset;
  return stride ? (off + stride - 1) / stride * stride : off;
}
}  // namespace

uint32_t availTransientVertexBuffer(uint32_t num, const VertexLayout& layout) {
  Context& c = ctx();
  uint32_t stride = layout.stride();
  if (!c.initialized || stride == 0) return 0;
  uint32_t off = alignedVbOffset(stride);
  uint32_t room = off >= c.transientVb.size() ? 0 : uint32_t((c.transientVb.size() - off) / stride);
  return std::min(num, room);
}

namespace {
// Offset of the next index of `size` bytes: 32-bit indices start on a 4-byte
// boundary.
uint32_t alignedIbOffset(uint32_t size) {
  uint32_t off = ctx().transientIbOffset;
  return (off + size - 1) / size * size;
}
}  // namespace

uint32_t availTransientIndexBuffer(uint32_t num, bool index32) {
  Context& c = ctx();
  if (!c.initialized) return 0;
  const uint32_t size = index32 ? 4 : 2;
  uint32_t off = alignedIbOffset(size);
  uint32_t room = off >= c.transientIb.size() ? 0 : uint32_t((c.transientIb.size() - off) / size);
  return std::min(num, room);
}

uint32_t availInstanceDataBuffer(uint32_t num, uint16_t stride) {
  Context& c = ctx();
  if (!c.initialized || stride == 0) return 0;
  uint32_t off = alignedVbOffset(stride);
  uint32_t room = off >= c.transientVb.size() ? 0 : uint32_t((c.transientVb.size() - off) / stride);
  return std::min(num, room);
}

void allocTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout) {
  Context& c = ctx();
  *tvb = TransientVertexBuffer{};
  if (num == 0 || availTransientVertexBuffer(num, layout) < num) {
    if (c.initialized) GFX_TRACE("transient vertex buffer full: %u vertices of %u bytes refused", num, unsigned(layout.stride()));
    return;
  }
  uint32_t off = alignedVbOffset(layout.stride());
  tvb->data = c.transientVb.data() + off;
  tvb->size = num * layout.stride();
  tvb->stride = layout.stride();
  tvb->startVertex = off / layout.stride();
  tvb->numVertices = num;
  tvb->layoutHash = layout.hash();
  tvb->layout = &layout;
  c.transientVbOffset = off + tvb->size;
}

void allocTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num, bool index32) {
  Context& c = ctx();
  *tib = TransientIndexBuffer{};
  if (num == 0 || availTransientIndexBuffer(num, index32) < num) {
    if (c.initialized)
      GFX_TRACE("transient index buffer full: %u %s indices refused", num, index32 ? "32-bit" : "16-bit");
    return;
  }
  const uint32_t size = index32 ? 4 : 2;
  uint32_t off = alignedIbOffset(size);
  tib->data = c.transientIb.data() + off;
  tib->size = num * size;
  tib->startIndex = off / size;
  tib->numIndices = num;
  tib->isIndex16 = !index32;
  c.transientIbOffset = off + tib->size;
}

bool allocTransientBuffers(TransientVertexBuffer* tvb, const VertexLayout& layout, uint32_t numVertices,
                           TransientIndexBuffer* tib, uint32_t numIndices, bool index32) {
  *tvb = TransientVertexBuffer{};
  *tib = TransientIndexBuffer{};
  if (availTransientVertexBuffer(numVertices, layout) < numVertices ||
      availTransientIndexBuffer(numIndices, index32) < numIndices)
    return false;
  allocTransientVertexBuffer(tvb, numVertices, layout);
  allocTransientIndexBuffer(tib, numIndices, index32);
  return tvb->data != nullptr && tib->data != nullptr;
}

void allocInstanceDataBuffer(InstanceDataBuffer* idb, uint32_t num, uint16_t stride) {
  Context& c = ctx();
  *idb = InstanceDataBuffer{};
  if (num == 0 || availInstanceDataBuffer(num, stride) < num) {
    if (c.initialized) GFX_TRACE("instance data buffer full: %u instances of %u bytes refused", num, unsigned(stride));
    return;
  }
  uint32_t off = alignedVbOffset(stride);
  idb->data = c.transientVb.data() + off;
  idb->size = num * stride;
  idb->offset = off;
  idb->num = num;
  idb->stride = stride;
  c.transientVbOffset = off + idb->size;
}

// ---- textures, frame buffers, queries ------------------------------------------------------

bool isTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, TextureFormat format, uint64_t flags) {
  Context& c = ctx();
  if (!c.initialized || depth > 1 || cubeMap) return false;
  return validTextureArgs(c.caps, 1, 1, numLayers, format, flags);
}

namespace {

TextureHandle createTexture(uint16_t width, uint16_t height, uint8_t numMips, uint16_t numLayers,
                            TextureFormat format, uint64_t flags, const Memory* mem) {
  Context& c = ctx();
  TextureHandle h;
  if (!c.initialized) {
    release(mem);
    return h;
  }
  if (!validTextureArgs(c.caps, width, height, numLayers, format, flags)) {
    GFX_TRACE("createTexture2D: %ux%u x%u %s (flags 0x%llx) is not supported", unsigned(width), unsigned(height),
              unsigned(numLayers), formatInfo(format).name, (unsigned long long)flags);
    release(mem);
    return h;
  }
  const uint8_t chain = mipCount(width, height);
  if (numMips == 0 || numMips > chain) {
    GFX_TRACE("createTexture2D: %u mip levels outside 1..%u for %ux%u %s", unsigned(numMips), unsigned(chain),
              unsigned(width), unsigned(height), formatInfo(format).name);
    release(mem);
    return h;
  }
  TextureInfo info{width, height, numLayers, numMips, format, flags};
  if (mem && mem->size < textureMemorySize(info)) {
    GFX_TRACE("createTexture2D: %ux%u %s with %u mip levels needs %u bytes, got %u", unsigned(width),
              unsigned(height), formatInfo(format).name, unsigned(numMips), textureMemorySize(info),
              mem->size);
    release(mem);
    return h;
  }
  uint16_t idx = c.textures.alloc();
  if (idx == kInvalidHandle) {
    GFX_TRACE("createTexture2D: out of texture handles");
  } else if (!c.renderer->createTexture({idx}, info, mem)) {
    c.textures.release(idx);
  } else {
    c.registry.textures[idx] = info;
    ((flags & kTextureRt) ? c.stats.rtMemoryUsed : c.stats.textureMemoryUsed) += textureMemorySize(info);
    h = {idx};
  }
  release(mem);
  return h;
}

}  // namespace

uint8_t mipChainLength(uint16_t width, uint16_t height) {
  return mipCount(width, height);
}

TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                              TextureFormat format, uint64_t flags, const Memory* mem) {
  return createTexture(width, height, hasMips ? mipCount(width, height) : 1, numLayers, format, flags, mem);
}

TextureHandle createTexture2DLevels(uint16_t width, uint16_t height, uint8_t numMips, uint16_t numLayers,
                                    TextureFormat format, uint64_t flags, const Memory* mem) {
  return createTexture(width, height, numMips, numLayers, format, flags, mem);
}

void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch) {
  Context& c = ctx();
  if (c.initialized && mem && c.textures.alive(handle.idx)) {
    const TextureInfo& t = c.registry.textures[handle.idx];
    const FormatInfo& f = formatInfo(t.format);
    uint32_t lw = std::max(1, t.width >> mip), lh = std::max(1, t.height >> mip);
    uint32_t rowBytes = f.compressed ? (width + f.blockWidth - 1) / f.blockWidth * f.blockBytes : width * f.blockBytes;
    uint32_t rows = f.compressed ? (height + f.blockHeight - 1) / f.blockHeight : height;
    uint32_t srcPitch = pitch == 0xFFFF ? rowBytes : pitch;
    bool aligned = !f.compressed || (x % f.blockWidth == 0 && y % f.blockHeight == 0 &&
                                     (width % f.blockWidth == 0 || x + width == lw) &&
                                     (height % f.blockHeight == 0 || y + height == lh));
    if (layer >= t.layers || mip >= t.mips || x + width > lw || y + height > lh || width == 0 || height == 0 || !aligned ||
        srcPitch < rowBytes || uint64_t(srcPitch) * (rows - 1) + rowBytes > mem->size) {
      GFX_TRACE("updateTexture2D: rectangle %u,%u %ux%u of layer %u mip %u does not fit texture %u (%u bytes given)",
                unsigned(x), unsigned(y), unsigned(width), unsigned(height), unsigned(layer), unsigned(mip),
                unsigned(handle.idx), mem->size);
    } else {
      c.renderer->updateTexture(handle, layer, mip, x, y, width, height, mem, srcPitch);
    }
  }
  release(mem);
}

uint32_t readTexture(TextureHandle handle, void* dst, uint8_t mip) {
  Context& c = ctx();
  if (!c.initialized || !c.textures.alive(handle.idx) || dst == nullptr) return 0;
  const TextureInfo& t = c.registry.textures[handle.idx];
  if (!(t.flags & kTextureReadBack) || mip >= t.mips) {
    GFX_TRACE("readTexture: texture %u was not created for read-back", unsigned(handle.idx));
    return 0;
  }
  c.frame.readBacks.push_back({handle, dst, mip});
  return c.frameNumber + 1;
}

FrameBufferHandle createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures) {
  Context& c = ctx();
  if (!c.initialized || num == 0 || attachments == nullptr) return {};
  uint16_t w = 0, h = 0;
  for (uint8_t i = 0; i < num; ++i) {
    if (!c.textures.alive(attachments[i].idx) || !(c.registry.textures[attachments[i].idx].flags & kTextureRt)) {
      GFX_TRACE("createFrameBuffer: attachment %u is not a render target", unsigned(i));
      return {};
    }
    const TextureInfo& t = c.registry.textures[attachments[i].idx];
    if (i == 0) {
      w = t.width;
      h = t.height;
    } else if (t.width != w || t.height != h) {
      GFX_TRACE("createFrameBuffer: attachments differ in size");
      return {};
    }
  }
  uint16_t idx = c.frameBuffers.alloc();
  if (idx == kInvalidHandle) {
    GFX_TRACE("createFrameBuffer: out of frame buffer handles");
    return {};
  }
  if (!c.renderer->createFrameBuffer({idx}, num, attachments)) {
    c.frameBuffers.release(idx);
    return {};
  }
  c.frameBufferInfo[idx] = {std::vector<TextureHandle>(attachments, attachments + num), destroyTextures, w, h};
  return {idx};
}

TextureHandle getTexture(FrameBufferHandle handle, uint8_t attachment) {
  Context& c = ctx();
  if (!c.initialized || !c.frameBuffers.alive(handle.idx)) return {};
  const auto& tex = c.frameBufferInfo[handle.idx].textures;
  return attachment < tex.size() ? tex[attachment] : TextureHandle{};
}

OcclusionQueryHandle createOcclusionQuery() {
  Context& c = ctx();
  if (!c.initialized) return {};
  uint16_t idx = c.queries.alloc();
  if (idx == kInvalidHandle) return {};
  c.renderer->createOcclusionQuery({idx});
  return {idx};
}

QueryResult getResult(OcclusionQueryHandle handle, int32_t* pixels) {
  Context& c = ctx();
  if (!c.initialized || !c.queries.alive(handle.idx)) return QueryResult::noResult;
  return c.renderer->queryResult(handle, pixels);
}

// Destruction: the handle is dead at once; its index is reused after frame().
void destroy(TextureHandle h) {
  Context& c = ctx();
  if (!c.initialized || !c.textures.release(h.idx)) return;
  // A read-back still queued would write into memory its owner may free with
  // the texture.
  std::erase_if(c.frame.readBacks, [&](const ReadBack& r) { return r.texture == h; });
  const TextureInfo& t = c.registry.textures[h.idx];
  ((t.flags & kTextureRt) ? c.stats.rtMemoryUsed : c.stats.textureMemoryUsed) -= textureMemorySize(t);
  c.renderer->destroyTexture(h);
}
void destroy(VertexBufferHandle h) {
  Context& c = ctx();
  if (c.initialized && c.vertexBuffers.release(h.idx)) c.renderer->destroyVertexBuffer(h);
}
void destroy(IndexBufferHandle h) {
  Context& c = ctx();
  if (c.initialized && c.indexBuffers.release(h.idx)) c.renderer->destroyIndexBuffer(h);
}
void destroy(FrameBufferHandle h) {
  Context& c = ctx();
  if (!c.initialized || !c.frameBuffers.release(h.idx)) return;
  c.renderer->destroyFrameBuffer(h);
  FrameBufferInfo& fb = c.frameBufferInfo[h.idx];
  if (fb.ownsTextures) c.destroyTextures.insert(c.destroyTextures.end(), fb.textures.begin(), fb.textures.end());
  fb = {};
  for (ViewState& v : c.views)
    if (v.fb == h) v.fb = {};
}
void destroy(ShaderHandle h) {
  Context& c = ctx();
  if (c.initialized && c.shaders.release(h.idx)) c.renderer->destroyShader(h);
}
void destroy(ProgramHandle h) {
  Context& c = ctx();
  if (c.initialized && c.programs.release(h.idx)) c.renderer->destroyProgram(h);
}
void destroy(UniformHandle h) {
  Context& c = ctx();
  if (!c.initialized || !c.uniforms.alive(h.idx)) return;
  UniformInfo& u = c.registry.uniforms[h.idx];
  if (--u.refs > 0) return;
  c.uniforms.release(h.idx);
  c.registry.uniformByName.erase(u.name);
  c.renderer->destroyUniform(h);
  u = UniformInfo{};
}
void destroy(OcclusionQueryHandle h) {
  Context& c = ctx();
  if (c.initialized && c.queries.release(h.idx)) c.renderer->destroyOcclusionQuery(h);
}

// ---- views --------------------------------------------------------------------------

void setViewName(ViewId id, const char* name) {
  if (id < kMaxViews) ctx().views[id].name = name ? name : "";
}
void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
  if (id >= kMaxViews) return;
  uint16_t* r = ctx().views[id].rect;
  r[0] = x;
  r[1] = y;
  r[2] = width;
  r[3] = height;
}
void setViewClear(ViewId id, uint16_t flags, uint32_t rgba, float depth, uint8_t stencil) {
  if (id >= kMaxViews) return;
  ViewState& v = ctx().views[id];
  v.clearFlags = flags;
  v.clearRgba = rgba;
  v.clearDepth = depth;
  v.clearStencil = stencil;
}
void setViewMode(ViewId id, ViewMode mode) {
  if (id < kMaxViews) ctx().views[id].mode = mode;
}
void setViewFrameBuffer(ViewId id, FrameBufferHandle fb) {
  if (id < kMaxViews) ctx().views[id].fb = fb;
}
void setViewTransform(ViewId id, const float* view, const float* proj) {
  if (id >= kMaxViews) return;
  ViewState& v = ctx().views[id];
  if (view)
    std::memcpy(v.view, view, sizeof v.view);
  else
    math::mtxIdentity(v.view);
  if (proj)
    std::memcpy(v.proj, proj, sizeof v.proj);
  else
    math::mtxIdentity(v.proj);
}
void setViewOrder(ViewId first, uint16_t num, const ViewId* order) {
  Context& c = ctx();
  if (first >= kMaxViews) return;
  num = uint16_t(std::min<uint32_t>(num, kMaxViews - first));
  for (uint16_t i = 0; i < num; ++i) c.order[first + i] = order ? ViewId(order[i] % kMaxViews) : ViewId(first + i);
}
void touch(ViewId id) {
  if (id < kMaxViews) ctx().frame.touched[id] = true;
}

// ---- draw state -----------------------------------------------------------------------

void setTransform(const float* mtx) {
  Pending& p = ctx().pending;
  if (!mtx) {
    p.hasTransform = false;
    return;
  }
  std::memcpy(p.transform, mtx, sizeof p.transform);
  p.hasTransform = true;
}
void setState(uint64_t state) { ctx().pending.draw.state = state; }
void setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
  DrawCall& d = ctx().pending.draw;
  d.scissor[0] = x;
  d.scissor[1] = y;
  d.scissor[2] = width;
  d.scissor[3] = height;
  d.hasScissor = true;
}

void setUniform(UniformHandle handle, const void* value, uint16_t num) {
  Context& c = ctx();
  if (!c.initialized || !c.uniforms.alive(handle.idx) || value == nullptr) return;
  const UniformInfo& u = c.registry.uniforms[handle.idx];
  if (u.type == UniformType::sampler) return;
  uint16_t n = num == 0xFFFF ? u.num : std::min(num, u.num);
  size_t floats = size_t(n) * (u.type == UniformType::mat4 ? 16 : 4);
  Frame& f = c.frame;
  uint32_t off = uint32_t(f.uniformData.size());
  const float* v = static_cast<const float*>(value);
  f.uniformData.insert(f.uniformData.end(), v, v + floats);
  f.uniformSets.push_back({handle, n, off});
}

void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags) {
  if (stage >= kMaxTextureStages) return;
  ctx().pending.draw.bindings[stage] = {handle, sampler, flags};
}

void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex, uint32_t num) {
  Context& c = ctx();
  if (stream >= 2) return;
  Stream& s = c.pending.draw.streams[stream];
  if (!c.vertexBuffers.alive(handle.idx)) {
    s = Stream{};
    return;
  }
  uint32_t total = c.vertexBufferCount[handle.idx];
  s.kind = StreamKind::stat;
  s.handle = handle.idx;
  s.start = std::min(startVertex, total);
  s.num = std::min(num, total - s.start);
  s.layout = nullptr;
}

void setVertexBuffer(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex, uint32_t num) {
  Context& c = ctx();
  if (stream >= 2) return;
  Stream& s = c.pending.draw.streams[stream];
  if (!tvb || !tvb->data || !tvb->layout) {
    // An empty transient buffer (allocation refused): the draw will be dropped.
    s = Stream{};
    s.kind = StreamKind::transient;
    return;
  }
  s.kind = StreamKind::transient;
  s.handle = kInvalidHandle;
  s.byteOffset = tvb->startVertex * tvb->stride;
  s.start = std::min(startVertex, tvb->numVertices);
  s.num = std::min(num, tvb->numVertices - s.start);
  s.layout = tvb->layout;
  s.stride = tvb->stride;
}

void setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex, uint32_t num) {
  Context& c = ctx();
  DrawCall& d = c.pending.draw;
  if (!c.indexBuffers.alive(handle.idx)) {
    d.indexKind = StreamKind::none;
    return;
  }
  uint32_t total = c.indexBufferCount[handle.idx];
  d.indexKind = StreamKind::stat;
  d.indexHandle = handle.idx;
  d.indexSize = c.indexBufferSize[handle.idx];
  d.indexByteOffset = 0;
  d.firstIndex = std::min(firstIndex, total);
  d.numIndices = std::min(num, total - d.firstIndex);
}

void setIndexBuffer(const TransientIndexBuffer* tib, uint32_t firstIndex, uint32_t num) {
  DrawCall& d = ctx().pending.draw;
  d.indexKind = StreamKind::transient;
  d.indexHandle = kInvalidHandle;
  if (!tib || !tib->data) {
    d.numIndices = 0;
    d.firstIndex = 0;
    d.indexByteOffset = 0;
    return;
  }
  d.indexSize = tib->isIndex16 ? 2 : 4;
  d.indexByteOffset = tib->startIndex * d.indexSize;
  d.firstIndex = std::min(firstIndex, tib->numIndices);
  d.numIndices = std::min(num, tib->numIndices - d.firstIndex);
}

void setInstanceDataBuffer(const InstanceDataBuffer* idb, uint32_t start, uint32_t num) {
  DrawCall& d = ctx().pending.draw;
  if (!idb || !idb->data) {
    d.numInstances = 0;
    d.instanceStride = 1;  // marks "instanced with nothing": the draw is dropped
    return;
  }
  start = std::min(start, idb->num);
  d.instanceOffset = idb->offset + start * idb->stride;
  d.numInstances = std::min(num, idb->num - start);
  d.instanceStride = idb->stride;
}

void discard(uint8_t flags) {
  Context& c = ctx();
  resetPending(c.pending, flags);
  c.pending.draw.uniformBegin = uint32_t(c.frame.uniformSets.size());
}

void submit(ViewId id, ProgramHandle program, OcclusionQueryHandle query, uint32_t depth, uint8_t discardFlags) {
  Context& c = ctx();
  if (!c.initialized) return;
  Pending& p = c.pending;
  DrawCall& d = p.draw;
  bool ok = id < kMaxViews && c.programs.alive(program.idx);
  // Dropped: no vertices (a refused transient allocation), an empty index
  // range, or instancing without instances.
  if (ok && d.streams[0].kind == StreamKind::none && d.indexKind == StreamKind::none) ok = false;
  if (ok && d.streams[0].kind != StreamKind::none && d.streams[0].num == 0) ok = false;
  if (ok && d.indexKind != StreamKind::none && d.numIndices == 0) ok = false;
  if (ok && d.instanceStride != 0 && d.numInstances == 0) ok = false;
  if (ok) {
    d.view = id;
    d.program = program;
    d.depth = depth;
    d.query = c.queries.alive(query.idx) ? query : OcclusionQueryHandle{};
    if (p.hasTransform) {
      d.transform = uint32_t(c.frame.transforms.size());
      c.frame.transforms.emplace_back();
      std::memcpy(c.frame.transforms.back().data(), p.transform, sizeof p.transform);
    } else {
      d.transform = 0;
    }
    d.uniformEnd = uint32_t(c.frame.uniformSets.size());
    c.frame.draws.push_back(d);
    c.frame.touched[id] = true;
  } else if (id < kMaxViews) {
    // A dropped draw still counts as a use of its view, as the caller meant to draw.
    c.frame.touched[id] = true;
    if (!c.programs.alive(program.idx)) GFX_TRACE("submit: view %u, invalid program %u", unsigned(id), unsigned(program.idx));
    // Its uniform sets stay pending for the next draw.
    resetPending(p, discardFlags);
    return;
  }
  resetPending(p, discardFlags);
  d.uniformBegin = uint32_t(c.frame.uniformSets.size());
}

void submit(ViewId id, ProgramHandle program, uint32_t depth, uint8_t discardFlags) {
  submit(id, program, OcclusionQueryHandle{}, depth, discardFlags);
}

void blit(ViewId id, TextureHandle dst, uint16_t dstX, uint16_t dstY, TextureHandle src, uint16_t srcX, uint16_t srcY,
          uint16_t width, uint16_t height) {
  Context& c = ctx();
  if (!c.initialized || id >= kMaxViews || !c.textures.alive(dst.idx) || !c.textures.alive(src.idx)) return;
  const TextureInfo& s = c.registry.textures[src.idx];
  const TextureInfo& d = c.registry.textures[dst.idx];
  if (srcX >= s.width || srcY >= s.height || dstX >= d.width || dstY >= d.height) return;
  uint16_t w = std::min<uint32_t>({width, uint32_t(s.width - srcX), uint32_t(d.width - dstX)});
  uint16_t h = std::min<uint32_t>({height, uint32_t(s.height - srcY), uint32_t(d.height - dstY)});
  c.frame.blits.push_back({id, dst, src, dstX, dstY, srcX, srcY, w, h});
}

// ---- fences ------------------------------------------------------------------------------

bool fencesSupported() {
  Context& c = ctx();
  return c.initialized && c.renderer->fencesSupported();
}
GpuFence insertFence() { return fencesSupported() ? ctx().renderer->insertFence() : GpuFence{}; }
int clientWaitFence(GpuFence fence, bool flush, uint64_t timeoutNs) {
  return fencesSupported() && fence.sync ? ctx().renderer->clientWaitFence(fence, flush, timeoutNs) : -1;
}
void deleteFence(GpuFence fence) {
  if (fencesSupported() && fence.sync) ctx().renderer->deleteFence(fence);
}

}  // namespace gfx
