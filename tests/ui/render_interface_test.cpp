// The render interface on the no-op back end, read through the submit log:
// batching, culling, scissor and clip mask, transforms, texture sources,
// texture release, dynamic images, cover pictures and HUD sprites.
#include "ui/src/integration/render_interface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/noop/noop.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/hud_sprites.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui/src/integration/texture_hooks.h"
#include "ui/src/integration/ui_shaders.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

using Ri = BgfxRenderInterface;
constexpr uint64_t kBlendPremultiplied = gfx::stateBlendFunc(gfx::kBlendOne, gfx::kBlendInvSrcAlpha);
constexpr uint64_t kBlendAdditive = gfx::stateBlendFunc(gfx::kBlendOne, gfx::kBlendOne);

std::vector<rml::Vertex> quadVertices(float x, float y, float w, float h) {
  std::vector<rml::Vertex> v(4);
  const rml::Vector2f p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = p[i];
    std::fill(v[i].colour, v[i].colour + 4, 255);
  }
  return v;
}
const std::vector<int> kQuadIndices = {0, 1, 2, 0, 2, 3};

float grayOf(const gfx::noop::SubmitRecord& r) {
  for (const auto& u : r.uniforms)
    if (u.name == "u_gray") return u.value.at(0);
  return -1;
}

class RenderInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startNoopRenderer(800, 600);
    ASSERT_TRUE(ri.init());
    ri.beginFrame(0, 800, 600);
  }
  void TearDown() override {
    for (rml::CompiledGeometryHandle g : geometries) ri.ReleaseGeometry(g);
    ri.shutdown();
    gfx::shutdown();
    currentSkinPack = nullptr;
    currentHudArtPack = nullptr;
    fieldTileTable = dungeonTileTable = nullptr;
    ClassicTexturePack::current = nullptr;
    setTextureHooks(nullptr, nullptr);
  }
  rml::CompiledGeometryHandle quad(float w = 10, float h = 10) {
    geometries.push_back(ri.CompileGeometry(quadVertices(0, 0, w, h), kQuadIndices));
    return geometries.back();
  }
  rml::TextureHandle rgbaTexture(uint32_t w = 2, uint32_t h = 2) {
    return ri.GenerateTexture(solidRgba(w, h, 255, 255, 255), {int(w), int(h)});
  }
  // Ends the frame: the last batch, then the back end runs the draws.
  const std::vector<gfx::noop::SubmitRecord>& endFrame() {
    ri.flushBatch();
    gfx::frame();
    return gfx::noop::submitLog();
  }

  LogCapture logs;
  Ri ri;
  std::vector<rml::CompiledGeometryHandle> geometries;
};

TEST(UiShadersTest, ProgramRowsForTheBackEndsWeBuild) {
  EXPECT_NE(uiProgramSource(gfx::RendererType::noop), nullptr);
  EXPECT_NE(uiProgramSource(gfx::RendererType::openGl), nullptr);
  for (gfx::RendererType other : {gfx::RendererType::vulkan, gfx::RendererType::direct3D11,
                                  gfx::RendererType::webGpu, gfx::RendererType::openGlEs})
    EXPECT_EQ(uiProgramSource(other), nullptr);
}

TEST_F(RenderInterfaceTest, InitIsCountedAndCanFollowShutdown) {
  EXPECT_TRUE(ri.ready());
  EXPECT_EQ(ri.initAttempts(), 1u);
  EXPECT_TRUE(ri.init());
  EXPECT_EQ(ri.initAttempts(), 1u);
  ri.shutdown();
  EXPECT_FALSE(ri.ready());
  EXPECT_EQ(rgbaTexture(), 0u);  // nothing is made while not ready
  ri.RenderGeometry(quad(), {0, 0}, 0);
  EXPECT_TRUE(endFrame().empty());
  ASSERT_TRUE(ri.init());
  EXPECT_EQ(ri.initAttempts(), 2u);
  ri.beginFrame(0, 800, 600);
  ri.RenderGeometry(quad(), {0, 0}, 0);
  EXPECT_EQ(endFrame().size(), 1u);
}

