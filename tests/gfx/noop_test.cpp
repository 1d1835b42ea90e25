// The layer's front end run on the no-op back end: handles, views and their
// order, the submit log, uniforms, transient memory, read-backs, screenshots
// and debug text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/noop/noop.h"

namespace {

struct RecordingCallback : gfx::CallbackI {
  std::vector<std::string> traces;
  std::string shotPath;
  uint32_t shotW = 0, shotH = 0, shotPitch = 0;
  gfx::TextureFormat shotFormat = gfx::TextureFormat::count;
  std::vector<uint8_t> shot;
  void fatal(const char*, uint16_t, gfx::Fatal, const char* text) override { traces.push_back(std::string("FATAL ") + text); }
  void traceVargs(const char*, uint16_t, const char* format, va_list args) override {
    char buf[1024];
    vsnprintf(buf, sizeof buf, format, args);
    traces.push_back(buf);
  }
  void screenShot(const char* path, uint32_t w, uint32_t h, uint32_t pitch, gfx::TextureFormat fmt, const void* data,
                  uint32_t size, bool) override {
    shotPath = path;
    shotW = w;
    shotH = h;
    shotPitch = pitch;
    shotFormat = fmt;
    shot.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  }
};

class NoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(start()); }
  void TearDown() override { gfx::shutdown(); }
  bool start(gfx::InitDesc desc = {}) {
    gfx::shutdown();
    desc.type = gfx::RendererType::noop;
    desc.noop.recordSubmits = true;  // these tests read the submit log
    desc.width = 320;
    desc.height = 160;
    desc.callback = &cb;
    if (!gfx::init(desc)) return false;
    layout.begin().add(gfx::Attrib::position, 3, gfx::AttribType::float32).add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true).end();
    program = gfx::createProgram("vertex_color");
    return gfx::isValid(program);
  }
  // One transient triangle; false when the pool refused it.
  bool triangle() {
    gfx::TransientVertexBuffer tvb;
    gfx::allocTransientVertexBuffer(&tvb, 3, layout);
    gfx::setVertexBuffer(0, &tvb);
    return tvb.data != nullptr;
  }
  RecordingCallback cb;
  gfx::VertexLayout layout;
  gfx::ProgramHandle program;
};

TEST_F(NoopTest, ReportsItsKindAndCanImpersonateOpenGl) {
  EXPECT_EQ(gfx::getRendererType(), gfx::RendererType::noop);
  EXPECT_STREQ(gfx::getRendererName(gfx::getRendererType()), "Noop");
  gfx::InitDesc desc;
  desc.noop.impersonateOpenGl = true;
  ASSERT_TRUE(start(desc));
  EXPECT_EQ(gfx::getRendererType(), gfx::RendererType::openGl);
  EXPECT_TRUE(gfx::getCaps()->homogeneousDepth);
  EXPECT_TRUE(gfx::getCaps()->originBottomLeft);
  EXPECT_FALSE(gfx::fencesSupported());
}

TEST_F(NoopTest, RefusesRenderersThatAreNotBuiltAndASecondInit) {
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::vulkan;
  EXPECT_FALSE(gfx::init(desc));  // still running as noop from SetUp
  gfx::shutdown();
  EXPECT_FALSE(gfx::init(desc));
  desc.type = gfx::RendererType::webGpu;
  EXPECT_FALSE(gfx::init(desc));
}

TEST_F(NoopTest, HandlesAreNotReusedBeforeTheNextFrame) {
  uint32_t px = 0;
  gfx::TextureHandle a = gfx::createTexture2D(1, 1, false, 1, gfx::TextureFormat::rgba8, 0, gfx::copy(&px, 4));
  ASSERT_TRUE(gfx::isValid(a));
  gfx::destroy(a);
  gfx::TextureHandle b = gfx::createTexture2D(1, 1, false, 1, gfx::TextureFormat::rgba8, 0, gfx::copy(&px, 4));
  EXPECT_NE(a.idx, b.idx);
  gfx::frame();
  gfx::TextureHandle c = gfx::createTexture2D(1, 1, false, 1, gfx::TextureFormat::rgba8);
  EXPECT_EQ(c.idx, a.idx);
  EXPECT_EQ(gfx::getStats()->numTextures, 1);  // counted at the frame: b only
}

