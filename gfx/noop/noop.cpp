// The no-op back end: no GPU, but every call behaves as the caller expects:
// valid handles, the caps it is told, real transient memory (in the front
// end), a log of each frame's draws, synthetic read-backs and screenshots.
#include "gfx/noop/noop.h"

#include <algorithm>
#include <cstring>

#include "gfx/backend.h"
#include "gfx/format.h"

namespace gfx::noop {
namespace {

using namespace gfx::detail;

struct State {
  std::vector<SubmitRecord> submits;
  std::vector<ViewId> cleared;
  std::array<ViewId, kMaxViews> order{};
  std::vector<BlitRecord> blits;
  DebugText text;
};

State& state() {
  static State s;
  return s;
}

// Pixels of RGBA8/BGRA8 textures kept so blits and read-backs give real data.
struct Shadow {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

struct Query {
  uint32_t submittedFrame = 0;  // 0: never submitted
};

class NoopRenderer final : public RendererI {
 public:
  RendererType type() const override { return RendererType::noop; }

  bool init(const InitDesc& desc, Caps& caps) override {
    options_ = desc.noop;
    callback_ = desc.callback;
    if (options_.capsOverride) {
      caps = *options_.capsOverride;
    } else {
      for (size_t f = 0; f < size_t(TextureFormat::count); ++f) {
        auto fmt = TextureFormat(f);
        uint16_t bits = kCapsFormat2D | kCapsFormatFrameBuffer;
        if (fmt != TextureFormat::rg8 && fmt != TextureFormat::rgba32f && !formatInfo(fmt).depth)
          bits |= kCapsFormat2DSrgb;
        caps.formats[f] = bits;
      }
    }
    caps.rendererType = options_.impersonateOpenGl ? RendererType::openGl : RendererType::noop;
    caps.homogeneousDepth = true;
    caps.originBottomLeft = true;
    caps.vendorId = desc.vendorId;
    shadows_.assign(caps.limits.maxTextures, {});
    queries_.assign(caps.limits.maxOcclusionQueries, {});
    state() = State{};
    frameNumber_ = 0;
    return true;
  }
  void shutdown() override { shadows_.clear(); }
  void reset(uint32_t, uint32_t, uint32_t) override {}
  DriverInfo driverInfo() override { return {"Vantrel", "no-op renderer", "1"}; }

  bool createShader(ShaderHandle, ShaderStage, std::string_view) override { return true; }
  bool createProgram(ProgramHandle, ShaderHandle, ShaderHandle) override { return true; }
  void uniformCreated(UniformHandle) override {}
  void createVertexBuffer(VertexBufferHandle, const Memory*, const VertexLayout&) override {}
  void createIndexBuffer(IndexBufferHandle, const Memory*) override {}

  bool createTexture(TextureHandle h, const TextureInfo& info, const Memory* mem) override {
    Shadow& s = shadows_[h.idx];
    s = Shadow{};
    if (info.format == TextureFormat::rgba8 || info.format == TextureFormat::bgra8) {
      s.width = info.width;
      s.height = info.height;
      s.pixels.assign(size_t(info.width) * info.height * 4, 0);
      if (mem) std::memcpy(s.pixels.data(), mem->data, s.pixels.size());
    }
    return true;
  }
  void updateTexture(TextureHandle h, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t w,
                     uint16_t hgt, const Memory* mem, uint32_t pitch) override {
    Shadow& s = shadows_[h.idx];
    if (s.pixels.empty() || layer != 0 || mip != 0) return;
    for (uint16_t row = 0; row < hgt; ++row)
      std::memcpy(&s.pixels[(size_t(y + row) * s.width + x) * 4], mem->data + size_t(row) * pitch,
                  size_t(w) * 4);
  }
  bool createFrameBuffer(FrameBufferHandle, uint8_t, const TextureHandle*) override { return true; }
  void createOcclusionQuery(OcclusionQueryHandle h) override { queries_[h.idx] = {}; }
  QueryResult queryResult(OcclusionQueryHandle h, int32_t* pixels) override {
    const Query& q = queries_[h.idx];
    if (q.submittedFrame == 0 || options_.occlusionPixels < 0) return QueryResult::noResult;
    if (pixels) *pixels = options_.occlusionPixels;
    return options_.occlusionPixels > 0 ? QueryResult::visible : QueryResult::invisible;
  }

