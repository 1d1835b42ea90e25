// Faces without outlines: colour bitmaps (Debian's CBDT NotoColorEmoji) scaled
// from their strike into premultiplied atlas colours that keep their own
// colours when drawn, and bitmap faces (BDF written by the test) served at
// their strike and at whole multiples of it with every texel repeated.
#include <filesystem>

#include "bdf_font.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

constexpr const char* kEmojiFace = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr char32_t kGrinning = U'\U0001F600';

// RGBA of one atlas texel of a glyph.
const uint8_t* texel(const Glyph& g, int x, int y) {
  const AtlasPage& page = GetFontEngine().pages()[g.page];
  return &page.pixels[(size_t(g.atlasY + y) * AtlasPage::kSize + g.atlasX + x) * 4];
}

TEST_F(RmlTest, ColourGlyphsScaleFromTheirStrikeAndKeepTheirColours) {
  ASSERT_TRUE(std::filesystem::exists(kEmojiFace)) << "fonts-noto-color-emoji is listed in scripts/deps";
  ASSERT_TRUE(LoadFontFace(kEmojiFace, true));
  FontEngine& fonts = GetFontEngine();
  const FontFaceHandle* small = fonts.GetFontFaceHandle("liberation sans", false, 400, 20);
  const FontFaceHandle* large = fonts.GetFontFaceHandle("liberation sans", false, 400, 40);
  ASSERT_TRUE(small && large);

  const Glyph& g = small->glyph(kGrinning);
  ASSERT_GE(g.page, 0);
  EXPECT_TRUE(g.colour);
  EXPECT_NE(g.face, small->glyph(U'a').face);
  // The only strike is 109 px: scaled, the picture and its advance follow the
  // size asked for, not the strike's.
  EXPECT_GE(g.advance, 20);
  EXPECT_LE(g.advance, 30);
  EXPECT_LE(g.height, 26);
  const Glyph& big = large->glyph(kGrinning);
  EXPECT_NEAR(big.width, 2 * g.width, 2);
  EXPECT_NEAR(big.advance, 2 * g.advance, 2);

  // Premultiplied colours: no channel above alpha, and the face is yellow, not
  // the white coverage of an outline glyph.
  int coloured = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const uint8_t* p = texel(g, x, y);
      ASSERT_LE(std::max({p[0], p[1], p[2]}), p[3]) << x << "," << y;
      if (p[3] > 200 && p[0] > p[2] + 80) ++coloured;
    }
  EXPECT_GT(coloured, g.width * g.height / 8);
  EXPECT_FALSE(small->glyph(U'a').colour);

  // Drawn in half-transparent red: the letter is tinted, the emoji keeps its
  // colours and takes only the alpha.
  std::vector<TextMesh> meshes;
  fonts.GenerateString(*small, "a\xF0\x9F\x98\x80", {255, 0, 0, 128}, 0, 0, 0, meshes);
  std::vector<Vertex> vertices;
  for (const TextMesh& m : meshes) vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
  ASSERT_EQ(vertices.size(), 8u);
  auto colourOf = [](const Vertex& v) { return std::vector<int>(v.colour, v.colour + 4); };
  EXPECT_EQ(colourOf(vertices[0]), (std::vector<int>{128, 0, 0, 128}));
  EXPECT_EQ(colourOf(vertices[4]), (std::vector<int>{128, 128, 128, 128}));

  // An outline of the emoji is a shape in the effect's colour.
  EXPECT_FALSE(small->effectGlyph(kGrinning, 1, 2).colour);
}

class BitmapFaceTest : public RmlTest {
 protected:
  // A 12 px strike; 'A' is 4 x 6 texels standing on the baseline, 'g' reaches
  // below it.
  static std::string face(int bitsPerPixel) {
    return bdfText("pixel test", 12, 10, bitsPerPixel,
                   {{U'A', 6, 1, 0, {"#...", "##..", "#1#.", "#..#", "####", "2..#"}},
                    {U'g', 5, 0, -2, {"###", "#.#", "###", "..#", "##."}}});
  }
};