TEST_F(NoopTest, ShutdownAndInitStartFromEmptyTables) {
  gfx::TextureHandle t = gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8);
  gfx::UniformHandle u = gfx::createUniform("u_x", gfx::UniformType::vec4);
  ASSERT_TRUE(gfx::isValid(t) && gfx::isValid(u));
  ASSERT_TRUE(start());
  EXPECT_EQ(gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8).idx, 0);
  gfx::UniformHandle again = gfx::createUniform("u_x", gfx::UniformType::vec4);
  EXPECT_EQ(gfx::noop::uniformValue(again), std::vector<float>(4, 0.0f));
}

TEST_F(NoopTest, TextureCreationChecksCapsSizeAndMemory) {
  gfx::Caps caps;
  caps.formats[size_t(gfx::TextureFormat::rgba8)] = gfx::kCapsFormat2D | gfx::kCapsFormatFrameBuffer;
  caps.formats[size_t(gfx::TextureFormat::bc1)] = gfx::kCapsFormat2DEmulated;
  gfx::InitDesc desc;
  desc.noop.capsOverride = &caps;
  ASSERT_TRUE(start(desc));
  EXPECT_TRUE(gfx::isTextureValid(0, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureRt));
  EXPECT_FALSE(gfx::isTextureValid(0, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureSrgb));
  EXPECT_FALSE(gfx::isTextureValid(0, false, 1, gfx::TextureFormat::etc2, 0));
  EXPECT_TRUE(gfx::isTextureValid(0, false, 1, gfx::TextureFormat::bc1, 0));
  EXPECT_FALSE(gfx::isTextureValid(0, true, 1, gfx::TextureFormat::rgba8, 0));
  EXPECT_FALSE(gfx::isTextureValid(2, false, 1, gfx::TextureFormat::rgba8, 0));
  EXPECT_FALSE(gfx::isValid(gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::etc2)));
  // 4x4 RGBA8 with mips needs 64 + 16 + 4 bytes.
  EXPECT_FALSE(gfx::isValid(gfx::createTexture2D(4, 4, true, 1, gfx::TextureFormat::rgba8, 0, gfx::alloc(83))));
  EXPECT_TRUE(gfx::isValid(gfx::createTexture2D(4, 4, true, 1, gfx::TextureFormat::rgba8, 0, gfx::alloc(84))));
  // Two layers of 8x8 BC1: 2 * 4 blocks of 8 bytes.
  EXPECT_FALSE(gfx::isValid(gfx::createTexture2D(8, 8, false, 2, gfx::TextureFormat::bc1, 0, gfx::alloc(63))));
  EXPECT_TRUE(gfx::isValid(gfx::createTexture2D(8, 8, false, 2, gfx::TextureFormat::bc1, 0, gfx::alloc(64))));
}

TEST_F(NoopTest, MakeRefMemoryIsReleasedOnceUsed) {
  static int released = 0;
  released = 0;
  static const uint16_t indices[] = {0, 1, 2};
  gfx::IndexBufferHandle ib = gfx::createIndexBuffer(gfx::makeRef(indices, sizeof indices, [](void*, void*) { ++released; }));
  EXPECT_TRUE(gfx::isValid(ib));
  EXPECT_EQ(released, 1);
  gfx::release(gfx::makeRef(indices, sizeof indices, [](void*, void*) { ++released; }));
  EXPECT_EQ(released, 2);
}

