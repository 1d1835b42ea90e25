// The HUD frame update on the real HUD document: the entry gate and the player
// plate, the target frame and its actions, the status readouts and the shared
// minimap state, the buff and state cells, the party rows and their placement,
// the unique tracker, the side panels and the action slots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "hud_fixture.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/hud/channel_feed.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_view.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

constexpr double kFrameClock = 1000;  // seconds; minute 16

// The plain text under an element (its text nodes, depth first).
std::string frameText(rml::Element* e) {
  if (!e) return "<missing>";
  if (auto* text = dynamic_cast<rml::ElementText*>(e)) return text->GetText();
  std::string out;
  for (int i = 0; i < e->GetNumChildren(); ++i) out += frameText(e->GetChild(i));
  return out;
}

class HudFrameTest : public HudDocumentTest {
 protected:
  void SetUp() override {
    channelFeed().blockReason.clear();
    minimapEpoch().markers.clear();
  }
  void TearDown() override {
    currentHudArtPack = nullptr;
    HudDocumentTest::TearDown();
  }
  // One pass that runs past the gate.
  void pass(const HudData& d, double clock = kFrameClock) {
    view.plateDirty = true;
    view.update(d, clock);
  }
  std::string text(std::string_view id) { return frameText(byId(id)); }
  std::string style(std::string_view id, std::string_view name) { return view.writtenStyle(byId(id), name); }
  std::string attr(std::string_view id, std::string_view name) { return view.writtenAttr(byId(id), name); }
  bool hasClass(std::string_view id, const char* name) { return byId(id) && byId(id)->IsClassSet(name); }
  float s() const { return view.layout.scale; }

  HudData d;
};

// --- gate and plate

TEST_F(HudFrameTest, GateSkipsUnlaidViewsAndRunsOncePerMinuteOrWhenDirty) {
  load(1280, 720, 1);
  ASSERT_TRUE(view.bind(doc));
  d.playerName = "Ann";
  const uint64_t before = view.documentWrites;
  view.update(d, kFrameClock);
  EXPECT_EQ(view.documentWrites, before);  // bound, not laid out: untouched
  EXPECT_EQ(text("name"), "");

  view.applyLayout(hudLayoutFor(1280, 720, 1), 1);
  pass(d);
  EXPECT_EQ(text("name"), "Ann");
  EXPECT_EQ(view.plateMinute, 16);
  EXPECT_FALSE(view.plateDirty);

  // Same minute, not dirty: nothing changes although the data did.
  d.playerName = "Bob";
  d.hp = 5;
  const uint64_t writes = view.documentWrites;
  view.update(d, kFrameClock + 10);
  EXPECT_EQ(view.documentWrites, writes);
  EXPECT_EQ(text("name"), "Ann");
  // A new minute runs the pass.
  view.update(d, kFrameClock + 80);
  EXPECT_EQ(text("name"), "Bob");
  EXPECT_EQ(text("portrait-letter"), "B");

  // The minimap-replaced step runs ahead of the gate.
  d.battleRoyaleMatch = true;
  view.update(d, kFrameClock + 80);
  EXPECT_TRUE(view.minimapReplaced);
  EXPECT_FALSE(shown("hunt"));
}

TEST_F(HudFrameTest, PlateBarsOrbsAndSkillPoints) {
  start(1280, 720, 1);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct BarCase {
    float hp, maxHp;
    const char* width;
    const char* label;
  };
  for (const BarCase& c : std::vector<BarCase>{{0, 0, "0.00%", "\u2014"},
                                               {1500, 1000, "150.00%", "1500 / 1000"},
                                               {333.4f, 1000, "33.00%", "333 / 1000"},
                                               {nan, 100, "0.00%", "0 / 100"},
                                               {50, inf, "0.00%", "\u2014"},
                                               {-inf, 10, "0.00%", "0 / 10"}}) {
    d.hp = c.hp;
    d.maxHp = c.maxHp;
    d.mp = c.hp;
    d.maxMp = c.maxHp;
    pass(d);
    EXPECT_EQ(style("hp-fill", "width"), c.width) << c.hp << " of " << c.maxHp;
    EXPECT_EQ(text("hp-text"), c.label) << c.hp << " of " << c.maxHp;
    EXPECT_EQ(text("mp-text"), c.label);
  }

  d.berserkPips = 5;
  d.berserkReady = true;
  pass(d);
  EXPECT_TRUE(shown("horb0"));
  EXPECT_FALSE(shown("horb1"));
  EXPECT_TRUE(shown("horb2"));
  EXPECT_FALSE(shown("horb3"));
  EXPECT_FALSE(shown("horb4"));
  EXPECT_TRUE(shown("hwan-ring"));
  EXPECT_FALSE(hasClass("hwan-ring", "active"));
  EXPECT_FALSE(shown("hwan-glow"));

  struct SpCase {
    int32_t points;
    const char* text;
  };
  for (const SpCase& c : std::vector<SpCase>{
           {1234567, "1,234,567"}, {-123, "-123"}, {-123456, "-123,456"}, {0, "0"}, {999, "999"}}) {
    d.skillPoints = c.points;
    pass(d);
    EXPECT_EQ(text("sp-num"), c.text);
  }
  d.skillExpFraction = 1.7f;
  d.level = 42;
  pass(d);
  EXPECT_EQ(style("sp-fill", "width"), "100.00%");
  EXPECT_EQ(text("level"), "Lv.42");
}

TEST_F(HudFrameTest, PortraitNeedsThePictureInTheArtPack) {
  start(1280, 720, 1);
  HudArtPack art;
  ASSERT_TRUE(art.loadBytes(makeVha({{"face_a", 8, 8, 8, 8, solidEtc2(8, 8, 1, 2, 3, 255)}})));
  currentHudArtPack = &art;
  d.playerName = "\xC3\x84gir";
  d.portrait = "face_missing";
  pass(d);
  EXPECT_FALSE(shown("portrait-face"));
  EXPECT_TRUE(shown("portrait-letter"));
  EXPECT_EQ(text("portrait-letter"), "\xC3\x84");
  d.portrait = "face_a";
  pass(d);
  EXPECT_TRUE(shown("portrait-face"));
  EXPECT_FALSE(shown("portrait-letter"));
  EXPECT_EQ(attr("portrait-face", "src"), "face_a");
}

