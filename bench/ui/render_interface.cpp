// The UI render interface's batching cost on the no-op back end: one frame of
// 2000 compiled untransformed quads, one texture per run of 200 with a scissor
// change between runs, through RenderGeometry and flushBatch; beside it the
// same vertices copied into one transient buffer and submitted straight to gfx
// (one draw per scissor run, the draws the render interface makes).
#include "ui/src/integration/render_interface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/gfx.h"

namespace {

using vantrel::ui::BgfxRenderInterface;

constexpr int kQuads = 2000;
constexpr int kRun = 200;
constexpr uint32_t kWidth = 1280, kHeight = 720;

struct NoopGfx {
  NoopGfx() {
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.noop.recordSubmits = false;
    gfx::init(desc);
  }
  ~NoopGfx() { gfx::shutdown(); }
};

std::vector<vantrel::rml::Vertex> quad(float w, float h) {
  std::vector<vantrel::rml::Vertex> v(4);
  const vantrel::rml::Vector2f p[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = p[i];
    std::memset(v[i].colour, 255, 4);
    v[i].texCoord = {p[i].x / w, p[i].y / h};
  }
  return v;
}
const std::vector<int> kIndices = {0, 1, 2, 0, 2, 3};

vantrel::rml::Vector2f placeOf(int i) {
  return {float(i % 50) * 25.3f, float(i / 50) * 17.7f};
}

void BM_RenderInterfaceFrame(benchmark::State& state) {
  NoopGfx noop;
  BgfxRenderInterface ri;
  ri.init();
  std::vector<vantrel::rml::TextureHandle> textures;
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  for (int t = 0; t < kQuads / kRun; ++t) textures.push_back(ri.GenerateTexture(white, {4, 4}));
  std::vector<vantrel::rml::CompiledGeometryHandle> quads;
  for (int i = 0; i < kQuads; ++i) quads.push_back(ri.CompileGeometry(quad(20, 14), kIndices));
  for (auto _ : state) {
    ri.beginFrame(0, kWidth, kHeight);
    ri.EnableScissorRegion(true);
    for (int i = 0; i < kQuads; ++i) {
      if (i % kRun == 0) ri.SetScissorRegion(0, i / kRun, int(kWidth), int(kHeight));
      ri.RenderGeometry(quads[i], placeOf(i), textures[i / kRun]);
    }
    ri.flushBatch();
    gfx::frame();
  }
  if (ri.stats().drawCalls != kQuads / kRun) state.SkipWithError("unexpected draw count");
  state.counters["draws"] = ri.stats().drawCalls;
  for (auto q : quads) ri.ReleaseGeometry(q);
  for (auto t : textures) ri.ReleaseTexture(t);
}
BENCHMARK(BM_RenderInterfaceFrame)->Unit(benchmark::kMicrosecond);

void BM_DirectTransientFrame(benchmark::State& state) {
  NoopGfx noop;
  gfx::VertexLayout layout;
  layout.begin()
      .add(gfx::Attrib::position, 2, gfx::AttribType::float32)
      .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
      .add(gfx::Attrib::texCoord0, 2, gfx::AttribType::float32)
      .end();
  gfx::ProgramHandle program = gfx::createProgram("textured");
  gfx::UniformHandle sampler = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
  std::vector<gfx::TextureHandle> textures;
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  for (int t = 0; t < kQuads / kRun; ++t)
    textures.push_back(gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8, 0,
                                            gfx::copy(white.data(), uint32_t(white.size()))));
  const std::vector<vantrel::rml::Vertex> one = quad(20, 14);
  const uint64_t renderState =
      gfx::kStateWriteRgb | gfx::kStateWriteA | gfx::stateBlendFunc(gfx::kBlendOne, gfx::kBlendInvSrcAlpha);
  for (auto _ : state) {
    gfx::TransientVertexBuffer tvb;
    gfx::TransientIndexBuffer tib;
    gfx::allocTransientBuffers(&tvb, layout, kQuads * 4, &tib, kQuads * 6);
    auto* vertices = reinterpret_cast<vantrel::rml::Vertex*>(tvb.data);
    auto* indices = reinterpret_cast<uint16_t*>(tib.data);
    for (int i = 0; i < kQuads; ++i) {
      const vantrel::rml::Vector2f at = placeOf(i);
      for (int k = 0; k < 4; ++k) {
        vantrel::rml::Vertex v = one[k];
        v.position.x += at.x;
        v.position.y += at.y;
        vertices[i * 4 + k] = v;
      }
      // Indices restart for each run, as one draw per run addresses its own vertices.
      for (int k = 0; k < 6; ++k) indices[i * 6 + k] = uint16_t((i % kRun) * 4 + kIndices[k]);
    }
    for (int r = 0; r < kQuads / kRun; ++r) {
      gfx::setVertexBuffer(0, &tvb, uint32_t(r * kRun * 4), kRun * 4);
      gfx::setIndexBuffer(&tib, uint32_t(r * kRun * 6), kRun * 6);
      gfx::setScissor(0, uint16_t(r), uint16_t(kWidth), uint16_t(kHeight));
      gfx::setTexture(0, sampler, textures[r]);
      gfx::setState(renderState);
      gfx::submit(0, program);
    }
    gfx::frame();
  }
  for (auto t : textures) gfx::destroy(t);
  gfx::destroy(sampler);
  gfx::destroy(program);
}
BENCHMARK(BM_DirectTransientFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
