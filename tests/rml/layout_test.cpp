// Box-tree dumps against expectations worked out by hand. Each case is
// data/layout/<name>.rml with its expected dump in <name>.txt. Text uses
// Liberation Mono at 10px, whose every glyph advances 6px.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LayoutDump : public RmlTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LayoutDump, MatchesExpectedBoxTree) {
  std::filesystem::path folder = std::filesystem::path(VANTREL_TEST_DATA) / "layout";
  Document* doc = load(readFile(folder / (GetParam() + ".rml")));
  std::string expected = readFile(folder / (GetParam() + ".txt"));
  EXPECT_EQ(dumpLayout(*doc), expected) << GetParam();
}

std::vector<std::string> layoutCases() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VANTREL_TEST_DATA) / "layout"))
    if (entry.path().extension() == ".rml") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutDump, ::testing::ValuesIn(layoutCases()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(RmlTest, MonoFontAdvancesSixPixelsAtTenPixels) {
  // The layout expectations depend on this.
  const FontFaceHandle* font = GetFontEngine().GetFontFaceHandle("liberation mono", false, 400, 10);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetStringWidth("abcde"), 30);
}

TEST_F(RmlTest, ChangingOneLabelRelaysOutOnlyItsRoot) {
  std::string rml = "<rml><head><style>body{font-family: liberation mono; font-size:10px; line-height:20px;}"
                    ".l{position:absolute; width:100px; height:20px;}</style></head><body>"
                    "<div style='height:50px'>flow</div>";
  for (int i = 0; i < 50; ++i) rml += "<div class='l' id='l" + std::to_string(i) + "'>name " + std::to_string(i) + "</div>";
  rml += "</body></rml>";
  Document* doc = load(rml);
  DocumentStats before = doc->stats();

  context->Update();  // nothing changed
  EXPECT_EQ(doc->stats().boxesLaidOut, before.boxesLaidOut);
  EXPECT_EQ(doc->stats().stylesComputed, before.stylesComputed);

  Element* label = doc->GetElementById("l7");
  label->SetProperty("left", "120px");
  label->SetProperty("top", "33px");
  context->Update();
  EXPECT_EQ(label->GetAbsoluteOffset(), (Vector2f{120, 33}));
  EXPECT_LE(doc->stats().boxesLaidOut - before.boxesLaidOut, 3u);  // the label, its text
  EXPECT_EQ(doc->stats().stylesComputed - before.stylesComputed, 2u);  // the label and its text node

  // A change in the flow relays out the document.
  doc->GetFirstChild()->SetProperty("height", "60px");
  uint64_t laid = doc->stats().boxesLaidOut;
  context->Update();
  EXPECT_GT(doc->stats().boxesLaidOut - laid, 50u);
}

}  // namespace
}  // namespace vantrel::rml::test