TEST_F(RenderInterfaceTest, BeginFrameSetsUpTheView) {
  ri.beginFrame(3, 640, 480);
  EXPECT_EQ(ri.view(), 3);
  ri.RenderGeometry(quad(), {5, 5}, 0);
  const auto& log = endFrame();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].view, 3);
  EXPECT_FALSE(log[0].scissorSet);
  EXPECT_EQ(log[0].state, gfx::kStateWriteRgb | gfx::kStateWriteA | kBlendPremultiplied);
  EXPECT_EQ(grayOf(log[0]), 0.0f);
  EXPECT_EQ(log[0].numVertices, 4u);
  EXPECT_EQ(log[0].indexSize, 2);
}

TEST_F(RenderInterfaceTest, UntransformedDrawsAreBatched) {
  const rml::CompiledGeometryHandle q = quad();
  const rml::TextureHandle a = rgbaTexture(), b = rgbaTexture();
  for (int i = 0; i < 200; ++i) ri.RenderGeometry(q, {float(i % 40) * 12.3f, float(i / 40) * 11.6f}, a);
  auto log = endFrame();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].numVertices, 800u);
  EXPECT_EQ(log[0].numIndices, 1200u);
  EXPECT_EQ(ri.stats().drawCalls, 1);

  ri.beginFrame(0, 800, 600);
  for (int i = 0; i < 100; ++i) ri.RenderGeometry(q, {float(i), 0}, a);
  for (int i = 0; i < 100; ++i) ri.RenderGeometry(q, {float(i), 0}, b);
  log = endFrame();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].textures[0].idx, a - 1);
  EXPECT_EQ(log[1].textures[0].idx, b - 1);
}

TEST_F(RenderInterfaceTest, ABatchHoldsAtMostSixtyThousandVertices) {
  const rml::CompiledGeometryHandle q = quad();
  for (int i = 0; i < 15000; ++i) ri.RenderGeometry(q, {0, 0}, 0);
  EXPECT_EQ(endFrame().size(), 1u);
  ri.beginFrame(0, 800, 600);
  for (int i = 0; i < 15001; ++i) ri.RenderGeometry(q, {0, 0}, 0);  // the 60001st vertex
  const auto& log = endFrame();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].numVertices, 60000u);
  EXPECT_EQ(log[1].numVertices, 4u);
  EXPECT_EQ(ri.stats().vertices, 60004);
}

TEST_F(RenderInterfaceTest, ScissorChangesAndTransformsFlush) {
  const rml::CompiledGeometryHandle q = quad();
  ri.RenderGeometry(q, {10, 10}, 0);
  ri.EnableScissorRegion(true);
  ri.SetScissorRegion(0, 0, 400, 300);
  ri.RenderGeometry(q, {10, 10}, 0);
  ri.RenderGeometry(q, {30, 10}, 0);  // same scissor: same batch
  ri.SetScissorRegion(0, 0, 400, 200);
  ri.RenderGeometry(q, {10, 10}, 0);
  ri.EnableScissorRegion(false);
  const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 100, 50, 0, 1};
  ri.SetTransform(scale);
  ri.RenderGeometry(q, {10.4f, 20.6f}, 0);
  ri.SetTransform(nullptr);
  ri.RenderGeometry(q, {10, 10}, 0);
  const auto& log = endFrame();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_FALSE(log[0].scissorSet);
  EXPECT_TRUE(log[1].scissorSet);
  EXPECT_EQ(log[1].numVertices, 8u);
  EXPECT_EQ(log[1].scissor[2], 400);
  EXPECT_EQ(log[2].scissor[3], 200);
  // The transformed draw: translation first (unrounded), then the element's transform.
  EXPECT_FLOAT_EQ(log[3].model[0], 2.0f);
  EXPECT_FLOAT_EQ(log[3].model[12], 100 + 2 * 10.4f);
  EXPECT_FLOAT_EQ(log[3].model[13], 50 + 2 * 20.6f);
  EXPECT_EQ(log[4].model[12], 0.0f);  // batches carry the translation in their vertices
}

