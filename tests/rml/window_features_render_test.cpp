// Window features of the engine drawn for real (gfx on a hidden window under
// Xvfb, llvmpipe) and read back: text in flex boxes, line breaking for CJK and
// long aliases, auto margins, baseline alignment, box shadows, text-overflow,
// format characters, right-aligned text inputs and scroll bars that take room.
// The documents are the markup the client's windows use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gfx_render.h"
#include "rml/context.h"
#include "rml/controls/form_controls.h"
#include "rml/core.h"
#include "rml/text/font_engine.h"

namespace vantrel::rml::test {
namespace {

constexpr const char* kWfFonts = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kWfCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Counts channel-wise "lit" pixels: any channel above a threshold on the dark clear colour.
bool wfLit(uint32_t rgb, uint32_t threshold = 0x60) {
  return ((rgb >> 16) & 0xff) > threshold || ((rgb >> 8) & 0xff) > threshold || (rgb & 0xff) > threshold;
}

class WindowFeaturesRender : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.start(kWidth, kHeight, error)) << error;
    render = std::make_unique<GfxRenderInterface>(std::filesystem::temp_directory_path());
    SetRenderInterface(render.get());
    SetSystemInterface(&system);
    Initialise();
    ASSERT_TRUE(LoadFontFace(std::string(kWfFonts) + "LiberationSans-Regular.ttf", true));
    ASSERT_TRUE(LoadFontFace(kWfCjkFont, true));
    context = CreateContext("features", {kWidth, kHeight});
    ASSERT_NE(context, nullptr);
  }

  void TearDown() override {
    Shutdown();
    SetSystemInterface(nullptr);
    SetRenderInterface(nullptr);
    render.reset();
  }

  Image draw(const std::string& rml, const std::function<void(Document&)>& change = {}) {
    doc = context->LoadDocumentFromMemory(rml, "features.rml");
    doc->Show(FocusFlag::None);
    context->Update();
    if (change) {
      change(*doc);
      context->Update();
    }
    render->beginFrame(kWidth, kHeight, 0x000000ff);
    context->Render();
    return window.grab();
  }

  Rect borderBox(const char* id) {
    Element* e = doc->GetElementById(id);
    EXPECT_NE(e, nullptr) << id;
    if (!e) return {};
    Vector2f at = e->GetAbsoluteOffset(BoxArea::Border);
    return {at.x, at.y, e->layout().size.x, e->layout().size.y};
  }

  // Lit pixels in [x0, x1) x [y0, y1).
  static int litIn(const Image& image, int x0, int y0, int x1, int y1, uint32_t threshold = 0x60) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += wfLit(image.rgb(x, y), threshold);
    return n;
  }

  struct WarningLog : SystemInterface {
    bool LogMessage(LogType type, const std::string& message) override {
      if (type == LogType::Warning || type == LogType::Error) warnings.push_back(message);
      return true;
    }
    std::vector<std::string> warnings;
  };

  GfxWindow window;
  std::unique_ptr<GfxRenderInterface> render;
  WarningLog system;
  Context* context = nullptr;
  Document* doc = nullptr;
};

// The touch flag button: its label is text directly inside a column flex box.
TEST_F(WindowFeaturesRender, FlexButtonLabelDrawsAtItsCentre) {
  Image image = draw(R"(<rml><body style="font-family: Liberation Sans;">
    <div class="hit" data-action="ev:flag:0" style="position: absolute; right: 0; top: 0; width: 92dp; height: 44dp;">
    <div id="label" class="w-12" style="position: relative; top: 6dp; height: 32dp; display: flex; flex-direction: column; justify-content: center; padding: 0 4dp; font-size: 12dp; line-height: 13dp; text-align: center; white-space: normal; color: #fff5da;">Take</div></div>
    </body></rml>)");
  Rect label = borderBox("label");
  ASSERT_EQ(label.width, 92);
  // Ink around the centre of the label box, none in its top and bottom bands.
  const int cx = int(label.x + label.width / 2), cy = int(label.y + label.height / 2);
  EXPECT_GT(litIn(image, cx - 12, cy - 6, cx + 12, cy + 6), 10);
  EXPECT_EQ(litIn(image, int(label.x), int(label.y), int(label.right()), int(label.y) + 7), 0);
  EXPECT_EQ(litIn(image, int(label.x), int(label.bottom()) - 7, int(label.right()), int(label.bottom())), 0);
}