  void destroyShader(ShaderHandle) override {}
  void destroyProgram(ProgramHandle) override {}
  void destroyUniform(UniformHandle) override {}
  void destroyVertexBuffer(VertexBufferHandle) override {}
  void destroyIndexBuffer(IndexBufferHandle) override {}
  void destroyTexture(TextureHandle h) override { shadows_[h.idx] = {}; }
  void destroyFrameBuffer(FrameBufferHandle) override {}
  void destroyOcclusionQuery(OcclusionQueryHandle h) override { queries_[h.idx] = {}; }

  void execute(const Frame& f, Stats& stats) override {
    State& st = state();
    st.submits.clear();
    st.cleared.clear();
    st.blits.clear();
    st.order = f.order;
    Registry& reg = registry();
    // Draws grouped by view position, submission order inside a view; the
    // lists keep their room from frame to frame.
    auto& byView = byView_;
    for (auto& list : byView) list.clear();
    for (uint32_t i = 0; i < f.draws.size(); ++i) byView[f.draws[i].view].push_back(i);
    for (uint16_t pos = 0; pos < kMaxViews; ++pos) {
      ViewId id = f.order[pos];
      for (const Blit& b : f.blits)
        if (b.view == id) runBlit(b, st);
      const ViewState& v = (*f.views)[id];
      if ((f.touched[id] || !byView[id].empty()) && v.clearFlags != 0) st.cleared.push_back(id);
      for (uint32_t i : byView[id]) {
        const DrawCall& d = f.draws[i];
        reg.applyUniforms(f, d);
        if (options_.recordSubmits) st.submits.push_back(record(f, d, reg));
        if (isValid(d.query)) queries_[d.query.idx].submittedFrame = f.number;
        ++stats.numDraw;
        ++stats.numDrawPerView[id];
        uint32_t n = d.indexKind != StreamKind::none ? d.numIndices : d.streams[0].num;
        uint32_t inst = d.instanceStride ? d.numInstances : 1;
        if ((d.state & kStatePtMask) == kStatePtLines)
          stats.numPrimsLines += n / 2 * inst;
        else if ((d.state & kStatePtMask) == 0)
          stats.numPrimsTriangles += n / 3 * inst;
      }
    }
    for (const ReadBack& r : f.readBacks) {
      const Shadow& s = shadows_[r.texture.idx];
      const TextureInfo& t = reg.textures[r.texture.idx];
      size_t bytes = levelSize(t.format, std::max(1, t.width >> r.mip), std::max(1, t.height >> r.mip));
      if (!s.pixels.empty() && r.mip == 0)
        std::memcpy(r.dst, s.pixels.data(), s.pixels.size());
      else
        std::memset(r.dst, 0, bytes);
    }
    for (const ScreenShot& shot : f.screenShots) screenShot(f, shot);
    st.text = f.debugText ? *f.debugText : DebugText{};
    frameNumber_ = f.number;
  }

