// The OpenGL back end drawing for real (Mesa llvmpipe under Xvfb): every scene
// is checked by reading the pixels back.
#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "gfx/debug_font.h"
#include "gfx/image.h"
#include "gl_fixture.h"

namespace gfxtest {
namespace {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kWhite = 0xFFFFFFFF;

constexpr const char* kColorVs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_modelViewProj;
void main() { gl_Position = u_modelViewProj * vec4(a_position, 1.0); })";
constexpr const char* kUniformColorFs = R"(#version 430 core
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = u_color; })";

TEST_F(GlTest, ContextIsOpenGl43CoreOrNewer) {
  gfx::DriverInfo info = gfx::driverInfo();
  EXPECT_FALSE(info.version.empty());
  int major = 0, minor = 0;
  ASSERT_EQ(std::sscanf(info.version.c_str(), "%d.%d", &major, &minor), 2) << info.version;
  EXPECT_GE(major * 10 + minor, 43) << info.version;
  EXPECT_EQ(gfx::getRendererType(), gfx::RendererType::openGl);
  EXPECT_STREQ(gfx::getRendererName(gfx::RendererType::openGl), "OpenGL 2.1+");
  EXPECT_TRUE(gfx::fencesSupported());
  gfx::GpuFence fence = gfx::insertFence();
  EXPECT_EQ(gfx::clientWaitFence(fence, true, 1000000000ull), 1);
  gfx::deleteFence(fence);
}

TEST_F(GlTest, ClearsRunInRemappedOrderAndOnlyForUsedViews) {
  // Views 1 and 2 cover the left half; whichever runs last wins.
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x202838FF);
  gfx::setViewRect(1, 0, 0, 32, 64);
  gfx::setViewClear(1, gfx::kClearColor, 0xFF0000FF);
  gfx::setViewRect(2, 0, 0, 32, 64);
  gfx::setViewClear(2, gfx::kClearColor, 0x00FF00FF);
  gfx::setViewRect(3, 32, 0, 32, 64);
  gfx::setViewClear(3, gfx::kClearColor, 0x0000FFFF);  // never touched
  for (gfx::ViewId v : {0, 1, 2}) gfx::touch(v);
  grab();
  EXPECT_EQ(rgb(5, 5), 0x00FF00u);
  EXPECT_EQ(rgb(50, 5), 0x202838u);
  const gfx::ViewId order[] = {0, 2, 1};
  gfx::setViewOrder(0, 3, order);
  for (gfx::ViewId v : {0, 1, 2}) gfx::touch(v);
  grab();
  EXPECT_EQ(rgb(5, 60), 0xFF0000u);
  EXPECT_EQ(rgb(50, 60), 0x202838u);
}

TEST_F(GlTest, TexturedQuadRgba8AndScissor) {
  gfx::ProgramHandle prog = gfx::createProgram("textured");
  ASSERT_TRUE(gfx::isValid(prog));
  gfx::UniformHandle s = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
  // 2x2 texture; row 0 is the bottom of the screen (origin bottom-left).
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  gfx::TextureHandle tex = gfx::createTexture2D(2, 2, false, 1, gfx::TextureFormat::rgba8, gfx::kSamplerPoint, gfx::copy(px, 16));
  ASSERT_TRUE(gfx::isValid(tex));
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  quad(-1, -1, 1, 1, 0, kWhite);
  gfx::setTexture(0, s, tex);
  gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(10, 54), 0xFF0000u);  // bottom-left
  EXPECT_EQ(rgb(54, 54), 0x00FF00u);  // bottom-right
  EXPECT_EQ(rgb(10, 10), 0x0000FFu);  // top-left
  EXPECT_EQ(rgb(54, 10), 0xFFFFFFu);

  // Scissor in top-left pixel coordinates.
  quad(-1, -1, 1, 1, 0, kWhite);
  gfx::setTexture(0, s, tex);
  gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
  gfx::setScissor(8, 4, 16, 8);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(8, 4), 0x0000FFu);
  EXPECT_EQ(rgb(23, 11), 0x0000FFu);
  EXPECT_EQ(rgb(7, 4), 0x000000u);
  EXPECT_EQ(rgb(24, 4), 0x000000u);
  EXPECT_EQ(rgb(8, 12), 0x000000u);
  EXPECT_EQ(rgb(8, 3), 0x000000u);
}

