// text-transform and the adjacent-sibling combinator: capitals are measured
// and drawn, and "a + b" matches only the element right after its neighbour.
#include "rml/text/text_transform.h"

#include "rml/style/selector.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

TEST(TextTransformMapping, MapsCaseOfEachScriptAndKeepsTheRest) {
  struct Case {
    const char* text;
    TextTransform transform;
    const char* expected;
  } cases[] = {
      {"Menu list", TextTransform::Uppercase, "MENU LIST"},
      {"\xC3\xA9t\xC3\xA9 \xCE\xB1\xCF\x82 \xD0\xB4\xD0\xB0", TextTransform::Uppercase,
       "\xC3\x89T\xC3\x89 \xCE\x91\xCF\x82 \xD0\x94\xD0\x90"},  // final sigma keeps its form
      {"MENU \xC3\x89", TextTransform::Lowercase, "menu \xC3\xA9"},
      {"social & world-map", TextTransform::Capitalize, "Social & World-Map"},
      {"\xE6\x97\xA5\xE6\x9C\xAC ok", TextTransform::Uppercase, "\xE6\x97\xA5\xE6\x9C\xAC OK"},
      {"a\xFF"
       "b",
       TextTransform::Uppercase,
       "A\xFF"
       "B"},  // a malformed byte stays
      {"Keep", TextTransform::None, "Keep"},
  };
  for (const Case& c : cases) EXPECT_EQ(applyTextTransform(c.text, c.transform), c.expected) << c.text;
}

TEST_F(RmlTest, UppercaseTextIsMeasuredAndDrawnInCapitals) {
  Document* doc = load(
      "<rml><head><style>body { font-family: Liberation Sans; font-size: 15px; }"
      "span { text-transform: uppercase; } #n { text-transform: none; }</style></head>"
      "<body><div><span id='u'>menu</span></div><div><span id='n'>menu</span></div></body></rml>");
  const FontFaceHandle* font = GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 15);
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->GetStringWidth("MENU"), font->GetStringWidth("menu"));
  EXPECT_EQ(doc->GetElementById("u")->GetOffsetWidth(), font->GetStringWidth("MENU"));
  EXPECT_EQ(doc->GetElementById("n")->GetOffsetWidth(), font->GetStringWidth("menu"));
  EXPECT_EQ(doc->GetElementById("u")->GetInnerRML(), "menu");  // the document keeps its text
  context->Render();
  std::string dump = context->lastDisplayList().dump();
  EXPECT_NE(dump.find("\"MENU\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"menu\""), std::string::npos) << dump;
}

TEST_F(RmlTest, AdjacentSiblingCombinatorMatchesOnlyTheNextElement) {
  Document* doc = load(
      "<rml><head><style>.mn-head { z-index: 0; } .mn-row + .mn-head { z-index: 6; }"
      "</style></head><body><div id='list'>"
      "<div class='mn-head' id='h1'/><div class='mn-row'/>text<div class='mn-head' id='h2'/>"
      "<div class='mn-head' id='h3'/><div class='mn-row'><div class='mn-head' id='inner'/></div>"
      "<div class='mn-x'/><div class='mn-head' id='h4'/></div></body></rml>");
  struct Case {
    const char* id;
    int z;
  } cases[] = {{"h1", 0}, {"h2", 6}, {"h3", 0}, {"inner", 0}, {"h4", 0}};
  for (const Case& c : cases) EXPECT_EQ(doc->GetElementById(c.id)->style().paint.zIndex, c.z) << c.id;
  // Taking the element in between away makes the head follow a row.
  Element* list = doc->GetElementById("list");
  list->RemoveChild(list->children()[list->children().size() - 2].get());
  context->Update();
  EXPECT_EQ(doc->GetElementById("h4")->style().paint.zIndex, 6);

  Selector s;
  std::string error;
  EXPECT_TRUE(parseSelector(".a+.b", s, error)) << error;
  EXPECT_TRUE(parseSelector(".a > .c + .b", s, error)) << error;
  EXPECT_FALSE(parseSelector(".a ~ .b", s, error));
  EXPECT_FALSE(parseSelector(".a + ", s, error));
}

}  // namespace
}  // namespace vantrel::rml::test