TEST_F(RenderInterfaceTest, DrawsOutsideTheVisibleAreaAreCulled) {
  const rml::CompiledGeometryHandle q = quad();
  struct Case {
    const char* what;
    rml::Vector2f at;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"inside", {100, 100}, true},
      {"left of the target", {-10, 100}, false},
      {"below the target", {100, 600}, false},
      {"rounded off the left edge", {-9.6f, 100}, false},
      {"rounded onto the left edge", {-9.4f, 100}, true},
  };
  for (const Case& c : cases) {
    ri.beginFrame(0, 800, 600);
    ri.RenderGeometry(q, c.at, 0);
    EXPECT_EQ(endFrame().size(), c.drawn ? 1u : 0u) << c.what;
    EXPECT_EQ(ri.stats().culled, c.drawn ? 0 : 1) << c.what;
  }
  // Against the scissor.
  ri.beginFrame(0, 800, 600);
  ri.EnableScissorRegion(true);
  ri.SetScissorRegion(200, 200, 100, 100);
  ri.RenderGeometry(q, {100, 100}, 0);
  ri.RenderGeometry(q, {195, 195}, 0);
  EXPECT_EQ(endFrame().size(), 1u);
  EXPECT_EQ(ri.stats().culled, 1);
}

TEST_F(RenderInterfaceTest, AnElementClippedToNothingIsNotDrawn) {
  const rml::CompiledGeometryHandle q = quad(100, 100);
  ri.EnableScissorRegion(true);
  ri.SetScissorRegion(50, 50, 0, 80);  // the element straddles a zero-width scissor
  ri.RenderGeometry(q, {0, 0}, 0);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ri.SetTransform(identity);  // transformed draws are not culled by bounds, but never go out whole
  ri.RenderGeometry(q, {0, 0}, 0);
  EXPECT_TRUE(endFrame().empty());
  EXPECT_EQ(ri.stats().culled, 2);
}

TEST_F(RenderInterfaceTest, ClipMaskIsOneRectangle) {
  const rml::CompiledGeometryHandle q = quad(), box = quad(100, 100);
  ri.EnableClipMask(true);
  ri.RenderToClipMask(rml::ClipMaskOperation::Set, 0, {0, 0});  // empty geometry: empty clip
  ri.RenderGeometry(q, {10, 10}, 0);
  EXPECT_EQ(ri.stats().culled, 1);
  ri.RenderToClipMask(rml::ClipMaskOperation::SetInverse, box, {0, 0});  // clears the clipping
  ri.RenderGeometry(q, {10, 10}, 0);
  auto log = endFrame();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].scissor[2], 800);

  // Set and Intersect through a transform; the scissor follows the clip bounds.
  ri.beginFrame(0, 800, 600);
  ri.EnableClipMask(true);
  const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 20, 30, 0, 1};
  ri.SetTransform(shift);
  ri.RenderToClipMask(rml::ClipMaskOperation::Set, box, {0.5f, 0});  // 20.5..120.5 x 30..130
  ri.SetTransform(nullptr);
  ri.RenderToClipMask(rml::ClipMaskOperation::Intersect, box, {60, 0});  // 60..160 x 0..100
  ri.RenderGeometry(q, {70, 40}, 0);
  ri.RenderGeometry(q, {10, 40}, 0);  // outside the clip
  log = endFrame();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].scissor[0], 60);
  EXPECT_EQ(log[0].scissor[1], 30);
  EXPECT_EQ(log[0].scissor[2], 61);  // ceil(120.5) - 60
  EXPECT_EQ(log[0].scissor[3], 70);

  // A perspective w divides the corners.
  ri.beginFrame(0, 800, 600);
  ri.EnableClipMask(true);
  const float half[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
  ri.SetTransform(half);
  ri.RenderToClipMask(rml::ClipMaskOperation::Set, box, {0, 0});
  ri.SetTransform(nullptr);
  ri.RenderGeometry(q, {60, 10}, 0);  // beyond 0..50: culled
  ri.RenderGeometry(q, {10, 10}, 0);
  log = endFrame();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].scissor[2], 50);
}

