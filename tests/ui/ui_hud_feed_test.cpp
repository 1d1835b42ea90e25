// The HUD data feed: the UI's completion of the bridge's record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/catalog_writer.h"
#include "game/state/game_state.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/windows/action_catalog.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

class HudFeedTest : public UiFolderTest {};

TEST_F(HudFeedTest, DeadUniqueTimes) {
  constexpr double kMinute = 60000, kHour = 60 * kMinute;
  struct Case {
    double ms;
    const char* text;
  } cases[] = {
      {0, "just now"},
      {59999, "just now"},
      {60000, "1m"},
      {7 * kMinute + 5, "7m"},
      {kHour, "1h"},
      {3 * kHour + 5 * kMinute, "3h 5m"},
      {47 * kHour + 59 * kMinute, "47h 59m"},
      {48 * kHour, "2d"},
      {52 * kHour + 30 * kMinute, "2d 4h"},
      {-1, "Dead"},
      {std::nan(""), "Dead"},
      {std::numeric_limits<double>::infinity(), "Dead"},
      {1e300, "6405119470038038d 18h"},  // saturates, never undefined
  };
  for (const Case& c : cases) EXPECT_EQ(uniqueDeadText(c.ms, "Dead", "just now"), c.text) << c.ms;
}

TEST_F(HudFeedTest, SlotCountIsClampedAndActionsAreNamed) {
  data.write("ui/actions.json", std::string(R"([{"id": 5, "icon": "act/sit", "name": "UIIT_SIT"}])"));
  setActionCatalogFolder(uiDir());
  UiSystem ui;
  for (auto [given, kept] : {std::pair{14, 10}, {-3, 0}, {4, 4}}) {
    HudData data;
    data.slotsPerPage = given;
    for (HudSkillSlot& slot : data.pageSlots) {
      slot.action = 5;
      slot.name = "bridge";
    }
    data.extendedSlots[9].action = 5;
    data.extendedSlots[8].action = 6;  // unknown: the name stays
    data.extendedSlots[8].name = "kept";
    ui.setHudData(data);
    const HudData& hud = ui.hudData();
    EXPECT_EQ(hud.slotsPerPage, kept);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hud.pageSlots[size_t(i)].name, i < kept ? "" : "bridge") << given;
    EXPECT_EQ(hud.extendedSlots[9].name, "");  // the string table lacks the key: an empty text
    EXPECT_EQ(hud.extendedSlots[8].name, "kept");
  }
  setActionCatalogFolder("");
}

// Page slots are named from the catalog: the skill's record first, else the
// item's; a name index of -1 or a slot past the page count keeps the name.
TEST_F(HudFeedTest, SlotNamesFromTheCatalog) {
  game::CatalogSource source;
  game::CatalogItemRow potion;
  potion.id = 40;
  potion.codeName = "ITEM_POTION";
  potion.nameIndex = 1;
  game::CatalogItemRow nameless;
  nameless.id = 41;
  nameless.codeName = "ITEM_NAMELESS";
  source.items = {potion, nameless};
  game::CatalogEntryRow slash;
  slash.id = 11;
  slash.codeName = "SKILL_SLASH";
  slash.nameIndex = 0;
  source.entries = {slash};
  TempDir folder;
  folder.write("catalog.vgc", game::encodeCatalogPack(source));
  folder.write("names_en.vnm", game::encodeNamePack({"Slash", "Potion"}));
  UiSystem ui;
  game::GameState game;
  ui.attachGame(game, folder.path().string());
  HudData data;
  data.slotsPerPage = 3;
  data.pageSlots[0].skillId = 11;
  data.pageSlots[0].itemRefId = 40;  // the skill wins
  data.pageSlots[1].itemRefId = 40;
  data.pageSlots[2].itemRefId = 41;
  data.pageSlots[2].name = "bridge";
  data.pageSlots[3].itemRefId = 40;  // past the page count
  ui.setHudData(data);
  const HudData& hud = ui.hudData();
  EXPECT_EQ(hud.pageSlots[0].name, "Slash");
  EXPECT_EQ(hud.pageSlots[1].name, "Potion");
  EXPECT_EQ(hud.pageSlots[2].name, "bridge");
  EXPECT_EQ(hud.pageSlots[3].name, "");
}

TEST_F(HudFeedTest, TargetRankLine) {
  struct Case {
    int rank;
    bool party;
    const char* line;
  } cases[] = {
      {2, true, "Unique (Party)"}, {2, false, "Unique"},      {7, false, "Normal"},
      {0, true, "bridge line"},    {8, false, "bridge line"},
  };
  UiSystem ui;
  for (const Case& c : cases) {
    HudData data;
    data.targetRank = c.rank;
    data.targetPartyMonster = c.party;
    data.targetRankLine = "bridge line";
    ui.setHudData(data);
    EXPECT_EQ(ui.hudData().targetRankLine, c.line) << c.rank << c.party;
    EXPECT_EQ(ui.hudData().targetPartyLabel, c.party ? "(Party)" : "");
  }
}

