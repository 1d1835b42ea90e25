// Text of every fallback script drawn for real through the UI's font engine
// (gfx on a hidden window under Xvfb, llvmpipe): CJK, Arabic, Hebrew, Thai and
// emoji lines that entered the document through rmlSafeTextView each put their
// glyphs (not missing-glyph boxes) on screen, emoji in their own colours
// whatever the text colour; an emoji shown before the colour face exists is
// left out, and shown once takeEmojiFontReady reports the face and the text is
// written again.
#include <functional>
#include <memory>

#include "gfx_render.h"
#include "rml/dom/document.h"
#include "rml/text/font_engine.h"
#include "ui/src/integration/ui_text.h"
#include "ui_text_fixture.h"

namespace vantrel::ui::test {
namespace {

constexpr int kTextWidth = 320;
constexpr int kTextHeight = 200;

struct Line {
  const char* id;
  std::string text;
  char32_t sample;    // a code point of the line
  bool fallbackFace;  // Liberation Sans lacks it (it has Hebrew)
};

class ScriptTextRenderTest : public UiTextTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.start(kTextWidth, kTextHeight, error)) << error;
    render = std::make_unique<rml::test::GfxRenderInterface>(std::filesystem::temp_directory_path());
    rml::SetRenderInterface(render.get());
    UiTextTest::SetUp();
    context = rml::CreateContext("scripts", {kTextWidth, kTextHeight});
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    UiTextTest::TearDown();
    rml::SetRenderInterface(nullptr);
    render.reset();
  }

  rml::test::Image draw() {
    context->Update();
    render->beginFrame(kTextWidth, kTextHeight, 0x000000ff);
    context->Render();
    return window.grab();
  }

  // Pixels of the element's box that are not the black background, and of
  // those the ones in the emoji's yellow.
  struct Ink {
    int lit = 0;
    int yellow = 0;
  };
  static Ink inkIn(const rml::test::Image& image, rml::Element* e) {
    Ink ink;
    const rml::Vector2f at = e->GetAbsoluteOffset(), size = e->GetBoxSize();
    for (int y = int(at.y); y < int(at.y + size.y); ++y)
      for (int x = int(at.x); x < int(at.x + size.x); ++x) {
        const uint32_t c = image.rgb(x, y);
        const int r = c >> 16, g = (c >> 8) & 255, b = c & 255;
        if (c != 0) ++ink.lit;
        if (r > 180 && g > 120 && b < 90) ++ink.yellow;
      }
    return ink;
  }

  rml::test::GfxWindow window;
  std::unique_ptr<rml::test::GfxRenderInterface> render;
  rml::Context* context = nullptr;
};

TEST_F(ScriptTextRenderTest, EveryScriptDrawsItsGlyphsAndEmojiKeepTheirColours) {
  const Line lines[] = {
      {"cjk", "\xE4\xB8\xAD\xE6\x96\x87 \xED\x95\x9C\xEA\xB8\x80", U'\u4E2D', true},
      {"ar", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD9\x84\xD8\xA7", U'\uFEE3', true},  // initial meem
      {"he", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", U'\u05E9', false},
      {"th", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", U'\u0E2A', true},
      {"emoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x83", U'\U0001F600', true},
  };
  std::string body;
  int top = 4;
  for (const Line& line : lines) {
    body += "<div id=\"" + std::string(line.id) +
            "\" style=\"position: absolute; left: 4px; top: " + std::to_string(top) + "px;\">" +
            rmlSafeTextView(line.text) + "</div>";
    top += 36;
  }
  rml::Document* doc = context->LoadDocumentFromMemory(
      "<rml><body style=\"font-family: Liberation Sans; font-size: 24px; color: #3050ff;\">" + body +
          "</body></rml>",
      "scripts.rml");
  ASSERT_NE(doc, nullptr);
  doc->Show(rml::FocusFlag::None);
  const rml::test::Image image = draw();

  const rml::FontFaceHandle* face = rml::GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 24);
  ASSERT_NE(face, nullptr);
  for (const Line& line : lines) {
    SCOPED_TRACE(line.id);
    rml::Element* e = doc->GetElementById(line.id);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(face->glyph(line.sample).glyphIndex, 0u)
        << "drawn from a fallback face, not as a missing glyph";
    if (line.fallbackFace) {
      EXPECT_NE(face->glyph(line.sample).face, face->glyph(U'a').face);
    }
    EXPECT_GT(e->GetBoxSize().x, 20);
    EXPECT_GT(inkIn(image, e).lit, 40);
  }
  // The blue text colour does not reach the emoji: they are yellow faces.
  const Ink emoji = inkIn(image, doc->GetElementById("emoji"));
  EXPECT_GT(emoji.yellow, emoji.lit / 3);
  EXPECT_EQ(inkIn(image, doc->GetElementById("cjk")).yellow, 0);
}

TEST_F(ScriptTextRenderTest, EmojiShownOnceTheColourFaceArrives) {
  withoutCandidates(6);
  std::string cached;  // the emoji asset is not downloaded yet
  fontfallback::setEmojiFontProvider([&](bool) { return cached; });
  const std::string text = "Hi \xF0\x9F\x98\x80";
  rml::Document* doc = context->LoadDocumentFromMemory(
      "<rml><body style=\"font-family: Liberation Sans; font-size: 32px; color: #ffffff;\">"
      "<div id=\"line\" style=\"position: absolute; left: 4px; top: 4px;\"/></body></rml>",
      "emoji.rml");
  ASSERT_NE(doc, nullptr);
  doc->Show(rml::FocusFlag::None);
  rml::Element* line = doc->GetElementById("line");
  line->SetInnerRML(rmlSafeTextView(text));
  EXPECT_EQ(line->GetInnerRML(), "Hi ");
  const Ink before = inkIn(draw(), line);
  const float withoutEmoji = line->GetBoxSize().x;
  EXPECT_GT(before.lit, 40);
  EXPECT_EQ(before.yellow, 0);

  // The UI asks every frame; the provider is asked at most once a second.
  EXPECT_FALSE(fontfallback::takeEmojiFontReady());
  clockNs += 1'000'000'000;
  cached = kNotoEmoji;
  EXPECT_FALSE(fontfallback::emojiFontLoaded());
  ASSERT_TRUE(fontfallback::takeEmojiFontReady());
  line->SetInnerRML(rmlSafeTextView(text));  // the UI refreshes its texts
  const rml::test::Image image = draw();
  EXPECT_GT(line->GetBoxSize().x, withoutEmoji + 20);
  EXPECT_GT(inkIn(image, line).yellow, 100);
  EXPECT_FALSE(fontfallback::takeEmojiFontReady());
}

}  // namespace
}  // namespace vantrel::ui::test
