// Submit cost per draw: one frame of 10,000 draws, each with a state word, two
// textures and three uniforms, through the no-op back end, the GL back end,
// and the same work as plain OpenGL calls. Needs an X display for the GL runs
// (xvfb-run -a); prints each cost per draw and the ratios to raw OpenGL, from
// the medians when run with repetitions.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "bench/support/ratios.h"
#include "gfx/gfx.h"

namespace {

constexpr int kDraws = 10000;
constexpr int kSize = 64;

SDL_Window* window() {
  static SDL_Window* w = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return static_cast<SDL_Window*>(nullptr);
    return SDL_CreateWindow("gfx bench", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }();
  return w;
}

constexpr const char* kVs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_texcoord0;
uniform mat4 u_modelViewProj;
out vec2 v_uv;
void main() { v_uv = a_texcoord0; gl_Position = u_modelViewProj * vec4(a_position, 1.0); })";
constexpr const char* kFs = R"(#version 430 core
uniform sampler2D s_a;
uniform sampler2D s_b;
uniform vec4 u_a;
uniform vec4 u_b;
uniform vec4 u_c;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = texture(s_a, v_uv) * u_a + texture(s_b, v_uv) * u_b + u_c; })";

// A triangle one pixel wide, so the CPU cost of a draw dominates.
const float kVerts[] = {0, 0, 0, 0, 0, 0.01f, 0, 0, 1, 0, 0, 0.01f, 0, 0, 1};
const uint16_t kIndices[] = {0, 1, 2};

void layerFrames(benchmark::State& state, gfx::RendererType type) {
  gfx::InitDesc desc;
  desc.type = type;
  desc.width = desc.height = kSize;
  if (type == gfx::RendererType::openGl) {
    desc.window = window();
    if (!desc.window) return state.SkipWithError("no display for a GL window");
  }
  if (!gfx::init(desc)) return state.SkipWithError("renderer init failed");
  gfx::VertexLayout layout;
  layout.begin()
      .add(gfx::Attrib::position, 3, gfx::AttribType::float32)
      .add(gfx::Attrib::texCoord0, 2, gfx::AttribType::float32)
      .end();
  gfx::VertexBufferHandle vb = gfx::createVertexBuffer(gfx::copy(kVerts, sizeof kVerts), layout);
  gfx::IndexBufferHandle ib = gfx::createIndexBuffer(gfx::copy(kIndices, sizeof kIndices));
  gfx::ProgramHandle prog = gfx::createProgram(gfx::createShader(gfx::ShaderStage::vertex, kVs),
                                               gfx::createShader(gfx::ShaderStage::fragment, kFs), true);
  uint32_t px = 0xFFFFFFFF;
  gfx::TextureHandle ta =
      gfx::createTexture2D(1, 1, false, 1, gfx::TextureFormat::rgba8, 0, gfx::copy(&px, 4));
  gfx::TextureHandle tb =
      gfx::createTexture2D(1, 1, false, 1, gfx::TextureFormat::rgba8, 0, gfx::copy(&px, 4));
  gfx::UniformHandle sa = gfx::createUniform("s_a", gfx::UniformType::sampler);
  gfx::UniformHandle sb = gfx::createUniform("s_b", gfx::UniformType::sampler);
  gfx::UniformHandle u[3] = {gfx::createUniform("u_a", gfx::UniformType::vec4),
                             gfx::createUniform("u_b", gfx::UniformType::vec4),
                             gfx::createUniform("u_c", gfx::UniformType::vec4)};
  gfx::setViewRect(0, 0, 0, kSize, kSize);
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x000000FF);
  float value[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      value[0] = float(i & 255) / 255.0f;
      gfx::setVertexBuffer(0, vb);
      gfx::setIndexBuffer(ib);
      gfx::setState(i & 1 ? 0x010000400656501full : 0x010000400000001full);
      gfx::setTexture(0, sa, ta);
      gfx::setTexture(1, sb, tb);
      for (auto h : u) gfx::setUniform(h, value);
      gfx::submit(0, prog);
    }
    gfx::frame();
    if (type == gfx::RendererType::openGl) glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.counters["ns_per_draw"] = benchmark::Counter(
      double(state.iterations()) * kDraws, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  gfx::shutdown();
}

