// Shared fixture code for the GL tests (kept in a *_test.cpp so the test
// program picks it up).
#include "gl_fixture.h"

#include "gfx/math.h"
#include "tests/support/shared_gl_window.h"

// Leaks inside the system's D-Bus, X11 and Mesa libraries (not ours) when a GL
// window opens and closes.
// At exit LeakSanitizer walks the dynamic TLS blocks of every thread; the GL
// driver's threads can leave blocks of its unloaded libraries behind, and the
// walk then faults ("Tracer caught signal 11"). No pointer of ours lives in
// dynamic TLS, so the walk is switched off.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:"
         "libSDL2\n";
}

namespace gfxtest {

void GlCallback::screenShot(const char* path, uint32_t w, uint32_t h, uint32_t pitch, gfx::TextureFormat fmt,
                            const void* data, uint32_t, bool yFlip) {
  shotPath = path;
  shotW = w;
  shotH = h;
  shot.assign(size_t(w) * h * 4, 0);
  const auto* src = static_cast<const uint8_t*>(data);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = src + size_t(yFlip ? h - 1 - y : y) * pitch;
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* o = &shot[(size_t(y) * w + x) * 4];
      bool bgra = fmt == gfx::TextureFormat::bgra8;
      o[0] = row[x * 4 + (bgra ? 2 : 0)];
      o[1] = row[x * 4 + 1];
      o[2] = row[x * 4 + (bgra ? 0 : 2)];
      o[3] = row[x * 4 + 3];
    }
  }
}

void GlTest::SetUp() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // One window for the whole program, closed after the last test.
  window = vantrel::test::SharedGlWindow::get("gfx test", kSize, kSize);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  layout.begin()
      .add(gfx::Attrib::position, 3, gfx::AttribType::float32)
      .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
      .add(gfx::Attrib::texCoord0, 2, gfx::AttribType::float32)
      .end();
  ASSERT_TRUE(start());
}

void GlTest::TearDown() {
  gfx::shutdown();
}

bool GlTest::start(uint32_t forceEmulated, uint32_t transientVb) {
  gfx::shutdown();
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::openGl;
  desc.window = window;
  desc.width = kSize;
  desc.height = kSize;
  desc.callback = &cb;
  desc.forceEmulatedFormats = forceEmulated;
  desc.transientVbSize = transientVb;
  desc.debug = getenv("GFX_TEST_GL_DEBUG") != nullptr;
  if (!gfx::init(desc)) return false;
  gfx::setViewRect(0, 0, 0, kSize, kSize);
  return true;
}

const std::vector<uint8_t>& GlTest::grab() {
  cb.shot.clear();
  gfx::requestScreenShot({}, "grab");
  gfx::frame();
  EXPECT_EQ(cb.shot.size(), size_t(kSize) * kSize * 4);
  return cb.shot;
}

uint32_t GlTest::rgb(int x, int y) const {
  if (cb.shot.size() < size_t(kSize) * kSize * 4) return 0xDEADBEEF;
  const uint8_t* p = &cb.shot[(size_t(y) * kSize + x) * 4];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void GlTest::quad(float x0, float y0, float x1, float y1, float z, uint32_t abgr, float u0, float v0,
                  float u1, float v1) {
  struct V {
    float x, y, z;
    uint32_t c;
    float u, v;
  };
  gfx::TransientVertexBuffer tvb;
  gfx::allocTransientVertexBuffer(&tvb, 6, layout);
  if (tvb.data) {
    const V v[6] = {{x0, y0, z, abgr, u0, v0}, {x1, y0, z, abgr, u1, v0}, {x1, y1, z, abgr, u1, v1},
                    {x0, y0, z, abgr, u0, v0}, {x1, y1, z, abgr, u1, v1}, {x0, y1, z, abgr, u0, v1}};
    std::memcpy(tvb.data, v, sizeof v);
  }
  gfx::setVertexBuffer(0, &tvb);
}

gfx::ProgramHandle GlTest::program(const char* vs, const char* fs) {
  return gfx::createProgram(gfx::createShader(gfx::ShaderStage::vertex, vs),
                            gfx::createShader(gfx::ShaderStage::fragment, fs), true);
}

}  // namespace gfxtest