TEST_F(HudFrameTest, SiegeColumnSwitchesOnceAndNarrowsTheBuffRow) {
  start(1280, 720, 1);
  pass(d);
  const int wide = view.layout.buffColumns;
  d.battleRankIcon = "grade_3";
  pass(d);
  EXPECT_TRUE(shown("battle-grade"));
  EXPECT_FALSE(shown("fort-info"));
  EXPECT_EQ(attr("battle-grade-sk", "src"), "grade_3");
  EXPECT_EQ(view.layout.shiftBuffGrid, 1);
  EXPECT_EQ(view.layout.buffColumns, game::iconGridColumns(view.rect("plate").w - 24 * s(), s()));
  EXPECT_LT(view.layout.buffColumns, wide);
  // Both badges: still in use, so the row is not laid out again (which would clear the party key).
  view.partyKey = "kept";
  d.fortressStatus = "Jangan";
  pass(d);
  EXPECT_EQ(view.partyKey, "kept");
  d.fortressStatus.clear();
  d.battleRankIcon.clear();
  pass(d);
  EXPECT_EQ(view.layout.shiftBuffGrid, 0);
  EXPECT_EQ(view.layout.buffColumns, wide);
  EXPECT_TRUE(view.partyKey.empty());
}

TEST_F(HudFrameTest, ServerTextsReachTheScreenAsText) {
  start(1280, 720, 1);
  const std::string hostile = "<b>x</b>&";
  d.playerName = hostile;
  d.questTitle = hostile;
  d.notices.push_back({hostile, 0xffffff, 0, 10});
  d.targetShown = true;
  d.targetName = hostile;
  d.uniquesShown = true;
  d.uniques.push_back({hostile, 1, -1, -1, "", hostile, 0xffffff});
  pass(d);
  for (const char* id : {"name", "quest-title", "g0", "target-name", "uq0-n", "uq0-s"}) {
    EXPECT_EQ(text(id), hostile) << id;
    EXPECT_EQ(byId(id)->QuerySelector("b"), nullptr) << id;
  }
}

// --- target

TEST_F(HudFrameTest, TargetBuffGridCountsRowsAndOverflow) {
  start(1280, 720, 1);
  d.targetShown = true;
  d.targetName = "Tiger";
  struct GridCase {
    bool player;
    int buffs;
    int iconsShown;
    const char* more;
    int rows;
    const char* height;
  };
  for (const GridCase& c : std::vector<GridCase>{{false, 20, 15, "+5", 2, "35.00rem"},
                                                 {false, 16, 16, "", 2, "35.00rem"},
                                                 {false, 8, 8, "", 1, "16.00rem"},
                                                 {true, 22, 22, "", 2, "35.00rem"},
                                                 {true, 23, 21, "+2", 2, "35.00rem"}}) {
    d.targetIsPlayer = c.player;
    d.targetBuffs.assign(size_t(c.buffs), HudBuff{});
    for (int i = 0; i < c.buffs; ++i) d.targetBuffs[size_t(i)].refId = 100 + i;
    pass(d);
    SCOPED_TRACE(testing::Message() << (c.player ? "player " : "monster ") << c.buffs);
    const rml::ElementList icons = byId("tbuffs")->GetElementsByTagName("icon");
    int on = 0;
    for (rml::Element* icon : icons) on += icon->IsClassSet("hidden") ? 0 : 1;
    EXPECT_EQ(on, c.iconsShown);
    EXPECT_EQ(text("tb-more"), c.more);
    EXPECT_EQ(view.targetBuffRows, c.rows);
    EXPECT_EQ(style("tbuffs", "height"), c.height);
    const int columns = c.player ? 11 : 8;
    const int last = c.iconsShown - 1;
    EXPECT_EQ(view.writtenStyle(icons[size_t(last)], "left"),
              HudView::formatValue(last % columns * 19, 2, "rem"));
    EXPECT_EQ(view.writtenAttr(icons[size_t(last)], "iid"), std::to_string(100 + last));
  }
  // The sixteenth place of a monster's grid holds the overflow text.
  d.targetIsPlayer = false;
  d.targetBuffs.assign(20, HudBuff{});
  pass(d);
  EXPECT_EQ(style("tb-more", "left"), "133.00rem");
  EXPECT_EQ(style("tb-more", "top"), "69.00rem");  // the grid's second row under its 50 rem top
  // The frame grows by the two rows.
  const game::Rect frame = view.rect("target");
  EXPECT_EQ(style("target", "height"), HudView::formatDp(game::roundToFraction(frame.h + 2 * 21 * s(), 1)));
  EXPECT_FLOAT_EQ(view.targetAnchor.y, frame.y + frame.h + 2 * 21 * s());
  EXPECT_FLOAT_EQ(view.targetAnchor.x, frame.x + frame.w / 2);
}

TEST_F(HudFrameTest, TargetStatesDropUnknownCodes) {
  start(1280, 720, 1);
  d.targetShown = true;
  d.targetBuffs.resize(3);
  d.targetBuffs[0].refId = 7;
  d.targetBuffs[1].statusName = "not-a-state";
  d.targetBuffs[2].statusName = "stun";
  pass(d);
  const rml::ElementList icons = byId("tbuffs")->GetElementsByTagName("icon");
  const rml::ElementList skins = byId("tbuffs")->GetElementsByTagName("skin");
  EXPECT_FALSE(icons[0]->IsClassSet("hidden"));
  EXPECT_TRUE(icons[1]->IsClassSet("hidden"));
  EXPECT_TRUE(skins[0]->IsClassSet("hidden"));
  EXPECT_FALSE(skins[1]->IsClassSet("hidden"));  // second kept entry
  EXPECT_TRUE(skins[2]->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenAttr(skins[1], "src"), "icon/stateodd/s_stun_icon");
  EXPECT_EQ(view.writtenStyle(skins[1], "left"), "19.00rem");
  EXPECT_EQ(text("tb-more"), "");
  EXPECT_EQ(view.targetBuffRows, 1);
}

