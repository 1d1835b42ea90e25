// The render passes' rules: view orders, the scene target's size, the
// brightness quad, the overlay grids' colours and the zone wall mesh.
#include "app/world/world_render_rules.h"

#include <gtest/gtest.h>

using namespace vantrel_app;

TEST(WorldRenderRules, ViewOrders) {
  using Order = std::vector<uint16_t>;
  EXPECT_EQ(sceneViewOrder(true, false), (Order{0, 3, 5, 7, 8, 9, 10, 1, 2, 4, 6}));
  EXPECT_EQ(sceneViewOrder(true, true), (Order{0, 11, 3, 5, 7, 8, 9, 10, 1, 2, 4, 6}));
  EXPECT_EQ(sceneViewOrder(false, true), (Order{0, 11, 3, 1, 2, 4, 5, 7, 8, 9, 10, 6}));
  EXPECT_EQ(sceneViewOrder(false, false), (Order{0, 3, 1, 2}));
}

TEST(WorldRenderRules, SceneTargetThresholds) {
  struct Case {
    const char* name;
    uint32_t w, h;
    float scale;
    bool force;
    SceneTargetSize out;
  };
  const Case cases[] = {
      {"full scale: direct", 800, 600, 1.0f, false, {}},
      {"0.996 without bloom: direct", 800, 600, 0.996f, false, {}},
      {"0.994 scales", 800, 600, 0.994f, false, {true, 795, 596}},
      {"bloom forces the target at full scale", 800, 600, 1.0f, true, {true, 800, 600}},
      {"bloom at a scale above 1 stays at the surface", 800, 600, 1.5f, true, {true, 800, 600}},
      {"half scale", 800, 600, 0.5f, false, {true, 400, 300}},
      {"a 63-pixel side: direct", 800, 63, 0.5f, true, {}},
      {"sides at most 32 raised to 32", 64, 100, 0.25f, false, {true, 32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SceneTargetSize got = sceneTargetSize(c.w, c.h, c.scale, c.force);
    EXPECT_EQ(got.use, c.out.use);
    EXPECT_EQ(got.width, c.out.width);
    EXPECT_EQ(got.height, c.out.height);
  }
}

TEST(WorldRenderRules, BrightnessQuads) {
  struct Case {
    int level;
    BrightnessQuad::Kind kind;
    uint8_t value;
  };
  const Case cases[] = {{-5, BrightnessQuad::kDarken, 64},  {0, BrightnessQuad::kDarken, 64},
                        {1, BrightnessQuad::kDarken, 32},   {2, BrightnessQuad::kNone, 0},
                        {3, BrightnessQuad::kBrighten, 32}, {4, BrightnessQuad::kBrighten, 64},
                        {9, BrightnessQuad::kBrighten, 64}};
  for (const Case& c : cases) {
    const BrightnessQuad q = brightnessQuad(c.level);
    EXPECT_EQ(q.kind, c.kind) << c.level;
    EXPECT_EQ(q.value, c.value) << c.level;
  }
}

TEST(WorldRenderRules, OverlayGridColours) {
  // The pulse runs 0.25 .. 0.95 and back each second.
  EXPECT_FLOAT_EQ(zoneWarningPulse(3.0), 0.25f);
  EXPECT_FLOAT_EQ(zoneWarningPulse(3.5), 0.95f);
  EXPECT_FLOAT_EQ(zoneWarningPulse(0.25), zoneWarningPulse(0.75));
  // The centre stays clear; the corners (d = sqrt 2) are fully tinted.
  EXPECT_EQ(zoneWarningColour(0.0f, 1.0f).a, 0);
  const OverlayColour corner = zoneWarningColour(1.41421356f, 1.0f);
  EXPECT_EQ(corner.r, 190);
  EXPECT_EQ(corner.a, 191);
  const OverlayColour dark = darknessColour(1.41421356f, 0.5f);
  EXPECT_EQ(dark.r, 24);
  EXPECT_EQ(dark.g, 6);
  EXPECT_EQ(dark.b, 40);
  EXPECT_EQ(dark.a, 115);
  EXPECT_EQ(darknessColour(0.2f, 1.0f).a, 0);
}

TEST(WorldRenderRules, ZoneWallMesh) {
  std::vector<ZoneWallVertex> vertices;
  std::vector<uint16_t> indices;
  buildZoneWall(10.0, 100.0f, 200.0f, 50.0f, false, 30.0f, vertices, indices);
  EXPECT_EQ(vertices.size(), 1449u);
  EXPECT_EQ(indices.size() / 3, 2560u);
  for (uint16_t index : indices) ASSERT_LT(index, vertices.size());
  // The first column starts at angle 0: (cx, ownY - 910, cz + radius); the top ring is at ownY + 1690.
  EXPECT_FLOAT_EQ(vertices[0].x, 100.0f);
  EXPECT_FLOAT_EQ(vertices[0].y, -880.0f);
  EXPECT_FLOAT_EQ(vertices[0].z, 250.0f);
  EXPECT_FLOAT_EQ(vertices[8].y, 1720.0f);
  // The ground and top rings are transparent; the middle is 0.85 opaque, orange.
  EXPECT_EQ(vertices[0].abgr >> 24, 0u);
  EXPECT_EQ(vertices[8].abgr >> 24, 0u);
  EXPECT_EQ(vertices[2].abgr, (217u << 24) | 0x1033CCu);
  // The last column closes the circle on the first.
  EXPECT_NEAR(vertices[160 * 9].x, vertices[0].x, 1e-3);
  EXPECT_NEAR(vertices[160 * 9].z, vertices[0].z, 1e-3);
  // Pulsing dims the wall.
  std::vector<ZoneWallVertex> pulsed;
  buildZoneWall(0.2, 100.0f, 200.0f, 50.0f, true, 30.0f, pulsed, indices);
  EXPECT_NE(pulsed[2].abgr >> 24, vertices[2].abgr >> 24);
  EXPECT_GE(zoneWallTexel(0, 0), 0.35f);
  EXPECT_LE(zoneWallTexel(15, 15), 1.0f);
}