void BM_NoopBackEnd(benchmark::State& state) {
  layerFrames(state, gfx::RendererType::noop);
}
void BM_GlBackEnd(benchmark::State& state) {
  layerFrames(state, gfx::RendererType::openGl);
}

GLuint compile(GLenum stage, const char* src) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

// The same frame as direct GL calls: the floor the layer is compared with.
void BM_RawOpenGl(benchmark::State& state) {
  SDL_Window* w = window();
  if (!w) return state.SkipWithError("no display for a GL window");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) return state.SkipWithError("no GL 4.3 context");
  GLuint prog = glCreateProgram();
  GLuint vs = compile(GL_VERTEX_SHADER, kVs), fs = compile(GL_FRAGMENT_SHADER, kFs);
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  GLuint vao, vbo, ibo, tex[2], smp;
  glCreateVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glCreateBuffers(1, &vbo);
  glNamedBufferData(vbo, sizeof kVerts, kVerts, GL_STATIC_DRAW);
  glCreateBuffers(1, &ibo);
  glNamedBufferData(ibo, sizeof kIndices, kIndices, GL_STATIC_DRAW);
  glVertexAttribFormat(0, 3, GL_FLOAT, GL_FALSE, 0);
  glVertexAttribFormat(3, 2, GL_FLOAT, GL_FALSE, 12);
  glVertexAttribBinding(0, 0);
  glVertexAttribBinding(3, 0);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(3);
  uint32_t px = 0xFFFFFFFF;
  glCreateTextures(GL_TEXTURE_2D, 2, tex);
  for (GLuint t : tex) {
    glTextureStorage2D(t, 1, GL_RGBA8, 1, 1);
    glTextureSubImage2D(t, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px);
  }
  glCreateSamplers(1, &smp);
  GLint locMvp = glGetUniformLocation(prog, "u_modelViewProj");
  GLint loc[3] = {glGetUniformLocation(prog, "u_a"), glGetUniformLocation(prog, "u_b"),
                  glGetUniformLocation(prog, "u_c")};
  glUseProgram(prog);
  glUniform1i(glGetUniformLocation(prog, "s_a"), 0);
  glUniform1i(glGetUniformLocation(prog, "s_b"), 1);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float value[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  for (auto _ : state) {
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < kDraws; ++i) {
      value[0] = float(i & 255) / 255.0f;
      glBindVertexBuffer(0, vbo, 0, 20);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glDepthMask(GL_TRUE);
      if (i & 1) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      glBindTextureUnit(0, tex[0]);
      glBindTextureUnit(1, tex[1]);
      glBindSampler(0, smp);
      glBindSampler(1, smp);
      glUniformMatrix4fv(locMvp, 1, GL_FALSE, identity);
      for (GLint l : loc) glUniform4fv(l, 1, value);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
    }
    SDL_GL_SwapWindow(w);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.counters["ns_per_draw"] = benchmark::Counter(
      double(state.iterations()) * kDraws, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SDL_GL_MakeCurrent(w, nullptr);
  SDL_GL_DeleteContext(ctx);
}

}  // namespace

BENCHMARK(BM_NoopBackEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlBackEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenGl)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // llvmpipe allocates and frees its per-frame memory in blocks above glibc's
  // default mmap threshold: every frame would map and unmap them again (about
  // 100,000 page faults a frame) and the GL rows would swing several-fold from
  // run to run. Keep such blocks on the heap, as GLIBC_TUNABLES=
  // glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967296
  // does (scripts/bench sets it too).
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  std::printf("allocator: mmap threshold 32 MiB, no trimming (GLIBC_TUNABLES=%s)\n",
              tunables ? tunables : "");
  return vantrel::bench::runWithRatios(argc, argv, "gfx",
                                       {{"BM_NoopBackEnd", "BM_RawOpenGl", kDraws, "per draw"},
                                        {"BM_GlBackEnd", "BM_RawOpenGl", kDraws, "per draw"}});
}