TEST_F(HudFrameTest, TargetNameShrinksInHalfStepsToSixTenths) {
  start(1280, 720, 1);
  d.targetShown = true;
  d.targetLevel = 30;
  d.targetLevelClass = 2;
  const float base = 13 * view.hudScale;
  d.targetName.clear();
  pass(d);
  EXPECT_EQ(style("target-name", "font-size"), HudView::formatDp(base));
  EXPECT_EQ(style("target-name", "right"), "88.000rem");

  d.targetName = std::string(120, 'W');
  pass(d);
  EXPECT_EQ(style("target-name", "font-size"), HudView::formatDp(0.6f * base));

  // Slightly too long: shrunk to fit, on the half-dp grid, above the floor.
  d.targetName = "Wwwwwwwwww";
  pass(d);
  const float room = view.rect("target").w - (88 + 26) * s();
  const float width = textWidthDp(d.targetName, base, false, 1);
  ASSERT_GT(width, room);
  const float size = std::stof(style("target-name", "font-size"));
  EXPECT_FLOAT_EQ(size, std::floor(base * room / width * 2) / 2);
  EXPECT_GT(size, 0.6f * base);
  EXPECT_NEAR(size * 2, std::round(size * 2), 1e-3);

  // Gem 7 and rarity 0: neither picture; the name room is 10 units wider.
  d.targetLevelClass = 7;
  d.targetRank = 0;
  d.targetLevel = 0;
  pass(d);
  EXPECT_FALSE(shown("target-gem"));
  EXPECT_FALSE(shown("target-rar"));
  EXPECT_FALSE(hasClass("target", "gem"));
  EXPECT_EQ(style("target-name", "right"), "40.000rem");
  EXPECT_EQ(text("target-level"), "");
  d.targetLevelClass = 5;
  d.targetRank = 6;
  d.targetRankLine = "Strong";
  pass(d);
  EXPECT_EQ(attr("target-gem", "src"), "tw_gem_player");
  EXPECT_EQ(attr("target-rarity", "src"), "tw_icon_normal");
  EXPECT_EQ(text("target-rarity-text"), "Strong");
  EXPECT_TRUE(hasClass("target", "rar"));
}

TEST_F(HudFrameTest, TargetMenusCloseOnANewTargetAndThePanelRebuildsOnlyOnItsKey) {
  start(1280, 720, 1);
  d.targetShown = true;
  d.targetHostile = true;
  d.targetName = "Ann";
  d.targetPrompts = {"party", "trace", "buff"};
  pass(d);
  EXPECT_TRUE(shown("tactions"));
  EXPECT_TRUE(shown("ta-party"));
  EXPECT_FALSE(shown("ta-whisper"));
  EXPECT_TRUE(shown("ta-more"));
  EXPECT_TRUE(shown("tm-trace"));
  EXPECT_FALSE(shown("tm-stall"));
  EXPECT_TRUE(shown("attack-mark"));
  EXPECT_FALSE(shown("tmorelist"));

  view.targetWord("more");
  pass(d);
  EXPECT_TRUE(shown("tmorelist"));
  EXPECT_TRUE(hasClass("ta-more", "on"));
  d.targetName = "Bob";  // another target closes the list in the same pass
  pass(d);
  EXPECT_FALSE(view.targetMoreOpen);
  EXPECT_FALSE(shown("tmorelist"));

  d.targetBuffSkills = {{"Heal", 1, 5, 0.5f, false}, {"Shield", 2, -1, 0, true}};
  view.requestTargetSkills();
  pass(d);
  EXPECT_TRUE(view.targetSkillsOpen);
  EXPECT_TRUE(shown("tskills"));
  EXPECT_TRUE(hasClass("ta-buff", "on"));
  rml::Element* panel = byId("tskpanel");
  ASSERT_EQ(panel->GetNumChildren(), 2);
  EXPECT_EQ(panel->GetChild(0)->GetAttribute("data-action", std::string()), "tskill:0");
  EXPECT_TRUE(panel->GetChild(1)->IsClassSet("dim"));
  EXPECT_EQ(panel->GetChild(1)->QuerySelector("icon"), nullptr);
  EXPECT_EQ(panel->GetChild(0)->QuerySelector("sweep")->GetAttribute("frac", std::string()), "0.500");

  const auto rebuilt = [&](const HudData& next) {
    panel->GetChild(0)->SetAttribute("mark", std::string("1"));
    pass(next);
    return panel->GetChild(0)->GetAttribute("mark", std::string()).empty();
  };
  HudData next = d;
  next.targetBuffSkills[0].cooldown = 0.502f;  // the same 1/200 step
  EXPECT_FALSE(rebuilt(next));
  next.targetBuffSkills[0].cooldown = 0.51f;
  EXPECT_TRUE(rebuilt(next));
  next.targetBuffSkills[1].lacksMana = false;
  EXPECT_TRUE(rebuilt(next));
  next.targetBuffSkills[0].key = "Heal II";
  EXPECT_TRUE(rebuilt(next));

  // Any other target word closes both menus.
  view.targetWord("whisper");
  pass(next);
  EXPECT_FALSE(shown("tskills"));
  EXPECT_TRUE(view.targetSkillsKey.empty());

  // Without a target everything goes, and the anchor falls back under the plate.
  d.targetShown = false;
  pass(d);
  EXPECT_FALSE(shown("target"));
  EXPECT_FALSE(shown("tactions"));
  EXPECT_FALSE(shown("attack-mark"));
  EXPECT_FALSE(view.targetAnchor.valid);
  EXPECT_FLOAT_EQ(view.targetAnchor.x, -1);
  EXPECT_FLOAT_EQ(view.targetAnchor.y, view.rect("plate").y - 4 * s() + 12);
  EXPECT_FLOAT_EQ(view.targetPanel[1], -1);
}

// --- readouts

TEST_F(HudFrameTest, MinimapZoomStaysWithinItsLimits) {
  start(1280, 720, 1);
  EXPECT_FLOAT_EQ(view.minimapZoom, 160);
  struct ZoomStep {
    float factor, zoom;
  };
  for (const ZoomStep& step : std::vector<ZoomStep>{
           {2, 320}, {2, 512}, {2, 512}, {0.5f, 256}, {0.5f, 128}, {0.5f, 64}, {0.5f, 32}, {0.5f, 32}}) {
    view.plateDirty = false;
    view.zoomMinimap(step.factor);
    EXPECT_FLOAT_EQ(view.minimapZoom, step.zoom);
    EXPECT_TRUE(view.plateDirty);
  }
  pass(d);
  EXPECT_FLOAT_EQ(minimapEpoch().zoom, 32);
}

