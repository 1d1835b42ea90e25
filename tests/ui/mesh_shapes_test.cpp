// The shapes of the vector elements, built straight from their attributes:
// arrow heads and bolts, cooldown sweeps in their three forms, dashed and
// gradient rings, radial discs and gradient bars with rounded ends.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/src/integration/mesh_element.h"

namespace vantrel::ui::test {
namespace {

struct BuiltShape {
  bool ok = false;
  rml::Mesh mesh;
};

// Builds `element` for a box of w x h after setting the attributes.
template <typename T>
BuiltShape buildShape(float w, float h, std::initializer_list<std::pair<const char*, const char*>> attributes,
                      const rml::ComputedStyle* style = nullptr) {
  T element(std::string("shape"));
  for (const auto& [name, value] : attributes) element.SetAttribute(name, std::string(value));
  if (style) element.setComputedStyle(*style);
  rml::RenderManager render;
  rml::Texture texture;
  BuiltShape out;
  out.ok = element.buildMesh(out.mesh, {w, h}, render, texture);
  return out;
}

void expectAt(const rml::Vertex& v, float x, float y, const char* what) {
  EXPECT_NEAR(v.position.x, x, 1e-3) << what;
  EXPECT_NEAR(v.position.y, y, 1e-3) << what;
}

std::array<int, 4> colourOf(const rml::Vertex& v) {
  return {v.colour[0], v.colour[1], v.colour[2], v.colour[3]};
}

TEST(MeshShapes, TriangleDirectionsAndBolt) {
  struct Case {
    const char* dir;
    float points[3][2];
  } cases[] = {
      {"u", {{50, 0}, {100, 40}, {0, 40}}},  {"d", {{0, 0}, {100, 0}, {50, 40}}},
      {"l", {{0, 20}, {100, 0}, {100, 40}}}, {"r", {{0, 0}, {100, 20}, {0, 40}}},
      {"x", {{0, 0}, {100, 20}, {0, 40}}},  // anything else points right
  };
  for (const Case& c : cases) {
    const BuiltShape tri = buildShape<Tri>(100, 40, {{"dir", c.dir}});
    ASSERT_TRUE(tri.ok) << c.dir;
    ASSERT_EQ(tri.mesh.vertices.size(), 3u);
    for (int i = 0; i < 3; ++i) expectAt(tri.mesh.vertices[i], c.points[i][0], c.points[i][1], c.dir);
    EXPECT_EQ(tri.mesh.indices, (std::vector<int>{0, 1, 2}));
  }
  EXPECT_FALSE(buildShape<Tri>(10, 10, {{"color", "#abcd"}}).ok);
  const BuiltShape bolt = buildShape<Bolt>(100, 200, {{"color", "#ff000080"}});
  ASSERT_TRUE(bolt.ok);
  ASSERT_EQ(bolt.mesh.vertices.size(), 6u);
  expectAt(bolt.mesh.vertices[0], 74, 0, "bolt top");
  expectAt(bolt.mesh.vertices[5], 30, 200, "bolt foot");
  EXPECT_EQ(bolt.mesh.indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 2, 4, 2, 5, 4}));
  EXPECT_EQ(colourOf(bolt.mesh.vertices[0]), (std::array<int, 4>{128, 0, 0, 128}));
}