TEST_F(NoopTest, ViewsRunInRemappedOrderAndClearOnlyWhenUsed) {
  for (gfx::ViewId v : {0, 1, 2, 3, 5}) gfx::setViewClear(v, gfx::kClearColor | gfx::kClearDepth, 0x202838ff);
  const gfx::ViewId order[] = {0, 3, 1, 2};
  gfx::setViewOrder(0, 4, order);
  for (gfx::ViewId v : {2, 1, 0}) {
    ASSERT_TRUE(triangle());
    gfx::submit(v, program);
  }
  gfx::touch(3);  // no draws: only its clear runs
  gfx::frame();
  const auto& log = gfx::noop::submitLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].view, 0);
  EXPECT_EQ(log[1].view, 1);
  EXPECT_EQ(log[2].view, 2);
  EXPECT_EQ(gfx::noop::clearedViews(), (std::vector<gfx::ViewId>{0, 3, 1, 2}));  // view 5 was not used
  EXPECT_EQ(gfx::getStats()->numViews, 4);
  EXPECT_EQ(gfx::getStats()->viewStats[1].view, 3);
  // The no-op back end has no GPU: it reports no GPU times.
  EXPECT_EQ(gfx::getStats()->gpuTimeEnd, gfx::getStats()->gpuTimeBegin);
  for (uint16_t i = 0; i < gfx::getStats()->numViews; ++i)
    EXPECT_EQ(gfx::getStats()->viewStats[i].gpuTimeEnd, gfx::getStats()->viewStats[i].gpuTimeBegin);

  // Order persists until reset; a null order restores identity for the range.
  gfx::touch(3);
  gfx::touch(1);
  gfx::frame();
  EXPECT_EQ(gfx::noop::clearedViews(), (std::vector<gfx::ViewId>{3, 1}));
  gfx::setViewOrder(0, 4, nullptr);
  gfx::touch(3);
  gfx::touch(1);
  gfx::frame();
  EXPECT_EQ(gfx::noop::clearedViews(), (std::vector<gfx::ViewId>{1, 3}));
}

TEST_F(NoopTest, SubmitLogRecordsStateTexturesScissorAndUniforms) {
  gfx::UniformHandle sampler = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
  gfx::UniformHandle color = gfx::createUniform("u_color", gfx::UniformType::vec4, 2);
  gfx::TextureHandle tex = gfx::createTexture2D(2, 2, false, 1, gfx::TextureFormat::rgba8, gfx::kSamplerUClamp | gfx::kSamplerVClamp);
  const uint64_t alphaBase = 0x010000400656501full;
  const float value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
  ASSERT_TRUE(triangle());
  gfx::setState(alphaBase);
  gfx::setScissor(10, 20, 30, 40);
  gfx::setTexture(0, sampler, tex);
  gfx::setTexture(1, sampler, tex, 0x54A);
  gfx::setUniform(color, value);
  gfx::setTransform(model);
  gfx::submit(2, program, 5);
  // Everything is discarded after a submit: a second draw starts from defaults.
  ASSERT_TRUE(triangle());
  gfx::submit(2, program);
  gfx::frame();
  const auto& log = gfx::noop::submitLog();
  ASSERT_EQ(log.size(), 2u);
  const auto& a = log[0];
  EXPECT_EQ(a.state, alphaBase);
  EXPECT_EQ(a.depth, 5u);
  EXPECT_EQ(a.scissor[0], 10);
  EXPECT_EQ(a.scissor[3], 40);
  EXPECT_EQ(a.textures[0], tex);
  EXPECT_EQ(a.samplerFlags[0], gfx::kSamplerUClamp | gfx::kSamplerVClamp);
  EXPECT_EQ(a.samplerFlags[1], 0x54Au);
  ASSERT_EQ(a.uniforms.size(), 1u);
  EXPECT_EQ(a.uniforms[0].name, "u_color");
  EXPECT_EQ(a.uniforms[0].value, std::vector<float>(value, value + 8));
  EXPECT_EQ(a.model[12], 7.0f);
  EXPECT_TRUE(a.transientVertices);
  EXPECT_EQ(a.numVertices, 3u);
  const auto& b = log[1];
  EXPECT_EQ(b.state, gfx::kStateDefault);
  EXPECT_FALSE(gfx::isValid(b.textures[0]));
  EXPECT_TRUE(b.uniforms.empty());
  EXPECT_EQ(b.model[12], 0.0f);
  EXPECT_EQ(gfx::getStats()->numDraw, 2u);
  EXPECT_EQ(gfx::getStats()->numPrimsTriangles, 2u);
}

TEST_F(NoopTest, ScissorIsRecordedWithWhetherItWasSet) {
  // No scissor, a zero-size one (clips everything), then one that is set again
  // after a submit discarded the state.
  ASSERT_TRUE(triangle());
  gfx::submit(0, program);
  ASSERT_TRUE(triangle());
  gfx::setScissor(5, 6, 0, 9);
  gfx::submit(0, program);
  ASSERT_TRUE(triangle());
  gfx::submit(0, program);
  gfx::frame();
  const auto& log = gfx::noop::submitLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_FALSE(log[0].scissorSet);
  EXPECT_TRUE(log[1].scissorSet);
  EXPECT_EQ(log[1].scissor[0], 5);
  EXPECT_EQ(log[1].scissor[2], 0);
  EXPECT_EQ(log[1].scissor[3], 9);
  EXPECT_FALSE(log[2].scissorSet);
}

