// The battle royale view of the world scene: the view flag and its log lines,
// the movement check, the loot orb, the zone wall and its log line, and the
// once-per-match settings reset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/world/world_scene.h"
#include "core/clock.h"
#include "game/model/character/weapon_swap.h"
#include "tests/app/log_capture.h"

namespace vantrel_app {
namespace {

constexpr double kCentreX = 242880.0;  // the first circle's centre, in the arena
constexpr double kCentreZ = 173760.0;

double wallMs() {
  return vantrel::wallClockMs();
}

// A scene in the world whose match fights since 10 s ago: the zone is the
// first circle (radius 16349) for the next 230 s.
struct RoyaleScene {
  RoyaleScene() {
    scene.inWorld = true;
    scene.phase = WorldPhase::InWorld;
    scene.ownId = 1;
    scene.clock = [this] { return t; };
    scene.localPlayer.x = kCentreX;
    scene.localPlayer.z = kCentreZ;
  }
  void match(const std::string& orb = "") {
    const std::string text =
        "{\"match\":{\"phase\":\"fight\",\"seed\":9,\"fightAt\":" + std::to_string(wallMs() - 10000.0) +
        ",\"me\":{\"alive\":true}}" + orb + "}";
    scene.battleRoyaleModel.applyState(*vantrel::net::Json::parse(text), wallMs());
  }
  void noMatch() {
    scene.battleRoyaleModel.applyState(*vantrel::net::Json::parse("{\"match\":null}"), wallMs());
  }
  void frame(double at) {
    t = at;
    scene.updateBattleRoyale(t);
  }
  WorldScene scene;
  double t = 100.0;
};

size_t count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(BattleRoyaleView, OnAndOffOnceWithTheMoveCheck) {
  LogCapture log;
  RoyaleScene s;
  s.frame(100.0);
  EXPECT_FALSE(s.scene.brView);
  s.match();
  s.frame(100.1);
  s.frame(100.2);
  EXPECT_TRUE(s.scene.brView);
  EXPECT_TRUE(s.scene.worldFlows.battleRoyaleEnabled);
  EXPECT_TRUE(static_cast<bool>(s.scene.localPlayer.moveValidator));
  s.noMatch();
  s.frame(100.3);
  s.frame(100.4);
  EXPECT_FALSE(s.scene.brView);
  EXPECT_FALSE(s.scene.worldFlows.battleRoyaleEnabled);
  EXPECT_FALSE(static_cast<bool>(s.scene.localPlayer.moveValidator));
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_EQ(count(lines, "battle royale view on"), 1u);
  EXPECT_EQ(count(lines, "battle royale view off"), 1u);
}

TEST(BattleRoyaleView, MovesMayNotLeaveTheArena) {
  RoyaleScene s;
  s.scene.fieldNav.surface = [](float, float) { return 12.5f; };
  const double inside = kCentreX, outside = 140 * 1920.0;
  struct Row {
    const char* name;
    double fromX, toX;
    bool cave;
    int verdict;
  } rows[] = {
      {"inside to inside", inside, inside + 50.0, false, 1},
      {"inside to outside", inside, outside, false, 2},
      {"outside to inside", outside, inside, false, 0},
      {"outside to outside", outside, outside + 50.0, false, 0},
      {"in a cave", inside, outside, true, 0},
  };
  for (const Row& r : rows) {
    s.scene.inCave = r.cave;
    double y = -1.0;
    EXPECT_EQ(s.scene.battleRoyaleMoveCheck(r.fromX, kCentreZ, r.toX, kCentreZ, y), r.verdict) << r.name;
    if (r.verdict == 1) EXPECT_FLOAT_EQ(static_cast<float>(y), 12.5f) << r.name;
  }
  s.scene.inCave = false;
  s.scene.fieldNav.surface = nullptr;
  double y = 0.0;
  EXPECT_EQ(s.scene.battleRoyaleMoveCheck(inside, kCentreZ, inside + 5.0, kCentreZ, y), 0) << "no ground";

  // The own character's walk asks the check: a refused walk sends nothing.
  s.match();
  s.frame(100.0);
  s.scene.localPlayer.attachNav(&s.scene.fieldNav);
  std::vector<MoveMessage> moves;
  s.scene.localPlayer.walkTo(outside, kCentreZ, 0.0, moves);
  EXPECT_TRUE(moves.empty());
  s.scene.localPlayer.walkTo(inside + 20.0, kCentreZ, 0.0, moves);
  EXPECT_EQ(moves.size(), 1u);
}

TEST(BattleRoyaleView, OrbClosedBeyondSixtyUnits) {
  for (const double distance : {60.0, 61.0}) {
    RoyaleScene s;
    s.match(",\"orb\":{\"lootEntityId\":77,\"items\":[{\"index\":0}]}");
    vantrel::game::GroundLoot drop;
    drop.entityId = 77;
    drop.x = kCentreX + distance;
    drop.z = kCentreZ;
    s.scene.gameState.groundDrops = {drop};
    s.frame(100.0);
    EXPECT_EQ(s.scene.battleRoyaleModel.openOrb() != nullptr, distance <= 60.0) << distance;
  }
  RoyaleScene gone;
  gone.match(",\"orb\":{\"lootEntityId\":77,\"items\":[{\"index\":0}]}");
  gone.frame(100.0);
  EXPECT_EQ(gone.scene.battleRoyaleModel.openOrb(), nullptr) << "its drop is not known";
}

TEST(BattleRoyaleView, WallAndItsLineAtMostEveryThirtySeconds) {
  LogCapture log;
  RoyaleScene s;
  s.match();
  s.frame(100.0);
  EXPECT_FALSE(s.scene.brOutside);
  EXPECT_FLOAT_EQ(s.scene.brWall.radius, 16349.0f);
  EXPECT_FLOAT_EQ(s.scene.brWall.x, static_cast<float>(kCentreX));
  s.scene.localPlayer.x = kCentreX + 17000.0;
  s.frame(110.0);
  EXPECT_TRUE(s.scene.brOutside);
  s.frame(130.0);
  s.scene.localPlayer.x = kCentreX;
  s.frame(140.0);
  EXPECT_FALSE(s.scene.brOutside);
  std::vector<std::string> lines;
  for (const std::string& line : log.lines("VantrelWorld"))
    if (line.rfind("battle royale wall:", 0) == 0) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0],
      "battle royale wall: centre 242880 173760 r 16349, player 242880 0 173760 (-16349 from the edge), "
      "phase 1");
  EXPECT_EQ(lines[1],
            "battle royale wall: centre 242880 173760 r 16349, player 259880 0 173760 (651 from the edge), "
            "phase 1 outside");