TEST_F(HudFrameTest, CoordinatesArrowClockAndMinimapState) {
  start(1280, 720, 1);
  struct CoordCase {
    bool valid, dungeon;
    double x, z;
    const char* xText;
    const char* yText;
  };
  d.regionX = 5;
  d.regionY = -7;
  for (const CoordCase& c :
       std::vector<CoordCase>{{true, false, 135.5, 92, "X: 96", "Y:  0"},
                              {true, true, 128.25, 127.5, "480", "-960"},
                              {false, false, 135.5, 92, "X:  5", "Y: -7"},
                              {true, false, std::nan(""), 1e300, "X:  0", "Y:2147483647"}}) {
    d.mapValid = c.valid;
    d.inDungeon = c.dungeon;
    d.mapX = c.x;
    d.mapZ = c.z;
    pass(d);
    EXPECT_EQ(text("mm-x-t"), c.xText);
    EXPECT_EQ(text("mm-y-t"), c.yText);
    EXPECT_EQ(shown("mm-arrow"), c.valid);
  }
  d.heading = 0;
  d.mapValid = true;
  d.mapX = 150.5;
  d.mapZ = 90.25;
  d.inDungeon = false;
  d.dungeonMapPath = "dm_3_1.vmt";
  d.dungeonFloorKey = 25;
  pass(d);
  EXPECT_EQ(style("mm-arrow", "transform"), "rotate(-1.5708rad)");
  const MinimapState& map = minimapEpoch();
  EXPECT_TRUE(map.hasPosition);
  EXPECT_DOUBLE_EQ(map.centerX, 150.5);
  EXPECT_DOUBLE_EQ(map.centerY, 90.25);
  EXPECT_EQ(map.dungeonTablePath, "dm_3_1.vmt");
  EXPECT_EQ(map.dungeonCode, 25u);

  // The clock is UTC+3.
  pass(d, 0);
  EXPECT_EQ(text("clock"), "03:00 GMT+3");
  pass(d, 86400.0 * 10 + 21 * 3600 + 7 * 60 + 59);
  EXPECT_EQ(text("clock"), "00:07 GMT+3");
}

TEST_F(HudFrameTest, MarkerListFollowsTheGenerationOnly) {
  start(1280, 720, 1);
  MinimapState& map = minimapEpoch();
  d.markerRevision = 4;
  d.markers = {{1.5, 2.5, 12, ""}, {3, 4, 6, ""}};
  const int32_t epoch = map.epoch;
  pass(d);
  ASSERT_EQ(map.markers.size(), 2u);
  EXPECT_EQ(map.markers[0].kind, 8);
  EXPECT_EQ(map.markers[1].kind, 6);
  EXPECT_DOUBLE_EQ(map.markers[0].y, 2.5);
  EXPECT_EQ(map.epoch, epoch + 1);
  d.markers.pop_back();  // same generation: the list stays
  pass(d);
  EXPECT_EQ(map.markers.size(), 2u);
  EXPECT_EQ(map.epoch, epoch + 1);
  d.markerRevision = 5;
  pass(d);
  EXPECT_EQ(map.markers.size(), 1u);
  EXPECT_EQ(map.epoch, epoch + 2);
}

TEST_F(HudFrameTest, BatteryAndNetworkIndicators) {
  start(1280, 720, 1);
  struct BatteryCase {
    int32_t level;
    bool charging;
    const char* colour;
    const char* label;
    const char* fill;
    bool bolt;
  };
  for (const BatteryCase& c : std::vector<BatteryCase>{{15, false, "#ff7a5c", "15%", "1.00rem", false},
                                                       {16, false, "#f3e6c4", "16%", "1.00rem", false},
                                                       {3, true, "#7fdc6a", "3%", "1.00rem", true},
                                                       {100, false, "#f3e6c4", "100%", "9.00rem", false},
                                                       {-1, true, "#9c9383", "--", "0.00rem", false}}) {
    d.batteryLevel = c.level;
    d.batteryCharging = c.charging;
    pass(d);
    SCOPED_TRACE(c.level);
    EXPECT_EQ(text("bat-pct"), c.label);
    EXPECT_EQ(style("bat-pct", "color"), c.colour);
    EXPECT_EQ(style("bat-fill", "width"), c.fill);
    EXPECT_EQ(style("bat-body", "border-color"), c.colour);
    EXPECT_EQ(shown("bat-bolt"), c.bolt);
  }

  d.linkKnown = false;
  pass(d);
  EXPECT_FALSE(shown("net"));
  struct PingCase {
    int32_t ping;
    bool offline;
    const char* colour;
    int bars;
  };
  d.linkKnown = true;
  for (const PingCase& c : std::vector<PingCase>{{80, false, "#7fdc6a", 4},
                                                 {150, false, "#7fdc6a", 3},
                                                 {300, false, "#f2cf5b", 2},
                                                 {301, false, "#ff7a5c", 1},
                                                 {-1, false, "#9c9383", 0},
                                                 {20, true, "#ff5a4a", 0}}) {
    d.pingMs = c.ping;
    d.linkDown = c.offline;
    pass(d);
    SCOPED_TRACE(c.ping);
    EXPECT_TRUE(shown("net"));
    EXPECT_EQ(style("net-ping", "color"), c.colour);
    EXPECT_EQ(text("net-ping"), c.offline ? "x" : "");
    for (int b = 0; b < 4; ++b)
      EXPECT_EQ(style("nb" + std::to_string(b), "background-color"), b < c.bars ? c.colour : "#f3e6c440");
  }
}

TEST_F(HudFrameTest, ExperienceBarRewritesOnlyOnAMovedFraction) {
  start(1280, 720, 1);
  d.exp = 99999;
  d.expToNext = 100000;
  pass(d);
  EXPECT_EQ(text("exp-text"), "99.99%");
  const float W = view.rect("expbar").w - 90 * s();
  EXPECT_EQ(style("exp-fill", "width"), HudView::formatDp(std::min(W - 2, 0.9999f * W)));
  EXPECT_EQ(style("sg9", "background-color"), "#0a280699");
  const std::string fill = style("exp-fill", "width");

  // A wider bar alone leaves the written fill as it was.
  for (game::HudElement& e : view.layout.elements)
    if (e.id == "expbar") e.rect.w += 200;
  pass(d);
  EXPECT_EQ(style("exp-fill", "width"), fill);
  // A new layout resets the remembered fraction, so the bar is written for it.
  view.applyLayout(hudLayoutFor(1000, 700, 1), 1);
  EXPECT_DOUBLE_EQ(view.lastExpFraction, -1);
  pass(d);
  EXPECT_NE(style("exp-fill", "width"), fill);

  struct ExpCase {
    double exp, required;
    const char* label;
  };
  for (const ExpCase& c : std::vector<ExpCase>{{0, 100, "0.00%"},
                                               {50, 0, "0.00%"},
                                               {1, 3, "33.33%"},
                                               {5e9, 1e9, "99.99%"},
                                               {std::nan(""), 100, "0.00%"}}) {
    d.exp = c.exp;
    d.expToNext = c.required;
    pass(d);
    EXPECT_EQ(text("exp-text"), c.label) << c.exp << " of " << c.required;
  }
}