TEST_F(NoopTest, IndexBuffersOfBothSizes) {
  gfx::InitDesc desc;
  desc.transientIbSize = 32;
  ASSERT_TRUE(start(desc));
  // 3 16-bit indices (6 bytes), then 32-bit ones start on the next 4-byte
  // boundary: 8..31 holds six of them.
  gfx::TransientIndexBuffer small, wide;
  gfx::allocTransientIndexBuffer(&small, 3);
  ASSERT_NE(small.data, nullptr);
  EXPECT_TRUE(small.isIndex16);
  EXPECT_EQ(gfx::availTransientIndexBuffer(100, true), 6u);
  EXPECT_EQ(gfx::availTransientIndexBuffer(100), 13u);
  gfx::allocTransientIndexBuffer(&wide, 6, true);
  ASSERT_NE(wide.data, nullptr);
  EXPECT_FALSE(wide.isIndex16);
  EXPECT_EQ(wide.startIndex, 2u);
  EXPECT_EQ(wide.size, 24u);
  std::memset(wide.data, 0xCD, wide.size);  // inside the pool (checked by ASan)
  EXPECT_EQ(gfx::availTransientIndexBuffer(1, true), 0u);
  ASSERT_TRUE(triangle());
  gfx::setIndexBuffer(&wide);
  gfx::submit(0, program);

  static const uint32_t idx32[6] = {0, 1, 2, 70000, 70001, 70002};
  gfx::IndexBufferHandle ib32 = gfx::createIndexBuffer(gfx::copy(idx32, sizeof idx32), gfx::kBufferIndex32);
  static const uint16_t idx16[6] = {0, 1, 2, 2, 1, 0};
  gfx::IndexBufferHandle ib16 = gfx::createIndexBuffer(gfx::copy(idx16, sizeof idx16));
  ASSERT_TRUE(triangle());
  gfx::setIndexBuffer(ib32, 3, 100);  // clipped to the six 4-byte indices
  gfx::submit(0, program);
  ASSERT_TRUE(triangle());
  gfx::setIndexBuffer(ib16);
  gfx::submit(0, program);
  ASSERT_TRUE(triangle());
  gfx::submit(0, program);
  gfx::frame();
  const auto& log = gfx::noop::submitLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].indexSize, 4);
  EXPECT_TRUE(log[0].transientIndices);
  EXPECT_EQ(log[0].numIndices, 6u);
  EXPECT_EQ(log[1].indexSize, 4);
  EXPECT_EQ(log[1].numIndices, 3u);
  EXPECT_EQ(log[2].indexSize, 2);
  EXPECT_EQ(log[2].numIndices, 6u);
  EXPECT_EQ(log[3].indexSize, 0);
  // The next frame's pool starts over, 16-bit first.
  gfx::TransientIndexBuffer again;
  gfx::allocTransientIndexBuffer(&again, 16);
  EXPECT_NE(again.data, nullptr);
}

TEST_F(NoopTest, UniformsAreGlobalByNameAndKeepTheirValue) {
  gfx::UniformHandle a = gfx::createUniform("u_gray", gfx::UniformType::vec4);
  gfx::UniformHandle b = gfx::createUniform("u_gray", gfx::UniformType::vec4);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(gfx::isValid(gfx::createUniform("u_gray", gfx::UniformType::mat4)));
  const float gray[4] = {0.5f, 0, 0, 0};
  gfx::setUniform(a, gray);
  ASSERT_TRUE(triangle());
  gfx::submit(2, program);
  ASSERT_TRUE(triangle());
  gfx::submit(5, program);  // never sets u_gray: inherits the value
  gfx::frame();
  EXPECT_EQ(gfx::noop::uniformValue(a)[0], 0.5f);
  EXPECT_TRUE(gfx::noop::submitLog()[1].uniforms.empty());
  // A set after the frame's last submit reaches the first draw of the next frame.
  const float dark[4] = {0.25f, 0, 0, 0};
  gfx::setUniform(a, dark);
  gfx::frame();
  ASSERT_TRUE(triangle());
  gfx::submit(0, program);
  gfx::frame();
  ASSERT_EQ(gfx::noop::submitLog()[0].uniforms.size(), 1u);
  EXPECT_EQ(gfx::noop::uniformValue(a)[0], 0.25f);
  // One destroy per create: the name lives until the last one.
  gfx::destroy(a);
  EXPECT_EQ(gfx::createUniform("u_gray", gfx::UniformType::vec4), b);
  gfx::destroy(b);
  gfx::destroy(b);
  gfx::frame();
  gfx::UniformHandle fresh = gfx::createUniform("u_gray", gfx::UniformType::vec4);
  EXPECT_EQ(gfx::noop::uniformValue(fresh)[0], 0.0f);
}