TEST_F(RenderInterfaceTest, ABigGeometryIsDrawnAloneWithThirtyTwoBitIndices) {
  std::vector<rml::Vertex> vertices;
  std::vector<int> indices;
  for (int i = 0; i < 17500; ++i) {  // 70000 vertices
    const auto v = quadVertices(float(i % 700), float(i / 700), 1, 1);
    for (int k : kQuadIndices) indices.push_back(int(vertices.size()) + k);
    vertices.insert(vertices.end(), v.begin(), v.end());
  }
  const rml::CompiledGeometryHandle big = ri.CompileGeometry(vertices, indices);
  geometries.push_back(big);
  const rml::CompiledGeometryHandle q = quad();
  ri.RenderGeometry(q, {0, 0}, 0);
  ri.RenderGeometry(big, {0.6f, 0}, 0);
  ri.RenderGeometry(q, {0, 0}, 0);
  const auto& log = endFrame();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].numVertices, 70000u);
  EXPECT_EQ(log[1].numIndices, 105000u);
  EXPECT_EQ(log[1].indexSize, 4);
  EXPECT_EQ(log[1].model[12], 1.0f);
  EXPECT_EQ(log[0].indexSize, 2);
}

TEST_F(RenderInterfaceTest, GeometryBookkeeping) {
  EXPECT_EQ(ri.CompileGeometry({}, kQuadIndices), 0u);
  EXPECT_EQ(ri.CompileGeometry(quadVertices(0, 0, 1, 1), {}), 0u);
  const rml::CompiledGeometryHandle q = ri.CompileGeometry(quadVertices(0, 0, 1, 1), kQuadIndices);
  EXPECT_EQ(ri.stats().liveGeometries, 1);
  ri.ReleaseGeometry(q);
  ri.ReleaseGeometry(q);  // already released: ignored
  ri.ReleaseGeometry(0);
  EXPECT_EQ(ri.stats().liveGeometries, 0);
}

class TextureSourceTest : public RenderInterfaceTest {
 protected:
  void SetUp() override {
    RenderInterfaceTest::SetUp();
    atlas = gfx::createTexture2D(64, 32, false, 1, gfx::TextureFormat::rgba8, Ri::kLinearSampler);
    ri.setIconAtlas(atlas, 64, 32);
    ASSERT_TRUE(skin.loadBytes(makeVsk(
        {{"button", 8, 4, solidRgba(8, 4, 200, 100, 50)}, {":add", 2, 2, solidRgba(2, 2, 1, 1, 1)}})));
    currentSkinPack = &skin;
  }
  void TearDown() override {
    gfx::destroy(atlas);
    RenderInterfaceTest::TearDown();
  }
  rml::TextureHandle load(const std::string& source, rml::Vector2i* size = nullptr) {
    rml::Vector2i dims{-1, -1};
    const rml::TextureHandle h = ri.LoadTexture(dims, source);
    if (size) *size = dims;
    return h;
  }
  gfx::TextureHandle atlas;
  SkinImagePack skin;
};

TEST_F(TextureSourceTest, IconAtlasForms) {
  struct Case {
    const char* source;
    uint64_t handle;
  };
  const uint64_t atlasHandle = Ri::kIconAtlasHandle;
  const std::vector<Case> cases = {
      {"vantrel:icon-atlas", atlasHandle},
      {"vantrel:icon-atlas:point", atlasHandle | Ri::kPointBit},
      {"vantrel:icon-atlas-gray:40", atlasHandle | 40ull << 20},
      {"vantrel:icon-atlas-gray:150:point", atlasHandle | 100ull << 20 | Ri::kPointBit},
      {"vantrel:icon-atlas-gray:-5", atlasHandle},
      {"vantrel:icon-atlas-gray:dark", atlasHandle},
      {"vantrel:icon-atlas-gray:99999999999999999999", atlasHandle | 100ull << 20},
  };
  for (const Case& c : cases) {
    rml::Vector2i dims;
    EXPECT_EQ(load(c.source, &dims), c.handle) << c.source;
    EXPECT_EQ(dims, (rml::Vector2i{64, 32})) << c.source;
  }
  // "hd!" without an HD atlas: 0 and no message; with one, its handle and size.
  EXPECT_EQ(load("hd!vantrel:icon-atlas"), 0u);
  EXPECT_TRUE(logs.lines.empty());
  gfx::TextureHandle hd = gfx::createTexture2D(128, 64, false, 1, gfx::TextureFormat::rgba8, 0);
  ri.setHdIconAtlas(hd, 128, 64);
  rml::Vector2i dims;
  EXPECT_EQ(load("hd!vantrel:icon-atlas", &dims), Ri::kHdIconAtlasHandle);
  EXPECT_EQ(dims, (rml::Vector2i{128, 64}));
  EXPECT_EQ(load("hd!vantrel:icon-atlas-gray:10"), Ri::kHdIconAtlasHandle | 10ull << 20);
  // Without an atlas the forms fall through to the warning.
  ri.setIconAtlas({}, 0, 0);
  EXPECT_EQ(load("vantrel:icon-atlas"), 0u);
  EXPECT_EQ(logs.count("UI: LoadTexture(vantrel:icon-atlas) is not supported"), 1u);
  gfx::destroy(hd);
}