TEST_F(HudFrameTest, CompanionsMenuDotAndJoystick) {
  start(1280, 720, 1);
  d.companionSlots[1] = {true, 77, 1.4f, 0};
  d.menuBadge = true;
  d.stickShown = true;
  d.stickDirX = 1;
  d.stickDirY = 1;
  d.stickMode = 3;
  pass(d);
  EXPECT_FALSE(shown("comp0"));
  EXPECT_TRUE(shown("comp1"));
  EXPECT_EQ(attr("comp1-ic", "iid"), "77");
  EXPECT_EQ(attr("comp1-hp", "frac"), "1.000");
  EXPECT_TRUE(shown("menu-dot"));
  // (1, 1) is normalised before scaling by the radius of 36.
  const std::string knob = HudView::formatValue(36 / std::sqrt(2.0) + 37, 2, "rem");
  EXPECT_EQ(style("jknob", "left"), knob);
  EXPECT_EQ(style("jknob", "top"), knob);
  EXPECT_EQ(style("joystick", "opacity"), "0.96");
  EXPECT_EQ(style("jlock", "opacity"), "1");
  EXPECT_EQ(style("jlock", "background-color"), "#c4963aeb");
  EXPECT_EQ(style("jlock-arc", "border-color"), "#1e1608f2");

  d.stickFloating = true;
  d.stickOrigin = {300, 400};
  pass(d);
  const game::Rect stick = view.rect("joystick");
  EXPECT_EQ(style("joystick", "left"), HudView::formatDp(view.snap(300 - stick.w / 2)));

  d.stickShown = false;
  d.stickDirX = 0.5f;
  d.stickMode = 0;
  pass(d);
  EXPECT_EQ(style("jknob", "left"), "37.00rem");
  EXPECT_EQ(style("joystick", "opacity"), "0.64");
  EXPECT_EQ(style("jlock", "opacity"), "0");
}

// --- buff and state cells, party rows

TEST_F(HudFrameTest, StateAndBuffCells) {
  start(1280, 720, 1);
  for (const char* code : {"stun", "freeze", "nope", "frostbite", "electric-shock", "poison", "zombie",
                           "sleep", "root", "myopia", "impotent"})
    d.statusEffects.push_back({code, -1, 0, 0, 0});
  d.statusEffects[0].fraction = 1.5f;
  d.selfBuffs.resize(20);
  d.selfBuffs[0].fraction = 1.5f;
  d.selfBuffs[0].linkKind = 2;
  d.selfBuffs[1].refId = 44;
  pass(d);
  const auto& cells = view.buffCells;
  for (int j = 0; j < HudView::kStateCells; ++j)
    EXPECT_FALSE(cells[size_t(18 + j)].cell->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenAttr(cells[18].picture, "src"), "icon/stateodd/s_stun_icon");
  EXPECT_EQ(view.writtenAttr(cells[20].picture, "src"),
            "icon/stateodd/s_frostbite_icon");  // "nope" took no cell
  EXPECT_EQ(view.writtenAttr(cells[26].picture, "src"),
            "icon/stateodd/s_myopia_icon");  // the tenth is dropped
  EXPECT_EQ(view.writtenStyle(cells[18].gaugeWidth, "width"), "150.0%");
  EXPECT_TRUE(cells[19].gauge->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenStyle(cells[0].gaugeWidth, "width"), "100.0%");
  EXPECT_FALSE(cells[0].frame2->IsClassSet("hidden"));
  EXPECT_TRUE(cells[0].frame1->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenAttr(cells[1].picture, "iid"), "44");
  for (int m = 0; m < HudView::kBuffCells; ++m) EXPECT_FALSE(cells[size_t(m)].cell->IsClassSet("hidden"));
  EXPECT_EQ(view.buffCount, 18);
  EXPECT_EQ(view.stateCount, 9);
  // The same counts do not lay the row out again (which would clear the party key).
  view.partyKey = "kept";
  pass(d);
  EXPECT_EQ(view.partyKey, "kept");
  d.selfBuffs.resize(3);
  pass(d);
  EXPECT_EQ(view.buffCount, 3);
  EXPECT_TRUE(cells[3].cell->IsClassSet("hidden"));
}

TEST_F(HudFrameTest, PartyRowsFollowTheirMembers) {
  start(1280, 720, 1);
  HudArtPack art;
  ASSERT_TRUE(art.loadBytes(makeVha({{"face_b", 8, 8, 8, 8, solidEtc2(8, 8, 1, 2, 3, 255)}})));
  currentHudArtPack = &art;
  d.party.resize(2);
  d.party[0] = {1, "Ann", 12, 0.5f, 1.7f, false, false, true, true, true, {5, -1, 9}, "", false, 2};
  d.party[1] = {2, "Bob", 0, -1, 0.25f, false, false, false, false, false, {}, "face_b", true, 0};
  pass(d);
  ASSERT_EQ(view.partyShown, 2);
  const auto& a = view.partyRows[0];
  const auto& b = view.partyRows[1];
  EXPECT_FALSE(a.row->IsClassSet("hidden"));
  EXPECT_TRUE(view.partyRows[2].row->IsClassSet("hidden"));
  EXPECT_EQ(frameText(a.name), "Ann");
  EXPECT_EQ(frameText(a.letter), "A");
  EXPECT_EQ(frameText(a.level), "12");
  EXPECT_EQ(frameText(b.level), "");
  EXPECT_EQ(view.writtenStyle(a.hp, "width"), "50.00%");
  EXPECT_EQ(view.writtenStyle(a.mp, "width"), "100.00%");
  EXPECT_EQ(view.writtenStyle(b.hp, "width"), "0.00%");
  EXPECT_FALSE(a.job2->IsClassSet("hidden"));
  EXPECT_TRUE(a.job1->IsClassSet("hidden"));
  EXPECT_FALSE(a.leader->IsClassSet("hidden"));
  EXPECT_FALSE(a.china->IsClassSet("hidden"));
  EXPECT_FALSE(b.europe->IsClassSet("hidden"));
  EXPECT_TRUE(a.face->IsClassSet("hidden"));
  EXPECT_FALSE(b.face->IsClassSet("hidden"));
  EXPECT_TRUE(b.letter->IsClassSet("hidden"));
  EXPECT_FALSE(a.buffs[0]->IsClassSet("hidden"));
  EXPECT_TRUE(a.buffs[1]->IsClassSet("hidden"));  // icon -1
  EXPECT_EQ(view.writtenAttr(a.buffs[2], "iid"), "9");
  EXPECT_TRUE(a.buffs[3]->IsClassSet("hidden"));
  EXPECT_TRUE(a.row->IsClassSet("sel"));
  EXPECT_FALSE(a.row->IsClassSet("off"));
  EXPECT_TRUE(b.row->IsClassSet("off"));  // out of range though alive and online
}