TEST_F(NoopTest, TransientMemoryIsRealAndExhaustionDropsTheDraw) {
  gfx::InitDesc desc;
  desc.transientVbSize = 16 * 10;  // ten vertices of 16 bytes
  desc.transientIbSize = 12;
  ASSERT_TRUE(start(desc));
  EXPECT_EQ(gfx::availTransientVertexBuffer(100, layout), 10u);
  gfx::TransientVertexBuffer tvb;
  gfx::allocTransientVertexBuffer(&tvb, 8, layout);
  ASSERT_NE(tvb.data, nullptr);
  std::memset(tvb.data, 0xAB, tvb.size);  // writable (checked by ASan)
  EXPECT_EQ(gfx::availTransientVertexBuffer(3, layout), 2u);
  EXPECT_EQ(gfx::availInstanceDataBuffer(4, 16), 2u);
  gfx::setVertexBuffer(0, &tvb);
  gfx::submit(0, program);
  EXPECT_FALSE(triangle());  // 3 > 2 vertices left
  gfx::submit(0, program);
  gfx::TransientVertexBuffer v2;
  gfx::TransientIndexBuffer i2;
  EXPECT_FALSE(gfx::allocTransientBuffers(&v2, layout, 2, &i2, 7));  // 14 bytes of indices > 12
  EXPECT_EQ(gfx::availTransientIndexBuffer(7), 6u);
  gfx::frame();
  EXPECT_EQ(gfx::noop::submitLog().size(), 1u);
  EXPECT_EQ(gfx::getStats()->transientVbUsed, 128u);
  EXPECT_EQ(gfx::availTransientVertexBuffer(100, layout), 10u);  // the pool starts over each frame
}

TEST_F(NoopTest, InstanceDataAndStaticRanges) {
  static const float verts[4 * 4] = {};
  gfx::VertexBufferHandle vb = gfx::createVertexBuffer(gfx::copy(verts, sizeof verts), layout);
  static const uint16_t idx[12] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3};
  gfx::IndexBufferHandle ib = gfx::createIndexBuffer(gfx::copy(idx, sizeof idx));
  gfx::InstanceDataBuffer idb;
  gfx::allocInstanceDataBuffer(&idb, 5, 48);
  ASSERT_EQ(idb.num, 5u);
  gfx::setVertexBuffer(0, vb);
  gfx::setIndexBuffer(ib, 6, 100);  // clipped to what the buffer holds
  gfx::setInstanceDataBuffer(&idb, 1, 3);
  gfx::submit(0, program);
  gfx::frame();
  const auto& r = gfx::noop::submitLog().at(0);
  EXPECT_EQ(r.numIndices, 6u);
  EXPECT_EQ(r.numInstances, 3u);
  EXPECT_EQ(r.instanceStride, 48);
  EXPECT_EQ(r.numVertices, 4u);
  EXPECT_EQ(gfx::getStats()->numPrimsTriangles, 6u);
}

TEST_F(NoopTest, BlitAndReadBackGiveTheSourcePixels) {
  uint8_t src[4 * 4 * 4];
  for (size_t i = 0; i < sizeof src; ++i) src[i] = uint8_t(i);
  gfx::TextureHandle a = gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8, 0, gfx::copy(src, sizeof src));
  gfx::TextureHandle b = gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureBlitDst | gfx::kTextureReadBack);
  gfx::blit(247, b, 0, 0, a);
  uint8_t out[sizeof src] = {};
  uint32_t ready = gfx::readTexture(b, out);
  EXPECT_EQ(ready, gfx::frame());
  EXPECT_EQ(std::memcmp(out, src, sizeof src), 0);
  EXPECT_EQ(gfx::getStats()->numBlit, 1u);
  EXPECT_EQ(gfx::readTexture(a, out), 0u);  // not a read-back texture
}

