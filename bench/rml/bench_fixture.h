// Shared by the UI engine benchmarks: a render interface that only counts
// geometry (no GPU), and a context with the Liberation Sans face loaded.
#pragma once

#include <cstdint>
#include <string>

#include "rml/context.h"
#include "rml/core.h"

namespace vantrel::rml::bench {

class NullRender : public RenderInterface {
 public:
  CompiledGeometryHandle CompileGeometry(std::span<const Vertex>, std::span<const int>) override { return ++n; }
  void RenderGeometry(CompiledGeometryHandle, Vector2f, TextureHandle) override {}
  void ReleaseGeometry(CompiledGeometryHandle) override {}
  TextureHandle LoadTexture(Vector2i& d, const std::string&) override {
    d = {16, 16};
    return 1;
  }
  TextureHandle GenerateTexture(std::span<const uint8_t>, Vector2i) override { return 2; }
  void ReleaseTexture(TextureHandle) override {}
  void EnableScissorRegion(bool) override {}
  void SetScissorRegion(int, int, int, int) override {}
  uint64_t n = 0;
};

struct Fixture {
  NullRender render;
  Context* context;
  Fixture() {
    SetRenderInterface(&render);
    Initialise();
    LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
    context = CreateContext("bench", {1280, 720});
  }
  ~Fixture() {
    Shutdown();
    SetRenderInterface(nullptr);
  }
};

}  // namespace vantrel::rml::bench