TEST(MeshShapes, OpacityIsClampedIntoTheVertices) {
  const BuiltShape bright = buildShape<Tri>(10, 10, {{"opacity", "2"}});
  EXPECT_EQ(colourOf(bright.mesh.vertices[0]), (std::array<int, 4>{255, 255, 255, 255}));
  const BuiltShape none = buildShape<Tri>(10, 10, {{"opacity", "-1"}});
  ASSERT_TRUE(none.ok);
  for (const rml::Vertex& v : none.mesh.vertices) EXPECT_EQ(colourOf(v), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(MeshShapes, SweepFormsAndFractions) {
  struct Case {
    const char* frac;
    const char* form;  // "box", "round", "ring"
    bool ok;
    size_t vertices;
    size_t triangles;
  } cases[] = {
      {"0", "box", false, 0, 0},           {"0.001", "round", false, 0, 0},
      {"0.0011", "round", true, 1 + 3, 2}, {"0.0011", "ring", true, 2 * 3, 4},
      {"1", "box", true, 1 + 6, 5},        {"1", "round", true, 1 + 65, 64},
      {"7", "ring", true, 2 * 65, 128},  // clamped to 1
  };
  for (const Case& c : cases) {
    const std::string form = c.form;
    const BuiltShape s = buildShape<Sweep>(
        100, 60,
        {{"frac", c.frac}, {"round", form == "round" ? "1" : "0"}, {"fill", form == "ring" ? "1" : "0"}});
    EXPECT_EQ(s.ok, c.ok) << c.frac << " " << c.form;
    if (!c.ok) continue;
    EXPECT_EQ(s.mesh.vertices.size(), c.vertices) << c.frac << " " << c.form;
    EXPECT_EQ(s.mesh.indices.size(), c.triangles * 3) << c.frac << " " << c.form;
  }
  // Box form at a quarter: 9 o'clock up the left edge to the top-left corner, then to 12.
  const BuiltShape box = buildShape<Sweep>(100, 60, {{"frac", "0.25"}});
  ASSERT_EQ(box.mesh.vertices.size(), 4u);
  expectAt(box.mesh.vertices[0], 50, 30, "centre");
  expectAt(box.mesh.vertices[1], 0, 30, "9 o'clock");
  expectAt(box.mesh.vertices[2], 0, 0, "top-left corner");
  expectAt(box.mesh.vertices[3], 50, 0, "12 o'clock");
  // The ring form runs the other way: 12 to 3 o'clock.
  const BuiltShape ring = buildShape<Sweep>(100, 60, {{"frac", "0.25"}, {"fill", "1"}, {"inner", "0.5"}});
  expectAt(ring.mesh.vertices[0], 50, 15, "ring inner start");
  expectAt(ring.mesh.vertices[1], 50, 0, "ring outer start");
  expectAt(ring.mesh.vertices.back(), 100, 30, "ring outer end");
  // The ellipse form ends at 12 o'clock.
  const BuiltShape ellipse = buildShape<Sweep>(100, 60, {{"frac", "0.25"}, {"round", "1"}});
  expectAt(ellipse.mesh.vertices[1], 0, 30, "ellipse start");
  expectAt(ellipse.mesh.vertices.back(), 50, 0, "ellipse end");
  EXPECT_FALSE(buildShape<Sweep>(10, 10, {{"frac", "0.5"}, {"color", "nope"}}).ok);
}

TEST(MeshShapes, DashRingCountsWidthsAndCircle) {
  const BuiltShape two = buildShape<DashRing>(100, 100, {{"n", "2"}});
  EXPECT_EQ(two.mesh.vertices.size(), 4u * 4);
  EXPECT_EQ(two.mesh.indices.size(), 4u * 6);
  // Width 0 still leaves half a pixel of ring.
  const BuiltShape thin = buildShape<DashRing>(100, 100, {{"w", "0"}});
  expectAt(thin.mesh.vertices[0], 100, 50, "outer");
  expectAt(thin.mesh.vertices[1], 99.5f, 50, "inner");
  // A wide box keeps a circle on the shorter side, about the box's centre.
  const BuiltShape wide = buildShape<DashRing>(100, 40, {{"n", "4"}, {"duty", "0.5"}});
  expectAt(wide.mesh.vertices[0], 70, 20, "3 o'clock");
  expectAt(wide.mesh.vertices[4], 50, 40, "6 o'clock");
  // A pathological count is capped.
  const BuiltShape many = buildShape<DashRing>(100, 100, {{"n", "2000000000"}});
  EXPECT_EQ(many.mesh.vertices.size(), size_t(DashRing::kMaxDashes) * 4);
}

TEST(MeshShapes, ArcRingInnerFactorAndSeam) {
  const BuiltShape ring = buildShape<ArcRing>(100, 100, {{"stops", "0:#ff0000,1:#0000ff"}, {"inner", "1.5"}});
  ASSERT_TRUE(ring.ok);
  EXPECT_EQ(ring.mesh.vertices.size(), 194u);
  EXPECT_EQ(ring.mesh.indices.size(), 96u * 2 * 3);
  expectAt(ring.mesh.vertices[0], 50, 50 - 0.99f * 50, "inner at 0.99");
  expectAt(ring.mesh.vertices[1], 50, 0, "outer at 12 o'clock");
  // The seam: the first step red, the last blue, on the same angle.
  EXPECT_EQ(colourOf(ring.mesh.vertices[1]), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(colourOf(ring.mesh.vertices[193]), (std::array<int, 4>{0, 0, 255, 255}));
  const BuiltShape filled = buildShape<ArcRing>(100, 60, {{"stops", "0:#fff"}, {"inner", "-1"}});
  for (size_t i = 0; i < filled.mesh.vertices.size(); i += 2)
    expectAt(filled.mesh.vertices[i], 50, 30, "inner");
  EXPECT_FALSE(buildShape<ArcRing>(100, 60, {{"stops", "0.5"}}).ok);
}

TEST(MeshShapes, DiscGradients) {
  const BuiltShape flat = buildShape<Disc>(80, 60, {{"c0", "#336699"}, {"c1", "#336699"}});
  ASSERT_TRUE(flat.ok);
  EXPECT_EQ(flat.mesh.vertices.size(), 193u);
  EXPECT_EQ(flat.mesh.indices.size(), 336u * 3);
  for (const rml::Vertex& v : flat.mesh.vertices)
    EXPECT_EQ(colourOf(v), (std::array<int, 4>{0x33, 0x66, 0x99, 255}));
  // Fading to transparent white never darkens: every vertex stays white, premultiplied.
  const BuiltShape fade = buildShape<Disc>(80, 60, {{"c1", "#ffffff00"}});
  for (const rml::Vertex& v : fade.mesh.vertices) {
    EXPECT_EQ(v.colour[0], v.colour[3]);
    EXPECT_EQ(v.colour[2], v.colour[3]);
  }
  // Along the 3 o'clock ray (centre, then each ring's first vertex) it fades out.
  EXPECT_EQ(fade.mesh.vertices[0].colour[3], 255);
  for (int k = 1; k <= 4; ++k)
    EXPECT_LT(fade.mesh.vertices[48 * (k - 1) + 1].colour[3],
              k == 1 ? 255 : fade.mesh.vertices[48 * (k - 2) + 1].colour[3]);
  // Stop 0 with the centre in the middle: c0 at the centre, c1 on every ring.
  const BuiltShape hard = buildShape<Disc>(80, 60, {{"c0", "#ff0000"}, {"c1", "#0000ff"}, {"stop", "0"}});
  EXPECT_EQ(colourOf(hard.mesh.vertices[0]), (std::array<int, 4>{255, 0, 0, 255}));
  for (size_t i = 1; i < hard.mesh.vertices.size(); ++i)
    EXPECT_EQ(colourOf(hard.mesh.vertices[i]), (std::array<int, 4>{0, 0, 255, 255})) << i;
  EXPECT_FALSE(buildShape<Disc>(10, 10, {{"c0", "#12"}}).ok);
}

rml::ComputedStyle radiusStyle(float px) {
  rml::ComputedStyle style;
  for (auto& r : style.paint.borderRadius) r = rml::Length::px(px);
  return style;
}

TEST(MeshShapes, GradBarRowsAndRoundedEnds) {
  const BuiltShape plain = buildShape<GradBar>(20, 100, {{"stops", "0:#ff0000,1:#0000ff"}});
  ASSERT_TRUE(plain.ok);
  ASSERT_EQ(plain.mesh.vertices.size(), 4u);
  EXPECT_EQ(plain.mesh.indices.size(), 6u);
  expectAt(plain.mesh.vertices[0], 0, 0, "top left");
  expectAt(plain.mesh.vertices[3], 20, 100, "bottom right");
  EXPECT_EQ(colourOf(plain.mesh.vertices[1]), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(colourOf(plain.mesh.vertices[2]), (std::array<int, 4>{0, 0, 255, 255}));

  const rml::ComputedStyle r10 = radiusStyle(10), r50 = radiusStyle(50);
  const BuiltShape round = buildShape<GradBar>(20, 100, {{"stops", "0:#ff0000,1:#0000ff"}}, &r10);
  ASSERT_EQ(round.mesh.vertices.size(), 24u);  // 12 rows
  expectAt(round.mesh.vertices[0], 10, 0, "top point");
  expectAt(round.mesh.vertices[1], 10, 0, "top point");
  expectAt(round.mesh.vertices[23], 10, 100, "bottom point");
  const BuiltShape clamped = buildShape<GradBar>(20, 100, {{"stops", "0:#ff0000,1:#0000ff"}}, &r50);
  ASSERT_EQ(clamped.mesh.vertices.size(), round.mesh.vertices.size());
  for (size_t i = 0; i < round.mesh.vertices.size(); ++i)
    expectAt(clamped.mesh.vertices[i], round.mesh.vertices[i].position.x, round.mesh.vertices[i].position.y,
             "r50");

  // Only "h" runs horizontally.
  const BuiltShape across = buildShape<GradBar>(100, 20, {{"stops", "0:#ff0000,1:#0000ff"}, {"dir", "h"}});
  expectAt(across.mesh.vertices[2], 100, 0, "h end row");
  const BuiltShape capital = buildShape<GradBar>(100, 20, {{"stops", "0:#ff0000,1:#0000ff"}, {"dir", "H"}});
  expectAt(capital.mesh.vertices[2], 0, 20, "H is vertical");

  // A stop beyond the end adds no row of its own: the end row samples the
  // gradient at 1, two thirds of the way to it. Nearly equal rows merge.
  const BuiltShape beyond = buildShape<GradBar>(20, 100, {{"stops", "0:#ff0000,1.5:#00ff00"}});
  ASSERT_EQ(beyond.mesh.vertices.size(), 4u);
  EXPECT_EQ(colourOf(beyond.mesh.vertices[3]), (std::array<int, 4>{85, 170, 0, 255}));
  const BuiltShape merged = buildShape<GradBar>(20, 100, {{"stops", "0:#ff0000,0.00005:#00ff00,1:#0000ff"}});
  ASSERT_EQ(merged.mesh.vertices.size(), 4u);
  EXPECT_EQ(colourOf(merged.mesh.vertices[0]), (std::array<int, 4>{255, 0, 0, 255}));

  EXPECT_FALSE(buildShape<GradBar>(20, 100, {{"stops", "0.5"}}).ok);
  EXPECT_FALSE(buildShape<GradBar>(20, 100, {{"stops", "x:#12"}}).ok);
}

}  // namespace
}  // namespace vantrel::ui::test
