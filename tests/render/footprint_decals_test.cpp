// Footprints: the foot turn and lift, the 128-print cap per surface, the
// 20 s life with its 2 s fade, and the texture load on the no-op renderer.
#include "render/effects/footprint_decals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/formats/cooked_texture.h"
#include "gfx/gfx.h"

namespace {

using vantrel::render::FootprintDecal;
using vantrel::render::FootprintDecals;

// Decals with fake texture handles on both surfaces (never handed to a
// renderer: the tests do not call clear on them).
FootprintDecals footprintsWithTextures() {
  FootprintDecals decals;
  decals.slot(0).texture = 7;
  decals.slot(1).texture = 8;
  return decals;
}

}  // namespace

TEST(FootprintDecals, AddTurnsTheFootAndLiftsThePrint) {
  FootprintDecals decals = footprintsWithTextures();
  ASSERT_TRUE(decals.add(1, 2.0f, 10.0f, 3.0f, 0.0f, true));
  ASSERT_TRUE(decals.add(9, 2.0f, 10.0f, 3.0f, 0.0f, false));
  EXPECT_FLOAT_EQ(decals.slot(0).prints[0].yaw, 0.07853982f);
  EXPECT_FLOAT_EQ(decals.slot(1).prints[0].yaw, -0.07853982f);
  EXPECT_FLOAT_EQ(decals.slot(0).prints[0].y, 10.1f);

  // Another surface, or a surface without a texture, takes nothing.
  EXPECT_FALSE(decals.add(2, 0, 0, 0, 0, true));
  decals.slot(1).texture = gfx::kInvalidHandle;
  EXPECT_FALSE(decals.add(9, 0, 0, 0, 0, true));
  EXPECT_EQ(decals.slot(0).prints.size(), 1u);
  EXPECT_EQ(decals.slot(1).prints.size(), 1u);
}

TEST(FootprintDecals, TheFullSurfaceReplacesItsOldestPrintOnly) {
  FootprintDecals decals = footprintsWithTextures();
  decals.add(9, 0, 0, 0, 0, true);  // a snow print stays untouched
  for (int i = 0; i < 128; ++i) {
    decals.add(1, float(i), 0, 0, 0, i % 2 == 0);
    decals.age(0.01f);  // the first print is the oldest
  }
  ASSERT_EQ(decals.slot(0).prints.size(), 128u);
  ASSERT_TRUE(decals.add(1, 500.0f, 0, 0, 0, true));
  EXPECT_EQ(decals.slot(0).prints.size(), 128u);
  EXPECT_FLOAT_EQ(decals.slot(0).prints[0].x, 500.0f);
  EXPECT_FLOAT_EQ(decals.slot(0).prints[0].age, 0.0f);
  EXPECT_FLOAT_EQ(decals.slot(0).prints[1].x, 1.0f);
  EXPECT_EQ(decals.slot(1).prints.size(), 1u);
}

TEST(FootprintDecals, PrintsFadeOverTheirLastTwoSecondsAndGoAtTwenty) {
  struct Case {
    float age;
    float alpha;  // negative: gone
  };
  const Case cases[] = {{18.0f, 1.0f}, {18.5f, 0.75f}, {19.0f, 0.5f}, {20.0f, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    FootprintDecals decals = footprintsWithTextures();
    decals.add(1, 0, 0, 0, 0, true);
    decals.age(c.age);
    std::vector<FootprintDecal> out;
    decals.collect(out);
    if (c.alpha < 0) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].alpha, c.alpha);
    EXPECT_FLOAT_EQ(out[0].width, 1.0f);
    EXPECT_FLOAT_EQ(out[0].length, 1.75f);
    EXPECT_EQ(out[0].texture, 7);
  }
}

TEST(FootprintDecals, AgingRemovesEveryExpiredPrintIncludingTheMovedOne) {
  FootprintDecals decals = footprintsWithTextures();
  decals.add(1, 1, 0, 0, 0, true);  // expires
  decals.age(5.0f);
  decals.add(1, 2, 0, 0, 0, true);
  decals.slot(0).prints.push_back(decals.slot(0).prints[0]);  // an old print last: moved into place 0
  decals.slot(0).prints.back().x = 3;
  decals.age(15.0f);
  ASSERT_EQ(decals.slot(0).prints.size(), 1u);
  EXPECT_FLOAT_EQ(decals.slot(0).prints[0].x, 2.0f);
}

TEST(FootprintDecals, LoadTakesTheTexturesThatExistAndClearForgetsAll) {
  const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "footprint_decals_root";
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  std::filesystem::create_directories(root / "tex", ec);
  vantrel::fx::CookedTexture texture;
  texture.width = 4;
  texture.height = 4;
  texture.format = vantrel::fx::kTextureRgba8;
  texture.mipCount = 1;
  texture.payload.assign(4 * 4 * 4, 0x80);
  std::vector<uint8_t> bytes;
  vantrel::fx::writeCookedTexture(texture, bytes);
  std::ofstream(root / "tex" / "footstep_snow.vtx", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  desc.width = 64;
  desc.height = 64;
  ASSERT_TRUE(gfx::init(desc));
  FootprintDecals decals;
  EXPECT_TRUE(decals.load(root.string()));
  EXPECT_EQ(decals.slot(0).texture, gfx::kInvalidHandle);  // no sand texture
  EXPECT_NE(decals.slot(1).texture, gfx::kInvalidHandle);
  EXPECT_FALSE(decals.add(1, 0, 0, 0, 0, true));
  EXPECT_TRUE(decals.add(9, 0, 0, 0, 0, true));
  decals.clear();
  EXPECT_FALSE(decals.ready());
  EXPECT_TRUE(decals.empty());
  EXPECT_FALSE(decals.load((root / "missing").string()));
  gfx::shutdown();
}