 private:
  SubmitRecord record(const Frame& f, const DrawCall& d, const Registry& reg) {
    SubmitRecord r;
    r.view = d.view;
    r.program = d.program;
    r.state = d.state;
    std::memcpy(r.scissor, d.scissor, sizeof r.scissor);
    r.scissorSet = d.hasScissor;
    r.numVertices = d.streams[0].num;
    r.numIndices = d.indexKind != StreamKind::none ? d.numIndices : 0;
    r.numInstances = d.numInstances;
    r.instanceStride = d.instanceStride;
    r.transientVertices = d.streams[0].kind == StreamKind::transient;
    r.transientIndices = d.indexKind == StreamKind::transient;
    r.indexSize = d.indexKind != StreamKind::none ? d.indexSize : 0;
    for (int s = 0; s < kMaxTextureStages; ++s) {
      r.textures[s] = d.bindings[s].texture;
      uint32_t flags = d.bindings[s].flags;
      if (flags == kSamplerUseTextureFlags && isValid(d.bindings[s].texture))
        flags = uint32_t(reg.textures[d.bindings[s].texture.idx].flags);
      r.samplerFlags[s] = isValid(d.bindings[s].texture) ? flags : 0;
      r.textureMips[s] = isValid(d.bindings[s].texture) ? reg.textures[d.bindings[s].texture.idx].mips : 0;
    }
    for (uint32_t i = d.uniformBegin; i < d.uniformEnd; ++i) {
      const UniformSet& s = f.uniformSets[i];
      const UniformInfo& u = reg.uniforms[s.handle.idx];
      size_t n = size_t(s.num) * (u.type == UniformType::mat4 ? 16 : 4);
      r.uniforms.push_back({u.name, std::vector<float>(f.uniformData.begin() + s.offset,
                                                       f.uniformData.begin() + s.offset + n)});
    }
    std::memcpy(r.model, f.transforms[d.transform].data(), sizeof r.model);
    r.query = d.query;
    r.depth = d.depth;
    return r;
  }

  void runBlit(const Blit& b, State& st) {
    st.blits.push_back({b.view, b.dst, b.src});
    const Shadow& src = shadows_[b.src.idx];
    Shadow& dst = shadows_[b.dst.idx];
    if (src.pixels.empty() || dst.pixels.empty()) return;
    for (uint16_t row = 0; row < b.height; ++row)
      std::memcpy(&dst.pixels[(size_t(b.dstY + row) * dst.width + b.dstX) * 4],
                  &src.pixels[(size_t(b.srcY + row) * src.width + b.srcX) * 4], size_t(b.width) * 4);
  }

  // A screenshot of the no-op back buffer: the frame's size filled with view 0's
  // clear colour, in BGRA8.
  void screenShot(const Frame& f, const ScreenShot& shot) {
    if (!callback_) return;
    uint32_t rgba = (*f.views)[0].clearRgba;
    uint8_t px[4] = {uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24), uint8_t(rgba)};
    std::vector<uint8_t> data(size_t(f.width) * f.height * 4);
    for (size_t i = 0; i < data.size(); i += 4) std::memcpy(&data[i], px, 4);
    callback_->screenShot(shot.path.c_str(), f.width, f.height, uint32_t(f.width) * 4, TextureFormat::bgra8,
                          data.data(), uint32_t(data.size()), false);
  }

  NoopOptions options_;
  CallbackI* callback_ = nullptr;
  std::vector<Shadow> shadows_;
  std::vector<Query> queries_;
  std::array<std::vector<uint32_t>, kMaxViews> byView_;
  uint32_t frameNumber_ = 0;
};

}  // namespace

const std::vector<SubmitRecord>& submitLog() {
  return state().submits;
}
const std::vector<ViewId>& clearedViews() {
  return state().cleared;
}
const std::array<ViewId, kMaxViews>& lastViewOrder() {
  return state().order;
}
const std::vector<BlitRecord>& blitLog() {
  return state().blits;
}

std::string debugTextRow(uint16_t row) {
  const DebugText& t = state().text;
  if (row >= t.rows) return {};
  std::string s;
  for (uint16_t x = 0; x < t.cols; ++x) {
    uint8_t c = t.chars[size_t(row) * t.cols + x];
    s.push_back(c ? char(c) : ' ');
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

uint8_t debugTextAttr(uint16_t x, uint16_t y) {
  const DebugText& t = state().text;
  return (x < t.cols && y < t.rows) ? t.attrs[size_t(y) * t.cols + x] : 0;
}

std::vector<float> uniformValue(UniformHandle h) {
  const Registry& reg = registry();
  return h.idx < reg.uniforms.size() ? reg.uniforms[h.idx].value : std::vector<float>{};
}

}  // namespace gfx::noop

namespace gfx::detail {
std::unique_ptr<RendererI> createNoopRenderer() {
  return std::make_unique<noop::NoopRenderer>();
}
}  // namespace gfx::detail
