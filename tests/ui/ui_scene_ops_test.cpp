// The small queries the world scene and the windows ask of the UI: state
// icons, action texts, channel load words, the target lists, named images,
// the icon atlas height and the skill names.
#include <gtest/gtest.h>

#include "game/data/catalog_writer.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "ui/src/hud/channel_feed.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/windows/action_catalog.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

class SceneOpsTest : public UiFolderTest {};

TEST_F(SceneOpsTest, StateIconsFollowTheStatesAndStopAtNine) {
  UiSystem ui;
  HudData data;
  for (const char* name : {"stun", "nonsense", "freeze", "frostbite", "electric-shock", "poison", "zombie",
                           "sleep", "root", "csmp", "decay", "weaken", "cshp"}) {
    HudStatusEffect state;
    state.name = name;
    data.statusEffects.push_back(state);
  }
  ui.setHudData(data);
  const std::vector<const AbnormalStateRow*> icons = ui.stateIcons();
  ASSERT_EQ(icons.size(), 9u);
  EXPECT_EQ(icons[0]->code, "stun");
  EXPECT_EQ(icons[1]->code, "freeze");  // the unknown name is skipped
  EXPECT_EQ(icons[8]->code, "csmp");
  EXPECT_EQ(icons[8]->tag, "CURSIE_MP");
  EXPECT_EQ(icons[8]->icon, "icon/stateodd/s_combustion_icon");
  ui.setHudData(HudData{});
  EXPECT_TRUE(ui.stateIcons().empty());
}

TEST_F(SceneOpsTest, ActionInfoReadsTheCatalogueOnlyForPositiveIds) {
  setActionCatalogFolder(uiDir());
  UiSystem ui;
  std::string icon = "keep", name = "keep";
  EXPECT_FALSE(ui.actionInfo(0, icon, name));
  EXPECT_FALSE(ui.actionInfo(-3, icon, name));
  EXPECT_EQ(icon, "keep");
  // The file appears only now: had the asks above read the catalogue, it
  // would have stayed empty.
  data.write("ui/actions.json", std::string(R"([{"id": 5, "icon": "act/sit", "name": "UIIT_SIT"}])"));
  EXPECT_FALSE(ui.actionInfo(6, icon, name));
  ASSERT_TRUE(ui.actionInfo(5, icon, name));
  EXPECT_EQ(icon, "act/sit");
  EXPECT_EQ(name, "UIIT_SIT");
  setActionCatalogFolder("");
}

TEST_F(SceneOpsTest, ChannelLoadWords) {
  struct Case {
    const char* load;
    const char* status;
    const char* word;
  } cases[] = {
      {"easy", "", "easy"},       {"populated", "online", "populated"},
      {"crowded", "", "crowded"}, {"full", "offline", "full"},
      {"check", "", "check"},     {"busy", "offline", "check"},
      {"busy", "online", "easy"}, {"", "", "easy"},
      {"FULL", "", "easy"},
  };
  for (const Case& c : cases) {
    ChannelEntry channel;
    channel.load = c.load;
    channel.status = c.status;
    EXPECT_EQ(channelLoadWord(channel), c.word) << c.load << " / " << c.status;
  }
}

TEST_F(SceneOpsTest, CloseTargetListsMarksTheHudOnlyWhenAListWasOpen) {
  UiSystem ui;
  HudView& view = ui.impl().hudView;
  view.plateDirty = false;
  ui.closeTargetLists();
  EXPECT_FALSE(view.plateDirty);
  for (const char* word : {"more", "buff"}) {
    view.targetWord(word);
    view.plateDirty = false;
    ui.closeTargetLists();
    EXPECT_FALSE(view.targetMoreOpen || view.targetSkillsOpen) << word;
    EXPECT_TRUE(view.plateDirty) << word;
  }
}

TEST_F(SceneOpsTest, BuffOrbitQueriesReadTheHostRecord) {
  UiSystem ui;
  EXPECT_FALSE(ui.buffOrbitOpen());
  ui.impl().host.buffOrbit.active = true;
  ui.impl().host.buffOrbit.targetId = 4711;
  EXPECT_TRUE(ui.buffOrbitOpen());
  EXPECT_EQ(ui.buffOrbitTargetId(), 4711u);
}

TEST_F(SceneOpsTest, NamedImagesAndTheIconAtlasHeight) {
  copyFonts();
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  EXPECT_EQ(ui.iconAtlasHeight(), 0);  // no atlas rows
  const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
  EXPECT_FALSE(ui.hasNamedImage("tile_1"));
  ASSERT_TRUE(ui.setDynamicImage("tile_1", 4, 4, pixels));
  EXPECT_TRUE(ui.hasNamedImage("tile_1"));

  TempDir folder;
  folder.write("icons.via", game::encodeIconPack({std::vector<uint8_t>(16, 0)}));
  game::GameState game;
  ui.attachGame(game, folder.path().string());
  EXPECT_EQ(ui.iconAtlasHeight(), 16 * 36);  // the 16 x 16 cell atlas of 36 px icons
  ui.shutdown();
}

TEST_F(SceneOpsTest, SkillDisplayNameNeedsGameCatalogAndTree) {
  UiSystem ui;
  EXPECT_EQ(ui.skillDisplayName(11), "");
  game::GameState game;
  game::CatalogSource source;
  game::CatalogEntryRow skill;
  skill.id = 11;
  skill.codeName = "SKILL_SLASH";
  source.entries.push_back(skill);
  TempDir folder;
  folder.write("catalog.vgc", game::encodeCatalogPack(source));
  ASSERT_TRUE(ui.startCatalogJob(folder.path().string()));
  ui.attachGame(game, folder.path().string());
  ui.impl().game = &game;
  EXPECT_EQ(ui.skillDisplayName(11), "");  // no skill tree yet
  auto tree = std::make_shared<game::SkillTree>();
  tree->chains["SKILL_SLASH"] = {game::SkillRank{}};
  ui.setSkillTree(tree);
  EXPECT_EQ(ui.skillDisplayName(11), "SKILL_SLASH");  // no names pack: the code itself
  EXPECT_EQ(ui.skillDisplayName(12), "");
  EXPECT_TRUE(ui.grantedSkillRanks().empty());  // nothing worn in avatar slot 4
  ui.impl().game = nullptr;
}

}  // namespace
}  // namespace vantrel::ui::test
