// Font effects, letter spacing, text decoration and structural selectors: what
// the sheet asks for comes out in the display list in the right order and
// place, and the glyph shapes of outlines and glows are really grown.
#include "rml_fixture.h"

#include "rml/style/style_engine.h"

namespace vantrel::rml::test {
namespace {

// The display-list lines of text commands (and boxes, for decorations), in order.
std::vector<std::string> lines(const std::string& dump, const char* prefix) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < dump.size()) {
    size_t end = dump.find('\n', at);
    std::string line = dump.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
    at = end == std::string::npos ? dump.size() : end + 1;
  }
  return out;
}

TEST_F(RmlTest, FontEffectsDrawUnderTheTextInTheirOrder) {
  load("<rml><head><style>body { font-family: Liberation Sans; font-size: 20px; }"
       "#a { font-effect: shadow(2px 3px #000000), outline(2px #102030), glow(4px #ffcc0080); }"
       "#b { font-effect: outline(0px #ffffff), spin(2px #000), glow(3px); }"
       "</style></head><body><div id='a'>Ab</div><div id='b'>C</div></body></rml>");
  context->Render();
  std::vector<std::string> text = lines(context->lastDisplayList().dump(), "text ");
  ASSERT_EQ(text.size(), 5u);
  // Glow lowest, then the shadow of the outlined shape, then the outline, then the text.
  EXPECT_NE(text[0].find("\"Ab\" #ffcc0080 glow 4"), std::string::npos) << text[0];
  EXPECT_NE(text[1].find("\"Ab\" #000000ff outline 2"), std::string::npos) << text[1];
  auto origin = [](const std::string& line) {
    size_t comma = line.find(',');
    return Vector2f{std::stof(line.substr(5, comma - 5)), std::stof(line.substr(comma + 1))};
  };
  EXPECT_EQ(origin(text[1]).x, origin(text[3]).x + 2);  // offset by the shadow
  EXPECT_EQ(origin(text[1]).y, origin(text[3]).y + 3);
  EXPECT_NE(text[2].find("#102030ff outline 2"), std::string::npos) << text[2];
  EXPECT_EQ(text[3].find("outline"), std::string::npos);
  // #b: every effect is malformed and dropped with a warning; the text alone is drawn.
  EXPECT_NE(text[4].find("\"C\" #ffffffff"), std::string::npos);
  EXPECT_EQ(text[4].find("glow"), std::string::npos);

  // The outline glyph is the plain glyph grown by its width on every side.
  const FontFaceHandle* font = GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 20);
  const Glyph& plain = font->glyph('A');
  const Glyph& outline = font->effectGlyph('A', 1, 2);
  const Glyph& glow = font->effectGlyph('A', 2, 4);
  EXPECT_EQ(outline.width, plain.width + 4);
  EXPECT_EQ(outline.height, plain.height + 4);
  EXPECT_EQ(outline.left, plain.left - 2);
  EXPECT_EQ(outline.top, plain.top + 2);
  EXPECT_EQ(glow.width, plain.width + 8);
  ASSERT_GE(outline.page, 0);
  ASSERT_GE(glow.page, 0);
  // Coverage: the outline is solid where the glyph is and also 2px outside the
  // glyph's left edge on its middle row; the glow fades out there.
  auto alpha = [&](const Glyph& g, int x, int y) {
    const AtlasPage& p = GetFontEngine().pages()[g.page];
    return int(p.pixels[((g.atlasY + y) * AtlasPage::kSize + g.atlasX + x) * 4 + 3]);
  };
  int row = plain.height - 1;  // the bottom row: both feet of the A are inked
  int firstInk = 0;
  while (firstInk < plain.width && alpha(plain, firstInk, row) < 128) ++firstInk;
  ASSERT_LT(firstInk, plain.width);
  EXPECT_EQ(alpha(outline, firstInk + 1, row + 2), 255);  // 1px left of the ink in the grown box
  EXPECT_EQ(alpha(outline, 0, 0), 0);                        // far corner stays clear
  int glowNear = alpha(glow, firstInk + 3, row + 4), glowFar = alpha(glow, 0, row + 4);
  EXPECT_GT(glowNear, glowFar);
  EXPECT_GT(glowNear, 0);
}

TEST_F(RmlTest, LetterSpacingWidensRunsAndLayout) {
  Document* doc = load("<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; }"
                       "span { letter-spacing: 2px; }</style></head>"
                       "<body><div id='d'>abc <span id='s'>abc</span></div></body></rml>");
  const FontFaceHandle* font = GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 14);
  float plain = font->GetStringWidth("abc");
  EXPECT_EQ(font->GetStringWidth("abc", 2), plain + 6);
  Element* span = doc->GetElementById("s");
  EXPECT_EQ(span->GetOffsetWidth(), plain + 6);
  context->Render();
  std::vector<std::string> text = lines(context->lastDisplayList().dump(), "text ");
  ASSERT_EQ(text.size(), 2u);
  // Drawing spaces the glyphs the same way: the same geometry key differs, so
  // two different meshes of the same string exist.
  const auto& list = context->lastDisplayList().commands;
  float spacings[2] = {-1, -1};
  int k = 0;
  for (const auto& c : list)
    if (const auto* t = std::get_if<DrawText>(&c)) spacings[k++] = t->letterSpacing;
  EXPECT_EQ(spacings[0], 0);
  EXPECT_EQ(spacings[1], 2);
}

