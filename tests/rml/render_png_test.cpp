// Documents drawn for real: through the gfx render interface on a hidden window
// (Xvfb, llvmpipe), read back and compared with stored reference pictures in
// data/render/. A missing reference is written next to the test data and the
// test fails, so a new picture is looked at before it is committed; with
// VANTREL_WRITE_REFERENCES set every reference is rewritten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "gfx_render.h"
#include "reference_picture.h"
#include "rml/context.h"
#include "rml/core.h"

namespace vantrel::rml::test {
namespace {

const std::filesystem::path kRenderData = std::filesystem::path(VANTREL_TEST_DATA) / "render";
constexpr const char* kFonts = "/usr/share/fonts/truetype/liberation2/";

class RenderPngTest : public ::testing::Test {
protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.start(kWidth, kHeight, error)) << error;
    render = std::make_unique<GfxRenderInterface>(kRenderData);
    SetRenderInterface(render.get());
    Initialise();
    ASSERT_TRUE(LoadFontFace(std::string(kFonts) + "LiberationSans-Regular.ttf", true));
    ASSERT_TRUE(LoadFontFace(std::string(kFonts) + "LiberationSans-Bold.ttf"));
    context = CreateContext("render", {kWidth, kHeight});
    ASSERT_NE(context, nullptr);
  }

  void TearDown() override {
    Shutdown();  // releases geometry and textures through the interface first
    SetRenderInterface(nullptr);
    render.reset();
  }

  Image draw(const std::string& rml, const std::function<void(Document&)>& change = {}) {
    Document* doc = context->LoadDocumentFromMemory(rml, "render.rml");
    doc->Show(FocusFlag::None);
    context->Update();
    if (change) {
      change(*doc);
      context->Update();
    }
    render->beginFrame(kWidth, kHeight, 0x202020ff);
    context->Render();
    return window.grab();
  }

  void expectMatchesReference(const Image& image, const std::string& name) {
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    expectReferencePicture(image, kRenderData / (name + ".png"));
  }

  GfxWindow window;
  std::unique_ptr<GfxRenderInterface> render;
  Context* context = nullptr;
};

TEST_F(RenderPngTest, BootScreen) {
  Image image = draw(R"(<rml><head><title>boot</title><style>
    body { font-family: Liberation Sans; font-size: 14px; color: #e8e0c8; background-color: #101820; }
    #logo { position: absolute; left: 50%; top: 40px; width: 64px; height: 64px; margin-left: -32px;
            decorator: image(emblem.png fill); }
    #title { position: absolute; left: 0; right: 0; top: 116px; text-align: center; font-size: 22px;
             font-weight: bold; font-effect: shadow(2px 2px #000000); }
    #status { position: absolute; left: 0; right: 0; top: 160px; text-align: center; font-size: 12px; color: #a0a8b0; }
    #track { position: absolute; left: 40px; right: 40px; top: 190px; height: 12px; border: 1px #607080;
             border-radius: 6px; background-color: #1c2a36; }
    #fill { width: 60%; height: 100%; border-radius: 6px; background-color: #d8a040; }
  </style></head><body>
    <div id="logo"/><div id="title">Vantrel</div><div id="status">Loading&nbsp;assets&#8230; 60%</div>
    <div id="track"><div id="fill"/></div>
  </body></rml>)");
  // Anchors worked out from the sheet: emblem centre (gold), bar filled to 60% and empty past it.
  EXPECT_EQ(image.rgb(160, 72), 0xf0be3cu);
  EXPECT_EQ(image.rgb(60, 196), 0xd8a040u);
  EXPECT_EQ(image.rgb(260, 196), 0x1c2a36u);
  EXPECT_EQ(image.rgb(5, 5), 0x101820u);
  expectMatchesReference(image, "boot_screen");
}

TEST_F(RenderPngTest, ClassicWindowFrame) {
  Image image = draw(R"(<rml><head><style>
    body { font-family: Liberation Sans; font-size: 12px; color: #ffffff; }
    .a { position: absolute; }
    #win { left: 20px; top: 16px; width: 280px; height: 200px; background-color: #2c3440; border: 2px #8090a0;
           box-sizing: border-box; }
    #bar { left: 0; top: 0; right: 0; height: 22px; decorator: vertical-gradient(#4a6a9a #24344c); }
    #bar .t { left: 8px; top: 4px; font-weight: bold; font-effect: shadow(1px 1px #000000); }
    #close { right: 4px; top: 3px; width: 16px; height: 16px; background-color: #a03028; border: 1px #e0e0e0;
             border-radius: 3px; }
    #body { left: 10px; top: 32px; right: 10px; bottom: 44px; clip: always; color: #d0d8e0; line-height: 16px; }
    #ok { right: 10px; bottom: 10px; width: 70px; height: 24px; background-color: #3a6a3a; border: 1px #90c090;
          border-radius: 4px; text-align: center; line-height: 24px; }
  </style></head><body>
    <div id="win" class="a">
      <div id="bar" class="a"><div class="a t">Character</div></div>
      <div id="close" class="a"/>
      <div id="body" class="a">Strength <span style="color: #ffd978">42</span><br/>A long line of words that wraps
        inside the body of the window and is clipped at its bottom edge when it runs on and on and on and on
        and on and on without end.</div>
      <div id="ok" class="a">OK</div>
    </div>
  </body></rml>)");
  EXPECT_EQ(image.rgb(21, 100), 0x8090a0u);   // left border
  EXPECT_EQ(image.rgb(150, 200), 0x2c3440u);  // window background under the text area
  EXPECT_EQ(image.rgb(283, 24), 0xa03028u);   // close button
  expectMatchesReference(image, "window_frame");
}

