// Combat numbers turned into HUD sprites: fading, rising, labels and digits.
#include "ui/src/integration/hud_sprites.h"

#include <gtest/gtest.h>

namespace vantrel::ui::test {
namespace {

std::vector<HudSprite> build(const HudFloatingNumber& n, bool touch = false, float w = 1600, float h = 1200) {
  std::vector<HudSprite> sprites;
  buildCombatNumberSprites(std::span<const HudFloatingNumber>(&n, 1), w, h, touch, sprites);
  return sprites;
}

TEST(CombatNumbersTest, AlphaFallsOverTheSecondHalf) {
  struct Case {
    float age;
    int alpha;  // -1: not drawn
  };
  for (const Case& c : std::vector<Case>{{0, 255}, {499, 255}, {750, 127}, {999, 0}, {1000, -1}, {-1, -1}}) {
    const auto sprites = build({100, 100, c.age, 0x123456, 7, 0});
    if (c.alpha < 0) {
      EXPECT_TRUE(sprites.empty()) << c.age;
      continue;
    }
    ASSERT_EQ(sprites.size(), 2u) << c.age;
    EXPECT_EQ(sprites[0].a, c.alpha) << c.age;
    EXPECT_EQ(sprites[1].a, c.alpha) << c.age;
  }
}

TEST(CombatNumbersTest, ShadowThenPictureLabelBeforeDigits) {
  // Desktop at 1600 x 1200: scale 1, so sizes are the table's.
  const auto sprites = build({400, 300, 0, 0xFF8000, 1234, 1});
  ASSERT_EQ(sprites.size(), 10u);
  EXPECT_EQ(sprites[0].name, "hccs");
  EXPECT_EQ(sprites[1].name, "hcc");
  EXPECT_EQ(sprites[0].r, 255);
  EXPECT_EQ(sprites[0].b, 255);
  EXPECT_EQ(sprites[1].r, 255);
  EXPECT_EQ(sprites[1].g, 0x80);
  EXPECT_EQ(sprites[1].b, 0);
  // The label: 96 x 24 centred on x, its centre 45 below the anchor.
  EXPECT_FLOAT_EQ(sprites[1].x, 400 - 48);
  EXPECT_FLOAT_EQ(sprites[1].y, 300 + 45 - 12);
  EXPECT_FLOAT_EQ(sprites[1].width, 96);
  const char* names[] = {"hc1", "hc2", "hc3", "hc4"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sprites[2 + 2 * i].name, std::string(names[i]) + "s");
    EXPECT_EQ(sprites[3 + 2 * i].name, names[i]);
  }
  // Digits 36 x 60, 33 apart, centred on x as a group.
  EXPECT_FLOAT_EQ(sprites[3].x, 400 - 1.5f * 33 - 18);
  EXPECT_FLOAT_EQ(sprites[9].x, 400 + 1.5f * 33 - 18);
  EXPECT_FLOAT_EQ((sprites[3].x + sprites[9].x + 36) / 2, 400);
  EXPECT_FLOAT_EQ(sprites[3].y, 300 - 30);
  EXPECT_FLOAT_EQ(sprites[3].height, 60);
}

TEST(CombatNumbersTest, KindsAndValues) {
  EXPECT_TRUE(build({0, 0, 0, 0, 0, 0}).empty());  // value 0 kind 0: nothing
  const auto miss = build({0, 0, 0, 0, 55, 7});    // kind 7 counts as 3: the label alone
  ASSERT_EQ(miss.size(), 2u);
  EXPECT_EQ(miss[1].name, "hcr");
  EXPECT_FLOAT_EQ(miss[1].width, 120);  // box 60 at scale 2
  const auto block = build({0, 0, 0, 0, 9, 2});
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[1].name, "hcb");
  EXPECT_EQ(build({0, 0, 0, 0, -5, 1}).size(), 2u);  // negative values: no digits
}

TEST(CombatNumbersTest, ScalesAndRise) {
  // Touch: g x 1.15 x height / 1200 both ways; the number rises 50 scaled units over its life.
  const auto touch = build({500, 400, 500, 0, 8, 0}, true, 1000, 600);
  const float s = 1.15f * 600 / 1200;
  ASSERT_EQ(touch.size(), 2u);
  EXPECT_FLOAT_EQ(touch[1].width, 24 * s);
  EXPECT_FLOAT_EQ(touch[1].height, 40 * s);
  EXPECT_FLOAT_EQ(touch[1].y, 400 - 0.5f * 50 * s - 20 * s);
  // Desktop: width x g / 1600 across, height x g / 1200 down.
  const auto desk = build({500, 400, 0, 0, 8, 0}, false, 800, 1200);
  EXPECT_FLOAT_EQ(desk[1].width, 24 * 0.5f);
  EXPECT_FLOAT_EQ(desk[1].height, 40);
}

}  // namespace
}  // namespace vantrel::ui::test
