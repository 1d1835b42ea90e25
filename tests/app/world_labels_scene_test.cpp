// The world label pass on a scene in the world: the own and remote name
// labels through the camera of the last frame, a chat bubble over its
// speaker, the toaster cap, and the delayed resurrection prompt.
#include <gtest/gtest.h>

#include <cmath>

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
  rig.scene.combat.dead = false;                             // alive again: the prompt empties
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_TRUE(rig.scene.ui.resurrectionChoices().empty());
  EXPECT_DOUBLE_EQ(rig.scene.deathTime, -1.0);
}

namespace {

std::vector<std::pair<uint8_t, std::string>> labelKindsAndTexts(const WorldScene& scene) {
  std::vector<std::pair<uint8_t, std::string>> out;
  for (const auto& label : scene.ui.worldLabels()) out.emplace_back(label.kind, label.text);
  return out;
}

using KindTexts = std::vector<std::pair<uint8_t, std::string>>;

}  // namespace

TEST(WorldLabelsScene, QuestMarksOverNpcsAndQuestMonsters) {
  LabelSceneRig rig;
  rig.scene.settings.showNpcNames = false;
  rig.scene.settings.showMonsterNames = false;
  rig.addLabelEntity(40, "npc", "Guide", 5, 0);
  rig.scene.remoteEntities.entities[40].codeName = "NPC_GUIDE";
  rig.addLabelEntity(41, "mob", "Quest wolf", -5, 0);
  rig.scene.remoteEntities.entities[41].codeName = "MOB_QT_WOLF";
  rig.scene.worldFlows.npcQuests["NPC_GUIDE"] = 1;

  // Without the world data the NPC's mark is drawn flat (kind 3).
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(labelKindsAndTexts(rig.scene), (KindTexts{{0, "Me"}, {3, ""}}));
  EXPECT_TRUE(rig.scene.questMarks.empty());

  // With it both marks play in the world and the flat mark goes.
  rig.scene.worldGpuReady = true;
  rig.scene.fxDirector.effects.setReady(true);
  rig.t += 1.0;
  rig.scene.fillWorldLabels(rig.t);
  ASSERT_EQ(rig.scene.questMarks.size(), 2u);
  EXPECT_EQ(rig.scene.questMarks[41].kind, 100);
  const uint32_t going = rig.scene.questMarks[40].effect;
  EXPECT_TRUE(rig.scene.fxDirector.effects.isAlive(going));
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(labelKindsAndTexts(rig.scene), (KindTexts{{0, "Me"}}));

  // The quest becomes ready: the states refresh after 0.5 s, "going" stops.
  rig.scene.worldFlows.npcQuests["NPC_GUIDE"] = 3;
  rig.t += 0.6;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.scene.questMarks[40].kind, 3);
  EXPECT_FALSE(rig.scene.fxDirector.effects.isAlive(going));
  EXPECT_TRUE(rig.scene.fxDirector.effects.isAlive(rig.scene.questMarks[40].effect));
  // The monster leaves: its mark goes.
  rig.scene.remoteEntities.entities.erase(41);
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.scene.questMarks.count(41), 0u);
}

TEST(WorldLabelsScene, FlagPolesAndJobSuitCountdowns) {
  LabelSceneRig rig;
  rig.scene.settings.showPlayerNames = false;
  rig.addLabelEntity(20, "player", "Ann", 10, 0);
  RemoteEntities::Info& ann = rig.scene.remoteEntities.entities[20];
  ann.jobSuitRunning = true;
  ann.jobSuitOn = true;
  ann.jobSuitStartMs = rig.t * 1000.0 - 2000.0;  // 2 s of 5 s done
  ann.jobSuitDurationMs = 5000.0;
  // The own character installs a flag: 5 of 10 s left; Ann's pole belongs to
  // nobody listed and is skipped.
  rig.scene.worldFlows.battleMatch.poleRecords = {{1, "install", -5.0, 10.0}, {99, "take", 0.0, 10.0}};
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(labelKindsAndTexts(rig.scene),
            (KindTexts{{0, "Me"}, {5, "job.suitOn 3s"}, {6, "40"}, {5, "ctf.install 5s"}, {6, "50"}}));
  const auto& labels = rig.scene.ui.worldLabels();
  EXPECT_EQ(labels[2].color, 0xE8C35Au);
  EXPECT_EQ(labels[4].color, 0x6FD36Bu);
  // A dead player shows no countdown.
  ann.dead = true;
  rig.scene.worldFlows.battleMatch.poleRecords.clear();
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(labelKindsAndTexts(rig.scene), (KindTexts{{0, "Me"}}));
}

