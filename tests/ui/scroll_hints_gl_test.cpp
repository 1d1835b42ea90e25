// Scroll hints drawn for real (GL 4.3 on Mesa's llvmpipe under Xvfb): a white
// list darkens the edges where more content lies and shows a gold chevron
// there; an edge already reached stays white.
#include <gtest/gtest.h>

#include <memory>

#include "gfx_render.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/document.h"
#include "ui/src/framework/scroll_hints.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

constexpr int kHintWidth = 300;
constexpr int kHintHeight = 300;

bool white(uint32_t rgb) {
  return (rgb >> 16 & 0xff) > 235 && (rgb >> 8 & 0xff) > 235 && (rgb & 0xff) > 235;
}
bool darkened(uint32_t rgb) {
  return (rgb >> 16 & 0xff) < 110 && (rgb >> 8 & 0xff) < 110 && (rgb & 0xff) < 110;
}
bool gold(uint32_t rgb) {
  return (rgb >> 16 & 0xff) > 200 && (rgb >> 8 & 0xff) > 160 && (rgb & 0xff) < 170;
}

class ScrollHintsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.start(kHintWidth, kHintHeight, error)) << error;
    render = std::make_unique<rml::test::GfxRenderInterface>(folder.path());
    rml::SetRenderInterface(render.get());
    rml::Initialise();
    context = rml::CreateContext("hints", {kHintWidth, kHintHeight});
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    rml::Shutdown();
    rml::SetRenderInterface(nullptr);
    render.reset();
  }
  rml::test::Image draw() {
    context->Update();
    render->beginFrame(kHintWidth, kHintHeight, 0x000000ff);
    context->Render();
    return window.grab();
  }

  TempDir folder;
  rml::test::GfxWindow window;
  std::unique_ptr<rml::test::GfxRenderInterface> render;
  rml::Context* context = nullptr;
};

TEST_F(ScrollHintsGlTest, ScrolledListShowsFadesAndChevronsAtTheOpenEdges) {
  // The list: 200 x 200 px at (50, 50), 600 px of white rows; d = 3 makes the
  // fades 66 px and the chevrons 21 px boxes with 6 px strokes.
  rml::Document* document = context->LoadDocumentFromMemory(
      "<rml><head><style>div { display: block; }</style></head><body>"
      "<div style='position: absolute; left: 50px; top: 50px; width: 200px; height: 200px;'>"
      "<div id='list' class='scroll' style='overflow: auto; height: 200px;'>"
      "<div style='height: 600px; background-color: #ffffff;'/></div></div></body></rml>",
      "hints.rml");
  ASSERT_NE(document, nullptr);
  document->Show(rml::FocusFlag::None);
  context->Update();
  rml::Element* list = document->GetElementById("list");
  struct Case {
    float scroll;
    bool topOpen, bottomOpen;
  } cases[] = {{0, false, true}, {200, true, true}, {400, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    list->SetScrollTop(c.scroll);
    updateScrollHints(document, 3, 0);
    const rml::test::Image image = draw();
    // Beside the chevrons, 3 px inside each edge.
    EXPECT_EQ(darkened(image.rgb(70, 53)), c.topOpen) << std::hex << image.rgb(70, 53);
    EXPECT_EQ(white(image.rgb(70, 53)), !c.topOpen);
    EXPECT_EQ(darkened(image.rgb(70, 246)), c.bottomOpen) << std::hex << image.rgb(70, 246);
    EXPECT_EQ(white(image.rgb(70, 246)), !c.bottomOpen);
    // The middle of the list is left alone.
    EXPECT_TRUE(white(image.rgb(150, 150)));
    // The chevrons' tips, on the centre line near each edge.
    EXPECT_EQ(gold(image.rgb(150, 63)), c.topOpen) << std::hex << image.rgb(150, 63);
    EXPECT_EQ(gold(image.rgb(150, 237)), c.bottomOpen) << std::hex << image.rgb(150, 237);
  }
}

}  // namespace
}  // namespace vantrel::ui::test