TEST_F(RenderPngTest, FlexSheetWindow) {
  Image image = draw(R"(<rml><head><style>
    body { font-family: Liberation Sans; font-size: 12px; color: #ffffff; }
    #sheet { position: absolute; left: 10px; top: 10px; width: 300px; height: 220px; display: flex;
             flex-direction: column; background-color: #1e2630; border-radius: 8px; padding: 8px; box-sizing: border-box; }
    #head { display: flex; flex-direction: row; justify-content: space-between; align-items: center;
            flex: 0 0 28px; border-bottom: 1px #506070; }
    #head div { padding: 2px 6px; }
    #close { background-color: #803030; border-radius: 4px; }
    #grid { display: flex; flex-direction: row; flex-wrap: wrap; flex: 1 1 0; margin-top: 6px; }
    .cell { flex: 1 1 80px; height: 40px; margin: 3px; background-color: #38506a; border-radius: 4px;
            display: flex; justify-content: center; align-items: center; }
    .cell.on { background-color: #6a9a38; }
    #foot { display: flex; flex: 0 0 30px; }
    #foot div { flex: 1 1 0; margin: 2px; background-color: #404850; text-align: center; line-height: 26px; }
  </style></head><body>
    <div id="sheet">
      <div id="head"><div>Inventory</div><div id="close">X</div></div>
      <div id="grid"><div class="cell"><div>1</div></div><div class="cell on"><div>2</div></div>
        <div class="cell"><div>3</div></div><div class="cell"><div>4</div></div><div class="cell"><div>5</div></div></div>
      <div id="foot"><div>Sort</div><div>Use</div></div>
    </div>
  </body></rml>)");
  expectMatchesReference(image, "flex_sheet");
}

TEST_F(RenderPngTest, ScrolledListWithStyledScrollBars) {
  std::string rows;
  for (int i = 0; i < 16; ++i)
    rows += "<div class='row" + std::string(i % 2 ? " odd" : "") + "'>Row " + std::to_string(i + 1) + "</div>";
  Image image = draw(R"(<rml><head><style>
    body { font-family: Liberation Sans; font-size: 12px; color: #e0e0e0; }
    #list { position: absolute; left: 40px; top: 20px; width: 200px; height: 180px; overflow-y: auto;
            background-color: #182028; border: 1px #506070; }
    .row { height: 20px; line-height: 20px; padding-left: 6px; }
    .row.odd { background-color: #222c36; }
    scrollbarvertical { width: 12px; }
    scrollbarvertical slidertrack { background-color: #0c1014; }
    scrollbarvertical sliderbar { background-color: #8898a8; border-radius: 4px; min-height: 20px; }
    scrollbarvertical sliderarrowdec, scrollbarvertical sliderarrowinc { height: 12px; background-color: #405060; }
  </style></head><body><div id="list">)" + rows + "</div></body></rml>",
                     [](Document& doc) { doc.GetElementById("list")->SetScrollTop(100); });
  // The track is 180 - 24 high; the bar is 180/320 of it, a quarter of the way down (100/140 of the free run).
  EXPECT_EQ(image.rgb(235, 25), 0x405060u);   // decrease arrow
  EXPECT_EQ(image.rgb(235, 40), 0x0c1014u);   // track above the bar
  EXPECT_EQ(image.rgb(235, 130), 0x8898a8u);  // the bar
  expectMatchesReference(image, "scrolled_list");
}

TEST_F(RenderPngTest, GradientDecorators) {
  Image image = draw(R"(<rml><head><style>
    body { font-family: Liberation Sans; font-size: 16px; color: #ffffff; }
    #h { position: absolute; left: 20px; top: 20px; width: 280px; height: 80px;
         decorator: horizontal-gradient(#ff0000 #0000ff); }
    #v { position: absolute; left: 20px; top: 120px; width: 280px; height: 100px;
         decorator: vertical-gradient(#00000000 #20c060ff); text-align: center; line-height: 100px; }
  </style></head><body><div id="h"/><div id="v">Gradient</div></body></rml>)");
  // Left end red, right end blue, the middle a mix of both.
  uint32_t left = image.rgb(21, 60), right = image.rgb(298, 60), middle = image.rgb(160, 60);
  EXPECT_GT(left >> 16, 0xf0u);
  EXPECT_GT(right & 0xff, 0xf0u);
  EXPECT_NEAR(double(middle >> 16), 128, 12);
  EXPECT_NEAR(double(middle & 0xff), 128, 12);
  expectMatchesReference(image, "gradients");
}

TEST_F(RenderPngTest, OutlineAndGlowText) {
  Image image = draw(R"(<rml><head><style>
    body { font-family: Liberation Sans; font-size: 28px; font-weight: bold; color: #ffffff; background-color: #406080; }
    div { position: absolute; left: 20px; }
    #o { top: 20px; font-effect: outline(2px #000000); }
    #g { top: 80px; color: #fff4c0; font-effect: glow(6px #ff8000); }
    #s { top: 150px; font-size: 20px; font-effect: outline(1px #000000), shadow(3px 3px #00000080); text-decoration: underline; }
  </style></head><body><div id="o">Outlined</div><div id="g">Glowing</div><div id="s">Outline and shadow</div></body></rml>)");
  expectMatchesReference(image, "outline_glow_text");
}

}  // namespace
}  // namespace vantrel::rml::test