TEST_F(TextureSourceTest, AtlasSourcesDrawWithTheirGrayPointAndBlend) {
  const rml::CompiledGeometryHandle q = quad();
  ri.RenderGeometry(q, {0, 0}, load("vantrel:icon-atlas-gray:40"));
  ri.RenderGeometry(q, {0, 0}, load("vantrel:icon-atlas:point"));
  ri.RenderGeometry(q, {0, 0}, load("vantrel:skin:button:add"));
  ri.RenderGeometry(q, {0, 0}, load("vantrel:icon-atlas"));
  const auto& log = endFrame();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_FLOAT_EQ(grayOf(log[0]), 0.4f);
  EXPECT_EQ(log[0].textures[0], atlas);
  EXPECT_EQ(log[0].samplerFlags[0], Ri::kLinearSampler);  // the atlas's own flags
  EXPECT_EQ(log[1].samplerFlags[0], Ri::kPointSampler);
  EXPECT_EQ(log[1].state & gfx::kStateBlendMask, kBlendPremultiplied);
  EXPECT_EQ(log[2].state & gfx::kStateBlendMask, kBlendAdditive);
  EXPECT_EQ(grayOf(log[3]), 0.0f);
}

TEST_F(TextureSourceTest, UninstalledAtlasHandlesAreNotDrawn) {
  const rml::TextureHandle preview = load("vantrel:preview");
  EXPECT_EQ(preview, 0u);  // no preview installed
  gfx::TextureHandle p = gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8, 0);
  ri.setPreviewTexture(p, 4, 4);
  EXPECT_EQ(load("vantrel:preview"), Ri::kPreviewHandle);
  const rml::CompiledGeometryHandle q = quad();
  ri.RenderGeometry(q, {0, 0}, Ri::kPreviewHandle);
  ri.RenderGeometry(q, {0, 0}, Ri::kHdIconAtlasHandle);  // no HD atlas: skipped
  EXPECT_EQ(endFrame().size(), 1u);
  gfx::destroy(p);
}

TEST_F(TextureSourceTest, SkinSuffixesInAnyOrder) {
  rml::Vector2i dims;
  const rml::TextureHandle a = load("vantrel:skin:button:add:smooth", &dims);
  const rml::TextureHandle b = load("vantrel:skin:button:smooth:add");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(dims, (rml::Vector2i{8, 4}));
  EXPECT_TRUE(a & Ri::kAdditiveBit);
  EXPECT_TRUE(b & Ri::kAdditiveBit);
  const rml::TextureHandle plain = load("vantrel:skin:button");
  EXPECT_FALSE(plain & Ri::kAdditiveBit);
  // Linear for :smooth, point otherwise (the texture's own flags).
  const rml::CompiledGeometryHandle q = quad();
  ri.RenderGeometry(q, {0, 0}, a);
  ri.RenderGeometry(q, {0, 0}, plain);
  const auto& log = endFrame();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].samplerFlags[0], Ri::kLinearSampler);
  EXPECT_EQ(log[1].samplerFlags[0], Ri::kPointSampler);
  // A whole name ":add" keeps its suffix: it names the picture.
  EXPECT_NE(load("vantrel:skin::add"), 0u);
  EXPECT_FALSE(load("vantrel:skin::add") & Ri::kAdditiveBit);
  EXPECT_TRUE(logs.lines.empty());
}

