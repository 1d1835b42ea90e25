// The desktop font registry, measuring, the escaping and the glyph warm-up.
#include "ui/src/system/ui_fonts.h"

#include "rml/context.h"
#include "rml/core.h"
#include "rml/text/font_engine.h"
#include "ui/src/integration/font_fallback.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

// The engine started bare (no UI system) for the registry's registrations.
class FontRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startNoopRenderer();
    rml::SetFontEngineInterface(fontfallback::engine());
    ASSERT_TRUE(rml::Initialise());
    fontfallback::resetFallbackFonts();
  }
  void TearDown() override {
    rml::Shutdown();
    rml::SetFontEngineInterface(nullptr);
    fontfallback::setVectorFallbackFamily("");
    gfx::shutdown();
  }
  void copyFace(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(std::filesystem::path(folder.file(to)).parent_path());
    std::filesystem::copy_file(kLiberationDir + "/" + from, folder.file(to));
  }
  TempDir folder;
  FontBuffers buffers;
};

TEST_F(FontRegistryTest, ArraysKeepTheirIndexes) {
  copyFace("LiberationSans-Regular.ttf", "pc/fonts/a.ttf");
  copyFace("LiberationMono-Regular.ttf", "pc/fonts/b.ttf");
  copyFace("LiberationSerif-Regular.ttf", "pc/fonts/Arial.ttf");
  copyFace("LiberationSans-Bold.ttf", "fonts/LiberationSans-Bold.ttf");
  folder.write("pc/fonts/fonts.json",
               std::string("{\"regular\":[\"a.ttf\",3,\"b.ttf\"],\"bold\":[\"missing.ttf\"]}"));
  // a, b, the vector face and the UI folder's bold face beside it.
  EXPECT_EQ(loadPcFontRegistry(folder.file("pc/fonts"), buffers), 4);
  EXPECT_TRUE(rml::GetFontEngine().hasFace("qoxui"));
  EXPECT_TRUE(rml::GetFontEngine().hasFace("qoxuiindex2"));
  EXPECT_FALSE(rml::GetFontEngine().hasFace("qoxuiindex1"));
  EXPECT_TRUE(rml::GetFontEngine().hasFace("qoxarial", 400));
  EXPECT_TRUE(rml::GetFontEngine().hasFace("qoxarial", 700));
  EXPECT_EQ(buffers.size(), 4u);
}

TEST_F(FontRegistryTest, MissingVectorFaceMakesLiberationTheSubstitute) {
  folder.write("pc/fonts/fonts.json", std::string("{\"regular\":[]}"));
  copyFace("LiberationSans-Bold.ttf", "fonts/LiberationSans-Bold.ttf");
  fontfallback::setVectorFallbackFamily("qoxarial");
  EXPECT_EQ(loadPcFontRegistry(folder.file("pc/fonts"), buffers), 0);
  EXPECT_FALSE(rml::GetFontEngine().hasFace("qoxarial"));  // the bold face was not loaded either
  EXPECT_EQ(fontfallback::ShapingFontEngine::substituteFamily("qoxuiindex1", 13), "liberation sans");
}

TEST_F(FontRegistryTest, MalformedOrHostileFilesLoadNothing) {
  copyFace("LiberationSans-Regular.ttf", "outside.ttf");
  copyFace("LiberationSans-Regular.ttf", "pc/fonts/ok.ttf");
  for (const char* text : {"", "[1,2]", "{\"regular\":", "\"text\""}) {
    SCOPED_TRACE(text);
    folder.write("pc/fonts/fonts.json", std::string(text));
    EXPECT_EQ(loadPcFontRegistry(folder.file("pc/fonts"), buffers), 0);
  }
  EXPECT_EQ(loadPcFontRegistry(folder.file("nowhere"), buffers), 0);
  // Names leaving the folder and faces above 64 MiB are refused; the
  // ordinary one beside them loads.
  copyFace("LiberationSans-Regular.ttf", "pc/fonts/huge.ttf");
  std::filesystem::resize_file(folder.file("pc/fonts/huge.ttf"), kMaxRegistryFaceBytes + 1);
  folder.write("pc/fonts/fonts.json", "{\"regular\":[\"../../outside.ttf\",\"" + folder.file("outside.ttf") +
                                          "\",\"ok.ttf\",\"huge.ttf\"],\"vector\":\"../../outside.ttf\"}");
  EXPECT_EQ(loadPcFontRegistry(folder.file("pc/fonts"), buffers), 1);
  EXPECT_FALSE(rml::GetFontEngine().hasFace("qoxui"));
  EXPECT_TRUE(rml::GetFontEngine().hasFace("qoxuiindex2"));
  EXPECT_FALSE(rml::GetFontEngine().hasFace("qoxuiindex3"));
  EXPECT_FALSE(rml::GetFontEngine().hasFace("qoxarial"));
}