// A Chinese notice wraps between ideographs inside its box.
TEST_F(WindowFeaturesRender, CjkParagraphWrapsInsideItsBox) {
  std::string text;
  for (int i = 0; i < 8; ++i)
    text += "\xE5\x85\xAC\xE5\x91\x8A\xE9\x80\x9A\xE7\x9F\xA5\xE5\x86\x85\xE5\xAE\xB9";  // 公告通知内容
  Image image = draw(R"(<rml><body style="font-family: Liberation Sans; font-size: 16px; color: #ffffff;">
    <div id="p" style="position: absolute; left: 20px; top: 10px; width: 200px;">)" +
                     text + "</div></body></rml>");
  Rect p = borderBox("p");
  const auto& runs = doc->GetElementById("p")->children()[0]->layout().runs;
  EXPECT_GE(runs.size(), 3u);
  EXPECT_GT(p.height, 3 * 16);
  EXPECT_GT(litIn(image, int(p.x), int(p.y), int(p.right()), int(p.bottom())), 200);
  EXPECT_EQ(litIn(image, int(p.right()) + 1, 0, kWidth, kHeight), 0);
}

// A long player alias in a ranking column stays inside it with break-word.
TEST_F(WindowFeaturesRender, LongAliasBreaksInsideItsColumn) {
  const std::string alias(40, 'W');
  Image image = draw(R"(<rml><body style="font-family: Liberation Sans; font-size: 14px; color: #ffffff;">
    <div style="position: absolute; left: 10px; top: 10px; display: flex; flex-direction: row;">
      <div id="col" style="width: 120px; word-break: break-word;">)" +
                     alias + R"(</div>
      <div id="next" style="width: 100px; color: #ff0000;">next</div></div></body></rml>)");
  Rect col = borderBox("col");
  EXPECT_GT(col.height, 3 * 14);
  EXPECT_GT(litIn(image, int(col.x), int(col.y), int(col.right()), int(col.bottom())), 100);
  // Nothing white spills into the next column; its own text is red.
  Rect next = borderBox("next");
  int white = 0;
  for (int y = int(next.y); y < int(col.bottom()); ++y)
    for (int x = int(next.x); x < int(next.right()); ++x) white += (image.rgb(x, y) & 0xff) > 0x60;
  EXPECT_EQ(white, 0);
}

// Auto margins: the last of three items against the row's end, and a block
// limited by max-width centred.
TEST_F(WindowFeaturesRender, AutoMarginsPlaceItemsAndCentreABlock) {
  Image image = draw(R"(<rml><body>
    <div id="row" style="position: absolute; left: 10px; top: 10px; width: 300px; height: 20px; display: flex;">
      <div style="width: 30px; background-color: #ff0000;"></div><div style="width: 30px; background-color: #00ff00;"></div>
      <div id="last" style="width: 30px; margin-left: auto; background-color: #0000ff;"></div></div>
    <div style="position: absolute; left: 0; top: 40px; width: 400px;">
      <div id="col" style="max-width: 200dp; margin: 0 auto; height: 10px; background-color: #ffffff;"></div></div>
    </body></rml>)");
  EXPECT_EQ(image.rgb(309, 20), 0x0000ffu);  // last pixel column of the row
  EXPECT_EQ(image.rgb(310, 20), 0x000000u);
  EXPECT_EQ(image.rgb(280, 20), 0x0000ffu);  // the item's 30 px end there
  EXPECT_EQ(image.rgb(279, 20), 0x000000u);  // free space before it
  int left = 0, right = kWidth - 1;
  while (left < kWidth && image.rgb(left, 45) != 0xffffffu) ++left;
  while (right >= 0 && image.rgb(right, 45) != 0xffffffu) --right;
  EXPECT_EQ(right - left + 1, 200);
  EXPECT_NEAR(left, kWidth - 1 - right, 1);
}

