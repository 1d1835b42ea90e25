// The world label pass on a scene in the world: the own and remote name
// labels through the camera of the last frame, a chat bubble over its
// speaker, the toaster cap, and the delayed resurrection prompt.
#include <gtest/gtest.h>

#include "app/world/world_scene.h"
#include "gfx/math.h"

using namespace vantrel_app;

namespace {

struct LabelSceneRig {
  LabelSceneRig() {
    scene.uiStarted = true;  // the UI keeps the labels even before it runs
    scene.phase = WorldPhase::InWorld;
    scene.inWorld = true;
    scene.ownId = 1;
    scene.ownName = "Me";
    scene.clock = [this] { return t; };
    // Looking down -z from (0, 20, 100) at the origin.
    const float eye[3] = {0.0f, 20.0f, 100.0f};
    const float at[3] = {0.0f, 20.0f, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    gfx::math::mtxLookAt(scene.lastCamera.view, eye, at, up);
    gfx::math::mtxProj(scene.lastCamera.projection, 50.0f, 4.0f / 3.0f, 1.0f, 1000.0f, true);
    scene.lastCamera.width = 800;
    scene.lastCamera.height = 600;
    scene.lastCamera.valid = true;
  }
  void addLabelEntity(int64_t id, const std::string& kind, const std::string& name, double x, double z) {
    RemoteEntities::Info info;
    info.id = id;
    info.kind = kind;
    info.name = name;
    info.x = x;
    info.z = z;
    scene.remoteEntities.entities[id] = info;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& label : scene.ui.worldLabels()) out.push_back(label.text);
    return out;
  }
  double t = 50.0;
  WorldScene scene;
};

using LabelTexts = std::vector<std::string>;

}  // namespace

TEST(WorldLabelsScene, NamesAndABubbleOverTheSpeaker) {
  LabelSceneRig rig;
  rig.addLabelEntity(20, "player", "Ann", 10, 0);
  rig.addLabelEntity(30, "mob", "Wolf", -10, 0);
  rig.addLabelEntity(31, "mob", "Far wolf", 0, -400);  // beyond the view distance: no name
  vantrel::game::ChatLine line;
  line.channel = "local";
  line.senderEntityId = 20;
  line.senderName = "Ann";
  line.text = "hi";
  rig.scene.gameState.chat.history.push_back(line);
  ++rig.scene.gameState.chat.arrivedLines;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.texts(), (LabelTexts{"Me", "Ann", "hi", "Wolf"}));
  const auto& labels = rig.scene.ui.worldLabels();
  // Looking down -z in the left-handed world, +x lies left of the centre.
  EXPECT_LT(labels[1].x, 400.0f);
  EXPECT_GT(labels[3].x, 400.0f);

  // The pass after the bubble expired (10 s) has no bubble.
  rig.t += 10.5;
  rig.scene.fillWorldLabels(rig.t);
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.texts(), (LabelTexts{"Me", "Ann", "Wolf"}));
}

TEST(WorldLabelsScene, TheToasterCapCutsNames) {
  LabelSceneRig rig;
  rig.scene.lowEndMode = true;
  for (int i = 0; i < 20; ++i) rig.addLabelEntity(100 + i, "mob", "m" + std::to_string(i), i - 10, 0);
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.scene.ui.worldLabels().size(), 15u);
  EXPECT_EQ(rig.scene.ui.worldLabels()[0].text, "Me");
}

TEST(WorldLabelsScene, NoLabelsWithoutAValidCamera) {
  LabelSceneRig rig;
  rig.scene.lastCamera.valid = false;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_TRUE(rig.scene.ui.worldLabels().empty());
  EXPECT_EQ(rig.scene.labelFrame, 1u);
}

TEST(WorldLabelsScene, TheResurrectionPromptWaitsOnePointOneSeconds) {
  LabelSceneRig rig;
  rig.scene.combat.dead = true;
  rig.scene.worldFlows.resurrectionOffered = true;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_TRUE(rig.scene.ui.resurrectionChoices().empty());
  rig.t += 1.0;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_TRUE(rig.scene.ui.resurrectionChoices().empty());
  rig.t += 0.2;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.scene.ui.resurrectionChoices().size(), 2u);  // the point, then standing up
  rig.scene.combat.dead = false;  // alive again: the prompt empties
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_TRUE(rig.scene.ui.resurrectionChoices().empty());
  EXPECT_DOUBLE_EQ(rig.scene.deathTime, -1.0);
}
