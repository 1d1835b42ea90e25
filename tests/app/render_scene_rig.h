// A world scene set up to draw its passes on whatever renderer the test
// started: in the world, the OpenGL scene programs, the touch layout (the
// render scale is "renderScale"), the given surface and the coloured-vertex
// layout of the scene's quads; and the renderer callback that keeps the
// pixels of a requested screenshot.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "app/world/world_scene.h"
#include "gfx/gfx.h"

namespace vantrel_app {

// Keeps the pixels of the last requested screenshot, top row first, RGBA.
struct WorldGlShots : gfx::CallbackI {
  void fatal(const char*, uint16_t, gfx::Fatal, const char*) override {}
  void traceVargs(const char*, uint16_t, const char*, va_list) override {}
  void screenShot(const char*, uint32_t w, uint32_t h, uint32_t pitch, gfx::TextureFormat format,
                  const void* data, uint32_t, bool yFlip) override {
    pixels.assign(size_t(w) * h * 4, 0);
    const auto* src = static_cast<const uint8_t*>(data);
    const bool bgra = format == gfx::TextureFormat::bgra8;
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* row = src + size_t(yFlip ? h - 1 - y : y) * pitch;
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* out = &pixels[(size_t(y) * w + x) * 4];
        out[0] = row[x * 4 + (bgra ? 2 : 0)];
        out[1] = row[x * 4 + 1];
        out[2] = row[x * 4 + (bgra ? 0 : 2)];
        out[3] = row[x * 4 + 3];
      }
    }
  }
  std::vector<uint8_t> pixels;
};

inline void prepareRenderScene(WorldScene& scene, uint32_t width, uint32_t height) {
  scene.context.rendererKind = 4;
  scene.context.uiMode = 0;
  scene.context.width = int(width);
  scene.context.height = int(height);
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.worldGpuReady = true;
  scene.colorLayout.begin()
      .add(gfx::Attrib::position, 3, gfx::AttribType::float32)
      .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
      .end();
}

}  // namespace vantrel_app
