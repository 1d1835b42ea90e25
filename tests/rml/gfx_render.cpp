#include "gfx_render.h"

#include <SDL.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "gfx/image.h"
#include "gfx/math.h"
#include "tests/support/shared_gl_window.h"

namespace vantrel::rml::test {

uint32_t Image::rgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xDEADBEEF;
  const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool readPng(const std::filesystem::path& path, Image& out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool writePng(const std::filesystem::path& path, const Image& image, std::string* error) {
  return gfx::writePng(path, uint32_t(image.width), uint32_t(image.height), uint32_t(image.width) * 4,
                       gfx::TextureFormat::rgba8, image.pixels.data(), uint32_t(image.pixels.size()), false,
                       error);
}

ImageDifference compareImages(const Image& a, const Image& b) {
  ImageDifference d;
  d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
  if (!d.sameSize || a.pixels.empty()) return d;
  uint64_t sum = 0, far = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
      int diff = std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
      sum += diff;
      worst = std::max(worst, diff);
    }
    if (worst > 48) ++far;
  }
  d.meanAbsolute = double(sum) / double(a.pixels.size());
  d.farPixelShare = double(far) / double(a.pixels.size() / 4);
  return d;
}

// --- render interface

GfxRenderInterface::GfxRenderInterface(std::filesystem::path textureFolder)
    : folder_(std::move(textureFolder)) {
  layout_.begin()
      .add(gfx::Attrib::position, 2, gfx::AttribType::float32)
      .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
      .add(gfx::Attrib::texCoord0, 2, gfx::AttribType::float32)
      .end();
  program_ = gfx::createProgram("textured");
  sampler_ = gfx::createUniform("s_tex0", gfx::UniformType::sampler);
  const uint32_t white = 0xFFFFFFFF;
  white_ = gfx::createTexture2D(1, 1, false, 1, gfx::TextureFormat::rgba8, 0, gfx::copy(&white, 4));
}

GfxRenderInterface::~GfxRenderInterface() {
  if (!gfx::isInitialized()) return;
  for (auto& [id, mesh] : meshes_) {
    gfx::destroy(mesh.vb);
    gfx::destroy(mesh.ib);
  }
  for (auto& [id, texture] : textures_) gfx::destroy(texture);
  gfx::destroy(white_);
  gfx::destroy(sampler_);
  gfx::destroy(program_);
}

void GfxRenderInterface::beginFrame(int width, int height, uint32_t clearRgba) {
  gfx::setViewRect(0, 0, 0, uint16_t(width), uint16_t(height));
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, clearRgba);
  gfx::setViewMode(0, gfx::ViewMode::sequential);
  float proj[16];
  gfx::math::mtxOrtho(proj, 0, float(width), float(height), 0, -1, 1, 0, gfx::getCaps()->homogeneousDepth);
  gfx::setViewTransform(0, nullptr, proj);
  gfx::touch(0);
  scissorOn_ = false;
  hasTransform_ = false;
}

CompiledGeometryHandle GfxRenderInterface::CompileGeometry(std::span<const Vertex> vertices,
                                                           std::span<const int> indices) {
  std::vector<uint16_t> small(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) small[i] = static_cast<uint16_t>(indices[i]);
  Mesh mesh;
  mesh.vb = gfx::createVertexBuffer(gfx::copy(vertices.data(), uint32_t(vertices.size_bytes())), layout_);
  mesh.ib = gfx::createIndexBuffer(gfx::copy(small.data(), uint32_t(small.size() * sizeof(uint16_t))));
  CompiledGeometryHandle id = nextMesh_++;
  meshes_[id] = mesh;
  return id;
}

void GfxRenderInterface::RenderGeometry(CompiledGeometryHandle geometry, Vector2f translation,
                                        TextureHandle texture) {
  auto it = meshes_.find(geometry);
  if (it == meshes_.end()) return;
  float translate[16], model[16];
  gfx::math::mtxTranslate(translate, translation.x, translation.y, 0);
  if (hasTransform_)
    gfx::math::mtxMul(model, translate, transform_);
  else
    std::memcpy(model, translate, sizeof model);
  gfx::setTransform(model);
  gfx::setVertexBuffer(0, it->second.vb);
  gfx::setIndexBuffer(it->second.ib);
  gfx::setTexture(0, sampler_, texture ? textureOf(texture) : white_);
  if (scissorOn_)
    gfx::setScissor(uint16_t(std::max(0, scissor_[0])), uint16_t(std::max(0, scissor_[1])),
                    uint16_t(std::max(0, scissor_[2])), uint16_t(std::max(0, scissor_[3])));
  gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA |
                gfx::stateBlendFunc(gfx::kBlendOne, gfx::kBlendInvSrcAlpha));
  gfx::submit(0, program_);
}

void GfxRenderInterface::ReleaseGeometry(CompiledGeometryHandle geometry) {
  auto it = meshes_.find(geometry);
  if (it == meshes_.end()) return;
  gfx::destroy(it->second.vb);
  gfx::destroy(it->second.ib);
  meshes_.erase(it);
}