TEST_F(HudFrameTest, PartyPlacementSearchesOnlyOnANewKey) {
  start(1280, 720, 1);
  pass(d);
  EXPECT_EQ(view.partyShown, 0);
  EXPECT_TRUE(view.partyKey.empty());

  d.party.resize(9);  // only seven count
  d.questTitle = "Find the cat";
  pass(d);
  ASSERT_TRUE(view.partyPlacement.found);
  EXPECT_EQ(view.partyKey.substr(0, 2), "7|");
  const std::string key = view.partyKey;
  EXPECT_EQ(key.substr(0, key.find('|', 2) + 0).size() > 0, true);
  const float m = view.partyPlacement.scale;
  EXPECT_EQ(style("party", "font-size"), HudView::formatDp(m));
  EXPECT_EQ(view.writtenStyle(view.partyRows[3].row, "top"), HudView::formatDp(3 * 44 * m));
  EXPECT_LE(view.partyPlacement.right, view.layout.width * 0.5f - 8);

  // Unchanged data: no second search.
  view.partyPlacement.left = 12345;
  pass(d);
  EXPECT_FLOAT_EQ(view.partyPlacement.left, 12345);

  // The channel list frees the quest box: the key's quest flag drops.
  const auto questFlag = [](const std::string& k) {
    size_t at = 0;
    for (int i = 0; i < 4; ++i) at = k.find('|', at) + 1;
    return k.substr(at, 1);
  };
  EXPECT_EQ(questFlag(view.partyKey), "1");
  view.setChannelPanel("<div>x</div>", 1);
  pass(d);
  EXPECT_EQ(questFlag(view.partyKey), "0");
  EXPECT_NE(view.partyKey, key);
  EXPECT_NE(view.partyPlacement.left, 12345);
}

TEST_F(HudFrameTest, LowViewportsKeepSmallScalesAndHideRowsWithoutRoom) {
  start(1280, 380, 1);
  ASSERT_LT(view.layout.height, 420);
  d.party.resize(7);
  pass(d);
  ASSERT_TRUE(view.partyPlacement.found);
  EXPECT_LE(view.partyPlacement.scale, 0.8f * s() + 1e-4f);
  ASSERT_GT(view.partyShown, 0);
  for (int r = 0; r < HudView::kPartyRows; ++r)
    EXPECT_EQ(view.partyRows[size_t(r)].row->IsClassSet("hidden"), r >= view.partyShown) << r;
}

// --- unique tracker and side panels

TEST_F(HudFrameTest, UniqueTrackerRowsPlacementAndColours) {
  start(1280, 720, 1);
  d.uniquesShown = true;
  for (int i = 0; i < 15; ++i)
    d.uniques.push_back({"U" + std::to_string(i), 1, -1, -1, "", "alive", 0x12ABCDEF});
  d.uniqueHeader = "Uniques \xC2\xB7 15 alive";
  pass(d);
  EXPECT_TRUE(shown("uniq"));
  EXPECT_FALSE(view.uniqueSqueezed);
  const game::Rect map = view.rect("minimap");
  EXPECT_FLOAT_EQ(view.uniqueRect[0], map.x + map.w - 132 * s());
  EXPECT_FLOAT_EQ(view.uniqueRect[1], map.y + map.h + 4 * s());
  int rows = 0;
  for (int j = 0; j < 12; ++j) rows += shown("uq" + std::to_string(j)) ? 1 : 0;
  EXPECT_LE(rows, 12);
  EXPECT_GT(rows, 0);
  const float height = view.uniqueRect[3];
  for (int j = 0; j < 12; ++j)
    EXPECT_EQ(shown("uq" + std::to_string(j)), height + 0.5f >= float(j + 1) * 16 * s() + 2 * s()) << j;
  EXPECT_EQ(style("uq0-s", "color"), "#ABCDEF");
  EXPECT_EQ(style("uq1", "top"), HudView::formatDp(16 * s() + 2 * s()));
  EXPECT_FALSE(shown("uniq-pill"));

  // Folded: the pill only.
  view.toggleUniqueTracker();
  pass(d);
  EXPECT_TRUE(shown("uniq-pill"));
  EXPECT_EQ(text("uniq-pill"), d.uniqueHeader);
  EXPECT_FALSE(shown("uq0"));
  EXPECT_FLOAT_EQ(view.uniqueRect[3], 18 * s());

  // A user position of (1000, 1000) is clamped into the corner.
  view.uniqueCollapsed = false;
  view.uniqueUserPos = {1000, 1000};
  pass(d);
  EXPECT_FLOAT_EQ(view.uniqueRect[0], view.layout.width - 132 * s());
  EXPECT_FLOAT_EQ(view.uniqueRect[1], view.layout.height - 24 * s());
  // Over the menu button it moves below the top-right controls.
  const game::Rect menu = view.rect("menu");
  view.uniqueUserPos = {int32_t(menu.x / view.layout.width * 1000),
                        int32_t(menu.y / view.layout.height * 1000)};
  pass(d);
  EXPECT_GT(view.uniqueRect[1], menu.y + menu.h);

  d.uniquesShown = false;
  pass(d);
  EXPECT_FALSE(shown("uniq"));
}

TEST_F(HudFrameTest, UniqueTrackerSqueezesBesideTheMinimap) {
  // A low screen with a quest and the context row: less than 56s under the quest box.
  start(1280, 300, 1);
  d.questTitle = "Find the cat";
  d.contextActions = {"a", "b", "c"};
  d.uniquesShown = true;
  for (int i = 0; i < 6; ++i) d.uniques.push_back({"U", 1, -1, -1, "", "alive", 0});
  pass(d);
  ASSERT_TRUE(view.uniqueSqueezed);
  EXPECT_TRUE(shown("uniq-pill"));  // folded until unfolded
  const game::Rect map = view.rect("minimap");
  EXPECT_LE(view.uniqueRect[0] + view.uniqueRect[2], map.x - 6 * s() + 1e-3f);
  view.toggleUniqueTracker();
  EXPECT_TRUE(view.uniqueExpanded);
  pass(d);
  EXPECT_FALSE(shown("uniq-pill"));
  EXPECT_GE(view.uniqueRect[3], std::min(60 * s(), 16 * s() * 6 + 4 * s()) - 1e-3f);
}