TEST_F(GlTest, ZeroSizeScissorClipsEverything) {
  gfx::ProgramHandle prog = gfx::createProgram("vertex_color");
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  for (const uint16_t side : {uint16_t(0), uint16_t(8)}) {
    quad(-1, -1, 1, 1, 0, kRed);
    gfx::setState(gfx::kStateWriteRgb);
    gfx::setScissor(8, 4, side, 0);  // zero height; zero width too in the first round
    gfx::submit(0, prog);
  }
  quad(-1, -1, 1, 1, 0, kGreen);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::setScissor(100, 100, 10, 10);  // wholly outside the view
  gfx::submit(0, prog);
  grab();
  for (int y = 0; y < kSize; y += 3)
    for (int x = 0; x < kSize; x += 3) ASSERT_EQ(rgb(x, y), 0x000000u) << x << "," << y;
  // A later draw without a scissor covers the view again.
  quad(-1, -1, 1, 1, 0, kGreen);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(0, 0), 0x00FF00u);
  EXPECT_EQ(rgb(63, 63), 0x00FF00u);
}

TEST_F(GlTest, ThirtyTwoBitIndicesReachPastTheSixteenBitRange) {
  // Vertices 0..3 cover the left half in red, 65536..65539 the right half in
  // green; with the indices cut to 16 bits the second quad would land on the first.
  constexpr uint32_t kCount = 65540;
  struct V {
    float x, y, z;
    uint32_t c;
    float u, v;
  };
  std::vector<V> verts(kCount, V{0, 0, 0, kBlue, 0, 0});
  const V left[4] = {
      {-1, -1, 0, kRed, 0, 0}, {0, -1, 0, kRed, 0, 0}, {0, 1, 0, kRed, 0, 0}, {-1, 1, 0, kRed, 0, 0}};
  const V right[4] = {
      {0, -1, 0, kGreen, 0, 0}, {1, -1, 0, kGreen, 0, 0}, {1, 1, 0, kGreen, 0, 0}, {0, 1, 0, kGreen, 0, 0}};
  std::copy(left, left + 4, verts.begin());
  std::copy(right, right + 4, verts.begin() + 65536);
  const uint32_t idx[6] = {65536, 65537, 65538, 65536, 65538, 65539};
  gfx::ProgramHandle prog = gfx::createProgram("vertex_color");
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);

  // Transient buffers.
  gfx::TransientVertexBuffer tvb;
  gfx::TransientIndexBuffer tib;
  ASSERT_TRUE(gfx::allocTransientBuffers(&tvb, layout, kCount, &tib, 6, true));
  std::memcpy(tvb.data, verts.data(), tvb.size);
  std::memcpy(tib.data, idx, sizeof idx);
  gfx::setVertexBuffer(0, &tvb);
  gfx::setIndexBuffer(&tib);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(10, 30), 0x000000u);
  EXPECT_EQ(rgb(50, 30), 0x00FF00u);

  // Static buffers.
  gfx::VertexBufferHandle vb =
      gfx::createVertexBuffer(gfx::copy(verts.data(), uint32_t(verts.size() * sizeof(V))), layout);
  gfx::IndexBufferHandle ib = gfx::createIndexBuffer(gfx::copy(idx, sizeof idx), gfx::kBufferIndex32);
  gfx::setVertexBuffer(0, vb);
  gfx::setIndexBuffer(ib, 3, 3);  // the second triangle only: the upper-left half of the right quad
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(36, 8), 0x00FF00u);
  EXPECT_EQ(rgb(60, 56), 0x000000u);
  EXPECT_EQ(rgb(10, 30), 0x000000u);
  gfx::destroy(vb);
  gfx::destroy(ib);
}

