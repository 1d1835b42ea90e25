// Shared set-up for the engine tests: fonts from Debian's Liberation package,
// one context, and a recording render interface.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rml/context.h"
#include "rml/core.h"
#include "rml/layout/layout_engine.h"
#include "rml/text/font_engine.h"

namespace vantrel::rml::test {

inline const char* kFontFolder = "/usr/share/fonts/truetype/liberation2/";

// Records what the engine asks of the render interface.
class RecordingRenderInterface : public RenderInterface {
public:
  struct Draw {
    CompiledGeometryHandle geometry;
    Vector2f translation;
    TextureHandle texture;
  };
  CompiledGeometryHandle CompileGeometry(std::span<const Vertex> v, std::span<const int> i) override {
    meshes.push_back({std::vector<Vertex>(v.begin(), v.end()), std::vector<int>(i.begin(), i.end())});
    ++live;
    return meshes.size();
  }
  void RenderGeometry(CompiledGeometryHandle g, Vector2f t, TextureHandle tex) override { draws.push_back({g, t, tex}); }
  void ReleaseGeometry(CompiledGeometryHandle g) override {
    --live;
    releasedGeometry.push_back(g);
  }
  TextureHandle LoadTexture(Vector2i& dims, const std::string& source) override {
    loads.push_back(source);
    if (source.find("missing") != std::string::npos) return 0;
    dims = {64, 32};
    return 1000 + loads.size();
  }
  TextureHandle GenerateTexture(std::span<const uint8_t>, Vector2i) override { return 500 + ++generated; }
  void ReleaseTexture(TextureHandle t) override { released.push_back(t); }
  void EnableScissorRegion(bool on) override { scissorOn = on; }
  void SetScissorRegion(int x, int y, int w, int h) override { scissors.push_back({float(x), float(y), float(w), float(h)}); }
  void SetTransform(const float* m) override {
    transforms.push_back(m ? std::vector<float>(m, m + 16) : std::vector<float>{});
  }

  struct MeshCopy {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
  };
  std::vector<MeshCopy> meshes;
  std::vector<Draw> draws;
  std::vector<std::string> loads;
  std::vector<TextureHandle> released;
  std::vector<CompiledGeometryHandle> releasedGeometry;
  std::vector<Rect> scissors;
  std::vector<std::vector<float>> transforms;  // empty: identity
  int live = 0;
  int generated = 0;
  bool scissorOn = false;
};

class RmlTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetRenderInterface(&render);
    Initialise();
    ASSERT_TRUE(LoadFontFace(std::string(kFontFolder) + "LiberationSans-Regular.ttf", true));
    ASSERT_TRUE(LoadFontFace(std::string(kFontFolder) + "LiberationSans-Bold.ttf"));
    ASSERT_TRUE(LoadFontFace(std::string(kFontFolder) + "LiberationMono-Regular.ttf"));
    context = CreateContext("test", {800, 600});
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    Shutdown();
    SetRenderInterface(nullptr);
  }
  Document* load(const std::string& rml) {
    Document* doc = context->LoadDocumentFromMemory(rml, "test.rml");
    doc->Show(FocusFlag::None);
    context->Update();
    return doc;
  }

  RecordingRenderInterface render;
  Context* context = nullptr;
};

}  // namespace vantrel::rml::test