TEST_F(HudFeedTest, TrackerRowsHeaderAndVisibility) {
  UiSystem ui;
  ui.setPcMode(true);
  HudData data;
  data.uniquesShown = true;
  data.uniques.resize(4);
  data.uniques[0].state = 1;
  data.uniques[1].state = 2;
  data.uniques[1].deadFor = 3 * 3600000.0;
  data.uniques[2].state = 1;
  data.uniques[3].state = 0;
  ui.setHudData(data);
  const HudData& hud = ui.hudData();
  EXPECT_EQ(hud.uniqueHeader, "Uniques \xC2\xB7 2 alive");
  EXPECT_EQ(hud.uniques[0].statusText, "Alive");
  EXPECT_EQ(hud.uniques[0].colour, 0x7DDE6A);
  EXPECT_EQ(hud.uniques[1].statusText, "3h");
  EXPECT_EQ(hud.uniques[1].colour, 0xFF6A5A);
  EXPECT_EQ(hud.uniques[3].statusText, "-");
  EXPECT_EQ(hud.uniques[3].colour, 0xA7A196);

  // The setting hides the tracker; the rows are then left as given.
  game::Settings off = ui.settingsStore().current();
  off.showUniqueTracker = false;
  ui.settingsStore().update(off);
  ui.setHudData(data);
  EXPECT_FALSE(ui.hudData().uniquesShown);
  EXPECT_EQ(ui.hudData().uniqueHeader, "");

  // The touch layout also needs the tracker's own switch.
  UiSystem touch;
  game::Settings on = touch.settingsStore().current();
  on.uniqueShown = false;
  touch.settingsStore().update(on);
  touch.setHudData(data);
  EXPECT_FALSE(touch.hudData().uniquesShown);
}

// The tracker's stored place and fold reach the touch HUD's view at the next
// frame, and again whenever the settings change them.
TEST_F(HudFeedTest, StoredTrackerPlaceReachesTheTouchHud) {
  UiSystem touch;
  HudData data;
  touch.setHudData(data);
  EXPECT_EQ(touch.impl().hudView.uniqueUserPos[0], -1);
  game::Settings stored = touch.settingsStore().current();
  stored.setWindowPos("uniqueTracker", 250, 600);
  stored.uniqueCollapsed = true;
  touch.settingsStore().update(stored);
  touch.impl().hudView.plateDirty = false;
  touch.setHudData(data);
  EXPECT_EQ(touch.impl().hudView.uniqueUserPos[0], 250);
  EXPECT_EQ(touch.impl().hudView.uniqueUserPos[1], 600);
  EXPECT_TRUE(touch.impl().hudView.uniqueCollapsed);
  EXPECT_TRUE(touch.impl().hudView.plateDirty);
  // Unchanged settings leave a view the player is dragging alone.
  touch.impl().hudView.uniqueUserPos = {300, 610};
  touch.setHudData(data);
  EXPECT_EQ(touch.impl().hudView.uniqueUserPos[0], 300);
}

TEST_F(HudFeedTest, FreePvpTeamsAndTheAutoPotionBadge) {
  struct Case {
    const char* status;
    double current, requested;
    int32_t team, shown;
    bool pending;
  } cases[] = {
      {"idle", 3, 0, 3, 3, false},    {"pending", 2, 5, 2, 5, true},   {"pending", 2, 6, 2, 0, true},
      {"idle", 0, 4, 0, 0, false},    {"idle", 1e300, 0, 0, 0, false}, {"idle", std::nan(""), 0, 0, 0, false},
      {"Pending", 4, 1, 4, 4, false},
  };
  UiSystem ui;
  HudData data;
  data.freePvpTeam = 9;
  data.autoPotionOn = true;
  ui.setHudData(data);  // without a game the bridge's teams stay and the badge is off
  EXPECT_EQ(ui.hudData().freePvpTeam, 9);
  EXPECT_FALSE(ui.hudData().autoPotionOn);

  game::GameState game;
  ui.impl().game = &game;
  for (const Case& c : cases) {
    game.freePvp.status = c.status;
    game.freePvp.currentTeam = c.current;
    game.freePvp.requestedTeam = c.requested;
    ui.setHudData(data);
    const HudData& hud = ui.hudData();
    EXPECT_EQ(hud.freePvpTeam, c.team) << c.status << c.current;
    EXPECT_EQ(hud.freePvpShownTeam, c.shown) << c.status << c.requested;
    EXPECT_EQ(hud.freePvpPending, c.pending) << c.status;
  }
  for (int entry : {0, 1, 2}) {
    game.autoPotion.entries = game::AutoPotionSettings::defaults();
    for (auto& e : game.autoPotion.entries) e.enabled = false;
    game.autoPotion.entries[size_t(entry)].enabled = true;
    ui.setHudData(data);
    EXPECT_EQ(ui.hudData().autoPotionOn, entry < 2) << entry;
  }
  ui.impl().game = nullptr;
}

TEST_F(HudFeedTest, GateNamesComeFromTheUiStrings) {
  copyFonts();
  writeStrings("strings/en.vst", {{"ui.CUSTOM_PHARAOH_TOMB_GATE", "Tomb gate"}});
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  minimapEpoch().gateLabels = {"old", "old"};
  ui.setHudData(HudData{});
  EXPECT_EQ(minimapEpoch().gateLabels[0], "Tomb gate");
  EXPECT_EQ(minimapEpoch().gateLabels[1], "");  // missing: the label hides
  ui.shutdown();
  minimapEpoch().gateLabels = {};
}

TEST_F(HudFeedTest, MenuBadgeFollowsStatPoints) {
  UiSystem ui;
  HudData data;
  ui.setHudData(data);
  EXPECT_FALSE(ui.hudData().menuBadge);
  data.statPointsAvailable = true;
  ui.setHudData(data);
  EXPECT_TRUE(ui.hudData().menuBadge);
}

}  // namespace
}  // namespace vantrel::ui::test
