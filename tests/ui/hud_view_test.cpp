// The HUD view on the real HUD document: the change-detecting setters and the
// id cache, the binding step (templated rows, moved and created boxes, the
// required ids), the number formats, press feedback and timers, the cast bar
// and badges, the buff grid and balloon, and the page peek.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hud_fixture.h"
#include "ui/src/framework/rml_utils.h"

namespace vantrel::ui::test {
namespace {

using HudViewTest = HudDocumentTest;

// Renames the first `id="<id>"` of the document, so the element is missing.
std::string hudWithout(const std::string& id) {
  std::string text = hudDocumentText();
  const std::string needle = "id=\"" + id + "\"";
  const size_t at = text.find(needle);
  if (at != std::string::npos) text.replace(at, needle.size(), "id=\"" + id + "-gone\"");
  return text;
}

size_t hudCountIds(rml::Element* root, const char* id) {
  return root->QuerySelectorAll(std::string("#") + id).size();
}

TEST_F(HudViewTest, SettersReachTheDocumentOnlyWhenAValueChanges) {
  load(1280, 720, 1);
  ASSERT_TRUE(view.bind(doc));
  rml::Element* plate = view.element("plate");
  ASSERT_NE(plate, nullptr);

  const uint64_t before = view.documentWrites;
  view.setStyle(plate, "left", "10.000dp");
  view.setStyle(plate, "left", "10.000dp");
  EXPECT_EQ(view.documentWrites - before, 1u);
  EXPECT_EQ(length(plate, "left"), 10);
  view.setStyle(plate, "left", "20.000dp");  // A, B, A: three writes
  view.setStyle(plate, "left", "10.000dp");
  EXPECT_EQ(view.documentWrites - before, 3u);
  EXPECT_EQ(length(plate, "left"), 10);
  // Entries of other names keep their own values.
  view.setStyle(plate, "top", "5.000dp");
  view.setStyle(plate, "left", "10.000dp");
  EXPECT_EQ(view.documentWrites - before, 4u);
  EXPECT_EQ(view.writtenStyle(plate, "top"), "5.000dp");

  rml::Element* icon = view.slots[0].icon;
  view.setAttr(icon, "iid", "7");
  view.setAttr(icon, "iid", "7");
  EXPECT_EQ(view.documentWrites - before, 5u);
  EXPECT_EQ(*icon->findAttribute("iid"), "7");

  // "<&" is shown as the characters, not markup; the same text again writes nothing.
  rml::Element* name = view.element("name");
  view.setRml(name, "<&");
  view.setRml(name, "<&");
  EXPECT_EQ(view.documentWrites - before, 6u);
  ASSERT_EQ(name->GetNumChildren(), 1);
  EXPECT_TRUE(name->GetChild(0)->isText());
  EXPECT_EQ(static_cast<rml::ElementText*>(name->GetChild(0))->GetText(), "<&");

  // A null element is a no-op for every setter.
  view.setStyle(nullptr, "left", "1dp");
  view.setAttr(nullptr, "iid", "1");
  view.setRml(nullptr, "x");
  view.setShown(nullptr, true);
  view.place("no-such-box", {1, 2, 3, 4});
  EXPECT_EQ(view.documentWrites - before, 6u);
}

TEST_F(HudViewTest, MissesStayCachedUntilTheNextBind) {
  load(1280, 720, 1);
  ASSERT_TRUE(view.bind(doc));
  EXPECT_EQ(view.element("late"), nullptr);
  std::unique_ptr<rml::Element> late = doc->CreateElement("div");
  late->SetId("late");
  doc->AppendChild(std::move(late));
  EXPECT_NE(doc->GetElementById("late"), nullptr);
  EXPECT_EQ(view.element("late"), nullptr);
  ASSERT_TRUE(view.bind(doc));
  EXPECT_NE(view.element("late"), nullptr);
  // A new bind drops the caches: the same value reaches the document again.
  view.setStyle(view.element("plate"), "left", "1.000dp");
  const uint64_t before = view.documentWrites;
  ASSERT_TRUE(view.bind(doc));
  view.setStyle(view.element("plate"), "left", "1.000dp");
  EXPECT_EQ(view.documentWrites - before, 1u);
}

TEST_F(HudViewTest, BindWritesTheRowsAndCreatesItsBoxesOnce) {
  // fort-info and battle-grade start nested inside the plate here.
  std::string text = hudDocumentText();
  for (const char* id : {"fort-info", "battle-grade"}) {
    const size_t at = text.find(std::string("<div id=\"") + id + "\"");
    const size_t end = text.find("\n", at);
    const std::string line = text.substr(at, end - at);
    text.erase(at, end - at + 1);
    text.insert(text.find("<div id=\"plate-bg\""), line);
  }
  load(1280, 720, 1, text);
  EXPECT_NE(byId("fort-info")->GetParentNode(), doc);
  ASSERT_TRUE(view.bind(doc));
  ASSERT_TRUE(view.bind(doc));  // twice: one gm, brmap and jlock

  for (const char* id : {"gm", "brmap", "jlock"}) EXPECT_EQ(hudCountIds(doc, id), 1u) << id;
  EXPECT_EQ(byId("gm")->GetNextSibling(), byId("chpanel"));
  EXPECT_EQ(byId("brmap")->GetParentNode(), byId("minimap")->GetParentNode());
  EXPECT_EQ(byId("jlock")->GetParentNode(), byId("joystick"));
  for (const char* id : {"fort-info", "battle-grade"}) {
    rml::Element* e = byId(id);
    EXPECT_EQ(e->GetParentNode(), doc) << id;
    EXPECT_TRUE(e->IsClassSet("abs")) << id;
    const rml::PropertyValue* z = e->GetLocalProperty("z-index");
    ASSERT_NE(z, nullptr) << id;
    EXPECT_EQ(z->number, 6) << id;
  }

  // Ten slots keyed 1..9 then 0, with every part found.
  ASSERT_EQ(view.slots.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const HudView::SlotElements& s = view.slots[size_t(i)];
    EXPECT_EQ(s.slot->GetId(), "slot" + std::to_string(i));
    EXPECT_EQ(s.slot->QuerySelector(".sl-key")->GetInnerRML(), std::to_string((i + 1) % 10));
    for (rml::Element* part :
         {s.icon, s.label, s.sweep, s.veil, s.cooldown, s.badge, s.ring, s.wrong, s.pulse, s.rare, s.skin})
      EXPECT_NE(part, nullptr) << i;
    EXPECT_EQ(*s.slot->findAttribute("data-action"), "skill:" + std::to_string(i));
  }
  ASSERT_EQ(view.buffCells.size(), 27u);
  EXPECT_EQ(view.buffCells[17].picture->GetTagName(), "icon");
  EXPECT_NE(view.buffCells[17].frame2, nullptr);
  EXPECT_EQ(view.buffCells[18].picture->GetTagName(), "skin");
  EXPECT_EQ(view.buffCells[18].frame1, nullptr);
  EXPECT_EQ(*view.buffCells[26].cell->findAttribute("data-action"), "state:8");
  ASSERT_EQ(view.partyRows.size(), 7u);
  for (const HudView::PartyRowElements& p : view.partyRows) {
    EXPECT_NE(p.hp, nullptr);
    EXPECT_NE(p.job3, nullptr);
    EXPECT_NE(p.buffs[3], nullptr);
  }
  for (size_t i = 0; i < 17; ++i) EXPECT_NE(view.peekElements[i], nullptr) << i;
  for (size_t i = 0; i < 10; ++i) EXPECT_NE(view.slotNames[i], nullptr) << i;
  EXPECT_EQ(byId("exp-seg")->GetNumChildren(), 9);
  EXPECT_NE(byId("sg9"), nullptr);
  for (size_t i : {0u, 4u, 19u, 20u, 21u, 25u, 27u, 29u}) EXPECT_NE(view.swapElements[i], nullptr) << i;
  for (size_t i : {26u, 28u, 30u, 31u}) EXPECT_EQ(view.swapElements[i], nullptr) << i;
  EXPECT_TRUE(view.plateDirty);
  EXPECT_FALSE(view.laidOut);
  EXPECT_EQ(view.plateMinute, -1);
}

TEST_F(HudViewTest, MissingRequiredIdsStopTheBindWhereTheyAreNeeded) {
  struct Case {
    const char* removed;
    size_t slots, buffCells, partyRows;
  };
  // Without "buffs" no buff cell exists, without "party" no party row.
  for (Case c : {Case{"plate", 0, 0, 0}, Case{"slots", 0, 0, 0}, Case{"expbar", 0, 0, 0},
                 Case{"buffs", 10, 0, 0}, Case{"party", 10, 27, 0}}) {
    SCOPED_TRACE(c.removed);
    load(1280, 720, 1, hudWithout(c.removed));
    EXPECT_FALSE(view.bind(doc));
    EXPECT_EQ(view.root, doc);  // partly bound: the setters still work
    EXPECT_EQ(view.slots.size(), c.slots);
    EXPECT_EQ(view.buffCells.size(), c.buffCells);
    EXPECT_EQ(view.partyRows.size(), c.partyRows);
    TearDown();
  }
  load(1280, 720, 1);
  EXPECT_TRUE(view.bind(doc));
}

TEST(HudViewFormats, NumbersAndCharacters) {
  struct Cooldown {
    float seconds;
    const char* text;
  };
  for (Cooldown c : {Cooldown{0.05f, ""}, Cooldown{0.06f, "0.1"}, Cooldown{0.51f, "0.6"},
                     Cooldown{0.999f, "1.0"}, Cooldown{58.2f, "59"}, Cooldown{59.5f, "1:00"},
                     Cooldown{3599.5f, "1:00:00"}, Cooldown{-3, ""}, Cooldown{NAN, ""}})
    EXPECT_EQ(HudView::formatCooldown(c.seconds), c.text) << c.seconds;

  EXPECT_EQ(HudView::formatDp(12.34567), "12.346dp");
  EXPECT_EQ(HudView::formatPercent(100), "100.00%");
  // Not finite: 0; huge: bounded to 63 characters.
  EXPECT_EQ(HudView::formatDp(NAN), "0.000dp");
  EXPECT_EQ(HudView::formatDp(-INFINITY), "0.000dp");
  EXPECT_LE(HudView::formatValue(1e300, 20, std::string(80, 'x')).size(), 63u);

  struct Utf8 {
    std::string text, first;
  };
  for (const Utf8& c :
       {Utf8{"", ""}, Utf8{"Abc", "A"}, Utf8{"\xC3\xA9t\xC3\xA9", "\xC3\xA9"},
        Utf8{"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"}, Utf8{"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80"},
        Utf8{"\xF0\x9F", "\xF0\x9F"}, Utf8{"\x80x", "\x80"}})
    EXPECT_EQ(HudView::firstCharacter(c.text), c.first);

  HudView view;
  struct Snap {
    float ratio, value, snapped;
  };
  for (Snap c : {Snap{2, 10.3f, 10.5f}, Snap{1, 10.4f, 10}, Snap{0, 1.234f, 0}, Snap{-5, 240, 200},
                 Snap{NAN, 3, 0}, Snap{2, INFINITY, 0}, Snap{2, NAN, 0}}) {
    view.pixelRatio = c.ratio;
    EXPECT_FLOAT_EQ(view.snap(c.value), c.snapped) << c.ratio << " " << c.value;
  }
}

TEST_F(HudViewTest, PressFlashAndTimers) {
  start(1280, 720, 1);
  rml::Element* slot = view.slots[2].slot;
  rml::Element* flash = slot->QuerySelector(".flash");
  view.press(view.slots[2].icon, 1000);  // the icon inside the slot presses the slot
  EXPECT_EQ(view.pressed, slot);
  EXPECT_TRUE(slot->IsClassSet("pressed"));
  EXPECT_FALSE(flash->IsClassSet("hidden"));

  struct Step {
    double at;
    const char* opacity;
    bool hidden;
  };
  for (Step s : {Step{1000, "0.950", false}, Step{1075, "0.475", false}, Step{1150, "0.000", true}}) {
    view.tick(s.at);
    EXPECT_EQ(*flash->findAttribute("opacity"), s.opacity) << s.at;
    EXPECT_EQ(flash->IsClassSet("hidden"), s.hidden) << s.at;
  }
  EXPECT_FALSE(view.flashActive);
  EXPECT_TRUE(slot->IsClassSet("pressed"));  // until the next press

  // Pressing again restarts the flash without dropping the class.
  view.press(view.slots[2].label, 2000);
  EXPECT_TRUE(slot->IsClassSet("pressed"));
  EXPECT_FALSE(flash->IsClassSet("hidden"));
  EXPECT_TRUE(view.flashActive);
  view.press(nullptr, 2010);
  EXPECT_EQ(view.pressed, nullptr);
  EXPECT_FALSE(slot->IsClassSet("pressed"));
  EXPECT_TRUE(flash->IsClassSet("hidden"));
  EXPECT_FALSE(view.flashActive);
  // An element without a pressable ancestor presses nothing.
  view.press(view.element("expbar"), 2020);
  EXPECT_EQ(view.pressed, nullptr);

  // Slot names: one 500 ms timer per request.
  for (rml::Element* name : view.slotNames) view.setShown(name, true);
  view.slotNamesHideAt = 1;
  view.tick(3000);
  EXPECT_EQ(view.slotNamesHideAt, 3500);
  view.tick(3499);
  EXPECT_TRUE(shown("pn0"));
  view.tick(3500);
  EXPECT_EQ(view.slotNamesHideAt, 0);
  for (rml::Element* name : view.slotNames) EXPECT_TRUE(name->IsClassSet("hidden"));

  // The hunt streak turns once every 2.6 s while shown.
  view.setShown(view.element("hunt-streak"), true);
  view.tick(2600 + 650);
  EXPECT_EQ(view.writtenStyle(view.element("hunt-streak"), "transform"), "rotate(90.0deg)");
}

TEST_F(HudViewTest, CastBarAndBadges) {
  start(1280, 720, 1);
  const float s = view.hudScale;
  view.setCast("Fire", 1.7f);
  EXPECT_TRUE(shown("cast"));
  EXPECT_EQ(view.writtenStyle(view.element("cast-fill"), "width"), "100.00%");
  EXPECT_EQ(view.element("cast-name")->GetInnerRML(), "Fire");
  EXPECT_FLOAT_EQ(length(byId("cast"), "width"), std::stof(HudView::formatValue(196 * s, 3)));
  EXPECT_FLOAT_EQ(length(byId("cast"), "top"), std::round(720 - 160 * s));
  view.setCast("Fire", 0.25f);
  EXPECT_EQ(view.writtenStyle(view.element("cast-fill"), "width"), "25.00%");
  view.setCast("Ice", -1);  // hidden; name and fill stay as they were
  EXPECT_FALSE(shown("cast"));
  EXPECT_EQ(view.element("cast-name")->GetInnerRML(), "Fire");
  EXPECT_EQ(view.writtenStyle(view.element("cast-fill"), "width"), "25.00%");

  struct Badge {
    int unread;
    bool open, whisper;
    bool chat, badge, wsp;
    const char* text;
  };
  for (Badge b :
       {Badge{99, false, false, true, true, false, "99"}, Badge{100, false, false, true, true, false, "99+"},
        Badge{0, false, false, true, false, false, "0"}, Badge{5, false, true, true, true, true, "5"},
        Badge{0, false, true, true, false, true, "0"}, Badge{7, true, true, false, false, false, "7"},
        Badge{7, true, false, false, false, false, "7"}}) {
    view.setChatBadge(b.unread, b.open, b.whisper);
    EXPECT_EQ(shown("chat"), b.chat) << b.unread << b.open << b.whisper;
    EXPECT_EQ(shown("chat-badge"), b.badge) << b.unread << b.open << b.whisper;
    EXPECT_EQ(shown("chat-wsp"), b.wsp) << b.unread << b.open << b.whisper;
    EXPECT_EQ(byId("chat-badge")->GetInnerRML(), b.text);
  }

  view.setGmShown(true);
  EXPECT_TRUE(shown("gm"));
  view.setGmShown(false);
  EXPECT_FALSE(shown("gm"));
  view.setBugLamp(true);
  EXPECT_TRUE(shown("bug-lamp"));
  view.setBugLamp(false);
  EXPECT_FALSE(shown("bug-lamp"));
}

TEST_F(HudViewTest, BuffGridRowsAndBox) {
  start(1280, 720, 1);
  view.pixelRatio = 1000;  // fine grid: written lengths close to the unsnapped ones
  view.layout.buffColumns = 4;
  const float s = view.hudScale;
  view.layoutBuffs(5, 2);
  EXPECT_NEAR(view.buffRow.w, ((4 - 1) * 21 + 20) * 0.94f * s, 1e-3);
  EXPECT_NEAR(view.buffRow.h, ((3 - 1) * 27 + 24) * 0.94f * s, 1e-3);
  EXPECT_NEAR(length(byId("buffs"), "width"), view.buffRow.w, 2e-3);
  struct Cell {
    int index;
    const char* left;
    const char* top;
  };
  // Buffs on rows 0 and 1 (four, then one), states on row 2.
  for (Cell c :
       {Cell{0, "0.000rem", "0.000rem"}, Cell{3, "59.220rem", "0.000rem"}, Cell{4, "0.000rem", "25.380rem"},
        Cell{18, "0.000rem", "50.760rem"}, Cell{19, "19.740rem", "50.760rem"}}) {
    rml::Element* cell = view.buffCells[size_t(c.index)].cell;
    EXPECT_EQ(view.writtenStyle(cell, "left"), c.left) << c.index;
    EXPECT_EQ(view.writtenStyle(cell, "top"), c.top) << c.index;
  }
  EXPECT_EQ(view.writtenStyle(view.buffCells[5].cell, "left"), "");  // not shown: untouched
  view.partyKey = "kept";
  view.layoutBuffs(0, 0);
  EXPECT_EQ(view.buffRow.w, 0);
  EXPECT_EQ(view.buffRow.h, 0);
  EXPECT_EQ(length(byId("buffs"), "height"), 0);
  EXPECT_TRUE(view.partyKey.empty());
}

TEST_F(HudViewTest, BalloonPlacementAndTiming) {
  start(1280, 720, 1);
  view.layoutBuffs(18, 0);
  // Move the grid to the right edge so the last cell's balloon must be pushed in.
  view.setStyle(view.element("buffs"), "left", "1262dp");
  view.openBuffTip(27, "x", 0);  // no such cell
  EXPECT_EQ(view.tipIndex, -1);
  view.openBuffTip(0, "<div class=\"bt-l\">Strength of the bear</div>", 1000);
  EXPECT_EQ(view.tipIndex, 0);
  EXPECT_EQ(view.tipHideAt, 5000);
  EXPECT_TRUE(shown("bufftip"));
  EXPECT_FALSE(shown("bufftipcancel"));
  context->Update();
  view.tick(1100);  // re-placed with its real size
  context->Update();
  const game::Rect tip = box(byId("bufftip"));
  EXPECT_NEAR(tip.x + tip.w, 1280 - 4, 0.51f);
  EXPECT_NEAR(tip.y, box(view.buffCells[0].picture).y + box(view.buffCells[0].picture).h + 3, 0.51f);

  EXPECT_FALSE(byId("bufftipcancel")->IsVisible());  // "hidden" wins over the sheet's own display
  view.setTipCancel("Cancel buff");
  EXPECT_TRUE(shown("bufftipcancel"));
  context->Update();
  EXPECT_TRUE(byId("bufftipcancel")->IsVisible());
  EXPECT_EQ(byId("bufftipcancel")->GetInnerRML(), "Cancel buff");
  view.tick(4999);
  EXPECT_EQ(view.tipIndex, 0);
  view.tick(5000);  // 4000 ms after opening, re-placing in between did not move it
  EXPECT_EQ(view.tipIndex, -1);
  EXPECT_FALSE(shown("bufftip"));
  EXPECT_TRUE(view.tipBody.empty());

  // A balloon taller than the viewport sits at y 4.
  std::string tall;
  for (int i = 0; i < 80; ++i) tall += "<div class=\"bt-l\">line</div>";
  view.openPkTip(tall);
  EXPECT_EQ(view.tipIndex, HudView::kPkTip);
  context->Update();
  view.tick(6000);
  EXPECT_EQ(view.writtenStyle(view.element("bufftip"), "top"), "4.0px");
  view.tick(1e9);  // plate balloons stay until closed
  EXPECT_EQ(view.tipIndex, HudView::kPkTip);
  view.openFortTip("fort");
  EXPECT_EQ(view.tipIndex, HudView::kFortTip);
  EXPECT_EQ(byId("bufftipbody")->GetInnerRML(), "fort");
  view.hideTip();
  EXPECT_EQ(view.tipIndex, -1);
}

TEST_F(HudViewTest, PagePeek) {
  start(1280, 720, 1);
  std::vector<int> asked;
  const auto source = [&asked](int page, HudSkillSlot* cells, int count) {
    asked.push_back(page);
    ASSERT_EQ(count, 12);
    cells[1].icon = 40;        // filled
    cells[2].label = "HP";     // filled
    cells[3].occupied = true;  // filled, cooling
    cells[3].cooldownLeft = 2;
    cells[4].skin = "icon/skill/x";  // filled, with its skin
    cells[5].action = 9;             // filled by its value alone
  };

  // One page: that page in one 192-unit tab.
  view.pageCount = 1;
  view.currentPage = 1;
  view.openPeek(source);
  EXPECT_TRUE(shown("peek"));
  EXPECT_EQ(view.peekPage, 1);
  EXPECT_EQ(view.writtenStyle(view.peekElements[0], "width"), "192.000rem");
  EXPECT_TRUE(view.peekElements[1]->IsClassSet("hidden"));
  view.cancelPeek();
  EXPECT_FALSE(shown("peek"));

  struct Tabs {
    int pages, shown;
    const char* width;
  };
  for (Tabs t : {Tabs{0, 1, "192.000rem"}, Tabs{5, 5, "36.000rem"}, Tabs{9, 5, "36.000rem"},
                 Tabs{2, 2, "94.500rem"}}) {
    view.pageCount = t.pages;
    view.openPeek(source);
    int visible = 0;
    for (int i = 0; i < 5; ++i) visible += !view.peekElements[size_t(i)]->IsClassSet("hidden");
    EXPECT_EQ(visible, t.shown) << t.pages;
    EXPECT_EQ(view.writtenStyle(view.peekElements[0], "width"), t.width) << t.pages;
    view.cancelPeek();
  }

  // Five pages from page 2: page 3 first; cells show what the source gave.
  view.pageCount = 5;
  view.currentPage = 2;
  asked.clear();
  view.openPeek(source);
  EXPECT_EQ(asked, std::vector<int>{3});
  const auto cell = [this](int i) { return view.peekElements[size_t(5 + i)]; };
  struct Look {
    int cell;
    const char* opacity;
  };
  for (Look l : {Look{0, "0.45"}, Look{1, "1"}, Look{2, "1"}, Look{3, "0.5"}, Look{4, "1"}, Look{5, "1"}})
    EXPECT_EQ(view.writtenStyle(cell(l.cell), "opacity"), l.opacity) << l.cell;
  EXPECT_EQ(*cell(1)->GetFirstChild()->findAttribute("iid"), "40");
  EXPECT_EQ(*cell(4)->GetChild(1)->findAttribute("src"), "icon/skill/x");
  EXPECT_FALSE(cell(4)->GetChild(1)->IsClassSet("hidden"));
  EXPECT_TRUE(cell(0)->GetChild(1)->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenStyle(view.peekElements[2], "background-color"), "#3a2f1a");  // page 3 shown
  EXPECT_EQ(view.writtenStyle(view.peekElements[1], "border-color"), "#c9a24e");      // page 2 current

  context->Update();
  const auto centre = [](rml::Element* e) {
    const game::Rect r = box(e);
    return std::pair{r.x + r.w / 2, r.y + r.h / 2};
  };
  // Moving over the shown page's tab does not refill; another tab does.
  auto [tx, ty] = centre(view.peekElements[2]);
  view.peekMove(tx, ty);
  EXPECT_EQ(asked.size(), 1u);
  std::tie(tx, ty) = centre(view.peekElements[4]);
  view.peekMove(tx, ty);
  EXPECT_EQ(asked, (std::vector<int>{3, 5}));
  EXPECT_EQ(view.peekPage, 5);
  EXPECT_EQ(view.peekHitTest(tx, ty), (HudView::PeekHit{5, -1, 5}));
  // Edges: left and top inside, right and bottom outside.
  const game::Rect c7 = box(cell(7));
  EXPECT_EQ(view.peekHitTest(c7.x, c7.y).cell, 7);
  EXPECT_NE(view.peekHitTest(c7.x + c7.w, c7.y + 1).cell, 7);
  EXPECT_NE(view.peekHitTest(c7.x + 1, c7.y + c7.h).cell, 7);

  // Over cell 7, then released outside everything: the last highlight counts.
  std::tie(tx, ty) = centre(cell(7));
  view.peekMove(tx, ty);
  EXPECT_EQ(view.writtenStyle(cell(7), "transform"), "scale(1.12)");
  EXPECT_EQ(view.writtenStyle(cell(7), "border-color"), "#ffd978");
  const HudView::PeekHit released = view.peekRelease(1, 1);
  EXPECT_EQ(released, (HudView::PeekHit{0, 7, 5}));
  EXPECT_FALSE(view.peekOpen);
  EXPECT_EQ(view.peekHover, (HudView::PeekHit{0, -1, 0}));
  EXPECT_FALSE(shown("peek"));
}

TEST_F(HudViewTest, UnboundOrNotLaidOutViewDoesNothing) {
  HudView unbound;
  unbound.openPeek([](int, HudSkillSlot*, int) { FAIL() << "no source call"; });
  EXPECT_FALSE(unbound.peekOpen);
  unbound.setCast("x", 0.5f);
  unbound.applyLayout(hudLayoutFor(1280, 720, 1), 1);
  EXPECT_FALSE(unbound.laidOut);
  unbound.tick(100);
  unbound.setChatBadge(3, false, true);
  unbound.openBuffTip(0, "x", 0);
  EXPECT_EQ(unbound.tipIndex, -1);
  EXPECT_EQ(unbound.documentWrites, 0u);

  load(1280, 720, 1);
  ASSERT_TRUE(view.bind(doc));
  view.setCast("x", 0.5f);  // bound but not laid out
  EXPECT_FALSE(shown("cast"));
  view.openPeek(nullptr);
  EXPECT_FALSE(view.peekOpen);
}

TEST_F(HudViewTest, ChannelPanelShowsServerTextAsText) {
  start(1280, 720, 1);
  const std::string rows = "<div class=\"chp-row\"><div>" + rmlSafeText("<b>&\"") + "</div></div>";
  view.setChannelPanel(rows, 1);
  EXPECT_TRUE(shown("chpanel"));
  EXPECT_TRUE(view.channelPanelShown);
  rml::Element* name = byId("chpanel")->QuerySelector(".chp-row div");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->QuerySelector("b"), nullptr);
  ASSERT_EQ(name->GetNumChildren(), 1);
  EXPECT_EQ(static_cast<rml::ElementText*>(name->GetChild(0))->GetText(), "<b>&\"");
  view.setChannelPanel("", 0);
  EXPECT_FALSE(shown("chpanel"));
  EXPECT_FALSE(view.channelPanelShown);
  EXPECT_TRUE(view.channelPanelRml.empty());
}

}  // namespace
}  // namespace vantrel::ui::test
