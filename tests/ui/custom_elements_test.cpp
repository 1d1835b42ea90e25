// The custom elements inside a document: when they rebuild and draw, the warm-
// up pass, HUD art pictures and the preview, and the dynamic image element.
#include <gtest/gtest.h>

#include <cmath>

#include "element_fixtures.h"
#include "ui/src/integration/hud_art_pack.h"

namespace vantrel::ui::test {
namespace {

constexpr const char* kBoxStyle = "position: absolute; width: 40px; height: 40px";

TEST_F(ElementTest, RegistrationCoversEveryTag) {
  for (const char* tag : {"gradbar", "disc", "sweep", "dashring", "hudimg", "cicon", "tri", "arcring", "bolt",
                          "fitview", "dynimg", "icon", "skin"}) {
    std::unique_ptr<rml::Element> e = rml::Factory::InstanceElement(tag);
    EXPECT_TRUE(e->customHooks()) << tag;
  }
  EXPECT_NE(dynamic_cast<Sweep*>(rml::Factory::InstanceElement("sweep").get()), nullptr);
  EXPECT_NE(dynamic_cast<SkinElement*>(rml::Factory::InstanceElement("skin").get()), nullptr);
}

TEST_F(ElementTest, MeshElementsRebuildOnAnyAttributeDynImgOnlyOnItsOwn) {
  render.textureSizes["vantrel:dyn:pic"] = {100, 100};
  ASSERT_TRUE(load(std::string("<tri id='t' style='") + kBoxStyle + "'/><dynimg id='d' name='pic' style='" +
                   kBoxStyle + "; left: 50px'/>"));
  ASSERT_EQ(frame().size(), 2u);
  Tri* tri = byId<Tri>("t");
  DynImageElement* dyn = byId<DynImageElement>("d");
  EXPECT_EQ(tri->builds(), 1u);
  EXPECT_EQ(dyn->builds(), 1u);
  frame();
  EXPECT_EQ(tri->builds(), 1u);
  EXPECT_EQ(dyn->builds(), 1u);
  for (rml::Element* e : {static_cast<rml::Element*>(tri), static_cast<rml::Element*>(dyn)})
    e->SetAttribute("class", std::string("x"));
  frame();
  frame();
  EXPECT_EQ(tri->builds(), 2u);
  EXPECT_EQ(dyn->builds(), 1u);
  dyn->SetAttribute("fit", std::string("contain"));
  frame();
  EXPECT_EQ(dyn->builds(), 2u);
  // A resize rebuilds too.
  tri->SetProperty("width", "60px");
  frame();
  EXPECT_EQ(tri->builds(), 3u);
}

TEST_F(ElementTest, WarmUpBuildsAndDrawsNothing) {
  render.loadEverything = true;
  ASSERT_TRUE(load(std::string("<disc id='a' style='") + kBoxStyle + "'/><dynimg name='p' style='" +
                   kBoxStyle + "'/><tri style='" + kBoxStyle + "'/>"));
  warmupRenderActive = true;
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(render.compiled, 0u);
  EXPECT_TRUE(render.loads.empty());
  warmupRenderActive = false;
  EXPECT_EQ(frame().size(), 3u);
  EXPECT_EQ(byId<Disc>("a")->builds(), 1u);
}

TEST_F(ElementTest, DrawsAtTheRoundedOffsetAndNotWithoutSize) {
  ASSERT_TRUE(
      load("<bolt style='position: absolute; left: 10.6px; top: 20.4px; width: 10px; height: 10px'/>"
           "<bolt id='z' style='position: absolute; width: 0px; height: 10px'/>"
           "<bolt id='bad' color='#12' style='position: absolute; width: 10px; height: 10px'/>"));
  const auto draws = frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].at, (rml::Vector2f{11, 20}));
  EXPECT_EQ(byId<Bolt>("z")->builds(), 0u);
  EXPECT_EQ(byId<Bolt>("bad")->builds(), 1u);
  EXPECT_FALSE(byId<Bolt>("bad")->hasGeometry());
}

// HUD art pictures, built straight from attributes over a synthetic pack.
class HudImgTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    ASSERT_TRUE(pack.loadBytes(makeVha({{"face", 64, 64, 64, 64, solidEtc2(64, 64, 1, 2, 3, 255)},
                                        {"small", 30, 30, 32, 32, solidEtc2(32, 32, 1, 2, 3, 255)},
                                        {"flat", 0, 8, 8, 8, solidEtc2(8, 8, 1, 2, 3, 255)}})));
    currentHudArtPack = &pack;
  }
  void TearDown() override {
    currentHudArtPack = nullptr;
    ElementTest::TearDown();
  }
  bool build(float w, float h, std::initializer_list<std::pair<const char*, const char*>> attributes) {
    HudImg img("hudimg");
    for (const auto& [name, value] : attributes) img.SetAttribute(name, std::string(value));
    mesh = {};
    texture = {};
    return img.buildMesh(mesh, {w, h}, context->GetRenderManager(), texture);
  }
  rml::Vector2f uvAt(int i) const { return mesh.vertices[i].texCoord; }
  HudArtPack pack;
  rml::Mesh mesh;
  rml::Texture texture;
};