TEST_F(BitmapFaceTest, ServedAtTheStrikeAndWholeMultiplesWithTexelsRepeated) {
  ASSERT_TRUE(LoadFontFace(writeBdf("pixel1.bdf", face(1)).string()));
  FontEngine& fonts = GetFontEngine();
  const FontFaceHandle* native = fonts.GetFontFaceHandle("pixel test", false, 400, 12);
  ASSERT_NE(native, nullptr);
  const Glyph& a = native->glyph(U'A');
  ASSERT_GE(a.page, 0);
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.height, 6);
  EXPECT_EQ(a.advance, 6);
  EXPECT_EQ(a.left, 1);
  EXPECT_EQ(a.top, 6);
  EXPECT_FALSE(a.colour);
  // One bit per pixel: set bits are full coverage, clear bits none.
  EXPECT_EQ(texel(a, 0, 0)[3], 255);
  EXPECT_EQ(texel(a, 1, 0)[3], 0);
  EXPECT_EQ(texel(a, 3, 3)[3], 255);
  EXPECT_EQ(native->metrics().ascent, 10);
  EXPECT_EQ(native->metrics().descent, 2);

  struct Case {
    float size;
    int times;
  };
  for (Case c : {Case{24, 2}, Case{36, 3}, Case{17, 1}, Case{18.4f, 2}}) {
    SCOPED_TRACE(c.size);
    const FontFaceHandle* scaled = fonts.GetFontFaceHandle("pixel test", false, 400, c.size);
    ASSERT_NE(scaled, nullptr);
    const Glyph& s = scaled->glyph(U'A');
    const Glyph& n = native->glyph(U'A');
    EXPECT_EQ(s.width, n.width * c.times);
    EXPECT_EQ(s.height, n.height * c.times);
    EXPECT_EQ(s.advance, n.advance * c.times);
    EXPECT_EQ(s.left, n.left * c.times);
    EXPECT_EQ(s.top, n.top * c.times);
    EXPECT_EQ(scaled->metrics().ascent, 10 * c.times);
    EXPECT_EQ(scaled->metrics().lineHeight, native->metrics().lineHeight * c.times);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        ASSERT_EQ(texel(s, x, y)[3], texel(n, x / c.times, y / c.times)[3]) << x << "," << y;
    // Below the baseline too, and widths measure the served glyphs.
    EXPECT_EQ(scaled->glyph(U'g').top, 3 * c.times);
    EXPECT_EQ(scaled->GetStringWidth("Ag"), 11.f * c.times);
  }
}

TEST_F(BitmapFaceTest, GreyBitmapsOfEveryDepthBecomeCoverage) {
  struct Case {
    int bits;
    uint8_t one;  // coverage of the value 1
    uint8_t two;  // of the value 2
  };
  for (Case c : {Case{1, 255, 0}, Case{2, 85, 170}, Case{4, 17, 34}, Case{8, 1, 2}}) {
    SCOPED_TRACE(c.bits);
    Shutdown();
    Initialise();
    ASSERT_TRUE(LoadFontFace(writeBdf("grey" + std::to_string(c.bits) + ".bdf", face(c.bits)).string()));
    const FontFaceHandle* h = GetFontEngine().GetFontFaceHandle("pixel test", false, 400, 12);
    ASSERT_NE(h, nullptr);
    const Glyph& a = h->glyph(U'A');
    ASSERT_GE(a.page, 0);
    EXPECT_EQ(texel(a, 0, 0)[3], 255);  // '#', the largest value
    EXPECT_EQ(texel(a, 1, 2)[3], c.one);
    EXPECT_EQ(texel(a, 0, 5)[3], c.two);
    EXPECT_EQ(texel(a, 1, 5)[3], 0);
    // White coverage, premultiplied.
    EXPECT_EQ(texel(a, 1, 2)[0], c.one);
  }
}

}  // namespace
}  // namespace vantrel::rml::test