TextureHandle GfxRenderInterface::LoadTexture(Vector2i& dimensions, const std::string& source) {
  Image image;
  if (!readPng(folder_ / source, image)) return 0;
  // The engine's colours are premultiplied; so are its textures.
  for (size_t i = 0; i < image.pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      image.pixels[i + c] = uint8_t(image.pixels[i + c] * image.pixels[i + 3] / 255);
  dimensions = {image.width, image.height};
  return GenerateTexture(image.pixels, dimensions);
}

TextureHandle GfxRenderInterface::GenerateTexture(std::span<const uint8_t> bytes, Vector2i dimensions) {
  if (dimensions.x <= 0 || dimensions.y <= 0 || bytes.size() < size_t(dimensions.x) * dimensions.y * 4)
    return 0;
  gfx::TextureHandle t =
      gfx::createTexture2D(uint16_t(dimensions.x), uint16_t(dimensions.y), false, 1,
                           gfx::TextureFormat::rgba8, gfx::kSamplerUClamp | gfx::kSamplerVClamp,
                           gfx::copy(bytes.data(), uint32_t(dimensions.x * dimensions.y * 4)));
  if (!gfx::isValid(t)) return 0;
  TextureHandle id = nextTexture_++;
  textures_[id] = t;
  return id;
}

void GfxRenderInterface::ReleaseTexture(TextureHandle texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  gfx::destroy(it->second);
  textures_.erase(it);
}

gfx::TextureHandle GfxRenderInterface::textureOf(TextureHandle handle) const {
  auto it = textures_.find(handle);
  return it == textures_.end() ? white_ : it->second;
}

void GfxRenderInterface::EnableScissorRegion(bool enable) {
  scissorOn_ = enable;
}

void GfxRenderInterface::SetScissorRegion(int x, int y, int width, int height) {
  scissor_[0] = x;
  scissor_[1] = y;
  scissor_[2] = width;
  scissor_[3] = height;
}

void GfxRenderInterface::SetTransform(const float* matrix) {
  hasTransform_ = matrix != nullptr;
  if (matrix) std::memcpy(transform_, matrix, sizeof transform_);
}

// --- window

namespace {

struct Grabber : gfx::CallbackI {
  Image shot;
  void fatal(const char*, uint16_t, gfx::Fatal code, const char* text) override {
    std::fprintf(stderr, "gfx fatal %u: %s\n", unsigned(code), text);
  }
  void traceVargs(const char*, uint16_t, const char*, va_list) override {}
  void screenShot(const char*, uint32_t w, uint32_t h, uint32_t pitch, gfx::TextureFormat format,
                  const void* data, uint32_t, bool yFlip) override {
    shot.width = int(w);
    shot.height = int(h);
    shot.pixels.assign(size_t(w) * h * 4, 0);
    const auto* src = static_cast<const uint8_t*>(data);
    bool bgra = format == gfx::TextureFormat::bgra8;
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* row = src + size_t(yFlip ? h - 1 - y : y) * pitch;
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* o = &shot.pixels[(size_t(y) * w + x) * 4];
        o[0] = row[x * 4 + (bgra ? 2 : 0)];
        o[1] = row[x * 4 + 1];
        o[2] = row[x * 4 + (bgra ? 0 : 2)];
        o[3] = 255;  // the back buffer's alpha is not part of the picture
      }
    }
  }
};

Grabber& grabber() {
  static Grabber g;
  return g;
}

}  // namespace

GfxWindow::GfxWindow() = default;

GfxWindow::~GfxWindow() {
  gfx::shutdown();
}

bool GfxWindow::start(int width, int height, std::string& error) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // One window for the whole program (closing SDL's video between tests would
  // unload the GL driver); it closes after the last test.
  // Made at the first test's size, so a program that runs one test never
  // resizes; a later test of another size resizes it and waits below.
  SDL_Window* shared = vantrel::test::SharedGlWindow::get("rml render", width, height);
  if (!shared) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  int oldWidth = 0, oldHeight = 0;
  SDL_GetWindowSize(shared, &oldWidth, &oldHeight);
  if (oldWidth != width || oldHeight != height) SDL_SetWindowSize(shared, width, height);
  window_ = shared;
  width_ = width;
  height_ = height;
  gfx::shutdown();
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::openGl;
  desc.window = shared;
  desc.width = uint32_t(width);
  desc.height = uint32_t(height);
  desc.callback = &grabber();
  if (!gfx::init(desc)) {
    error = "gfx could not start OpenGL";
    return false;
  }
  // The X server applies a resize when it gets to it; until then the GL
  // drawable keeps its old size and a picture read back is blank outside it.
  // Clear to a marker colour until the far corner from GL's origin shows it.
  constexpr uint32_t kMarker = 0xff00ff;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    gfx::setViewRect(0, 0, 0, uint16_t(width), uint16_t(height));
    gfx::setViewClear(0, gfx::kClearColor, (kMarker << 8) | 0xff);
    gfx::touch(0);
    Image probe = grab();
    if (probe.width == width && probe.height == height && probe.rgb(width - 1, 0) == kMarker) return true;
    if (std::chrono::steady_clock::now() > deadline) {
      error = "the GL drawable never reached " + std::to_string(width) + "x" + std::to_string(height);
      return false;
    }
    SDL_PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Image GfxWindow::grab() {
  grabber().shot = {};
  gfx::requestScreenShot({}, "rml");
  gfx::frame();
  return grabber().shot;
}

}  // namespace vantrel::rml::test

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