TEST_F(TextureSourceTest, SkinFailureReasons) {
  ClassicPackDouble classic;
  classic.count = 12;
  classic.add("broken", 16, 16);
  classic.pictures["broken"].decodes = false;
  classic.add("refused", 16, 16);
  classic.add("good", 4, 2);
  currentSkinPack = nullptr;
  struct Case {
    bool withClassic;
    const char* source;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {false, "vantrel:skin:nothing",
       "UI: skin nothing: no PC skin pack; not in the touch skin (no touch skin pack)"},
      {true, "vantrel:skin:nothing",
       "UI: skin nothing: not in the PC skin (12 pictures); not in the touch skin (no touch skin pack)"},
      {true, "vantrel:skin:broken",
       "UI: skin broken: PC skin 16x16 fmt 16 size 1152: not decoded; not in the touch skin (no touch skin "
       "pack)"},
  };
  for (const Case& c : cases) {
    ClassicTexturePack::current = c.withClassic ? &classic : nullptr;
    logs.lines.clear();
    EXPECT_EQ(load(c.source), 0u);
    EXPECT_EQ(logs.count(c.warning), 1u) << c.warning;
  }
  ClassicTexturePack::current = &classic;
  rml::Vector2i dims;
  const rml::TextureHandle good = load("vantrel:skin:good:add", &dims);
  EXPECT_NE(good, 0u);
  EXPECT_TRUE(good & Ri::kAdditiveBit);
  EXPECT_EQ(dims, (rml::Vector2i{4, 2}));
  EXPECT_EQ(ri.textureByteSize(uint16_t((good & 0xFFFF) - 1)), 32u);

  // The renderer refuses the classic picture's format: the touch pack's picture
  // stands in, and its own failure names the classic reason.
  setTextureHooks(nullptr, [](uint16_t, bool, uint16_t, gfx::TextureFormat, uint64_t) { return false; });
  currentSkinPack = &skin;
  classic.add("button", 8, 4);
  logs.lines.clear();
  EXPECT_NE(load("vantrel:skin:button"), 0u);
  EXPECT_TRUE(logs.lines.empty());
  ASSERT_TRUE(skin.loadBytes(makeVsk({{"refused", 0, 4, {}}})));
  EXPECT_EQ(load("vantrel:skin:refused"), 0u);
  EXPECT_EQ(logs.count("UI: skin refused: touch skin texture not created (PC skin 16x16 fmt 16 -> bgfx "),
            1u);
  EXPECT_EQ(logs.count(": texture not created (bgfx textures "), 1u);
  logs.lines.clear();
  EXPECT_EQ(load("vantrel:skin:other"), 0u);
  EXPECT_EQ(logs.count("UI: skin other: not in the PC skin (12 pictures); not in the touch skin"), 1u);
  EXPECT_EQ(logs.count("(no touch skin pack)"), 0u);
}

TEST_F(TextureSourceTest, HudDynamicAndTileSources) {
  HudArtPack hud;
  ASSERT_TRUE(hud.loadBytes(makeVha({{"ring", 30, 30, 32, 32, solidEtc2(32, 32, 1, 2, 3, 200)}})));
  rml::Vector2i dims;
  EXPECT_EQ(load("vantrel:hud:ring"), 0u);  // no current pack
  currentHudArtPack = &hud;
  const rml::TextureHandle ring = load("vantrel:hud:ring", &dims);
  ASSERT_NE(ring, 0u);
  EXPECT_EQ(dims, (rml::Vector2i{32, 32}));
  EXPECT_EQ(ri.textureByteSize(uint16_t(ring - 1)), 1024u);

  EXPECT_EQ(load("vantrel:dyn:shot"), 0u);
  ri.setDynImage("shot", 3, 2, solidRgba(3, 2, 10, 20, 30));
  EXPECT_NE(load("vantrel:dyn:shot", &dims), 0u);
  EXPECT_EQ(dims, (rml::Vector2i{3, 2}));

  // Tiles: "%d,%d" and "%*d:%d,%d", anything after the numbers ignored.
  TempDir dir;
  dir.write("minimap.vmt", makeVmt(4, {{3, 4, solidEtc2(4, 4, 1, 1, 1)}}));
  MinimapTileTable field, dungeon;
  ASSERT_TRUE(field.open(dir.file("minimap.vmt")));
  ASSERT_TRUE(dungeon.open(dir.file("minimap.vmt")));
  logs.lines.clear();
  EXPECT_EQ(load("vantrel:mm:3,4"), 0u);  // no field table installed
  EXPECT_EQ(load("vantrel:mm:3"), 0u);    // one number only
  EXPECT_EQ(logs.count("is not supported"), 2u);
  fieldTileTable = &field;
  dungeonTileTable = &dungeon;
  EXPECT_NE(load("vantrel:mm:3,4@7", &dims), 0u);
  EXPECT_EQ(dims, (rml::Vector2i{4, 4}));
  EXPECT_NE(load("vantrel:dm:7:3,4"), 0u);
  EXPECT_EQ(load("vantrel:dp:7:3,4"), 0u);  // no preview table
  EXPECT_EQ(load("vantrel:mm:5,5"), 0u);    // a tile the table lacks
  EXPECT_EQ(load("vantrel:mm:99999999999,4"), 0u);
  EXPECT_EQ(load("ui/pictures/logo.png"), 0u);
  EXPECT_EQ(logs.count("UI: LoadTexture(ui/pictures/logo.png) is not supported"), 1u);
}

