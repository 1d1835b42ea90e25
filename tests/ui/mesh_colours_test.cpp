// The colour and gradient rules every vector element shares, and the small
// readers of the skin element's attributes.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/src/hud/skin_helpers.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

std::array<int, 4> bytesOf(rml::ColourPremultiplied c) {
  return {c.r, c.g, c.b, c.a};
}

TEST(MeshColourParsing, HexFormsAndRefusals) {
  struct Case {
    const char* text;
    bool ok;
    std::array<int, 4> bytes;  // premultiplied at opacity 1
  } cases[] = {
      {"#abc", true, {0xaa, 0xbb, 0xcc, 255}},
      {"#aabbcc", true, {0xaa, 0xbb, 0xcc, 255}},
      {"#AABBCC", true, {0xaa, 0xbb, 0xcc, 255}},
      {"#ffffffdd", true, {0xdd, 0xdd, 0xdd, 0xdd}},
      {"#00ff0080", true, {0, 128, 0, 128}},
      {"#abcd", false, {}},
      {"aabbcc", false, {}},
      {"#aabbcg", false, {}},
      {"#ab", false, {}},
      {"#aabbccddee", false, {}},
      {"#aabbccd", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    StraightColour colour;
    ASSERT_EQ(parseHexColour(c.text, colour), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(bytesOf(premultiplyColour(colour, 1)), c.bytes) << c.text;
  }
  StraightColour three, six;
  ASSERT_TRUE(parseHexColour("#abc", three));
  ASSERT_TRUE(parseHexColour("#aabbcc", six));
  EXPECT_FLOAT_EQ(three.r, six.r);
  EXPECT_FLOAT_EQ(three.b, six.b);
}

TEST(MeshColourParsing, PremultiplyClampsOpacityAndRoundsHalvesUp) {
  const StraightColour white{1, 1, 1, 1};
  EXPECT_EQ(bytesOf(premultiplyColour(white, 2)), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(bytesOf(premultiplyColour(white, -1)), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(bytesOf(premultiplyColour(white, std::nanf(""))), (std::array<int, 4>{0, 0, 0, 0}));
  // 0.5 x 255 = 127.5 rounds away from zero.
  EXPECT_EQ(bytesOf(premultiplyColour({1, 0, 0, 1}, 0.5f)), (std::array<int, 4>{128, 0, 0, 128}));
  // Channels beyond 0..1 are clamped before they are multiplied.
  EXPECT_EQ(bytesOf(premultiplyColour({2, -1, 0.5f, 1}, 1)), (std::array<int, 4>{255, 0, 128, 255}));
}

TEST(MeshGradients, StopsParseSortAndSkipBadPieces) {
  const auto stops = parseGradientStops("1:#0000ff, 0.5:#00ff0080,junk,0:#ff0000,x:#12,  0.25:#fff,0.7");
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_FLOAT_EQ(stops[0].position, 0);
  EXPECT_FLOAT_EQ(stops[1].position, 0.25f);
  EXPECT_FLOAT_EQ(stops[2].position, 0.5f);
  EXPECT_NEAR(stops[2].colour.a, 128 / 255.f, 1e-6);
  EXPECT_FLOAT_EQ(stops[3].position, 1);
  // A malformed position reads as 0, as atof does; positions are not clamped.
  const auto odd = parseGradientStops("abc:#fff,1.5:#000");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_FLOAT_EQ(odd[0].position, 0);
  EXPECT_FLOAT_EQ(odd[1].position, 1.5f);
  EXPECT_TRUE(parseGradientStops("0.5").empty());
  EXPECT_TRUE(parseGradientStops("").empty());
}

TEST(MeshGradients, SamplingInterpolatesPremultipliedColour) {
  // One stop: its colour everywhere.
  const auto one = parseGradientStops("0.5:#ffffff");
  for (float t : {-1.f, 0.f, 0.5f, 0.9f, 2.f})
    EXPECT_EQ(bytesOf(premultiplyColour(sampleGradient(one, t), 1)),
              (std::array<int, 4>{255, 255, 255, 255}));
  // Equal positions: no division by zero, f = 1 takes the later stop.
  const auto equal = parseGradientStops("0.5:#ff0000,0.5:#0000ff,1:#00ff00");
  const StraightColour at = sampleGradient(equal, 0.5f);
  EXPECT_TRUE(std::isfinite(at.r) && std::isfinite(at.b));
  EXPECT_FLOAT_EQ(at.a, 1);
  // A transparent stop never tints: the colour comes from the opaque stop alone.
  const auto fade = parseGradientStops("0:#ff000000,1:#0000ffff");
  for (float t : {0.1f, 0.5f, 0.9f}) {
    const StraightColour c = sampleGradient(fade, t);
    EXPECT_FLOAT_EQ(c.r, 0) << t;
    EXPECT_FLOAT_EQ(c.b, 1) << t;
    EXPECT_NEAR(c.a, t, 1e-6) << t;
  }
  EXPECT_EQ(bytesOf(premultiplyColour(sampleGradient(fade, 0), 1)), (std::array<int, 4>{0, 0, 0, 0}));
  // Plain two-stop midpoint, before the first and after the last stop.
  const auto two = parseGradientStops("0.2:#000000,0.6:#ffffff");
  EXPECT_NEAR(sampleGradient(two, 0.4f).r, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(sampleGradient(two, 0.1f).r, 0);
  EXPECT_FLOAT_EQ(sampleGradient(two, 0.9f).r, 1);
}

TEST(MeshAttributeNumbers, ScanFloatsReadsWhatParsesAndStops) {
  struct Case {
    const char* text;
    int count;
    std::array<float, 4> values;
  } cases[] = {
      {"0 0 0.5 0.5", 4, {0, 0, 0.5f, 0.5f}},
      {"  0.25\t1e-1 +2 -3 9", 4, {0.25f, 0.1f, 2, -3}},
      {"0 0 0.5", 3, {0, 0, 0.5f, 0}},
      {"0.5 x 1 1", 1, {0.5f, 0, 0, 0}},
      {"", 0, {}},
      {"1e99 2", 2, {0, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    float out[4] = {0, 0, 0, 0};
    EXPECT_EQ(scanFloats(c.text, out, 4), c.count) << c.text;
    for (int i = 0; i < c.count; ++i) EXPECT_FLOAT_EQ(out[i], c.values[i]) << c.text << " #" << i;
  }
}

TEST(SkinHelpers, DpLengthsFromStyleTexts) {
  struct Case {
    const char* style;
    const char* name;
    bool ok;
    float value;
  } cases[] = {
      {"max-width:40dp; width: 12.5dp", "width:", true, 12.5f},
      {"width:12px", "width:", false, 0},
      {"width:3dpx", "width:", true, 3},
      {"border-width:4dp", "width:", false, 0},
      {"position: absolute;width:20dp;height: 26 dp", "height:", true, 26},
      {"height:", "height:", false, 0},
      {"xwidth:5dp;width:6dp", "width:", true, 6},
  };
  for (const Case& c : cases) {
    float out = -1;
    EXPECT_EQ(readDpLength(c.style, c.name, out), c.ok) << c.style;
    if (c.ok) EXPECT_FLOAT_EQ(out, c.value) << c.style;
  }
}

TEST(SkinHelpers, ColourBytesAndFillRect) {
  EXPECT_EQ(colorByteOr255("ff8000", 1), 128);
  EXPECT_EQ(colorByteOr255("ff8000", 0), 255);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(colorByteOr255("ff80", i), 255);
  // A pair that is not two hexadecimal digits reads as 255 instead of failing.
  for (const char* text : {"zz8000", "1z8000", "-18000", " f8000", "+f8000"})
    EXPECT_EQ(colorByteOr255(text, 0), 255) << text;
  EXPECT_EQ(colorByteOr255("A0b0C0", 2), 0xC0);
  EXPECT_EQ(colorByte("11223380", 3), 0x80);
  EXPECT_EQ(colorByte("1122", 3), 255);  // past the end

  rml::Mesh mesh;
  const uint8_t white[4] = {255, 255, 255, 255};
  fillRect(mesh, 0, 0, 10, 10, 128, white);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(mesh.vertices[0].colour[k], 128);
  fillRect(mesh, 5, 0, 5, 10, 255, white);  // empty
  fillRect(mesh, 0, 0, 10, 10, 0, white);   // multiplier 0
  EXPECT_EQ(mesh.vertices.size(), 4u);
  const uint8_t half[4] = {200, 100, 50, 128};
  fillRect(mesh, 0, 0, 1, 1, 255, half);
  EXPECT_EQ((std::array<int, 4>{mesh.vertices[4].colour[0], mesh.vertices[4].colour[1],
                                mesh.vertices[4].colour[2], mesh.vertices[4].colour[3]}),
            (std::array<int, 4>{100, 50, 25, 128}));
}

TEST(SkinHelpers, PieceNamesAndScaledSizes) {
  EXPECT_EQ(pieceTextureName("frame", "left_up"), "frame_left_up");
  SkinImagePack pack;
  ASSERT_TRUE(pack.loadBytes(makeVsk({{"frame_left_up", 12, 30, solidRgba(12, 30, 1, 2, 3)}})));
  const PieceSize size = pieceSize(&pack, "frame", "left_up", 1.5f);
  EXPECT_EQ(size.width, 18);
  EXPECT_EQ(size.height, 45);
  const PieceSize missing = pieceSize(&pack, "frame", "mid_up", 1.5f);
  EXPECT_EQ(missing.width, 0);
  EXPECT_EQ(missing.height, 0);
}

}  // namespace
}  // namespace vantrel::ui::test