// Two items of 12 px and 24 px text aligned by their first baselines.
TEST_F(WindowFeaturesRender, BaselineAlignedItemsShareABaseline) {
  Image image = draw(R"(<rml><body style="font-family: Liberation Sans; color: #ffffff;">
    <div style="position: absolute; left: 10px; top: 10px; width: 300px; display: flex; align-items: baseline;">
      <div id="small" style="font-size: 12px; padding-top: 3px;">xxxx</div>
      <div id="big" style="font-size: 24px; margin-left: 20px;">xxxx</div></div></body></rml>)");
  auto inkBottom = [&](const Rect& r) {
    int bottom = -1;
    for (int y = int(r.y); y < int(r.bottom()) + 1; ++y)
      for (int x = int(r.x); x < int(r.right()); ++x)
        if (wfLit(image.rgb(x, y), 0x80)) bottom = y;
    return bottom;
  };
  int a = inkBottom(borderBox("small")), b = inkBottom(borderBox("big"));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NEAR(a, b, 1);
  EXPECT_NE(borderBox("small").y, borderBox("big").y);  // not simply both at the top
}

// The drop-target ring, an inset shadow and a blurred shadow.
TEST_F(WindowFeaturesRender, BoxShadowsRingInsetAndBlur) {
  Image image = draw(R"(<rml><head><style>
    .slot { position: absolute; width: 40px; height: 40px; background-color: #202020; }
    .slot.drop { box-shadow: 0dp 0dp 0dp 1dp #ffd978; }
    #inset { box-shadow: inset 0 0 0 3px #00ff00; }
    #blur { box-shadow: 0 0 16px #ffffff; }
    </style></head><body>
    <div id="ring" class="slot drop" style="left: 20px; top: 20px;"></div>
    <div id="inset" class="slot" style="left: 120px; top: 20px;"></div>
    <div id="blur" class="slot" style="left: 220px; top: 100px;"></div></body></rml>)");
  // Ring: the pixel just outside the border box is coloured, the one inside is the background.
  EXPECT_EQ(image.rgb(19, 30), 0xffd978u);
  EXPECT_EQ(image.rgb(60, 30), 0xffd978u);
  EXPECT_EQ(image.rgb(30, 19), 0xffd978u);
  EXPECT_EQ(image.rgb(20, 30), 0x202020u);
  EXPECT_EQ(image.rgb(18, 30), 0x000000u);
  // Inset: three pixels inside are green, the middle keeps the background.
  EXPECT_EQ(image.rgb(120, 40), 0x00ff00u);
  EXPECT_EQ(image.rgb(122, 40), 0x00ff00u);
  EXPECT_EQ(image.rgb(123, 40), 0x202020u);
  EXPECT_EQ(image.rgb(119, 40), 0x000000u);
  // Blur: fades out over its radius beside the box, and the box itself keeps its background.
  EXPECT_EQ(image.rgb(240, 120), 0x202020u);
  int previous = 256;
  for (int x = 260; x < 260 + 24; x += 2) {
    int v = int(image.rgb(x, 120) & 0xff);
    EXPECT_LE(v, previous) << x;
    previous = v;
  }
  EXPECT_GT(image.rgb(261, 120) & 0xff, 0x40u);
  EXPECT_EQ(image.rgb(260 + 26, 120) & 0xff, 0u);
}

// An overflowing nowrap line ends in an ellipsis inside its clipping box, and
// the sheet loads without a warning.
TEST_F(WindowFeaturesRender, OverflowingLineEndsInAnEllipsis) {
  Image image = draw(R"(<rml><body style="font-family: Liberation Sans; font-size: 14px; color: #ffffff;">
    <div id="name" style="position: absolute; left: 10px; top: 10px; width: 100px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;">A rather long item name that overflows</div>
    </body></rml>)");
  EXPECT_TRUE(system.warnings.empty()) << system.warnings.front();
  const auto& runs = doc->GetElementById("name")->children()[0]->layout().runs;
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.back().text, "\xE2\x80\xA6");
  Rect box = borderBox("name");
  float right = 0;
  for (const TextRun& r : runs) right = std::max(right, box.x + r.position.x + r.width);
  EXPECT_LE(right, box.right() + 0.01f);
  EXPECT_GT(right, box.right() - 8);
  // The ellipsis's three dots: ink on the baseline row near the end, in three parts.
  const TextRun& dots = runs.back();
  int row = int(box.y + dots.position.y + dots.baseline) - 1, parts = 0;
  bool inDot = false;
  for (int x = int(box.x + dots.position.x); x < int(box.right()); ++x) {
    bool lit = wfLit(image.rgb(x, row), 0x40);
    parts += lit && !inDot;
    inDot = lit;
  }
  EXPECT_EQ(parts, 3);
}

// Format characters take no room and draw no missing-glyph box.
TEST_F(WindowFeaturesRender, FormatCharactersDrawNothing) {
  Image image = draw(R"(<rml><body style="font-family: Liberation Sans; font-size: 20px; color: #ffffff;">
    <div id="plain" style="position: absolute; left: 10px; top: 10px;">ab</div>
    <div id="marked" style="position: absolute; left: 10px; top: 50px;">a&#x200E;b&#x200B;&#x2060;&#xFEFF;&#x200F;</div>
    </body></rml>)");
  const FontFaceHandle* f = GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 20);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetStringWidth("a\xE2\x80\x8E"
                              "b"),
            f->GetStringWidth("ab"));
  EXPECT_EQ(borderBox("marked").width, borderBox("plain").width);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(image.rgb(x, 10 + y), image.rgb(x, 50 + y)) << x << "," << y;
}