TEST_F(TextureSourceTest, GenerateAndReleaseTextures) {
  EXPECT_EQ(ri.GenerateTexture(std::vector<uint8_t>(2 * 2 * 4 - 1), {2, 2}), 0u);
  EXPECT_EQ(ri.GenerateTexture(std::vector<uint8_t>(16), {0, 2}), 0u);
  // Sides above the renderer's maximum are refused rather than cut to 16 bits.
  EXPECT_EQ(ri.createRgbaTexture(std::vector<uint8_t>(size_t(65537) * 4), 65537, 1, false), 0u);
  const rml::TextureHandle t = rgbaTexture(4, 4);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(ri.stats().liveTextures, 1);
  EXPECT_EQ(ri.stats().textureBytes, 64u);
  gfx::frame();
  const uint16_t numTextures = gfx::getStats()->numTextures;
  // A handle with gray and point bits still releases the texture of its low 16 bits.
  ri.ReleaseTexture(t | 30ull << 20 | Ri::kPointBit);
  EXPECT_EQ(ri.stats().liveTextures, 0);
  EXPECT_EQ(ri.stats().textureBytes, 0u);
  gfx::frame();
  EXPECT_EQ(gfx::getStats()->numTextures, numTextures - 1);
  // Atlas handles and installed atlases are never released.
  for (uint64_t h : {Ri::kIconAtlasHandle, Ri::kHdIconAtlasHandle, Ri::kPreviewHandle,
                     Ri::kIconAtlasHandle | Ri::kPointBit, uint64_t(atlas.idx) + 1})
    ri.ReleaseTexture(h);
  gfx::frame();
  EXPECT_EQ(gfx::getStats()->numTextures, numTextures - 1);
}

TEST_F(TextureSourceTest, ARetiredPreviewIsKeptForThreeHundredFrames) {
  const rml::TextureHandle first = rgbaTexture();
  const rml::TextureHandle second = rgbaTexture();
  const gfx::TextureHandle firstHandle{uint16_t(first - 1)};
  ri.setPreviewTexture(firstHandle, 2, 2);
  ri.ReleaseTexture(first);  // installed: kept
  EXPECT_EQ(ri.stats().liveTextures, 2);
  ri.setPreviewTexture(gfx::TextureHandle{uint16_t(second - 1)}, 2, 2);  // retires the first
  for (int i = 0; i < 299; ++i) ri.beginFrame(0, 800, 600);
  ri.ReleaseTexture(first);
  EXPECT_EQ(ri.stats().liveTextures, 2);
  ri.beginFrame(0, 800, 600);  // 300 frames old: dropped from the retired list
  ri.ReleaseTexture(first);
  EXPECT_EQ(ri.stats().liveTextures, 1);
}

