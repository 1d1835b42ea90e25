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
  // A move lays out nothing: not the label, not its text.
  EXPECT_EQ(doc->stats().boxesLaidOut, before.boxesLaidOut);
  EXPECT_EQ(doc->stats().stylesComputed - before.stylesComputed, 2u);  // the label and its text node
  EXPECT_EQ(context->GetElementAtPoint({125, 40}), label);  // hit where it now is

  // A change in the flow relays out the document.
  doc->GetFirstChild()->SetProperty("height", "60px");
  uint64_t laid = doc->stats().boxesLaidOut;
  context->Update();
  EXPECT_GT(doc->stats().boxesLaidOut - laid, 50u);
}

TEST_F(RmlTest, MovingAutoSizedLabelsNeedsNoLayoutUntilTheirSizeDependsOnIt) {
  Document* doc = load("<rml><head><style>body{font-family: liberation mono; font-size:10px; line-height:20px;}"
                       ".l{position:absolute; left: 0; top: 0;}</style></head><body>"
                       "<div class='l' id='a'>Player one</div><div class='l' id='b'>x</div></body></rml>");
  Element* a = doc->GetElementById("a");
  ASSERT_EQ(a->GetOffsetWidth(), 60);  // 10 mono glyphs of 6px, shrunk to fit
  struct Step {
    const char* property;
    const char* value;
    Vector2f at;
    float width;
    bool laysOut;
  } steps[] = {
      {"left", "300px", {300, 0}, 60, false},
      {"top", "-40px", {300, -40}, 60, false},
      {"right", "10px", {300, -40}, 490, true},  // both insets: the width fills the room between them
      {"left", "auto", {730, -40}, 60, true},    // shrunk to fit again, from the right edge
      {"right", "20px", {720, -40}, 60, false},
      {"right", "780px", {0, -40}, 20, true},    // 20px of room left: the text wraps
      {"right", "100px", {640, -40}, 60, true},  // room again: the shrunk width grows back
  };
  for (const Step& s : steps) {
    uint64_t laid = doc->stats().boxesLaidOut;
    a->SetProperty(s.property, s.value);
    context->Update();
    SCOPED_TRACE(std::string(s.property) + ": " + s.value);
    EXPECT_EQ(a->GetAbsoluteOffset(), s.at);
    EXPECT_EQ(a->GetOffsetWidth(), s.width);
    EXPECT_EQ(doc->stats().boxesLaidOut != laid, s.laysOut);
  }
}

}  // namespace
}  // namespace vantrel::rml::test