TEST_F(GlTest, DepthAndBlendStateWords) {
  gfx::ProgramHandle prog = gfx::createProgram("vertex_color");
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x000000FF, 1.0f);
  const uint64_t opaque = 0x010000400000001full;  // RGBA, Z write, depth less
  quad(-1, -1, 1, 1, 0.0f, kRed);
  gfx::setState(opaque);
  gfx::submit(0, prog);
  quad(-1, -1, 0, 1, 0.5f, kGreen);  // behind: rejected by depth less
  gfx::setState(opaque);
  gfx::submit(0, prog);
  quad(0, -1, 1, 1, -0.5f, kGreen);  // in front
  gfx::setState(opaque);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(10, 30), 0xFF0000u);
  EXPECT_EQ(rgb(50, 30), 0x00FF00u);

  // Alpha blend (source alpha, inverse source alpha): half blue over red.
  quad(-1, -1, 1, 1, 0.0f, kRed);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  quad(-1, -1, 1, 1, 0.0f, 0x80FF0000);
  gfx::setState(0x0100000006565017ull);  // RGB, depth less, alpha blend
  gfx::submit(0, prog);
  // Additive (one, one): green onto the left half.
  quad(-1, -1, 0, 1, 0.0f, kGreen);
  gfx::setState(0x0100000002525017ull & ~gfx::kStateDepthTestMask);
  gfx::submit(0, prog);
  grab();
  uint32_t right = rgb(50, 30);
  EXPECT_NEAR(int(right >> 16), 127, 2);
  EXPECT_NEAR(int(right & 0xFF), 128, 2);
  uint32_t left = rgb(10, 30);
  EXPECT_NEAR(int(left >> 16), 127, 2);
  EXPECT_EQ((left >> 8) & 0xFF, 0xFFu);
}

TEST_F(GlTest, CullWordsFollowTheWinding) {
  gfx::ProgramHandle prog = gfx::createProgram("vertex_color");
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  // quad() winds counter-clockwise: culling CW keeps it, culling CCW removes it.
  quad(-1, -1, 0, 1, 0, kRed);
  gfx::setState(gfx::kStateWriteRgb | gfx::kStateCullCw);
  gfx::submit(0, prog);
  quad(0, -1, 1, 1, 0, kRed);
  gfx::setState(gfx::kStateWriteRgb | gfx::kStateCullCcw);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(10, 30), 0xFF0000u);
  EXPECT_EQ(rgb(50, 30), 0x000000u);
}

TEST_F(GlTest, RenderToTextureThenSample) {
  gfx::TextureHandle color = gfx::createTexture2D(16, 16, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureRt | gfx::kSamplerPoint | gfx::kSamplerUClamp | gfx::kSamplerVClamp);
  gfx::TextureHandle depth = gfx::createTexture2D(16, 16, false, 1, gfx::TextureFormat::d24s8, gfx::kTextureRtWriteOnly);
  gfx::TextureHandle att[] = {color, depth};
  gfx::FrameBufferHandle fb = gfx::createFrameBuffer(2, att, true);
  ASSERT_TRUE(gfx::isValid(fb));
  gfx::ProgramHandle vc = gfx::createProgram("vertex_color");
  gfx::ProgramHandle tx = gfx::createProgram("textured");
  gfx::UniformHandle s = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
  gfx::setViewFrameBuffer(1, fb);
  gfx::setViewRect(1, 0, 0, 16, 16);
  gfx::setViewClear(1, gfx::kClearColor | gfx::kClearDepth, 0x0000FFFF);
  quad(-1, -1, 0, 1, 0, kGreen);  // left half of the target green
  gfx::setState(gfx::kStateDefault);
  gfx::submit(1, vc);
  // Views run by id: view 2 samples what view 1 drew in the same frame.
  gfx::setViewRect(2, 0, 0, kSize, kSize);
  gfx::setViewClear(2, gfx::kClearColor, 0x000000FF);
  quad(-1, -1, 1, 1, 0, kWhite);
  gfx::setTexture(0, s, gfx::getTexture(fb));
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(2, tx);
  grab();
  EXPECT_EQ(rgb(10, 30), 0x00FF00u);
  EXPECT_EQ(rgb(50, 30), 0x0000FFu);
}