TEST_F(HudFrameTest, QuestBoxChannelBadgeAndPictures) {
  start(1280, 720, 1);
  d.questTitle = "Find the cat";
  d.questId = 3;
  pass(d);
  EXPECT_TRUE(shown("quest"));
  EXPECT_TRUE(hasClass("quest", "noobj"));
  EXPECT_TRUE(shown("quest-walk"));
  EXPECT_FALSE(shown("quest-handle"));
  view.questHidden = true;
  pass(d);
  EXPECT_FALSE(shown("quest"));
  EXPECT_TRUE(shown("quest-handle"));
  view.setChannelPanel("<div>x</div>", 1);
  pass(d);
  EXPECT_FALSE(shown("quest-handle"));

  d.channelLabel = "CH3";
  pass(d);
  EXPECT_TRUE(view.channelAvailable);
  EXPECT_EQ(view.channelLabel, "CH3");
  EXPECT_EQ(text("channel-t"), "CH3");
  channelFeed().blockReason = "CHANNEL_SWITCH_EVENT";
  pass(d);
  EXPECT_TRUE(view.channelDimmed);
  const rml::PropertyValue* opacity = byId("channel")->GetLocalProperty("opacity");
  ASSERT_NE(opacity, nullptr);
  EXPECT_FLOAT_EQ(opacity->number, 0.45f);
  channelFeed().blockReason.clear();

  struct PictureCase {
    int32_t team, weapon;
    const char* shield;
    const char* attack;
  };
  for (const PictureCase& c : std::vector<PictureCase>{{9, -1, "pvp_shield_yellow", "atk_sword"},
                                                       {-3, 9, "pvp_shield", "atk_bow"},
                                                       {3, 2, "pvp_shield_red", "atk_spear"}}) {
    d.freePvpShownTeam = c.team;
    d.weaponClass = c.weapon;
    pass(d);
    EXPECT_EQ(attr("pvp-img", "src"), c.shield);
    EXPECT_EQ(attr("attack-icon", "src"), c.attack);
  }
}

TEST_F(HudFrameTest, BotControlsAskForTheirImageUntilItIsThere) {
  start(1280, 720, 1);
  d.botState = 2;
  pass(d);  // no provider installed: the image is not there
  EXPECT_FALSE(view.botIconReady);
  EXPECT_TRUE(shown("hunt-auto"));
  EXPECT_TRUE(shown("bottg-text"));
  EXPECT_TRUE(shown("hunt-streak"));
  EXPECT_EQ(style("hunt-lamp", "background-color"), "#ffc93a");
  EXPECT_EQ(text("hunt-tag"), "BOT \u25CF");
  EXPECT_EQ(style("bottg", "border-color"), "#ffc83cf2");
  d.botState = 7;
  pass(d);
  EXPECT_FALSE(shown("hunt-streak"));
  EXPECT_EQ(text("hunt-tag"), "BOT");
  EXPECT_EQ(style("bottg-icon", "opacity"), "0.7");
  EXPECT_EQ(style("hunt-tag", "background-color"), "#0f0c0999");
}

TEST_F(HudFrameTest, ContextButtonsAndCargoBadge) {
  start(1280, 720, 1);
  struct CargoCase {
    int32_t count, capacity;
    bool full;
  };
  d.contextActions = {"cargo", "pickup"};
  for (const CargoCase& c :
       std::vector<CargoCase>{{50, 50, true}, {49, 50, false}, {3, 0, false}, {70, 50, true}}) {
    d.cargoCount = c.count;
    d.cargoCapacity = c.capacity;
    pass(d);
    EXPECT_EQ(hasClass("ctx0-badge", "full"), c.full) << c.count << "/" << c.capacity;
    EXPECT_EQ(text("ctx0-badge"), std::to_string(c.count) + "/" + std::to_string(c.capacity));
  }
  EXPECT_TRUE(shown("ctx0"));
  EXPECT_TRUE(shown("ctx1"));
  EXPECT_FALSE(shown("ctx2"));
  EXPECT_TRUE(shown("ctx0-badge"));
  EXPECT_FALSE(shown("ctx1-badge"));
  EXPECT_EQ(attr("ctx0-icon", "src"), "ctx_cargo");
  EXPECT_EQ(attr("ctx1-icon", "src"), "ctx_pickup");
  EXPECT_EQ(style("ctx0-icon", "height"), "26rem");
  EXPECT_EQ(style("ctx1-icon", "height"), "28rem");
}

TEST_F(HudFrameTest, GuideLinesFadeAndShowTheNewestThree) {
  start(1280, 720, 1);
  struct FadeCase {
    float age;
    const char* colour;  // empty: dropped
  };
  for (const FadeCase& c :
       std::vector<FadeCase>{{0, "#ff8000ff"}, {5, "#ff8000ff"}, {6.5f, "#ff800080"}, {8, ""}}) {
    d.notices = {{"Go north", 0xff8000, c.age, 6}};
    pass(d);
    SCOPED_TRACE(c.age);
    if (*c.colour) {
      EXPECT_EQ(text("g0"), "Go north");
      EXPECT_EQ(style("g0", "color"), c.colour);
      EXPECT_TRUE(view.guideWanted);
    } else {
      EXPECT_EQ(text("g0"), "");
      EXPECT_FALSE(view.guideWanted);
    }
  }
  d.notices = {{" \t\r\n", 0xffffff, 0, 10}};
  pass(d);
  EXPECT_FALSE(view.guideWanted);

  d.notices.clear();
  for (int i = 0; i < 5; ++i) d.notices.push_back({"line " + std::to_string(i), 0x102030, 0, 10});
  pass(d);
  EXPECT_TRUE(shown("guide"));
  EXPECT_EQ(text("g0"), "line 2");
  EXPECT_EQ(text("g1"), "line 3");
  EXPECT_EQ(text("g2"), "line 4");
  EXPECT_EQ(style("g2", "color"), "#102030ff");
  context->Update();
  pass(d);
  rml::Element* bar = byId("guide-box")->GetFirstChild();
  EXPECT_EQ(bar->GetAttribute("opacity", std::string()), "1.000000");
}

// --- action slots

TEST_F(HudFrameTest, PageNumberAndSlotNamesAfterASwitch) {
  start(1280, 720, 1);
  d.slotPage = 0;
  pass(d);
  EXPECT_EQ(text("page-num"), "1");
  EXPECT_EQ(view.currentPage, 1);

  d.slotPage = 2;
  d.slotPageCount = 5;
  d.slotsPerPage = 10;
  d.pageSlots[0].name = "ABCDEFGHI";
  d.pageSlots[1].name = "ABCDEFGH";
  d.pageSlots[2].name =
      "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xA8";  // 9 code points
  pass(d);
  view.pageSwitched();
  EXPECT_EQ(view.slotNamesFromPage, 2);
  pass(d);  // the data still report the old page: the names wait
  EXPECT_TRUE(view.slotNamesPending);
  EXPECT_FALSE(shown("pn0"));
  d.slotPage = 3;
  pass(d);
  EXPECT_FALSE(view.slotNamesPending);
  EXPECT_EQ(text("pn0"), "ABCDEFG\u2026");
  EXPECT_EQ(text("pn1"), "ABCDEFGH");
  EXPECT_EQ(text("pn2"), "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\u2026");
  EXPECT_TRUE(shown("pn1"));
  EXPECT_FALSE(shown("pn3"));
  EXPECT_DOUBLE_EQ(view.slotNamesHideAt, 1);

  // A single page never waits; no names, no hide timer.
  d.slotPageCount = 1;
  d.pageSlots = {};
  view.pageSwitched();
  pass(d);
  EXPECT_FALSE(view.slotNamesPending);
  EXPECT_DOUBLE_EQ(view.slotNamesHideAt, 0);
}