// A right-aligned text input: its text ends at the right edge of its content
// box; left-aligned it starts at the left.
TEST_F(WindowFeaturesRender, RightAlignedTextInputEndsAtTheRightEdge) {
  Image image = draw(R"(<rml><body style="font-family: Liberation Sans; font-size: 16px; color: #ffffff;">
    <input id="r" type="text" value="abc" style="position: absolute; left: 10px; top: 10px; width: 200px; height: 24px; padding: 0 6px; text-align: right;"/>
    <input id="l" type="text" value="abc" style="position: absolute; left: 10px; top: 50px; width: 200px; height: 24px; padding: 0 6px;"/>
    </body></rml>)");
  auto inkSpan = [&](const Rect& r) {
    int first = -1, last = -1;
    for (int x = int(r.x); x < int(r.right()); ++x)
      for (int y = int(r.y); y < int(r.bottom()); ++y)
        if (wfLit(image.rgb(x, y), 0x80)) {
          if (first < 0) first = x;
          last = x;
        }
    return std::pair{first, last};
  };
  Rect r = borderBox("r"), l = borderBox("l");
  auto [rFirst, rLast] = inkSpan(r);
  auto [lFirst, lLast] = inkSpan(l);
  const int contentRight = int(r.right()) - 6;  // padding-box right minus the right padding
  EXPECT_GE(rLast, contentRight - 3);
  EXPECT_LT(rLast, contentRight);
  EXPECT_LE(lFirst, int(l.x) + 6 + 2);
  EXPECT_EQ(rLast - rFirst, lLast - lFirst);
}

// A box limited by max-height that overflows makes room for its scroll bar:
// no content pixel lies under the bar.
TEST_F(WindowFeaturesRender, ScrollBarTakesRoomFromContent) {
  std::string rows;
  for (int i = 0; i < 12; ++i) rows += "<div class='row'></div>";
  Image image = draw(R"(<rml><head><style>
    #list { position: absolute; left: 20px; top: 20px; width: 200px; max-height: 100px; overflow-y: auto; }
    .row { height: 20px; background-color: #ff0000; border-bottom: 1px #000000; }
    scrollbarvertical { width: 12px; }
    scrollbarvertical sliderbar { background-color: #00ff00; min-height: 10px; }
    </style></head><body><div id="list">)" +
                     rows + "</div></body></rml>");
  Rect list = borderBox("list");
  EXPECT_EQ(list.height, 100);
  int red = 0, green = 0;
  for (int y = int(list.y); y < int(list.bottom()); ++y)
    for (int x = int(list.right()) - 12; x < int(list.right()); ++x) {
      red += image.rgb(x, y) == 0xff0000u;
      green += image.rgb(x, y) == 0x00ff00u;
    }
  EXPECT_EQ(red, 0);
  EXPECT_GT(green, 0);  // the bar is there
  EXPECT_EQ(image.rgb(int(list.right()) - 13, int(list.y) + 5), 0xff0000u);
}

}  // namespace
}  // namespace vantrel::rml::test