TEST_F(GlTest, DepthCompareSampler) {
  // A D16 shadow map with compare less-or-equal, written by a depth-only view.
  gfx::TextureHandle shadow = gfx::createTexture2D(16, 16, false, 1, gfx::TextureFormat::d16, gfx::kTextureRt | 0x2014A);
  gfx::FrameBufferHandle fb = gfx::createFrameBuffer(1, &shadow);
  ASSERT_TRUE(gfx::isValid(fb));
  gfx::setViewName(250, "world shadow");
  gfx::setViewFrameBuffer(250, fb);
  gfx::setViewRect(250, 0, 0, 16, 16);
  gfx::setViewClear(250, gfx::kClearDepth, 0, 1.0f);
  gfx::ProgramHandle depthOnly = gfx::createProgram("vertex_color");
  quad(-1, -1, 0, 1, 0.0f, kWhite);  // depth 0.5 on the left, 1.0 on the right
  gfx::setState(gfx::kStateWriteZ | gfx::kStateDepthTestLess);
  gfx::submit(250, depthOnly);
  gfx::frame();  // the map drawn in one frame is sampled in the next

  const char* vs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_texcoord0;
out vec2 v_uv;
void main() { v_uv = a_texcoord0; gl_Position = vec4(a_position, 1.0); })";
  const char* fs = R"(#version 430 core
uniform sampler2DShadow s_shadow;
uniform vec4 u_ref;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = vec4(texture(s_shadow, vec3(v_uv, u_ref.x)), 0.0, 0.0, 1.0); })";
  gfx::ProgramHandle prog = program(vs, fs);
  ASSERT_TRUE(gfx::isValid(prog));
  gfx::UniformHandle s = gfx::createUniform("s_shadow", gfx::UniformType::sampler);
  gfx::UniformHandle ref = gfx::createUniform("u_ref", gfx::UniformType::vec4);
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  const float r[4] = {0.4f, 0, 0, 0};
  quad(-1, -1, 1, 0, 0, kWhite, 0, 0, 1, 1);  // bottom half of the screen: ref 0.4
  gfx::setUniform(ref, r);
  gfx::setTexture(0, s, shadow);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  const float r2[4] = {0.7f, 0, 0, 0};
  quad(-1, 0, 1, 1, 0, kWhite, 0, 0, 1, 1);  // top half: ref 0.7
  gfx::setUniform(ref, r2);
  gfx::setTexture(0, s, shadow);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(10, 50), 0xFF0000u);  // 0.4 <= 0.5
  EXPECT_EQ(rgb(50, 50), 0xFF0000u);  // 0.4 <= 1.0
  EXPECT_EQ(rgb(10, 10), 0x000000u);  // 0.7 > 0.5
  EXPECT_EQ(rgb(50, 10), 0xFF0000u);  // 0.7 <= 1.0
}

TEST_F(GlTest, InstancingPlacesOneCopyPerInstance) {
  const char* vs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
layout(location = 8) in vec4 i_data0;
out vec4 v_color;
void main() { v_color = vec4(i_data0.zw, 0.0, 1.0); gl_Position = vec4(a_position.xy + i_data0.xy, 0.0, 1.0); })";
  const char* fs = R"(#version 430 core
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; })";
  gfx::ProgramHandle prog = program(vs, fs);
  ASSERT_TRUE(gfx::isValid(prog));
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  ASSERT_EQ(gfx::availInstanceDataBuffer(3, 16), 3u);
  gfx::InstanceDataBuffer idb;
  gfx::allocInstanceDataBuffer(&idb, 3, 16);
  const float inst[12] = {-0.5f, 0.5f, 1, 0, 0.5f, 0.5f, 0, 1, -0.5f, -0.5f, 1, 1};
  std::memcpy(idb.data, inst, sizeof inst);
  quad(-0.25f, -0.25f, 0.25f, 0.25f, 0, kWhite);
  gfx::setInstanceDataBuffer(&idb);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(16, 16), 0xFF0000u);
  EXPECT_EQ(rgb(48, 16), 0x00FF00u);
  EXPECT_EQ(rgb(16, 48), 0xFFFF00u);
  EXPECT_EQ(rgb(48, 48), 0x000000u);  // no fourth instance
  EXPECT_EQ(rgb(32, 32), 0x000000u);
}