  // The match over: the wall is retired and the warning ends.
  s.noMatch();
  s.frame(150.0);
  EXPECT_FLOAT_EQ(s.scene.brWall.radius, 0.0f);
  EXPECT_FALSE(s.scene.brOutside);
}

TEST(BattleRoyaleView, SettingsResetOncePerMatchInABattleRoyaleSession) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vantrel-br-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  RoyaleScene s;
  vantrel::game::SettingsStore& store = s.scene.ui.settingsStore();
  store.load(dir / "settings.cfg");
  vantrel::game::Settings kept = store.current();
  vantrel::game::WeaponSwapSets sets;
  sets[0].weapon = "ITEM_SWORD_01";
  vantrel::game::weaponSwapSave(kept, "Vantrel", sets);
  kept.setImbueSkill("Vantrel", "SKILL_IMBUE_01");
  kept.setImbueSkill("Other", "SKILL_IMBUE_02");
  store.update(kept);
  const int changes = store.changeCount();

  s.match();
  s.frame(100.0);
  EXPECT_EQ(store.changeCount(), changes) << "not a battle royale session";
  s.noMatch();
  s.frame(101.0);

  s.scene.session.modeValue = 16;
  s.match();
  s.frame(102.0);
  s.frame(103.0);
  EXPECT_EQ(store.changeCount(), changes + 1);
  EXPECT_EQ(store.current().imbueSkillFor("Vantrel"), "");
  EXPECT_EQ(store.current().imbueSkillFor("Other"), "SKILL_IMBUE_02");
  EXPECT_EQ(vantrel::game::weaponSwapLoad(store.current(), "Vantrel")[0].weapon, "");
  // The file was replaced with the reset settings.
  const vantrel::game::Settings onDisk = [&] {
    vantrel::game::SettingsStore reread;
    reread.load(dir / "settings.cfg");
    return reread.current();
  }();
  EXPECT_EQ(onDisk.imbueSkillFor("Vantrel"), "");
  EXPECT_EQ(onDisk.imbueSkillFor("Other"), "SKILL_IMBUE_02");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantrel_app