TEST_F(HudFrameTest, SkillSlotsByState) {
  start(1280, 720, 1);
  d.slotsPerPage = 4;
  HudSkillSlot& ready = d.pageSlots[0];
  ready = {};
  ready.icon = 12;
  ready.occupied = true;
  ready.count = 3;
  HudSkillSlot& cooling = d.pageSlots[1];
  cooling = {};
  cooling.icon = 13;
  cooling.occupied = true;
  cooling.cooldown = 1.5f;
  cooling.cooldownLeft = 4;
  cooling.itemClassFlag = true;
  cooling.itemRefId = 99;
  cooling.expiring = true;
  HudSkillSlot& unknown = d.pageSlots[2];
  unknown = {};
  unknown.occupied = true;
  unknown.enabled = false;
  unknown.lacksMp = true;
  d.pageSlots[5].name = "ignored";  // past slotsPerPage
  pass(d);
  const auto& slots = view.slots;
  struct SlotCase {
    int index;
    const char* gray;
    const char* bright;
    const char* label;
    bool labelShown, ring;
    const char* opacity;
  };
  for (const SlotCase& c : std::vector<SlotCase>{{0, "0", "100", "?", false, false, "1"},
                                                 {1, "65", "85", "?", false, false, "1"},
                                                 {2, "100", "55", "?", true, false, "0.7"},
                                                 {5, "0", "100", "+", true, true, "0.6"}}) {
    const HudView::SlotElements& e = slots[size_t(c.index)];
    SCOPED_TRACE(c.index);
    EXPECT_EQ(view.writtenAttr(e.icon, "gray"), c.gray);
    EXPECT_EQ(view.writtenAttr(e.icon, "bright"), c.bright);
    EXPECT_EQ(frameText(e.label), c.label);
    EXPECT_EQ(!e.label->IsClassSet("hidden"), c.labelShown);
    EXPECT_EQ(!e.ring->IsClassSet("hidden"), c.ring);
    EXPECT_EQ(view.writtenStyle(e.slot, "opacity"), c.opacity);
  }
  EXPECT_EQ(view.writtenAttr(slots[0].icon, "iid"), "12");
  EXPECT_EQ(frameText(slots[0].badge), "3");
  EXPECT_FALSE(slots[0].badge->IsClassSet("hidden"));
  EXPECT_TRUE(slots[1].badge->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenAttr(slots[1].sweep, "frac"), "1.000");
  EXPECT_EQ(frameText(slots[1].cooldown), HudView::formatCooldown(4));
  EXPECT_FALSE(slots[1].veil->IsClassSet("hidden"));
  EXPECT_FALSE(slots[1].rare->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenAttr(slots[1].rare, "seed"), "99");
  EXPECT_FALSE(slots[1].pulse->IsClassSet("hidden"));
  const float pulse = std::stof(view.writtenStyle(slots[1].pulse, "opacity"));
  EXPECT_GE(pulse, 0.25f);
  EXPECT_LE(pulse, 1.0f);
  EXPECT_FALSE(slots[2].wrong->IsClassSet("hidden"));
  EXPECT_EQ(view.writtenAttr(slots[5].icon, "iid"), "-1");

  // A name wins over "?"; a skin hides the label.
  d.pageSlots[2].name = "Fire";
  d.pageSlots[3] = {};
  d.pageSlots[3].skin = "skin/a";
  pass(d);
  EXPECT_EQ(frameText(slots[2].label), "Fire");
  EXPECT_EQ(view.writtenAttr(slots[3].skin, "src"), "skin/a");
  EXPECT_FALSE(slots[3].skin->IsClassSet("hidden"));
  EXPECT_TRUE(slots[3].label->IsClassSet("hidden"));
  EXPECT_TRUE(slots[3].ring->IsClassSet("hidden"));
}

TEST_F(HudFrameTest, WeaponSwapAndImbueSlots) {
  start(1280, 720, 1);
  pass(d);
  EXPECT_FALSE(shown("wsw0"));
  EXPECT_EQ(text("imbue-label"), "+");
  EXPECT_TRUE(shown("imbue-label"));
  EXPECT_TRUE(shown("imbue-ph"));
  EXPECT_EQ(style("imbue", "opacity"), "0.7");
  EXPECT_EQ(attr("imbue-sweep", "frac"), "0.000");
  EXPECT_EQ(text("imbue-cd"), "");
  EXPECT_EQ(attr("imbue-icon", "iid"), "-1");

  d.imbueSlotShown = true;
  d.imbueSlot.icon = 31;
  d.imbueSlot.label = "Fire";
  d.imbueSlot.cooldown = 0.25f;
  d.imbueSlot.cooldownLeft = 2;
  d.imbueSlot.expiring = true;
  d.weaponSwapShown = true;
  d.weaponSwap[1] = {40, 41, true, true};
  d.weaponSwap[2] = {-1, -1, false, false};
  pass(d);
  EXPECT_EQ(attr("imbue-icon", "iid"), "31");
  EXPECT_FALSE(shown("imbue-label"));
  EXPECT_FALSE(shown("imbue-ph"));
  EXPECT_EQ(style("imbue", "opacity"), "1");
  EXPECT_EQ(attr("imbue-sweep", "frac"), "0.250");
  EXPECT_EQ(text("imbue-cd"), HudView::formatCooldown(2));
  EXPECT_TRUE(shown("imbue-veil"));
  EXPECT_TRUE(shown("imbue-pulse"));
  EXPECT_TRUE(shown("wsw1"));
  EXPECT_EQ(attr("wsw1-icon", "iid"), "40");
  EXPECT_TRUE(shown("wsw1-sh"));
  EXPECT_EQ(attr("wsw1-shi", "iid"), "41");
  EXPECT_FALSE(shown("wsw1-ph"));
  EXPECT_TRUE(hasClass("wsw1", "on"));
  EXPECT_FALSE(hasClass("wsw1", "empty"));
  EXPECT_TRUE(hasClass("wsw2", "empty"));
  EXPECT_FALSE(shown("wsw2-sh"));
  EXPECT_TRUE(shown("wsw2-ph"));
}

}  // namespace
}  // namespace vantrel::ui::test