TEST_F(GlTest, UniformsKeepTheirValueAcrossDrawsAndFrames) {
  gfx::ProgramHandle prog = program(kColorVs, kUniformColorFs);
  ASSERT_TRUE(gfx::isValid(prog));
  gfx::UniformHandle color = gfx::createUniform("u_color", gfx::UniformType::vec4);
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  const float red[4] = {1, 0, 0, 1};
  gfx::setUniform(color, red);
  quad(-1, -1, 0, 1, 0, kWhite);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  quad(0, -1, 1, 1, 0, kWhite);  // no set: still red
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(10, 30), 0xFF0000u);
  EXPECT_EQ(rgb(50, 30), 0xFF0000u);
  // Next frame, a second program using the same name sees the same value.
  gfx::ProgramHandle other = program(kColorVs, kUniformColorFs);
  quad(-1, -1, 1, 1, 0, kWhite);
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, other);
  grab();
  EXPECT_EQ(rgb(32, 32), 0xFF0000u);
}

TEST_F(GlTest, TransientExhaustionDropsTheDraw) {
  ASSERT_TRUE(start(0, 24 * 8));  // room for eight vertices of 24 bytes
  gfx::ProgramHandle prog = gfx::createProgram("vertex_color");
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  quad(-1, -1, 0, 1, 0, kRed);  // six vertices fit
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  EXPECT_EQ(gfx::availTransientVertexBuffer(6, layout), 2u);
  quad(0, -1, 1, 1, 0, kRed);  // refused: dropped
  gfx::setState(gfx::kStateWriteRgb);
  gfx::submit(0, prog);
  grab();
  EXPECT_EQ(rgb(10, 30), 0xFF0000u);
  EXPECT_EQ(rgb(50, 30), 0x000000u);
  EXPECT_EQ(gfx::getStats()->numDraw, 1u);
}

TEST_F(GlTest, BlitThenReadBack) {
  std::vector<uint8_t> src(8 * 8 * 4);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 7);
  gfx::TextureHandle a = gfx::createTexture2D(8, 8, false, 1, gfx::TextureFormat::rgba8, 0, gfx::copy(src.data(), uint32_t(src.size())));
  gfx::TextureHandle b = gfx::createTexture2D(8, 8, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureBlitDst | gfx::kTextureReadBack);
  gfx::blit(247, b, 0, 0, a, 0, 0, 8, 4);  // the lower four rows only
  std::vector<uint8_t> out(src.size(), 0xEE);
  uint32_t ready = gfx::readTexture(b, out.data());
  uint32_t done = gfx::frame();
  EXPECT_GE(done, ready);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 8 * 4 * 4, src.begin()));
  EXPECT_EQ(out[8 * 4 * 4], 0);  // untouched rows of a new texture are zero
  EXPECT_EQ(gfx::getStats()->numBlit, 1u);
}

// GPU times arrive a frame or more later, without waiting: the frame's span
// and the span of each view that ran, inside the frame's.
TEST_F(GlTest, GpuTimesOfTheFrameAndItsViewsArriveLater) {
  gfx::ProgramHandle prog = gfx::createProgram("vertex_color");
  const gfx::Stats* stats = gfx::getStats();
  bool seen = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
    gfx::setViewClear(4, gfx::kClearColor, 0x000000FF);
    gfx::touch(4);
    quad(-1, -1, 1, 1, 0.0f, kRed);
    gfx::setState(gfx::kStateDefault);
    gfx::submit(0, prog);
    gfx::frame();
    seen = stats->gpuTimeEnd > stats->gpuTimeBegin;
  }
  ASSERT_TRUE(seen);
  EXPECT_EQ(stats->gpuTimerFreq, 1000000000);
  std::vector<gfx::ViewId> timed;
  for (uint16_t i = 0; i < stats->numViews; ++i) {
    const gfx::ViewStats& v = stats->viewStats[i];
    SCOPED_TRACE(v.view);
    EXPECT_GT(v.gpuTimeBegin, 0);
    EXPECT_GE(v.gpuTimeEnd, v.gpuTimeBegin);
    EXPECT_GE(v.gpuTimeBegin, stats->gpuTimeBegin);
    EXPECT_LE(v.gpuTimeEnd, stats->gpuTimeEnd);
    timed.push_back(v.view);
  }
  EXPECT_EQ(timed, (std::vector<gfx::ViewId>{0, 4}));
}