TEST(WorldLabelsScene, TheOwnPetAndPlayerLines) {
  LabelSceneRig rig;
  rig.scene.settings.showQuickStateCos = true;
  rig.scene.settings.showGuildNames = true;
  vantrel::game::CompanionInfo pet;
  pet.codeName = "COS_P_DOG";
  pet.name = "Rex";
  pet.active = true;
  pet.hp = 50;
  pet.maxHp = 100;
  rig.scene.gameState.companions.pickupPet = pet;
  rig.scene.gameState.companions.pickupPetId = 77;
  rig.scene.worldFlows.pickupPlanner.petId = 77;
  rig.scene.worldFlows.petPoseRecord = WorldFlows::PetPose{5, 20, 0, 0};
  rig.addLabelEntity(20, "player", "Ann", 10, 0);
  rig.scene.remoteEntities.entities[20].guildName = "Home";
  rig.scene.gameState.guild.hasGuild = true;
  rig.scene.gameState.guild.name = "Home";
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(
      labelKindsAndTexts(rig.scene),
      (KindTexts{
          {0, "Me"}, {1, "[Home]"}, {0, "Ann"}, {1, "[Home]"}, {0, "<Rex>"}, {1, "*Me"}, {7, "35,-1"}}));
  // The own guild's colour on both guild lines.
  EXPECT_EQ(rig.scene.ui.worldLabels()[3].color, 0xFEAD2Eu);

  // Without the self name the pet keeps its bars only; with neither, nothing
  // (the own guild line stays).
  rig.scene.settings.showSelfName = false;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(labelKindsAndTexts(rig.scene).back(), (std::pair<uint8_t, std::string>{7, "35,-1"}));
  rig.scene.settings.showQuickStateCos = false;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(labelKindsAndTexts(rig.scene), (KindTexts{{1, "[Home]"}, {0, "Ann"}, {1, "[Home]"}}));
}

TEST(WorldLabelsScene, FortressAreas) {
  LabelSceneRig rig;
  rig.scene.lastRegionX = 71;
  rig.scene.lastRegionZ = 68;
  rig.scene.localPlayer.x = 10;
  rig.scene.localPlayer.z = 10;
  EXPECT_EQ(rig.scene.ownFortress(), vantrel::game::fortressAtRegion(71 | (68 << 8)));
  EXPECT_NE(rig.scene.ownFortress(), 0);
  // Regions outside the map and caves hold no fortress.
  EXPECT_EQ(rig.scene.fortressAt(1920.0 * 200, 10), 0);
  EXPECT_EQ(rig.scene.fortressAt(10, -1920.0 * 80), 0);
  rig.scene.inCave = true;
  EXPECT_EQ(rig.scene.ownFortress(), 0);
}

TEST(WorldLabelsScene, JobSuitNoticesCountDownOnce) {
  LabelSceneRig rig;
  rig.scene.ownJobSuit = {true, true, rig.t * 1000.0, 5000.0};
  for (int step = 0; step < 12; ++step) {
    rig.scene.updateHud(rig.t);
    rig.t += 0.5;
  }
  std::vector<std::string> notices = rig.scene.ui.notices();
  EXPECT_EQ(notices, (std::vector<std::string>{"job.suitOnWait", "job.suitOnWait", "job.suitOnWait",
                                               "job.suitOnWait", "job.suitOnWait"}));
  rig.scene.ownJobSuit.running = false;
  rig.scene.updateHud(rig.t);
  EXPECT_EQ(rig.scene.jobSuitSeconds, -1);
}

