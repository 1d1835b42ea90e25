// The teleport gate buildings with a model: placed once the gate list and the
// world are there, then settled on the ground as it becomes known.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/world/world_scene.h"
#include "tests/app/log_capture.h"

namespace vantrel_app {
namespace {

// A scene whose world renderer holds a world folder in a data folder that
// has the big gate's model file.
struct GateScene {
  GateScene() {
    std::filesystem::create_directories(dir / "world");
    std::filesystem::create_directories(dir / "res" / "gate");
    std::ofstream(dir / "world" / "world.txt") << "w";
    std::ofstream(dir / "res" / "gate" / "big.bsr") << "m";
    EXPECT_TRUE(scene.worldRenderer.init((dir / "world").string()));
    scene.clock = [this] { return t; };
    scene.worldGpuReady = true;
    scene.worldRenderer.setReadyForTesting(true);
  }
  ~GateScene() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static WorldFlows::TeleportGate gate(const char* name, const char* defaultModel, const char* ownModel,
                                       int regionCode, bool flag) {
    WorldFlows::TeleportGate g;
    g.name = name;
    g.defaultModel = defaultModel;
    g.ownModel = ownModel;
    g.regionCode = regionCode;
    g.x = 100.0;
    g.y = 5.0;
    g.z = 200.0;
    g.modelScale = 2.0;
    g.offset = 3.0;
    g.heightOffset = 1.0;
    g.ownModelFlag = flag;
    return g;
  }
  void tick(double at) {
    t = at;
    scene.updateGateModels();
  }
  const WorldScene::GatePlacement* placed(const std::string& path) const {
    for (const WorldScene::GatePlacement& g : scene.gatePlacements)
      if (g.modelPath == path) return &g;
    return nullptr;
  }
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("vantrel-gates-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  static inline int serial = 0;
  WorldScene scene;
  double t = 10.0;
};

TEST(GateModels, PlacedOnceOnTheTickAfterTheListArrives) {
  LogCapture log;
  GateScene g;
  g.tick(10.0);
  EXPECT_FALSE(g.scene.gatesBuilt) << "no gate list yet";
  const int field = 12 | (7 << 8);
  g.scene.worldFlows.teleportGateList = {
      GateScene::gate("GATE_OWN", "", "Gate\\Big.BSR", field, true),
      GateScene::gate("GATE_ZERO", "gate\\small.bsr", "", field, false),
      GateScene::gate("GATE_LISTED", "gate\\Listed.bsr", "", field, false),
      GateScene::gate("GATE_NOWHERE", "", "gate\\x.bsr", 0, true),
      GateScene::gate("GATE_NOMODEL", "", "", field, true),
      GateScene::gate("GATE_CAVE", "", "Cave\\Door.bsr", 0x8003, true),
  };
  g.scene.gateModelList = {{"GATE_ZERO", "0"}, {"GATE_LISTED", "1"}};
  g.tick(10.3);
  EXPECT_FALSE(g.scene.gatesBuilt) << "within 0.5 s of the last run";
  g.tick(10.5);
  ASSERT_TRUE(g.scene.gatesBuilt);
  ASSERT_EQ(g.scene.gatePlacements.size(), 3u);
  EXPECT_EQ(g.placed("res/gate/small.bsr"), nullptr) << "model value \"0\" without the own-model flag";
  const WorldScene::GatePlacement* own = g.placed("res/gate/big.bsr");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->regionX, 12);
  EXPECT_EQ(own->regionZ, 7);
  EXPECT_TRUE(own->offsetOn);
  EXPECT_FALSE(own->resolved);
  EXPECT_FLOAT_EQ(own->renderX, 94.0f);  // shifted back along its angle by offset x scale
  EXPECT_FLOAT_EQ(own->renderY, 3.0f);   // and down by scale x height offset
  const WorldScene::GatePlacement* listed = g.placed("res/gate/listed.bsr");
  ASSERT_NE(listed, nullptr);
  EXPECT_FALSE(listed->offsetOn);
  EXPECT_FLOAT_EQ(listed->renderX, 100.0f);
  const WorldScene::GatePlacement* cave = g.placed("res/cave/door.bsr");
  ASSERT_NE(cave, nullptr);
  EXPECT_EQ(cave->dungeonId, 0x8003);
  EXPECT_EQ(g.scene.gateModels.size(), 3u);
  const std::vector<std::string> lines = log.lines("VantrelWorld");
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "gate models: 3 gate buildings with an own model, 1 placements resolved (with the map "
                       "project)"),
            1);

  // A later list does not build again.
  g.scene.worldFlows.teleportGateList.push_back(GateScene::gate("GATE_LATE", "", "late.bsr", field, true));
  g.tick(11.0);
  EXPECT_EQ(g.scene.gatePlacements.size(), 3u);
}

TEST(GateModels, HeightsSettleWhenTheGroundIsKnown) {
  GateScene g;
  const int field = 12 | (7 << 8);
  g.scene.worldFlows.teleportGateList = {GateScene::gate("GATE_OWN", "", "Gate\\Big.BSR", field, true),
                                         GateScene::gate("GATE_CAVE", "", "door.bsr", 0x8003, true)};
  float terrain = -1000.0f;  // not loaded
  g.scene.worldRenderer.terrainSource = [&terrain](float, float) { return terrain; };
  g.tick(10.0);
  const WorldScene::GatePlacement* field0 = g.placed("res/gate/big.bsr");
  const WorldScene::GatePlacement* cave = g.placed("res/door.bsr");
  ASSERT_NE(field0, nullptr);
  ASSERT_NE(cave, nullptr);
  EXPECT_FALSE(field0->resolved) << "over unloaded terrain";
  terrain = 25.0f;
  g.tick(10.2);
  EXPECT_FALSE(field0->resolved) << "retried only every 0.5 s";
  g.tick(10.5);
  EXPECT_TRUE(field0->resolved);
  EXPECT_FLOAT_EQ(field0->renderY, 23.0f);
  EXPECT_FLOAT_EQ(g.scene.gateModels[0].y, 23.0f) << "handed to the renderer again";
  EXPECT_FALSE(cave->resolved) << "not in its dungeon";

  g.scene.inCave = true;
  g.scene.caveId = 3;
  g.scene.caveNavLoaded = true;
  g.scene.caveNav.surface = [](float, float) { return 40.0f; };
  g.tick(11.0);
  EXPECT_TRUE(cave->resolved);
  EXPECT_FLOAT_EQ(cave->renderY, 38.0f);
}

}  // namespace
}  // namespace vantrel_app