TEST_F(GlTest, OcclusionQueryCountsVisiblePixels) {
  gfx::ProgramHandle prog = gfx::createProgram("vertex_color");
  gfx::OcclusionQueryHandle q = gfx::createOcclusionQuery();
  gfx::OcclusionQueryHandle hidden = gfx::createOcclusionQuery();
  EXPECT_EQ(gfx::getResult(q), gfx::QueryResult::noResult);
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x000000FF, 1.0f);
  quad(-1, -1, 1, 1, -0.5f, kRed);
  gfx::setState(gfx::kStateDefault);
  gfx::submit(0, prog);
  quad(-0.5f, -0.5f, 0.5f, 0.5f, -0.8f, kWhite);  // 32x32 pixels in front
  gfx::setState(gfx::kStateDepthTestLequal);
  gfx::submit(0, prog, q);
  quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, kWhite);  // behind the red quad
  gfx::setState(gfx::kStateDepthTestLequal);
  gfx::submit(0, prog, hidden);
  gfx::frame();
  int32_t pixels = 0;
  EXPECT_EQ(gfx::getResult(q, &pixels), gfx::QueryResult::visible);
  EXPECT_EQ(pixels, 32 * 32);
  EXPECT_EQ(gfx::getResult(hidden, &pixels), gfx::QueryResult::invisible);
  EXPECT_EQ(pixels, 0);
}

TEST_F(GlTest, ScreenShotPngHasTheWindowSize) {
  auto path = std::filesystem::temp_directory_path() / ("gfx_shot_" + std::to_string(getpid()) + ".png");
  gfx::setViewClear(0, gfx::kClearColor, 0x336699FF);
  gfx::touch(0);
  grab();
  ASSERT_EQ(cb.shotW, uint32_t(kSize));
  ASSERT_EQ(cb.shotH, uint32_t(kSize));
  std::string err;
  ASSERT_TRUE(gfx::writePng(path, kSize, kSize, kSize * 4, gfx::TextureFormat::rgba8, cb.shot.data(), uint32_t(cb.shot.size()), false, &err)) << err;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
  EXPECT_EQ(img.width, uint32_t(kSize));
  EXPECT_EQ(img.height, uint32_t(kSize));
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
  EXPECT_EQ(px[0], 0x33);
  EXPECT_EQ(px[1], 0x66);
  EXPECT_EQ(px[2], 0x99);
  std::filesystem::remove(path);
}

TEST_F(GlTest, DebugTextDrawsTheGlyphGridWithVgaColours) {
  gfx::setDebug(gfx::kDebugText);
  gfx::setViewClear(0, gfx::kClearColor, 0x000000FF);
  gfx::touch(0);
  gfx::dbgTextClear();
  gfx::dbgTextPrintf(1, 1, 0x1F, "A");  // white on blue
  gfx::dbgTextPrintf(3, 2, 0x0E, "#");  // yellow, see-through background
  grab();
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col) {
      bool on = (gfx::debugFontRow('A', row) >> (7 - col)) & 1;
      EXPECT_EQ(rgb(8 + col, 16 + row), on ? 0xFFFFFFu : 0x0000AAu) << col << "," << row;
      bool on2 = (gfx::debugFontRow('#', row) >> (7 - col)) & 1;
      EXPECT_EQ(rgb(24 + col, 32 + row), on2 ? 0xFFFF55u : 0x000000u) << col << "," << row;
    }
  EXPECT_EQ(rgb(0, 0), 0x000000u);
}

TEST_F(GlTest, CompileErrorReachesTheCallbackWithTheDriverMessage) {
  cb.fatals.clear();
  gfx::ShaderHandle bad = gfx::createShader(gfx::ShaderStage::fragment, "#version 430 core\nvoid main() { undefined_thing = 1; }\n");
  EXPECT_FALSE(gfx::isValid(bad));
  ASSERT_EQ(cb.fatals.size(), 1u);
  EXPECT_NE(cb.fatals[0].find("undefined_thing"), std::string::npos) << cb.fatals[0];
  // A link error (missing main in the fragment stage) too.
  gfx::ShaderHandle vs = gfx::createShader(gfx::ShaderStage::vertex, kColorVs);
  gfx::ShaderHandle fs = gfx::createShader(gfx::ShaderStage::fragment, "#version 430 core\nout vec4 o;\nvoid f() { o = vec4(1); }\n");
  EXPECT_FALSE(gfx::isValid(gfx::createProgram(vs, fs, true)));
  EXPECT_EQ(cb.fatals.size(), 2u);
}

}  // namespace
}  // namespace gfxtest
