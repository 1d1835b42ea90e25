// A hidden SDL window with the layer's OpenGL back end on it, and helpers that
// draw quads and read the pixels back through the screenshot callback.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace gfxtest {

struct GlCallback : gfx::CallbackI {
  std::vector<std::string> fatals, traces;
  std::vector<uint8_t> shot;  // top row first, RGBA
  uint32_t shotW = 0, shotH = 0;
  std::string shotPath;
  bool writeFiles = false;
  void fatal(const char*, uint16_t, gfx::Fatal, const char* text) override { fatals.push_back(text); }
  void traceVargs(const char*, uint16_t, const char* format, va_list args) override {
    char buf[2048];
    vsnprintf(buf, sizeof buf, format, args);
    traces.push_back(buf);
  }
  void screenShot(const char* path, uint32_t w, uint32_t h, uint32_t pitch, gfx::TextureFormat fmt, const void* data,
                  uint32_t size, bool yFlip) override;
};

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;
  void SetUp() override;
  void TearDown() override;
  bool start(uint32_t forceEmulated = 0, uint32_t transientVb = 0xC00000);
  // Runs a frame with a screenshot and returns the back buffer, top row first.
  const std::vector<uint8_t>& grab();
  // 0xRRGGBB of pixel (x, y) counted from the top-left of the last grab.
  uint32_t rgb(int x, int y) const;
  // A quad in clip space (y up) as two counter-clockwise triangles.
  void quad(float x0, float y0, float x1, float y1, float z, uint32_t abgr, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1);
  gfx::ProgramHandle program(const char* vs, const char* fs);

  SDL_Window* window = nullptr;
  GlCallback cb;
  gfx::VertexLayout layout;  // position 3f, color0 4u8n, texcoord0 2f
};

}  // namespace gfxtest