TEST_F(HudImgTest, FitsHalvesAndTexturePortion) {
  ASSERT_TRUE(build(100, 50, {{"src", "face"}, {"fit", "contain"}}));
  EXPECT_EQ(render.sourceOf(texture.handle), "vantrel:hud:face");
  EXPECT_EQ(mesh.vertices[0].position, (rml::Vector2f{25, 0}));
  EXPECT_EQ(mesh.vertices[2].position, (rml::Vector2f{75, 50}));
  ASSERT_TRUE(build(100, 50, {{"src", "small"}}));
  EXPECT_EQ(mesh.vertices[2].position, (rml::Vector2f{100, 50}));
  EXPECT_FLOAT_EQ(uvAt(2).x, 0.9375f);
  EXPECT_FLOAT_EQ(uvAt(2).y, 0.9375f);
  ASSERT_TRUE(build(100, 50, {{"src", "small"}, {"half", "l"}}));
  EXPECT_FLOAT_EQ(uvAt(1).x, 0.9375f / 2);
  EXPECT_EQ(mesh.vertices[1].position, (rml::Vector2f{100, 0}));
  ASSERT_TRUE(build(100, 50, {{"src", "face"}, {"half", "r"}}));
  EXPECT_FLOAT_EQ(uvAt(0).x, 0.5f);
  // The circle form keeps the whole mapping and cuts the shape at the half line.
  ASSERT_TRUE(build(100, 50, {{"src", "face"}, {"half", "l"}, {"circle", "1"}}));
  float maxU = 0;
  for (const rml::Vertex& v : mesh.vertices) {
    EXPECT_LE(v.position.x, 50.001f);
    EXPECT_NEAR(v.texCoord.x, v.position.x / 100, 1e-5);
    maxU = std::max(maxU, v.texCoord.x);
  }
  EXPECT_NEAR(maxU, 0.5f, 1e-5);
  ASSERT_TRUE(build(100, 50, {{"src", "face"}, {"circle", "1"}}));
  EXPECT_EQ(mesh.vertices.size(), 40u);
  EXPECT_EQ(mesh.indices.size(), 38u * 3);
}

TEST_F(HudImgTest, SpriteSheetCellsAndDim) {
  struct Case {
    const char* cols;
    const char* rows;
    const char* cell;
    float u0, v0, u1, v1;
  } cases[] = {
      {"4", "2", "9", 0.25f, 0, 0.5f, 0.5f},
      {"4", "2", "-3", 0, 0, 0.25f, 0.5f},
      {"4", "0", "5", 0, 0, 1, 1},
      {"4", "2", "7", 0.75f, 0.5f, 1, 1},
      {"2000000000", "2000000000", "2147483647", 0, 0, 0, 0},  // no overflow; checked below
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(build(40, 40, {{"src", "face"}, {"cols", c.cols}, {"rows", c.rows}, {"cell", c.cell}}));
    if (std::string(c.cols) == "2000000000") {
      EXPECT_TRUE(std::isfinite(uvAt(0).x) && std::isfinite(uvAt(2).y));
      continue;
    }
    EXPECT_FLOAT_EQ(uvAt(0).x, c.u0) << c.cell;
    EXPECT_FLOAT_EQ(uvAt(0).y, c.v0) << c.cell;
    EXPECT_FLOAT_EQ(uvAt(2).x, c.u1) << c.cell;
    EXPECT_FLOAT_EQ(uvAt(2).y, c.v1) << c.cell;
  }
  ASSERT_TRUE(build(40, 40, {{"src", "face"}, {"dim", "100"}}));
  EXPECT_EQ(mesh.vertices[0].colour[0], 0);
  EXPECT_EQ(mesh.vertices[0].colour[3], 255);
  EXPECT_FALSE(build(40, 40, {{"src", "missing"}}));
  EXPECT_FALSE(build(40, 40, {{"src", "flat"}}));
  EXPECT_FALSE(build(40, 40, {}));
  currentHudArtPack = nullptr;
  EXPECT_FALSE(build(40, 40, {{"src", "face"}}));
}

TEST_F(ElementTest, PreviewFlipsOnBottomLeftOrigins) {
  FitView view("fitview");
  rml::Mesh mesh;
  rml::Texture texture;
  ASSERT_TRUE(view.buildMesh(mesh, {30, 20}, context->GetRenderManager(), texture));
  EXPECT_EQ(render.sourceOf(texture.handle), "vantrel:preview");
  // gfx reports a bottom-left origin until a renderer says otherwise (GL does).
  const float top = gfx::getCaps()->originBottomLeft ? 1.f : 0.f;
  EXPECT_EQ(mesh.vertices[0].texCoord, (rml::Vector2f{0, top}));
  EXPECT_EQ(mesh.vertices[2].texCoord, (rml::Vector2f{1, 1 - top}));
  EXPECT_EQ(mesh.vertices[2].position, (rml::Vector2f{30, 20}));
}