TEST_F(RenderInterfaceTest, DynamicImagesArePremultipliedAndChecked) {
  const std::vector<uint8_t> pixels = {200, 100, 50, 128, 255, 255, 255, 0};
  ri.setDynImage("pic", 2, 1, pixels);
  const DynImage* image = ri.dynImage("pic");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixels, (std::vector<uint8_t>{100, 50, 25, 128, 0, 0, 0, 0}));
  struct Case {
    uint32_t w, h;
    size_t bytes;
  };
  for (const Case& c : std::vector<Case>{{2, 2, 15}, {0, 2, 16}, {4097, 1, 4097 * 4}}) {
    ri.setDynImage("bad", c.w, c.h, std::vector<uint8_t>(c.bytes));
    EXPECT_EQ(ri.dynImage("bad"), nullptr);
  }
  EXPECT_EQ(logs.count("UI: dynamic image bad refused"), 1u);  // once per name
  ri.setDynImage("pic", 1, 1, std::vector<uint8_t>(3));        // a refused replacement keeps the old one
  EXPECT_EQ(ri.dynImage("pic")->width, 2u);
  ri.releaseNamedTexture("pic");
  EXPECT_EQ(ri.dynImage("pic"), nullptr);
}

TEST_F(RenderInterfaceTest, CoverImageDrawsOnItsOwnView) {
  std::vector<uint8_t> tall = solidRgba(64, 128, 0, 0, 255);
  ri.setDynImage("cover", 64, 128, tall);
  ri.drawCoverImage(5, 320, 240, "missing", 0.5f);  // nothing to draw: only the clear
  ri.drawCoverImage(5, 320, 240, "cover", 2.0f);
  EXPECT_TRUE(ri.dynImage("cover")->pixels.empty());  // the texture holds the picture now
  ri.drawCoverImage(5, 320, 240, "cover", 0.0f);      // the kept texture
  const auto& log = endFrame();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].view, 5);
  EXPECT_EQ(log[0].state, gfx::kStateWriteRgb | gfx::kStateWriteA);
  EXPECT_EQ(log[0].numVertices, 6u);
  EXPECT_EQ(log[0].indexSize, 0);
  EXPECT_EQ(log[0].textures[0], log[1].textures[0]);
  EXPECT_EQ(gfx::noop::clearedViews(), std::vector<gfx::ViewId>{5});
  ri.releaseNamedTexture("cover");
  EXPECT_EQ(ri.stats().liveTextures, 0);
  EXPECT_EQ(ri.dynImage("cover"), nullptr);
}

TEST_F(RenderInterfaceTest, SuppressedDrawingDrawsNothing) {
  ri.setDynImage("cover", 1, 1, solidRgba(1, 1, 1, 1, 1));
  ri.setDrawingSuppressed(true);
  ri.RenderGeometry(quad(), {0, 0}, 0);
  ri.drawCoverImage(1, 10, 10, "cover", 0);
  EXPECT_TRUE(endFrame().empty());
  EXPECT_FALSE(ri.dynImage("cover")->pixels.empty());
}

TEST_F(RenderInterfaceTest, HudSpritesDrawInRunsOfOnePicture) {
  HudArtPack hud;
  std::vector<VhaPicture> pictures;
  for (const char* name : {"hcc", "hccs", "hc1", "hc1s", "hc2", "hc2s", "hc3", "hc3s", "hc4", "hc4s", "hc5"})
    pictures.push_back({name, 20, 30, 32, 32, solidEtc2(32, 32, 15, 15, 15, 255)});
  ASSERT_TRUE(hud.loadBytes(makeVha(pictures)));
  std::vector<HudSprite> sprites;
  const HudFloatingNumber numbers[] = {{400, 300, 100, 0xFF0000, 12345, 1}};
  buildCombatNumberSprites(numbers, 800, 600, true, sprites);
  ASSERT_EQ(sprites.size(), 12u);
  ri.drawHudSprites(sprites);  // no current pack: nothing
  currentHudArtPack = &hud;
  ri.drawHudSprites(sprites);
  ri.drawHudSprites(sprites);  // textures are made once per name
  const auto& log = endFrame();
  // Every picture but the missing shadow of the 5 is a run of its own.
  ASSERT_EQ(log.size(), 22u);
  EXPECT_EQ(log[0].numVertices, 6u);
  EXPECT_EQ(log[0].indexSize, 0);
  EXPECT_EQ(log[0].state, gfx::kStateWriteRgb | gfx::kStateWriteA | kBlendPremultiplied);
  EXPECT_EQ(ri.stats().liveTextures, 11);
  EXPECT_EQ(log[1].textures[0], log[12].textures[0]);
}

}  // namespace
}  // namespace vantrel::ui::test
