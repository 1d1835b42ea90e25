// The HUD layout on the real document: box-tree dumps for three viewports
// compared with the expected files in data/hud/, no writes for an unchanged
// layout, the minimap states, the channel badge and panel, the experience bar
// on a narrow screen, the minimap menu's obstacles and the guide box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "hud_fixture.h"

namespace vantrel::ui::test {
namespace {

using HudLayoutTest = HudDocumentTest;

// Every element with an id, in document order: its box in pixels, or "-" when
// it is not displayed.
void hudDumpBoxes(rml::Element* e, std::string& out) {
  if (!e->GetId().empty()) {
    char line[160];
    if (e->IsVisible()) {
      const rml::Vector2f at = e->GetAbsoluteOffset();
      const rml::Vector2f size = e->GetBoxSize();
      std::snprintf(line, sizeof line, "%s %.2f %.2f %.2f %.2f\n", e->GetId().c_str(), at.x, at.y, size.x,
                    size.y);
    } else {
      std::snprintf(line, sizeof line, "%s -\n", e->GetId().c_str());
    }
    out += line;
  }
  for (int i = 0; i < e->GetNumChildren(); ++i) hudDumpBoxes(e->GetChild(i), out);
}

std::string hudReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(HudLayoutTest, BoxTreesMatchTheExpectedFiles) {
  struct Case {
    const char* file;
    float width, height, ratio;
  };
  // A phone in portrait (412 x 915 dp at 2.625) and two desktop windows.
  for (Case c : {Case{"layout_412x915.txt", 412 * 2.625f, 915 * 2.625f, 2.625f},
                 Case{"layout_1280x720.txt", 1280, 720, 1}, Case{"layout_1920x1080.txt", 1920, 1080, 1}}) {
    SCOPED_TRACE(c.file);
    load(int(std::ceil(c.width)), int(std::ceil(c.height)), c.ratio);
    ASSERT_TRUE(view.bind(doc));
    view.applyLayout(hudLayoutFor(c.width, c.height, c.ratio), c.ratio);
    view.layoutBuffs(5, 2);
    context->Update();
    std::string dump;
    hudDumpBoxes(doc, dump);
    const std::string path = std::string(VANTREL_TEST_DATA) + "/hud/" + c.file;
    if (std::getenv("VANTREL_UPDATE_EXPECTED")) std::ofstream(path) << dump;
    EXPECT_EQ(dump, hudReadFile(path));
    TearDown();
  }
}

TEST_F(HudLayoutTest, SameLayoutAgainWritesNothing) {
  start(1280, 720, 1);
  view.layoutBuffs(3, 1);
  view.setChannelPanel("<div>a</div>", 1);
  view.setCast("", -1);
  view.setChatBadge(0, false, false);
  view.tick(10);
  context->Update();
  ASSERT_FALSE(doc->styleDirty() || doc->childStyleDirty());
  const uint64_t before = view.documentWrites;
  view.applyLayout(hudLayoutFor(1280, 720, 1), 1);
  view.setChannelPanel("<div>a</div>", 1);
  view.setCast("", -1);
  view.setChatBadge(0, false, false);
  view.tick(10);
  EXPECT_EQ(view.documentWrites, before);
  EXPECT_FALSE(doc->styleDirty() || doc->childStyleDirty());
  EXPECT_FALSE(doc->layoutDirty() || doc->childLayoutDirty());
  // Another viewport does write, and the boxes follow it.
  view.applyLayout(hudLayoutFor(1920, 1080, 1), 1);
  EXPECT_GT(view.documentWrites, before);
}

TEST_F(HudLayoutTest, MinimapStates) {
  start(1280, 720, 1);
  const float s = view.hudScale;
  const game::Rect menu = view.rect("menu");
  struct Case {
    bool hidden, replaced, menuOpen;
    bool minimap, brmap, toggle, mmmenu, status, channel, dock;
  };
  view.channelAvailable = true;
  view.channelLabel = "CH 3";
  for (Case c : {Case{false, false, false, true, false, false, false, false, true, true},
                 Case{false, false, true, true, false, false, true, true, true, true},
                 Case{true, false, true, false, false, true, false, true, true, false},
                 // Replaced: the menu can still be opened (by the channel list).
                 Case{false, true, true, false, true, false, true, true, false, false},
                 Case{true, true, false, false, true, false, false, true, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.hidden << c.replaced << c.menuOpen);
    view.setMinimapMenuOpen(false);
    view.minimapReplaced = c.replaced;
    view.setMinimapHidden(!c.hidden);  // a change either way runs the layout
    view.setMinimapHidden(c.hidden);
    view.setMinimapMenuOpen(c.menuOpen);
    EXPECT_EQ(shown("minimap"), c.minimap);
    EXPECT_EQ(shown("brmap"), c.brmap);
    EXPECT_EQ(shown("mmtoggle"), c.toggle);
    EXPECT_EQ(shown("mmmenu"), c.mmmenu);
    EXPECT_EQ(shown("status"), c.status);
    EXPECT_EQ(shown("channel"), c.channel);
    EXPECT_EQ(shown("mmdock"), c.dock);
    if (c.hidden) EXPECT_FALSE(view.minimapMenuOpen);  // never opens while hidden
    // inv sits 17 units lower while the minimap is hidden.
    EXPECT_FLOAT_EQ(length(byId("inv"), "top"), view.snap(menu.y + menu.h + 4 * s + (c.hidden ? 17 * s : 0)));
    if (c.hidden) {
      // Status under the menu button row; the badge right-aligned under it.
      const game::Rect status = view.statusRect();
      EXPECT_FLOAT_EQ(status.y, menu.y + menu.h + 4 * s);
      EXPECT_FLOAT_EQ(view.channelRight, status.x + status.w);
      EXPECT_FLOAT_EQ(view.channelRect.y, status.y + status.h + 4 * s);
    }
  }
  // Rows of the menu in design units.
  EXPECT_EQ(view.writtenStyle(view.element("mmm-sep"), "top"), "92.00rem");
  EXPECT_EQ(view.writtenStyle(view.element("mmm-close"), "top"), "185.00rem");
  view.setMinimapMenuTexts("Uniques", "World map", "Hide <minimap>", "Close", true);
  EXPECT_EQ(byId("mmm-uq-c")->GetInnerRML(), "\u2713");
  EXPECT_EQ(byId("mmm-hide-t")->GetInnerRML(), "Hide &lt;minimap&gt;");
}

TEST_F(HudLayoutTest, ChannelBadgeAndPanel) {
  start(1280, 720, 1);
  const float s = view.hudScale;
  view.channelAvailable = true;
  const auto widthFor = [this](const char* label) {
    view.channelLabel = label;
    view.layoutChannel();
    return view.channelRect.w;
  };
  // Byte lengths 1, 2 and 3 give one width; 4 is wider by 6.1 units.
  const float one = widthFor("1");
  EXPECT_FLOAT_EQ(one, (6.1f + 15.3f + 29) * s);
  EXPECT_FLOAT_EQ(widthFor("12"), one);
  EXPECT_FLOAT_EQ(widthFor("123"), one);
  EXPECT_NEAR(widthFor("1234"), one + 6.1f * s, 1e-4);
  EXPECT_EQ(view.writtenStyle(view.element("channel-t"), "width"), "27.500000rem");
  EXPECT_EQ(view.writtenStyle(view.element("channel-tri"), "left"), "39.000000rem");

  // Few rows: their full height, visible overflow; right-aligned to the badge.
  view.setChannelPanel("<div>a</div>", 2);
  rml::Element* panel = byId("chpanel");
  EXPECT_FLOAT_EQ(length(panel, "height"), view.snap((2 * 22 + 8) * s + 2));
  EXPECT_FLOAT_EQ(length(panel, "width"), view.snap(190 * s));
  EXPECT_FLOAT_EQ(length(panel, "left"), view.snap(view.channelRight - 190 * s));
  EXPECT_EQ(view.writtenStyle(panel, "overflow-y"), "visible");
  // Many rows: cut to the room left, scrolling.
  view.setChannelPanel("<div>b</div>", 40);
  const float top = view.channelRect.y + view.channelRect.h + 2 * s;
  EXPECT_FLOAT_EQ(length(panel, "height"), view.snap(720 - top - 6));
  EXPECT_EQ(view.writtenStyle(panel, "overflow-y"), "auto");
  // Less room than 44 units: 44 units high, past the viewport.
  view.layout.height = top + 10;
  view.setChannelPanel("<div>b</div>", 40);
  EXPECT_FLOAT_EQ(length(panel, "height"), view.snap(44 * s));
  EXPECT_EQ(view.writtenStyle(panel, "overflow-y"), "auto");
}

TEST_F(HudLayoutTest, ExperiencePitOnANarrowScreen) {
  load(60, 400, 1);
  ASSERT_TRUE(view.bind(doc));
  const game::HudMetrics layout = hudLayoutFor(60, 400, 1);
  view.applyLayout(layout, 1);
  const float s = view.hudScale;
  ASSERT_LT(view.rect("expbar").w, 90 * s);
  rml::Element* pit = byId("exp-pit");
  EXPECT_EQ(view.writtenStyle(pit, "width"), "0.000dp");
  EXPECT_GE(length(pit, "height"), 7 + 2);
  EXPECT_EQ(view.writtenStyle(byId("exp-fill"), "height"), HudView::formatDp(std::max(8 * s, 7.0f)));
  for (int k = 1; k <= 9; ++k) EXPECT_GE(length(byId("sg" + std::to_string(k)), "left"), 0);
}

TEST_F(HudLayoutTest, MenuObstacles) {
  start(1280, 720, 1);
  const float s = view.hudScale;
  const auto menuBox = [this] {
    view.layoutMinimapMenu();
    return std::pair{length(byId("mmmenu"), "left"), length(byId("mmmenu"), "top")};
  };
  // The party box (no border) serves as the obstacle under test.
  rml::Element* party = byId("party");
  view.setShown(party, false);
  context->Update();
  const auto closed = menuBox();
  view.setMinimapMenuOpen(true);
  const auto open = menuBox();
  EXPECT_NE(open, closed);  // the top buttons beside the minimap count while open

  // Shown over that spot it moves the menu; flat or hidden it does not.
  view.place("party", {open.first, open.second, 170 * s, 215 * s});
  view.setShown(party, true);
  context->Update();
  EXPECT_NE(menuBox(), open);
  view.setStyle(party, "width", "0dp");
  context->Update();
  EXPECT_EQ(menuBox(), open);
  view.setStyle(party, "width", "170dp");
  view.setShown(party, false);
  context->Update();
  EXPECT_EQ(menuBox(), open);
  // Closed, nothing is searched: shown obstacles do not count.
  view.setShown(party, true);
  context->Update();
  view.setMinimapMenuOpen(false);
  EXPECT_EQ(menuBox(), closed);
}

TEST_F(HudLayoutTest, GuideLimits) {
  start(1280, 720, 1);
  const float s = view.hudScale;
  const game::Rect guide = view.rect("guide");
  view.guideWanted = true;
  view.layoutGuide();
  EXPECT_TRUE(shown("guide"));
  EXPECT_EQ(view.writtenStyle(view.element("guide"), "display"), "flex");
  const float nominal = std::max(std::min(82 * s, 0.22f * 720), guide.h);
  EXPECT_FLOAT_EQ(length(byId("guide"), "height"), view.snap(nominal));

  // A limit far below changes nothing; one close above the plate squeezes it.
  view.guideLimitA = 10000;
  view.layoutGuide();
  EXPECT_FALSE(view.guideSqueezed);
  const game::Rect plate = view.rect("plate");
  view.guideLimitA = plate.y + plate.h + 8 * s + guide.h - 1;
  view.layoutGuide();
  EXPECT_TRUE(view.guideSqueezed);
  EXPECT_FALSE(shown("guide"));
  EXPECT_EQ(view.writtenStyle(view.element("guide"), "display"), "none");

  view.guideLimitA = -1;
  view.guideLimitB = view.rect("inner").y + 13 * s;  // 9 units of room: below 14
  view.layoutGuide();
  EXPECT_TRUE(view.guideSqueezed);
  view.guideLimitB = view.rect("inner").y + 40 * s;
  view.layoutGuide();
  EXPECT_FALSE(view.guideSqueezed);
  EXPECT_FLOAT_EQ(length(byId("guide"), "height"), view.snap(std::min(36 * s, nominal)));
}

}  // namespace
}  // namespace vantrel::ui::test
