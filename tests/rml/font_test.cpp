// The font engine: weight choice within a family, the fallback chain for
// missing glyphs (growing at run time), and glyph atlas pages filling up.
#include <filesystem>
#include <set>

#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

TEST_F(RmlTest, WeightPicksTheNearestFaceOfTheFamily) {
  FontEngine& fonts = GetFontEngine();
  const FontFaceHandle* regular = fonts.GetFontFaceHandle("liberation sans", false, 400, 16);
  const FontFaceHandle* bold = fonts.GetFontFaceHandle("liberation sans", false, 700, 16);
  const FontFaceHandle* heavy = fonts.GetFontFaceHandle("liberation sans", false, 900, 16);
  const FontFaceHandle* light = fonts.GetFontFaceHandle("liberation sans", false, 300, 16);
  ASSERT_TRUE(regular && bold && heavy && light);
  EXPECT_NE(regular, bold);
  EXPECT_EQ(heavy->GetStringWidth("Weight"), bold->GetStringWidth("Weight"));
  EXPECT_EQ(light->GetStringWidth("Weight"), regular->GetStringWidth("Weight"));
  EXPECT_GT(bold->GetStringWidth("Weight"), regular->GetStringWidth("Weight"));
  // An unknown family falls back.
  EXPECT_NE(fonts.GetFontFaceHandle("no such family", false, 400, 16), nullptr);
}

TEST_F(RmlTest, MissingGlyphsComeFromFallbackFacesAddedLater) {
  FontEngine& fonts = GetFontEngine();
  const char32_t kHiragana = U'\u3042';
  const FontFaceHandle* mono = fonts.GetFontFaceHandle("liberation mono", false, 400, 16);
  ASSERT_NE(mono, nullptr);
  const Glyph& before = mono->glyph(kHiragana);
  EXPECT_EQ(before.glyphIndex, 0u);  // no face has it yet: the missing-glyph box

  // A CJK face registered while documents exist fills the gap.
  std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  ASSERT_TRUE(std::filesystem::exists(cjk)) << "fonts-noto-cjk is listed in scripts/deps/rml.txt";
  ASSERT_TRUE(LoadFontFace(cjk, true));
  const FontFaceHandle* again = fonts.GetFontFaceHandle("liberation mono", false, 400, 16);
  const Glyph& after = again->glyph(kHiragana);
  EXPECT_NE(after.glyphIndex, 0u);
  EXPECT_GE(after.page, 0);
  EXPECT_GT(after.advance, 0);
  EXPECT_NE(after.face, again->glyph(U'a').face);
  // Latin still comes from the family itself (advance 0.6 em, whole pixels).
  EXPECT_EQ(again->glyph(U'a').advance, 10);
}

TEST_F(RmlTest, GlyphsSpillOntoNewAtlasPages) {
  FontEngine& fonts = GetFontEngine();
  const FontFaceHandle* big = fonts.GetFontFaceHandle("liberation sans", false, 400, 120);
  ASSERT_NE(big, nullptr);
  std::set<int> pages;
  for (char32_t c = U'A'; c <= U'z'; ++c) {
    const Glyph& g = big->glyph(c);
    if (g.width > 0) pages.insert(g.page);
  }
  EXPECT_GE(fonts.pages().size(), 2u);
  EXPECT_EQ(pages.size(), fonts.pages().size());
  EXPECT_FALSE(pages.count(-1));

  // Drawing uploads every page the text uses, once.
  load("<rml><head><style>body { font-family: Liberation Sans; font-size: 120px; }</style></head>"
       "<body>ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz</body></rml>");
  context->Render();
  EXPECT_EQ(render.generated, static_cast<int>(fonts.pages().size()));
  context->Render();
  EXPECT_EQ(render.generated, static_cast<int>(fonts.pages().size()));
}

}  // namespace
}  // namespace vantrel::rml::test
