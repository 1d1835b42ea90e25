#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/world/debug_command_rules.h"
#include "app/world/world_scene.h"
#include "core/props.h"
#include "log_capture.h"

namespace vantrel_app {
namespace {

TEST(DebugCommandRules, SplitWindowWordsGridAndNames) {
  struct SplitRow {
    const char* line;
    const char* verb;
    const char* arg;
    int n;
  };
  const SplitRow splits[] = {
      {"skill 3", "skill", "3", 3},
      {"skills 3", "skills", "3", 3},
      {"open", "open", "", 0},
      {"  fxspam   8  extra", "fxspam", "8", 8},
      {"target abc", "target", "abc", 0},
      {"", "", "", 0},
  };
  for (const SplitRow& r : splits) {
    const debugcmd::Split s = debugcmd::split(r.line);
    EXPECT_EQ(s.verb, r.verb) << r.line;
    EXPECT_EQ(s.arg, r.arg) << r.line;
    EXPECT_EQ(s.n, r.n) << r.line;
  }
  // Words are cut at 31 characters.
  EXPECT_EQ(debugcmd::split(std::string(40, 'v') + " a").verb, std::string(31, 'v'));

  struct WordRow {
    const char* word;
    debugcmd::WindowWord::Kind kind;
    int window;
  };
  const WordRow words[] = {
      {"bag", debugcmd::WindowWord::Open, 0},       {"system", debugcmd::WindowWord::Open, 62},
      {"id7", debugcmd::WindowWord::Open, 7},       {"id", debugcmd::WindowWord::Nothing, -1},
      {"shop", debugcmd::WindowWord::OpenShop, 4},  {"menu", debugcmd::WindowWord::Menu, -1},
      {"none", debugcmd::WindowWord::CloseAll, -1}, {"Bag", debugcmd::WindowWord::Nothing, -1},
  };
  for (const WordRow& r : words) {
    const debugcmd::WindowWord w = debugcmd::windowWord(r.word);
    EXPECT_EQ(w.kind, r.kind) << r.word;
    EXPECT_EQ(w.window, r.window) << r.word;
  }

  int cols = 0, rows = 0;
  debugcmd::gridSize(1920, 1080, cols, rows);
  EXPECT_EQ(cols, 60);
  EXPECT_EQ(rows, 33);
  EXPECT_EQ(debugcmd::flagOperationId(12), "00000000-0000-4000-8000-000000000012");

  struct NameRow {
    const char* name;
    bool plain;
  };
  const NameRow names[] = {{"shot.png", true},    {"../shot.png", false}, {"a/b.png", false},
                           {"/tmp/x.png", false}, {"..", false},          {"", false}};
  for (const NameRow& r : names) EXPECT_EQ(debugcmd::isPlainFileName(r.name), r.plain) << r.name;
}

struct DebugCommandFixture : ::testing::Test {
  void SetUp() override {
    vantrel::resetPropertiesForTesting();
    dir = std::filesystem::temp_directory_path() / ("vantrel-debugcmd-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_directories(dir / "logs");
    scene.clock = [this] { return t; };
    scene.dataDir = (dir / "data").string();
    scene.debugLogsDir = (dir / "logs").string();
  }
  void TearDown() override {
    vantrel::resetPropertiesForTesting();
    std::filesystem::remove_all(dir);
  }
  // Writes the command and lets the next poll see it.
  void command(const std::string& value) {
    vantrel::systemPropertySet("debug.vantrel.cmd", value);
    t += 0.5;
    scene.pollDebugCommand();
  }
  size_t logged(const std::string& line) {
    const auto lines = log.lines("VantrelWorld");
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  double t = 10.0;
  std::filesystem::path dir;
  LogCapture log;
  WorldScene scene;
};

TEST_F(DebugCommandFixture, EachNewValueRunsOnceAndOnlyWindowsBeforeTheWorld) {
  // Before the world: "open" runs (and is remembered), "fxoff" waits unremembered.
  command("open bag");
  EXPECT_EQ(scene.lastDebugCommand, "open bag");
  command("fxoff");
  EXPECT_EQ(scene.lastDebugCommand, "open bag");
  EXPECT_TRUE(scene.fxDrawingEnabled);
  // In the world the held value runs on the next poll.
  scene.inWorld = true;
  t += 0.5;
  scene.pollDebugCommand();
  EXPECT_FALSE(scene.fxDrawingEnabled);
  // The same value again does nothing; fxon, fxoff, fxon each run.
  command("fxoff");
  command("fxon");
  command("fxoff");
  command("fxon");
  EXPECT_EQ(logged("fx drawing off (baseline)"), 2u);
  EXPECT_EQ(logged("fx drawing on"), 2u);
  EXPECT_TRUE(scene.fxDrawingEnabled);
  // Polls closer than 0.3 s apart read nothing.
  vantrel::systemPropertySet("debug.vantrel.cmd", "fxoff");
  t += 0.1;
  scene.pollDebugCommand();
  EXPECT_TRUE(scene.fxDrawingEnabled);
}

TEST_F(DebugCommandFixture, VerbsAreWholeWordsAndLongValuesAreCut) {
  scene.inWorld = true;
  scene.combat.skillBar.resize(5);
  scene.combat.skillBar[3].skillId = 333;
  command("skills 3");
  EXPECT_EQ(scene.combat.lastPressedSkill, 0u);
  command("skill 3");
  EXPECT_EQ(scene.combat.lastPressedSkill, 333u);

  command("gm " + std::string(100, 'x'));
  EXPECT_EQ(scene.lastDebugCommand.size(), 91u);

  command("ctfregister");
  command("ctfregister 2");
  EXPECT_EQ(scene.flagRegisterCounter, 2);
}

TEST_F(DebugCommandFixture, NearestMonsterAndProbeWithoutBox) {
  scene.inWorld = true;
  const auto add = [&](int64_t id, const char* kind, double x, double z, bool dead) {
    RemoteEntities::Info& info = scene.remoteEntities.entities[id];
    info.id = id;
    info.kind = kind;
    info.x = x;
    info.z = z;
    info.dead = dead;
  };
  add(2001, "mob", 30, 40, false);  // 50 away
  add(2002, "mob", 3, 4, true);     // nearest, but dead
  add(2003, "mob", 6, 8, false);    // 10 away
  add(2004, "npc", 1, 1, false);
  command("target");
  EXPECT_EQ(scene.combat.targetId, 2003);
  EXPECT_EQ(logged("debug target #2003 at 10.0 (placed mobs 3, dead 1)"), 1u);
  command("target 5000");
  EXPECT_EQ(scene.combat.targetId, 5000);

  command("probe unique");  // no monster of rank 3 or 8
  EXPECT_EQ(logged("probe: #0 no box"), 1u);
  scene.worldFlows.monsterRarities[2001] = 3;
  command("probe 2001");  // no camera of a rendered frame
  EXPECT_EQ(logged("probe: #2001 no box"), 1u);
}

TEST_F(DebugCommandFixture, PickGridCellsAndItsScreenshotName) {
  scene.inWorld = true;
  scene.lastCamera.valid = true;
  scene.lastCamera.width = 1920;
  scene.lastCamera.height = 1080;
  scene.worldFlows.tapResult.targetId = 2001;
  scene.remoteEntities.entities[2001].kind = "mob";
  std::vector<std::string> shots;
  scene.requestScreenshot = [&](const std::string& path) { shots.push_back(path); };
  command("pickgrid shot.png");
  EXPECT_EQ(logged("pickgrid 60x33 cell 32: A=2001:mob"), 1u);
  const auto lines = log.lines("VantrelWorld");
  const std::string row = std::string(60, 'A') + "|";
  std::string rows;
  for (int r = 0; r < 33; ++r) rows += row;
  EXPECT_EQ(logged("pickgrid rows " + rows), 1u);
  EXPECT_EQ(shots, std::vector<std::string>{(dir / "logs" / "shot.png").string()});

  // Names reaching out of the logs folder are refused and logged.
  for (const char* name : {"../shot.png", "/tmp/shot.png", "a/shot.png"}) {
    command(std::string("pickgrid ") + name);
    EXPECT_EQ(shots.size(), 1u) << name;
  }
  EXPECT_EQ(log.whole().find("pickgrid: screenshot name ../shot.png refused") != std::string::npos, true);
}

TEST_F(DebugCommandFixture, GmfReadsOnlyInsideTheDataFolder) {
  std::ofstream(dir / "data" / "gm.txt") << "/notice hello";
  std::ofstream(dir / "secret.txt") << "outside";
  std::filesystem::create_symlink(dir / "secret.txt", dir / "data" / "link.txt");
  struct Row {
    std::string path;
    bool read;
  };
  const Row rows[] = {
      {"gm.txt", true},         {(dir / "data" / "gm.txt").string(), true},
      {"../secret.txt", false}, {(dir / "secret.txt").string(), false},
      {"link.txt", false},  // a link out of the folder
      {"missing.txt", false},   {".", false},
  };
  for (const Row& r : rows) {
    std::string bytes;
    EXPECT_EQ(scene.readDebugCommandFile(r.path, bytes), r.read) << r.path;
    if (r.read) {
      EXPECT_EQ(bytes, "/notice hello") << r.path;
    }
  }
  // A large file gives its first 2048 bytes.
  std::ofstream(dir / "data" / "big.txt") << std::string(5000, 'g');
  std::string bytes;
  ASSERT_TRUE(scene.readDebugCommandFile("big.txt", bytes));
  EXPECT_EQ(bytes.size(), 2048u);
  // Through the channel a refused path is logged.
  scene.inWorld = true;
  command("gmf ../secret.txt");
  EXPECT_NE(log.whole().find("gmf: ../secret.txt refused"), std::string::npos);
}

TEST_F(DebugCommandFixture, TalkBattleRoyaleDemoAndWall) {
  scene.inWorld = true;
  const auto npc = [&](int64_t id, const char* name, double x, double z) {
    RemoteEntities::Info& info = scene.remoteEntities.entities[id];
    info.id = id;
    info.kind = "npc";
    info.name = name;
    info.x = x;
    info.z = z;
  };
  npc(3001, "Smith Bob", 0, 20);
  npc(3002, "Guard Ann", 0, 5);
  command("talk Smith");
  EXPECT_EQ(scene.worldFlows.lastTalkNpc, 3001);
  EXPECT_EQ(logged("debug talk: npc #3001 at 20.0"), 1u);
  command("talk");
  EXPECT_EQ(scene.worldFlows.lastTalkNpc, 3002);
  command("talk Nobody");
  EXPECT_EQ(logged("debug talk: npc #0 at 1000000000000000000.0"), 1u);

  scene.ownName = "Ada";
  command("brdemo 1");
  EXPECT_TRUE(scene.battleRoyaleModel.matchRunning);
  const vantrel::net::Json* match = scene.battleRoyaleModel.state.find("match");
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(scene.battleRoyaleModel.statesApplied, 1);
  command("brdemo 0");
  EXPECT_FALSE(scene.battleRoyaleModel.matchRunning);
  EXPECT_EQ(logged("brdemo 0"), 1u);

  command("brwall 50");
  EXPECT_FLOAT_EQ(scene.debugWall[0], 50.0f);
  command("brwall 0");
  EXPECT_FLOAT_EQ(scene.debugWall[0], 0.0f);
  EXPECT_EQ(logged("bot: bot unavailable"), 0u);
  command("bot status");
  EXPECT_EQ(logged("bot: bot unavailable"), 1u);
}

}  // namespace
}  // namespace vantrel_app