TEST_F(RmlTest, TextDecorationsDrawLinesAcrossEachRun) {
  load("<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; color: #ff0000; }"
       "#u { text-decoration: underline; } #t { text-decoration: line-through; } #o { text-decoration: overline; }"
       "</style></head><body><div id='u'>under <span>nested</span></div><div id='t'>through</div>"
       "<div id='o'>over</div><div>plain</div></body></rml>");
  context->Render();
  std::string dump = context->lastDisplayList().dump();
  std::vector<std::string> boxes = lines(dump, "box ");
  std::vector<std::string> text = lines(dump, "text ");
  // One line per decorated run (the span's run is decorated by its ancestor), none for "plain".
  ASSERT_EQ(boxes.size(), 4u) << dump;
  ASSERT_EQ(text.size(), 5u);
  const FontFaceHandle* font = GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 14);
  const FontMetrics& m = font->metrics();
  // Underline below the baseline of the first line, line-through above the baseline of the second.
  float base0 = std::stof(text[0].substr(text[0].find(',') + 1));
  float base2 = std::stof(text[2].substr(text[2].find(',') + 1));
  float underY = std::stof(boxes[0].substr(boxes[0].find(',') + 1));
  float throughY = std::stof(boxes[2].substr(boxes[2].find(',') + 1));
  EXPECT_GT(underY, base0);
  EXPECT_LT(underY, base0 + m.descent);
  EXPECT_LT(throughY, base2);
  EXPECT_GT(throughY, base2 - m.ascent);
  EXPECT_NE(boxes[0].find("x1 bg #ff0000ff"), std::string::npos) << boxes[0];
}

TEST_F(RmlTest, StructuralPseudoClassesFollowTheTree) {
  Document* doc = load("<rml><head><style>"
                       "div { z-index: 0; } .g > div:first-child { z-index: 1; } .g > div:last-child { z-index: 2; }"
                       ".g > div:nth-child(2n+3) { opacity: 0.5; } .g > div:nth-child(-n+2) { font-size: 20px; }"
                       ".g > div:nth-child(even) { font-weight: bold; }"
                       "</style></head><body><div class='g' id='g'>text<div id='c1'/><div id='c2'/><div id='c3'/>"
                       "<div id='c4'/><div id='c5'/></div></body></rml>");
  struct Case {
    const char* id;
    int z;
    float opacity;
    float fontSize;
    int weight;
  } cases[] = {
      {"c1", 1, 1, 20, 400}, {"c2", 0, 1, 20, 700}, {"c3", 0, 0.5f, 12, 400},
      {"c4", 0, 1, 12, 700}, {"c5", 2, 0.5f, 12, 400},  // text nodes do not count as children
  };
  for (const Case& c : cases) {
    const ComputedStyle& s = doc->GetElementById(c.id)->style();
    EXPECT_EQ(s.paint.zIndex, c.z) << c.id;
    EXPECT_EQ(s.paint.opacity, c.opacity) << c.id;
    EXPECT_EQ(s.inherited.fontSize, c.fontSize) << c.id;
    EXPECT_EQ(s.inherited.fontWeight, c.weight) << c.id;
  }
  // Adding and removing children re-styles the siblings whose place changed.
  Element* g = doc->GetElementById("g");
  g->AppendChild(doc->CreateElement("div"))->SetId("c6");
  context->Update();
  EXPECT_EQ(doc->GetElementById("c5")->style().paint.zIndex, 0);
  EXPECT_EQ(doc->GetElementById("c6")->style().paint.zIndex, 2);
  g->RemoveChild(doc->GetElementById("c1"));
  context->Update();
  EXPECT_EQ(doc->GetElementById("c2")->style().paint.zIndex, 1);
  EXPECT_EQ(doc->GetElementById("c3")->style().inherited.fontSize, 20);

  // Bad arguments drop the rule with a warning.
  Selector s;
  std::string error;
  EXPECT_FALSE(parseSelector("div:nth-child(2x+1)", s, error));
  EXPECT_FALSE(parseSelector("div:nth-child(2n+1", s, error));
  EXPECT_TRUE(parseSelector("div:nth-child(n)", s, error));
}

}  // namespace
}  // namespace vantrel::rml::test

namespace vantrel::rml::test {
namespace {

// Outline glyphs are made while the frame is played, so the atlas page is
// uploaded again mid-frame; the earlier upload must outlive the frame's draws.
TEST_F(RmlTest, AtlasUploadsReplacedMidFrameLiveUntilTheNextFrame) {
  load("<rml><body style='font-family: Liberation Sans; font-size: 18px'>"
       "<div>Plain first</div><div style='font-effect: outline(2px #000000)'>Late glyphs</div></body></rml>");
  render.released.clear();
  context->Render();
  ASSERT_GE(render.generated, 2);  // the page went up twice
  for (const auto& d : render.draws)
    EXPECT_EQ(std::count(render.released.begin(), render.released.end(), d.texture), 0) << d.texture;
  context->Render();
  EXPECT_EQ(render.released.size(), 1u);
}

}  // namespace
}  // namespace vantrel::rml::test