TEST_F(FontRegistryTest, MeasuringAndFitting) {
  copyFace("LiberationSans-Regular.ttf", "pc/fonts/Arial.ttf");
  folder.write("pc/fonts/fonts.json", std::string("{}"));
  ASSERT_EQ(loadPcFontRegistry(folder.file("pc/fonts"), buffers), 1);
  const float w16 = textWidthInFace("QoxArial", 16, "Hello world");
  EXPECT_GT(w16, textWidthInFace("qoxarial", 11, "Hello world"));
  EXPECT_EQ(textWidthInFace("qoxarial", 0, "Hello"), 0);
  EXPECT_EQ(textWidthInFace("qoxarial", 16, ""), 0);
  struct FitCase {
    std::string text;
    float width;
    const char* style;
  };
  for (const FitCase& c :
       {FitCase{std::string(200, 'W'), 180, "font-size: 11dp;"}, FitCase{"", 10, "font-size: 16dp;"},
        FitCase{"Hello world", w16, "font-size: 16dp;"},
        FitCase{"Hello world", w16 - 0.5f, "font-size: 15dp;"}}) {
    SCOPED_TRACE(c.text.substr(0, 12));
    EXPECT_EQ(fitFontSizeStyle("qoxarial", 16, 11, c.text, c.width), c.style);
  }
  EXPECT_EQ(fitFontSizeStyle("qoxarial", 12, 12, std::string(500, 'W'), 1), "font-size: 12dp;");
}

TEST(UiFontNames, FamiliesAndEscaping) {
  EXPECT_EQ(uiFontFamily(0), "QoxUI");
  EXPECT_EQ(uiFontFamily(-3), "QoxUI");
  EXPECT_EQ(uiFontFamily(2), "QoxUIIndex2");
  EXPECT_EQ(escapeRmlText("a&b<c>\"d'"), "a&amp;b&lt;c&gt;\"d'");
  TempDir folder;
  std::string big(200 * 1024, 'z');
  big[0] = 'a';
  folder.write("big.bin", big);
  const std::vector<uint8_t> read = readWholeFile(folder.file("big.bin"));
  EXPECT_EQ(std::string(read.begin(), read.end()), big);
  EXPECT_TRUE(readWholeFile(folder.file("none")).empty());
}

class GlyphWarmupTest : public UiFolderTest {};

TEST_F(GlyphWarmupTest, SamplesHoldTheTableGlyphsEscaped) {
  copyFonts();
  struct WarmCase {
    bool desktop;
    size_t samples;
  };
  writeStrings("strings/en.vst", {{"a", "Tom & <Jerry>"}, {"b", "\xC3\xA9t\xC3\xA9"}});
  // Touch: the 56 classes, "f-num" and the minimap box with its "f-mm"; desktop:
  // the nine styles and the ten "w-" classes.
  for (const WarmCase& c : {WarmCase{false, 59}, WarmCase{true, 19}}) {
    SCOPED_TRACE(c.desktop);
    UiSystem ui;
    ui.setPcMode(c.desktop);
    ASSERT_TRUE(start(ui));
    rml::Document* warm = ui.impl().warmupDocument;
    ASSERT_NE(warm, nullptr);
    EXPECT_FALSE(warm->IsShown());
    const auto divs = warm->GetElementsByTagName("div");
    EXPECT_EQ(divs.size(), c.samples);
    // Every glyph above the space, in table order, escaped into the markup.
    EXPECT_EQ(divs[0]->GetInnerRML(), "Tom&amp;&lt;Jery&gt;\xC3\xA9t");
    EXPECT_EQ(ui.memoryStats().warmupCodepoints, 12);
  }
}

TEST_F(GlyphWarmupTest, EmptyTablesBuildNothingAndBlankOnesBuildEmptySamples) {
  copyFonts();
  {
    UiSystem ui;
    ASSERT_TRUE(start(ui));  // no table
    EXPECT_EQ(ui.impl().warmupDocument, nullptr);
  }
  writeStrings("strings/en.vst", {{"a", "  \t "}});
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ASSERT_NE(ui.impl().warmupDocument, nullptr);
  for (rml::Element* div : ui.impl().warmupDocument->GetElementsByTagName("div"))
    if (div->GetNumChildren() == 0) EXPECT_EQ(div->GetInnerRML(), "");
}

}  // namespace
}  // namespace vantrel::ui::test