// A transformed player's label follows a smoothed position: a small step
// moves it only part of the way in one frame, a jump of more than 16 units
// puts it at once where the entity is.
TEST(WorldLabelsScene, TransformedPlayersLabelsFollowASmoothedPosition) {
  LabelSceneRig rig;
  rig.scene.frameDt = 1.0f / 60.0f;
  rig.addLabelEntity(20, "player", "Ann", 10, 0);
  rig.addLabelEntity(21, "player", "Bo", -10, 0);
  rig.scene.remoteEntities.entities[20].transformed = true;
  auto xOf = [&](const std::string& name) {
    for (const auto& label : rig.scene.ui.worldLabels())
      if (label.text == name) return label.x;
    ADD_FAILURE() << "no label " << name;
    return 0.0f;
  };
  auto frame = [&] {
    rig.t += 1.0 / 60.0;
    rig.scene.fillWorldLabels(rig.t);
  };
  frame();
  const float ann0 = xOf("Ann"), bo0 = xOf("Bo");
  rig.scene.remoteEntities.entities[20].x = 12;
  rig.scene.remoteEntities.entities[21].x = -8;
  frame();
  const float annStep = xOf("Ann") - ann0, boStep = xOf("Bo") - bo0;
  EXPECT_NE(annStep, 0.0f);
  EXPECT_LT(std::abs(annStep), 0.5f * std::abs(boStep)) << annStep << " against " << boStep;

  rig.scene.remoteEntities.entities[20].x = 40;
  rig.addLabelEntity(22, "player", "Cy", 40, 0);
  frame();
  EXPECT_NEAR(xOf("Ann"), xOf("Cy"), 0.01f);
}

TEST(WorldLabelsScene, CaveWallsHideMonstersAndLeavePlayersTheirTitle) {
  LabelSceneRig rig;
  rig.addLabelEntity(20, "player", "Ann", 10, 0);
  rig.scene.remoteEntities.entities[20].title = "Hero";
  rig.addLabelEntity(30, "mob", "Wolf", 12, 0);
  rig.addLabelEntity(31, "mob", "Bat", -10, 0);  // on the open side
  rig.scene.inCave = true;
  rig.scene.caveNavLoaded = true;
  vantrel::nav::NavArea wall;
  wall.polygon = {{4, -5}, {6, -5}, {6, 5}, {4, 5}};
  wall.minX = 4;
  wall.maxX = 6;
  wall.minZ = -5;
  wall.maxZ = 5;
  rig.scene.caveNav.blockedAreas = {wall};
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.texts(), (LabelTexts{"Me", "Hero", "Bat"}));
  // Outside the cave the same wall hides nothing.
  rig.scene.inCave = false;
  rig.scene.fillWorldLabels(rig.t + 0.1);
  EXPECT_EQ(rig.texts(), (LabelTexts{"Me", "Ann", "Hero", "Wolf", "Bat"}));
}

TEST(WorldLabelsScene, PvpEmblemsStayBeyondTheRangeWithoutTheirNames) {
  LabelSceneRig rig;
  // A camera below the ground, so that the heads stand above the middle of the screen.
  const float eye[3] = {0.0f, -30.0f, 100.0f};
  const float at[3] = {0.0f, -30.0f, 0.0f};
  const float up[3] = {0.0f, 1.0f, 0.0f};
  gfx::math::mtxLookAt(rig.scene.lastCamera.view, eye, at, up);
  rig.addLabelEntity(20, "player", "Near", 10, 0);
  rig.addLabelEntity(21, "player", "Far", 0, -400);
  rig.addLabelEntity(22, "player", "Far plain", 5, -400);
  rig.scene.remoteEntities.entities[20].freePvp = 2;
  rig.scene.remoteEntities.entities[21].freePvp = 3;
  rig.scene.fillWorldLabels(rig.t);
  EXPECT_EQ(rig.texts(), (LabelTexts{"Me", "Near"}));
  ASSERT_EQ(rig.scene.pvpEmblems.size(), 2u);
  EXPECT_EQ(rig.scene.pvpEmblems[0].id, 20);
  EXPECT_EQ(rig.scene.pvpEmblems[0].team, 2);
  EXPECT_EQ(rig.scene.pvpEmblems[1].id, 21);
  EXPECT_EQ(rig.scene.pvpEmblems[1].team, 3);
  EXPECT_FLOAT_EQ(rig.scene.pvpEmblems[1].size, 0.8666667f);
  // The entity under the pointer keeps its whole label at any distance.
  rig.scene.pointer.hoverEntityId = 22;
  rig.scene.fillWorldLabels(rig.t + 0.1);
  EXPECT_EQ(rig.texts(), (LabelTexts{"Me", "Near", "Far plain"}));
  EXPECT_EQ(rig.scene.pvpEmblems.size(), 2u);  // the last pass's emblems only
}
