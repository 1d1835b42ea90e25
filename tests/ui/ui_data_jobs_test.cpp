// The UI's data jobs: the catalog data job (the game data tables read on a
// worker thread while the world loads) and the skill tree job a window starts
// the first time it asks for the skill tree.
#include "ui/src/system/ui_data_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/data/catalog_writer.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

bool waitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A game data folder with each of the job's files unless left out.
struct GameFolder {
  TempDir dir;
  explicit GameFolder(const std::string& leaveOut = {}) {
    game::CatalogSource source;
    game::CatalogItemRow item;
    item.id = 7;
    item.codeName = "ITEM_SWORD";
    item.nameIndex = 0;
    source.items.push_back(item);
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
      if (name != leaveOut) dir.write(name, bytes);
    };
    put("catalog.vgc", game::encodeCatalogPack(source));
    put("names_en.vnm", game::encodeNamePack({"Sword"}));
    put("icons.via", game::encodeIconPack({std::vector<uint8_t>(16, 0)}));
    if (leaveOut != "npcs.json") dir.write("npcs.json", std::string(R"({"5": ["NPC_SMITH", "Smith"]})"));
    if (leaveOut != "quests.json") dir.write("quests.json", std::string(R"([{"i": 3, "c": "QUEST_A"}])"));
  }
  std::string path() const { return dir.path().string(); }
};

class DataJobsTest : public UiFolderTest {};

TEST_F(DataJobsTest, CatalogJobLeavesOnlyTheMissingTablesFlagFalse) {
  struct Case {
    const char* leaveOut;
    bool catalog, names, npcs, quests, icons;
  } cases[] = {
      {"", true, true, true, true, true},
      {"catalog.vgc", false, true, true, true, true},
      {"names_en.vnm", true, false, true, true, true},
      {"npcs.json", true, true, false, true, true},
      {"quests.json", true, true, true, false, true},
      {"icons.via", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaveOut);
    GameFolder folder(c.leaveOut);
    UiSystem ui;
    ASSERT_TRUE(ui.startCatalogJob(folder.path()));
    ASSERT_TRUE(waitUntil([&] { return ui.catalogJobDone(); }));
    GameCatalogLoad& job = ui.impl().catalogLoad;
    job.join();
    EXPECT_EQ(job.catalogOk, c.catalog);
    EXPECT_EQ(job.namesOk, c.names);
    EXPECT_EQ(job.npcsOk, c.npcs);
    EXPECT_EQ(job.questsOk, c.quests);
    EXPECT_EQ(job.iconsOk, c.icons);
    EXPECT_EQ(ui.catalog() != nullptr, c.catalog);
    if (c.names) EXPECT_EQ(job.names.text(0), "Sword");
  }
}

TEST_F(DataJobsTest, CatalogJobStartsOnceAndOnlyWhenWanted) {
  GameFolder folder;
  UiSystem ui;
  EXPECT_TRUE(ui.catalogJobDone());  // no job: the world load never waits
  EXPECT_FALSE(ui.startCatalogJob(""));
  EXPECT_TRUE(ui.catalogJobDone());
  ASSERT_TRUE(ui.startCatalogJob(folder.path()));
  EXPECT_FALSE(ui.startCatalogJob(folder.path()));  // a thread exists: one job only
  ASSERT_TRUE(waitUntil([&] { return ui.catalogJobDone(); }));
  EXPECT_FALSE(ui.startCatalogJob(folder.path()));  // finished but not joined yet
  game::GameState game;
  EXPECT_TRUE(ui.attachGame(game, folder.path()));
  ASSERT_NE(ui.catalog(), nullptr);
  // The tables are loaded: no second job.
  EXPECT_FALSE(ui.startCatalogJob(folder.path()));
  EXPECT_TRUE(ui.catalogJobDone());
}

// An attach on another folder than the job's does not take the job's
// results: it reads its own folder.
TEST_F(DataJobsTest, AttachUsesTheJobOnlyForItsOwnFolder) {
  GameFolder jobFolder("names_en.vnm");
  GameFolder attachFolder;
  UiSystem ui;
  ASSERT_TRUE(ui.startCatalogJob(jobFolder.path()));
  game::GameState game;
  EXPECT_TRUE(ui.attachGame(game, attachFolder.path()));
  const GameCatalogLoad& job = ui.impl().catalogLoad;
  EXPECT_EQ(job.directory(), attachFolder.path());
  EXPECT_TRUE(job.namesOk);
  EXPECT_EQ(ui.impl().host.names, &job.names);
  EXPECT_EQ(ui.impl().host.itemTips, &job.itemTips);
}