// The dynamic image element in a 200 x 100 box over a 100 x 100 picture.
class DynImageTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    render.loadEverything = false;
    render.textureSizes["vantrel:dyn:pic"] = {100, 100};
    render.textureSizes["vantrel:dyn:other"] = {50, 50};
  }
  const RecordedGeometry& drawn(const std::string& attributes, const std::string& style = "") {
    EXPECT_TRUE(load("<dynimg id='d' name='pic' " + attributes +
                     " style='position: absolute; width: 200px; height: 100px; " + style + "'/>"));
    const auto draws = frame();
    static const RecordedGeometry none;
    if (draws.size() != 1) return none;
    return *render.geometryOf(draws[0]);
  }
};

TEST_F(DynImageTest, FitsAndTextureCoordinates) {
  struct Case {
    const char* attributes;
    rml::Vector2f p0, p2, uv0, uv2;
  } cases[] = {
      {"fit='cover' pos-y='0'", {0, 0}, {200, 100}, {0, 0}, {1, 0.5f}},
      {"fit='cover' pos-y='1'", {0, 0}, {200, 100}, {0, 0.5f}, {1, 1}},
      {"fit='cover' pos-y='7'", {0, 0}, {200, 100}, {0, 0.5f}, {1, 1}},
      {"fit='contain'", {50, 0}, {150, 100}, {0, 0}, {1, 1}},
      {"fit='odd'", {0, 0}, {200, 100}, {0, 0}, {1, 1}},
      {"fit='contain' uv='0 0 0.5 0.5'", {0, 0}, {200, 100}, {0, 0}, {0.5f, 0.5f}},
      {"uv='0 0 0.5'", {0, 0}, {200, 100}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    const RecordedGeometry& g = drawn(c.attributes);
    ASSERT_EQ(g.vertices.size(), 4u) << c.attributes;
    EXPECT_EQ(g.vertices[0].position, c.p0) << c.attributes;
    EXPECT_EQ(g.vertices[2].position, c.p2) << c.attributes;
    EXPECT_EQ(g.vertices[0].texCoord, c.uv0) << c.attributes;
    EXPECT_EQ(g.vertices[2].texCoord, c.uv2) << c.attributes;
    EXPECT_EQ(g.vertices[0].colour[3], 255);
    context->UnloadDocument(document);
  }
}

TEST_F(DynImageTest, OpacityNameAndProvider) {
  EXPECT_TRUE(drawn("", "opacity: 0").vertices.empty());
  context->UnloadDocument(document);
  const RecordedGeometry& half = drawn("", "opacity: 0.5");
  ASSERT_EQ(half.vertices.size(), 4u);
  EXPECT_EQ(half.vertices[0].colour[0], 128);
  DynImageElement* dyn = byId<DynImageElement>("d");
  dyn->SetProperty("opacity", "0.6");
  const auto draws = frame();
  EXPECT_EQ(dyn->builds(), 2u);
  ASSERT_EQ(draws.size(), 1u);
  const rml::Vertex& v = render.geometryOf(draws[0])->vertices[0];
  EXPECT_EQ((std::array<int, 4>{v.colour[0], v.colour[1], v.colour[2], v.colour[3]}),
            (std::array<int, 4>{153, 153, 153, 153}));
  // A new name asks for the new texture at the next draw.
  render.loads.clear();
  dyn->SetAttribute("name", std::string("other"));
  frame();
  EXPECT_EQ(render.loads, (std::vector<std::string>{"vantrel:dyn:other"}));
  // An empty name draws nothing and asks for nothing.
  render.loads.clear();
  dyn->SetAttribute("name", std::string(""));
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(render.loads.empty());

  EXPECT_FALSE(DynImageElement::provide("a", "b"));
  static std::vector<std::string> asked;
  setDynImageProvider([](const std::string& name, const std::string& path) {
    asked = {name, path};
    return name == "a";
  });
  EXPECT_TRUE(DynImageElement::provide("a", "icons/a.png"));
  EXPECT_FALSE(DynImageElement::provide("b", "icons/b.png"));
  EXPECT_EQ(asked, (std::vector<std::string>{"b", "icons/b.png"}));
  setDynImageProvider(nullptr);
  EXPECT_FALSE(DynImageElement::provide("a", "b"));
}

TEST_F(DynImageTest, MissingImageBuildsButDrawsNothing) {
  ASSERT_TRUE(load(
      "<dynimg id='m' name='absent' fit='cover' style='position: absolute; width: 20px; height: 20px'/>"));
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(byId<DynImageElement>("m")->builds(), 1u);
}

}  // namespace
}  // namespace vantrel::ui::test
