// A client font engine installed through the core: its family substitution
// reaches layout, its text transform applies alike to measuring and drawing,
// face versions change with new faces and released resources, and releasing
// font resources keeps the faces and lays the text out again.
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

// Swaps the family "swapped" for Liberation Mono and draws every 'w' twice.
class TransformingEngine : public FontEngine {
 public:
  const FontFaceHandle* GetFontFaceHandle(const std::string& family, bool italic, int weight,
                                          float size) override {
    return FontEngine::GetFontFaceHandle(family == "swapped" ? "liberation mono" : family, italic, weight,
                                         size);
  }
  float GetStringWidth(const FontFaceHandle& face, std::string_view text, float spacing,
                       char32_t prior) override {
    ++widths;
    return FontEngine::GetStringWidth(face, transform(text), spacing, prior);
  }
  void GenerateString(const FontFaceHandle& face, std::string_view text, Colour colour, int effect,
                      int effectSize, float spacing, std::vector<TextMesh>& out) override {
    generated.push_back(transform(text));
    FontEngine::GenerateString(face, generated.back(), colour, effect, effectSize, spacing, out);
  }
  void ReleaseFontResources() override {
    ++releases;
    FontEngine::ReleaseFontResources();
  }
  static std::string transform(std::string_view text) {
    std::string out;
    for (char c : text) out.append(c == 'w' ? 2 : 1, c);
    return out;
  }

  int widths = 0;
  int releases = 0;
  std::vector<std::string> generated;
};

class FontEngineSeamTest : public RmlTest {
 protected:
  void SetUp() override {
    SetFontEngineInterface(&engine);
    RmlTest::SetUp();
  }
  void TearDown() override {
    RmlTest::TearDown();
    SetFontEngineInterface(nullptr);
  }
  TransformingEngine engine;
};

TEST_F(FontEngineSeamTest, LayoutAndPaintingGoThroughTheInstalledEngine) {
  EXPECT_EQ(&GetFontEngine(), &engine);
  EXPECT_EQ(engine.faceCount(), 3u);  // the fixture's faces went to the installed engine
  Document* doc = load(R"(<rml><body>
    <div id="t" style="position: absolute; font-family: swapped; font-size: 10px;">aw</div></body></rml>)");
  // Liberation Mono is 6 px a character at 10 px: "aww" is three of them.
  EXPECT_EQ(doc->GetElementById("t")->GetBoxSize().x, 18);
  EXPECT_GT(engine.widths, 0);
  context->Render();
  ASSERT_EQ(engine.generated, (std::vector<std::string>{"aww"}));
  size_t quads = 0;
  for (const auto& mesh : render.meshes) quads += mesh.vertices.size() / 4;
  EXPECT_EQ(quads, 3u);
}

TEST_F(FontEngineSeamTest, VersionsAndReleasedResources) {
  Document* doc = load(R"(<rml><body>
    <div id="t" style="position: absolute; font-family: Liberation Sans; font-size: 16px;">Version</div></body></rml>)");
  const float width = doc->GetElementById("t")->GetBoxSize().x;
  const FontFaceHandle* before = engine.GetFontFaceHandle("liberation sans", false, 400, 16);
  ASSERT_NE(before, nullptr);
  const uint32_t version = engine.GetVersion(*before);
  // Nothing changed: the same handle and version, and no text measured again.
  EXPECT_EQ(engine.GetFontFaceHandle("liberation sans", false, 400, 16), before);
  const int measured = engine.widths;
  context->Update();
  EXPECT_EQ(engine.widths, measured);

  ReleaseFontResources();
  EXPECT_EQ(engine.releases, 1);
  EXPECT_EQ(engine.faceCount(), 3u);  // faces stay loaded
  const FontFaceHandle* after = engine.GetFontFaceHandle("liberation sans", false, 400, 16);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(engine.GetVersion(*after), version);
  context->Update();
  EXPECT_GT(engine.widths, measured);  // laid out again
  EXPECT_EQ(doc->GetElementById("t")->GetBoxSize().x, width);
  context->Render();
  EXPECT_EQ(engine.generated.back(), "Version");

  // A new face gives new handles with another version.
  const uint32_t released = engine.GetVersion(*after);
  ASSERT_TRUE(LoadFontFace(std::string(kFontFolder) + "LiberationSerif-Regular.ttf"));
  EXPECT_NE(engine.GetVersion(*engine.GetFontFaceHandle("liberation sans", false, 400, 16)), released);
}

}  // namespace
}  // namespace vantrel::rml::test