// The skill tree files: ranks by chain in level order, numbers given as reals
// truncated, the texts by id.
void writeSkillTree(TempDir& dir) {
  dir.write("skilltree.json", std::string(R"({
    "masteries": {"257": {"name": "UIIT_MASTERY_BLADE"}},
    "ranks": {"SKILL_SLASH": [
      {"id": 12, "l": 2, "sp": 40.9, "mr": [[257, 61]], "nm": "Slash II"},
      {"id": 11, "l": 1, "sp": 10, "a": 1, "nm": "Slash"}]}})"));
  dir.write("skilltext_en.json", std::string(R"({"11": {"d": "Cuts.", "c": ["{0} damage"], "k": ["dmg"]}})"));
}

TEST_F(DataJobsTest, SkillTreeJobLoadsTheTreeThenItsTexts) {
  TempDir dir;
  writeSkillTree(dir);
  WindowHost host;
  EXPECT_FALSE(skillTreeReady(host));  // no data folder: nothing starts
  EXPECT_FALSE(host.skillTreeLoadStarted);
  host.dataDir = dir.path().string();
  ASSERT_TRUE(skillTreeReady(host, true));
  EXPECT_FALSE(host.skillTreeJob);  // released once taken
  ASSERT_TRUE(host.skillTree);
  const game::SkillTree& tree = *host.skillTree;
  const std::vector<game::SkillRank>* ranks = tree.ranksOf("SKILL_SLASH");
  ASSERT_TRUE(ranks && ranks->size() == 2);
  EXPECT_EQ((*ranks)[0].id, 11u);
  EXPECT_EQ((*ranks)[1].requiredSkillPoints, 40);
  EXPECT_EQ(tree.findRankWithin("SKILL_SLASH", 2, 60), nullptr);
  EXPECT_EQ(tree.chainOf(12), "SKILL_SLASH");
  ASSERT_NE(tree.entryById(11), nullptr);
  EXPECT_EQ(tree.entryById(11)->description, "Cuts.");
  EXPECT_EQ(tree.entryById(11)->paramKeys, std::vector<std::string>{"dmg"});
  EXPECT_TRUE(skillTreeReady(host));
}

TEST_F(DataJobsTest, UnreadableSkillTreeEndsTheJobWithoutTextsAndIsNotRetried) {
  for (const char* tree : {"", "[1, 2]", "{\"masteries\": {}}", "{not json"}) {
    SCOPED_TRACE(tree);
    TempDir dir;
    if (*tree) dir.write("skilltree.json", std::string(tree));
    dir.write("skilltext_en.json", std::string(R"({"11": {"d": "Cuts."}})"));
    WindowHost::SkillTreeJob job;
    job.run(dir.path().string());
    EXPECT_TRUE(job.done.load());
    EXPECT_FALSE(job.ok);
    EXPECT_TRUE(job.tree.texts.empty());  // the texts are read only after the tree

    WindowHost host;
    host.dataDir = dir.path().string();
    EXPECT_FALSE(skillTreeReady(host, true));
    EXPECT_TRUE(host.skillTreeLoadStarted);
    EXPECT_FALSE(host.skillTreeJob);
    EXPECT_FALSE(skillTreeReady(host));  // a failed load starts no second job
    EXPECT_FALSE(host.skillTreeJob);
  }
}

TEST_F(DataJobsTest, TwoAsksBeforeTheJobEndsShareOneJob) {
  TempDir dir;
  writeSkillTree(dir);
  WindowHost host;
  host.dataDir = dir.path().string();
  // Each ask either finds the one job still running or takes its result.
  const bool first = skillTreeReady(host);
  WindowHost::SkillTreeJob* job = host.skillTreeJob.get();
  EXPECT_EQ(job == nullptr, first);
  const bool second = skillTreeReady(host);
  if (!second) EXPECT_EQ(host.skillTreeJob.get(), job);
  ASSERT_TRUE(skillTreeReady(host, true));
  EXPECT_TRUE(host.skillTree->hasData());
}

// Shutdown joins a skill tree load that still runs.
TEST_F(DataJobsTest, ShutdownJoinsTheSkillTreeJob) {
  TempDir dir;
  writeSkillTree(dir);
  UiSystem ui;
  ui.impl().host.dataDir = dir.path().string();
  skillTreeReady(ui.impl().host);
  ui.shutdown();
  if (ui.impl().host.skillTreeJob) {
    EXPECT_FALSE(ui.impl().host.skillTreeJob->thread.joinable());
    EXPECT_TRUE(ui.impl().host.skillTreeJob->done.load());
  }
}

}  // namespace
}  // namespace vantrel::ui::test
