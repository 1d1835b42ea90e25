// Shared pieces of the custom element tests: a render interface that records
// what the elements compile, load and draw; a system interface with a clock
// the test sets; an icon pack (VIA1) of solid icons; and a fixture that
// registers every custom tag and drives one context frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/data/packs.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/factory.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/integration/dyn_image_element.h"
#include "ui/src/integration/icon_element.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/integration/skin_element.h"
#include "ui/src/system/ui_flags.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {

struct RecordedGeometry {
  std::vector<rml::Vertex> vertices;
  std::vector<int> indices;
};

struct RecordedDraw {
  rml::CompiledGeometryHandle geometry = 0;
  rml::Vector2f at;
  rml::TextureHandle texture = 0;
  std::optional<std::array<int, 4>> scissor;  // x, y, width, height in force
};

// Records compiled meshes, texture loads (by source) and draws. Textures load
// when their source is in `textureSizes` (with that size) or when
// `loadEverything` is set; sources in `failing` never load.
class RecordingRenderInterface : public rml::RenderInterface {
 public:
  rml::CompiledGeometryHandle CompileGeometry(std::span<const rml::Vertex> vertices,
                                              std::span<const int> indices) override {
    geometries[++lastGeometry] = {{vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}};
    ++compiled;
    return lastGeometry;
  }
  void RenderGeometry(rml::CompiledGeometryHandle geometry, rml::Vector2f translation,
                      rml::TextureHandle texture) override {
    draws.push_back({geometry, translation, texture, scissorOn ? std::optional(scissor) : std::nullopt});
  }
  void ReleaseGeometry(rml::CompiledGeometryHandle geometry) override { geometries.erase(geometry); }
  rml::TextureHandle LoadTexture(rml::Vector2i& dimensions, const std::string& source) override {
    loads.push_back(source);
    if (failing.count(source)) return 0;
    auto it = textureSizes.find(source);
    if (it == textureSizes.end() && !loadEverything) return 0;
    dimensions = it == textureSizes.end() ? rml::Vector2i{64, 64} : it->second;
    auto [handle, fresh] = handles.try_emplace(source, handles.size() + 1000);
    return handle->second;
  }
  rml::TextureHandle GenerateTexture(std::span<const uint8_t>, rml::Vector2i) override { return 0; }
  void ReleaseTexture(rml::TextureHandle) override {}
  void EnableScissorRegion(bool on) override { scissorOn = on; }
  void SetScissorRegion(int x, int y, int w, int h) override { scissor = {x, y, w, h}; }

  // The source a texture handle was made for ("" for none).
  std::string sourceOf(rml::TextureHandle handle) const {
    for (const auto& [source, h] : handles)
      if (h == handle) return source;
    return "";
  }
  // The geometry of a draw (null when released since).
  const RecordedGeometry* geometryOf(const RecordedDraw& draw) const {
    auto it = geometries.find(draw.geometry);
    return it == geometries.end() ? nullptr : &it->second;
  }

  std::map<rml::CompiledGeometryHandle, RecordedGeometry> geometries;
  rml::CompiledGeometryHandle lastGeometry = 0;
  uint32_t compiled = 0;
  std::vector<RecordedDraw> draws;
  std::vector<std::string> loads;
  std::map<std::string, rml::Vector2i> textureSizes;
  std::set<std::string> failing;
  bool loadEverything = true;
  std::map<std::string, rml::TextureHandle> handles;
  bool scissorOn = false;
  std::array<int, 4> scissor{};
};

// A clock the test sets (seconds) and a log capture.
class ClockedSystem : public rml::SystemInterface {
 public:
  double GetElapsedTime() override { return now; }
  bool LogMessage(rml::LogType, const std::string& message) override {
    lines.push_back(message);
    return true;
  }
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
  }
  double now = 0;
  std::vector<std::string> lines;
};

// A VIA1 icon pack of `count` icons of `size` texels, each a solid ETC2A block pattern.
// Whether two 0xRRGGBB colours read back from a picture differ by at most
// `tolerance` in every channel.
inline bool rgbNear(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

inline std::vector<uint8_t> makeVia(uint32_t count, uint32_t size) {
  std::vector<uint8_t> out = {'V', 'I', 'A', '1'};
  put32(out, count);
  put32(out, size);
  put32(out, 1);
  for (uint32_t i = 0; i < count; ++i) {
    const std::vector<uint8_t> icon = solidEtc2(size, size, uint8_t(i % 16), uint8_t((i * 7) % 16), 8, 255);
    out.insert(out.end(), icon.begin(), icon.end());
  }
  return out;
}

// An icon pack kept in memory.
struct IconPack {
  IconPack(uint32_t count, uint32_t size)
      : bytes(std::make_shared<std::vector<uint8_t>>(makeVia(count, size))) {
    EXPECT_TRUE(atlas.take(bytes, bytes->data(), bytes->size()));
  }
  std::shared_ptr<std::vector<uint8_t>> bytes;
  game::IconAtlas atlas;
};

inline void registerCustomElements() {
  registerIconElement();
  registerDynImageElement();
  registerMeshElements();
  registerSkinTag();
}

// One context over the recording render interface, with every custom tag.
class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rml::SetRenderInterface(&render);
    rml::SetSystemInterface(&system);
    rml::Initialise();
    registerCustomElements();
    context = rml::CreateContext("elements", {400, 300});
  }
  void TearDown() override {
    rml::Shutdown();
    rml::Factory::clearInstancers();
    rml::SetSystemInterface(nullptr);
    rml::SetRenderInterface(nullptr);
    warmupRenderActive = false;
    touchLayoutSkin = true;
  }
  // A document whose body holds `body` (absolute positions keep boxes exact).
  rml::Document* load(const std::string& body, const std::string& style = "") {
    document = context->LoadDocumentFromMemory("<rml><head><style>body { margin: 0; } " + style +
                                               "</style></head><body>" + body + "</body></rml>");
    if (document) document->Show();
    return document;
  }
  // One UI frame; the draws of that frame.
  std::vector<RecordedDraw> frame() {
    render.draws.clear();
    context->Update();
    context->Render();
    return render.draws;
  }
  // The draws of one element's geometry in the last frame, by the first
  // vertex it compiled (custom elements draw their own geometry only).
  template <typename T>
  T* byId(const std::string& id) {
    return dynamic_cast<T*>(document->GetElementById(id));
  }

  RecordingRenderInterface render;
  ClockedSystem system;
  rml::Context* context = nullptr;
  rml::Document* document = nullptr;
};

}  // namespace vantrel::ui::test