TEST_F(NoopTest, ScreenShotIsTheClearColourAtTheBackBufferSize) {
  gfx::setViewClear(0, gfx::kClearColor, 0x11223344);
  gfx::requestScreenShot({}, "shot.png");
  EXPECT_TRUE(cb.shotPath.empty());  // delivered after the next frame
  gfx::frame();
  EXPECT_EQ(cb.shotPath, "shot.png");
  EXPECT_EQ(cb.shotW, 320u);
  EXPECT_EQ(cb.shotH, 160u);
  EXPECT_EQ(cb.shotPitch, 320u * 4);
  ASSERT_EQ(cb.shotFormat, gfx::TextureFormat::bgra8);
  EXPECT_EQ(cb.shot[0], 0x33);  // B G R A
  EXPECT_EQ(cb.shot[2], 0x11);
  EXPECT_EQ(cb.shot[3], 0x44);
}

TEST_F(NoopTest, DebugTextGrid) {
  gfx::setDebug(gfx::kDebugText);
  gfx::dbgTextClear();
  gfx::dbgTextPrintf(1, 2, 0x0A, "FPS %.1f", 59.94);
  gfx::dbgTextPrintf(38, 3, 0x0F, "cut at the edge");  // 40 columns at 320 px
  gfx::frame();
  EXPECT_EQ(gfx::noop::debugTextRow(2), " FPS 59.9");
  EXPECT_EQ(gfx::noop::debugTextAttr(1, 2), 0x0A);
  EXPECT_EQ(gfx::noop::debugTextRow(3), std::string(38, ' ') + "cu");
  gfx::setDebug(0);
  gfx::frame();
  EXPECT_EQ(gfx::noop::debugTextRow(2), "");
}

TEST_F(NoopTest, OcclusionResultsComeFromTheFrameAfterTheQuery) {
  gfx::InitDesc desc;
  desc.noop.occlusionPixels = 512;
  ASSERT_TRUE(start(desc));
  gfx::OcclusionQueryHandle q = gfx::createOcclusionQuery();
  int32_t pixels = -1;
  EXPECT_EQ(gfx::getResult(q, &pixels), gfx::QueryResult::noResult);
  ASSERT_TRUE(triangle());
  gfx::submit(0, program, q);
  gfx::frame();
  EXPECT_EQ(gfx::getResult(q, &pixels), gfx::QueryResult::visible);
  EXPECT_EQ(pixels, 512);
}

TEST_F(NoopTest, FrameBufferTexturesAndDestroy) {
  gfx::TextureHandle color = gfx::createTexture2D(16, 16, false, 1, gfx::TextureFormat::rgba8, gfx::kTextureRt);
  gfx::TextureHandle depth = gfx::createTexture2D(16, 16, false, 1, gfx::TextureFormat::d16, gfx::kTextureRtWriteOnly);
  gfx::TextureHandle plain = gfx::createTexture2D(16, 16, false, 1, gfx::TextureFormat::rgba8);
  gfx::TextureHandle bad[] = {color, plain};
  EXPECT_FALSE(gfx::isValid(gfx::createFrameBuffer(2, bad)));  // not a render target
  gfx::TextureHandle att[] = {color, depth};
  gfx::FrameBufferHandle fb = gfx::createFrameBuffer(2, att, true);
  ASSERT_TRUE(gfx::isValid(fb));
  EXPECT_EQ(gfx::getTexture(fb), color);
  EXPECT_EQ(gfx::getTexture(fb, 1), depth);
  gfx::frame();
  EXPECT_EQ(gfx::getStats()->numTextures, 3);
  EXPECT_EQ(gfx::getStats()->rtMemoryUsed, 16 * 16 * 4 + 16 * 16 * 2);
  gfx::destroy(fb);  // owns its textures: they go with it
  gfx::frame();
  EXPECT_EQ(gfx::getStats()->numTextures, 1);
  EXPECT_EQ(gfx::getStats()->numFrameBuffers, 0);
  EXPECT_EQ(gfx::getStats()->rtMemoryUsed, 0);
}

}  // namespace
