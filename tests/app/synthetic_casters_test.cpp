// The debug actors: the synthetic caster ring with its skill lists and frame
// step, the model crowd from the actor table, and the "fxspam" and "models"
// debug commands over them.
#include "app/world/synthetic_casters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/world/world_scene.h"
#include "core/props.h"
#include "log_capture.h"
#include "render/actors/actor_renderer.h"
#include "render/effects/fx_director.h"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using vantrel::actor::ActorTable;
using vantrel::actor::ItemRow;
using vantrel::actor::ModelRow;
using vantrel::fx::SkillFx;
using vantrel::render::ActorInstance;
using vantrel::render::ActorRenderer;

constexpr float kPi = 3.14159265f;

// An actor folder with a table file and an effects folder, so the renderer
// and the effect director start.
struct DebugActorsFixture : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vantrel-debugactors-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "actor");
    fs::create_directories(dir / "fx");
    std::ofstream(dir / "actor" / "actor_table.tsv") << "";
    ASSERT_TRUE(actors.init((dir / "actor").string(), 0));
    ASSERT_TRUE(fx.init((dir / "fx").string(), false));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Skills with effects, channelled skills and codes the casters never use.
  static SkillFx::Table skillTable(int withEffects, int channelled) {
    SkillFx::Table table;
    for (int i = 0; i < withEffects; ++i)
      table["SKILL_CH_HIT_" + std::to_string(100 + i)].effects.push_back({"skill/hit_" + std::to_string(i)});
    for (int i = 0; i < channelled; ++i) {
      vantrel::fx::SkillPresentation& p = table["SKILL_EU_CHAN_" + std::to_string(100 + i)];
      p.effects.push_back({"skill/chan_" + std::to_string(i)});
      p.actions.push_back({"ACT_L", "skill/loop_" + std::to_string(i)});
    }
    table["SKILL_XX_OTHER"].effects.push_back({"skill/other"});     // another prefix
    table["SKILL_CH_NOFX"].effects.push_back({""});                 // names no effect
    table["SKILL_CH_SHORT_ACT"].actions.push_back({"ACT_S", "x"});  // not channelled, no effect
    return table;
  }

  fs::path dir;
  ActorRenderer actors;
  FxDirector fx;
};

TEST_F(DebugActorsFixture, CasterRingFacesTheOwnCharacter) {
  SyntheticCasters set;
  set.spawn(1, actors, fx, 42, 100.0f, 5.0f, 200.0f);
  ASSERT_EQ(set.casters.size(), 1u);
  const SyntheticCaster& one = set.casters[0];
  EXPECT_EQ(one.entityId, 1000000000);
  EXPECT_NEAR(one.x, 100.0f, 1e-4f);
  EXPECT_NEAR(one.z, 210.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(one.yaw), kPi, 1e-5f);
  const ActorInstance* actor = actors.actor(one.actorId);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->model, SyntheticCasters::kPackage);
  EXPECT_EQ(actor->equipment,
            (std::vector<std::string>{"clothes_01_ba", "clothes_01_la", "clothes_01_fa", "sword_01"}));
  EXPECT_NEAR(actor->z, 210.0f, 1e-4f);

  // Eight casters replace the one: radii 10, 14, 18, 22 twice, each facing
  // the centre, casting on a staggered timetable.
  const int firstActor = one.actorId;
  set.spawn(8, actors, fx, 42, 100.0f, 5.0f, 200.0f);
  EXPECT_EQ(actors.actor(firstActor), nullptr);
  ASSERT_EQ(set.casters.size(), 8u);
  const float radii[] = {10, 14, 18, 22, 10, 14, 18, 22};
  for (int i = 0; i < 8; ++i) {
    const SyntheticCaster& c = set.casters[i];
    const float dx = 100.0f - c.x, dz = 200.0f - c.z;
    EXPECT_NEAR(std::hypot(dx, dz), radii[i], 1e-3f) << i;
    EXPECT_NEAR(std::sin(c.yaw), dx / radii[i], 1e-4f) << i;
    EXPECT_NEAR(std::cos(c.yaw), dz / radii[i], 1e-4f) << i;
    EXPECT_EQ(c.y, 5.0f);
    EXPECT_NEAR(c.nextCastAt, 0.2 + 0.05 * i, 1e-12) << i;
    vantrel::fx::FxPose pose;
    ASSERT_TRUE(set.poseOf(c.entityId, pose));
    EXPECT_EQ(pose.x, c.x);
    EXPECT_EQ(pose.height, 18.0f);
  }
  vantrel::fx::FxPose pose;
  EXPECT_FALSE(set.poseOf(42, pose));
  EXPECT_FALSE(set.poseOf(1000000008, pose));
  EXPECT_EQ(set.clock, 0.0);
  EXPECT_EQ(set.nextOwnCastAt, 0.5);
  EXPECT_EQ(set.nextChannelToggleAt, 1.0);

  // Without the renderer's actors the casters still exist, without a body.
  ActorRenderer notStarted;
  SyntheticCasters bodiless;
  bodiless.spawn(2, notStarted, fx, 42, 0, 0, 0);
  ASSERT_EQ(bodiless.casters.size(), 2u);
  EXPECT_EQ(bodiless.casters[1].actorId, 0);
  EXPECT_EQ(bodiless.poses.size(), 2u);

  // A count of 0 only removes.
  set.spawn(0, actors, fx, 42, 0, 0, 0);
  EXPECT_TRUE(set.empty());
  EXPECT_TRUE(set.poses.empty());
}

TEST_F(DebugActorsFixture, SkillListsAreChosenOnceAndRepeatable) {
  fx.skillFx.setTable(skillTable(70, 30));
  SyntheticCasters set;
  set.spawn(3, actors, fx, 42, 0, 0, 0);
  ASSERT_EQ(set.skills.size(), 60u);
  EXPECT_EQ(set.channelledSkills.size(), 24u);
  for (const std::string& code : set.skills) {
    EXPECT_TRUE(code.rfind("SKILL_CH_HIT_", 0) == 0 || code.rfind("SKILL_EU_CHAN_", 0) == 0) << code;
    EXPECT_TRUE(fx.effects.isPreloaded(fx.skillFx.table().at(code).effects[0].effect)) << code;
  }
  for (const std::string& code : set.channelledSkills) {
    EXPECT_EQ(code.rfind("SKILL_EU_CHAN_", 0), 0u) << code;
    EXPECT_TRUE(fx.effects.isPreloaded(fx.skillFx.table().at(code).actions[0].effect)) << code;
  }
  // The shuffle is seeded: the same table gives the same skills again.
  const std::vector<std::string> first = set.skills;
  set.spawn(5, actors, fx, 42, 0, 0, 0);
  EXPECT_EQ(set.skills, first);
  EXPECT_EQ(set.channelledSkills.size(), 24u);

  // A table with few skills uses them all; one without any leaves the list empty.
  fx.skillFx.setTable(skillTable(2, 0));
  set.spawn(2, actors, fx, 42, 0, 0, 0);
  std::vector<std::string> sorted = set.skills;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"SKILL_CH_HIT_100", "SKILL_CH_HIT_101"}));
  fx.skillFx.setTable({});
  set.spawn(2, actors, fx, 42, 0, 0, 0);
  EXPECT_TRUE(set.skills.empty());
  set.castRandomSkill(fx.skillFx, set.casters[0].entityId, 42);
  EXPECT_EQ(fx.skillFx.attackStarts, 0u);
}

TEST_F(DebugActorsFixture, TargetsAndCasts) {
  fx.skillFx.setTable(skillTable(4, 0));
  SyntheticCasters set;
  // One caster that must avoid itself always aims at the own character.
  set.spawn(1, actors, fx, 42, 0, 0, 0);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(set.pickTarget(1000000000), 42);

  set.spawn(8, actors, fx, 42, 0, 0, 0);
  int own = 0;
  std::set<int64_t> aimed;
  for (int i = 0; i < 2000; ++i) {
    const int64_t target = set.pickTarget(1000000003);
    EXPECT_NE(target, 1000000003);
    if (target == 42)
      ++own;
    else
      aimed.insert(target);
  }
  EXPECT_GT(own, 400);  // about one in four
  EXPECT_LT(own, 600);
  EXPECT_EQ(aimed.size(), 7u);

  // A cast is an attack start and its hit: the record opens and closes.
  set.castRandomSkill(fx.skillFx, 1000000001, 42);
  EXPECT_EQ(fx.skillFx.attackStarts, 1u);
  EXPECT_EQ(fx.skillFx.hitsShown, 1u);
  EXPECT_EQ(fx.skillFx.recordCount(), 0u);
}

TEST_F(DebugActorsFixture, FrameStepFollowsTheTimetable) {
  fx.skillFx.setTable(skillTable(6, 3));
  SyntheticCasters set;
  set.spawn(8, actors, fx, 42, 0, 0, 0);

  // 0.32 s: the casters due at 0.20, 0.25 and 0.30 cast; each waits 0.7 to 1.3 s.
  set.step(0.32, fx.skillFx, actors, 1.0f, 2.0f);
  EXPECT_EQ(fx.skillFx.attackStarts, 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(set.casters[i].nextCastAt, set.clock + 0.7) << i;
    EXPECT_LT(set.casters[i].nextCastAt, set.clock + 1.3) << i;
  }
  EXPECT_EQ(set.casters[3].nextCastAt, 0.2 + 0.05 * 3);
  // 0.52 s: four more casters and the own character's first cast.
  set.step(0.2, fx.skillFx, actors, 1.0f, 2.0f);
  EXPECT_EQ(fx.skillFx.attackStarts, 8u);
  EXPECT_NEAR(set.nextOwnCastAt, set.clock + 0.9, 1e-9);
  // 0.97 s: the last caster; no channel yet.
  set.step(0.45, fx.skillFx, actors, 1.0f, 2.0f);
  EXPECT_EQ(fx.skillFx.attackStarts, 9u);
  for (const SyntheticCaster& c : set.casters) {
    EXPECT_TRUE(c.channelledSkill.empty());
    vantrel::fx::FxPose pose;
    ASSERT_TRUE(set.poseOf(c.entityId, pose));
    EXPECT_EQ(pose.yaw, c.yaw);  // the pose turns with the caster
    if (c.actorId != 0) EXPECT_EQ(actors.actor(c.actorId)->yaw, c.yaw);
  }
  // 1.02 s: one random caster starts a channelled skill, and at the next
  // toggle the same or another caster changes.
  set.step(0.05, fx.skillFx, actors, 1.0f, 2.0f);
  int channelling = 0;
  for (const SyntheticCaster& c : set.casters) {
    if (c.channelledSkill.empty()) continue;
    ++channelling;
    EXPECT_EQ(fx.skillFx.channelOf(c.entityId), c.channelledSkill);
    EXPECT_NE(std::find(set.channelledSkills.begin(), set.channelledSkills.end(), c.channelledSkill),
              set.channelledSkills.end());
  }
  EXPECT_EQ(channelling, 1);
  EXPECT_NEAR(set.nextChannelToggleAt, set.clock + 1.5, 1e-9);

  // Removing the casters stops the channel they ran.
  set.clear(actors, &fx.skillFx);
  EXPECT_EQ(fx.skillFx.recordCount(), 0u);
  set.step(5.0, fx.skillFx, actors, 1.0f, 2.0f);  // nothing to step
  EXPECT_EQ(fx.skillFx.attackStarts, fx.skillFx.hitsShown);
}

TEST(ArmourSetKey, DropsTheNextToLastSegment) {
  struct Row {
    const char* code;
    const char* key;
  };
  const Row rows[] = {
      {"ITEM_CH_M_CLOTH_BA_01", "ITEM_CH_M_CLOTH__01"},
      {"ITEM_EU_W_HEAVY_LA_02", "ITEM_EU_W_HEAVY__02"},
      {"AB_C_D", "AB__D"},
      {"A_B_C", "A__C"},   // last '_' at index 3
      {"A__B", ""},        // last '_' before index 3
      {"ITEM_SWORD", ""},  // one '_'
      {"PLAIN", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(armourSetKey(r.code), r.key) << r.code;
}

ModelRow model(uint32_t id, const char* name, int8_t race, char sex, const char* package = "pkg.vca") {
  ModelRow row;
  row.id = id;
  row.name = name;
  row.package = package;
  row.race = race;
  row.sex = sex;
  return row;
}

ItemRow item(const char* name, uint8_t a, uint8_t b, uint8_t c, int8_t race, bool meshes = true) {
  ItemRow row;
  row.name = name;
  row.typeCode = {a, b, c, 0};
  row.race = race;
  if (meshes) row.parts = {std::string(name) + ".mesh"};
  return row;
}

ActorTable crowdTable(bool withPlayers) {
  std::vector<ModelRow> models = {model(10, "MOB_WOLF", -1, 0), model(11, "NPC_SMITH", -1, 0),
                                  model(12, "MOB_NO_PACKAGE", -1, 0, "")};
  if (withPlayers) {
    models.push_back(model(1, "CHAR_CH_MAN", 0, 'm'));
    models.push_back(model(2, "CHAR_EU_WOMAN", 1, 'w'));
  }
  std::vector<ItemRow> items = {
      item("ITEM_CH_M_CLOTH_BA_01", 3, 1, 1, 0),
      item("ITEM_CH_M_CLOTH_LA_01", 3, 1, 2, 0),
      item("ITEM_CH_M_CLOTH_FA_01", 3, 1, 3, 0, false),  // no mesh: not worn
      item("ITEM_CH_SWORD_01", 3, 1, 6, 0),
      item("ITEM_EU_SWORD_01", 3, 1, 6, 1),
      item("ITEM_CH_POTION_01", 3, 3, 1, 0),  // not equipment
  };
  return ActorTable(std::move(models), std::move(items));
}

TEST_F(DebugActorsFixture, ModelCrowdFillsRowsInFrontOfTheCamera) {
  std::vector<int> crowd;
  spawnModelCrowd(crowd, 10, actors, 0, 0, 0, 0.0f);
  EXPECT_TRUE(crowd.empty());  // no table yet

  actors.setActorTableForTesting(crowdTable(true));
  spawnModelCrowd(crowd, 10, actors, 50.0f, 3.0f, -20.0f, 0.0f);
  ASSERT_EQ(crowd.size(), 10u);
  // Six columns (the square root of 20 is raised to 6): two rows, 7 apart.
  for (int i = 0; i < 10; ++i) {
    const ActorInstance* a = actors.actor(crowd[i]);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->x, 50.0f + ((i % 6) - 2.5f) * 7.0f, 1e-3f) << i;
    EXPECT_NEAR(a->z, -20.0f + (i / 6) * 7.0f + 12.0f, 1e-3f) << i;
    EXPECT_EQ(a->y, 3.0f);
    const float spread = (a->yaw - kPi) / 0.4f;  // facing back with up to 0.8 rad either way
    EXPECT_NEAR(spread, std::round(spread), 1e-4f) << i;
    EXPECT_LE(std::fabs(spread), 2.0f + 1e-4f) << i;
    EXPECT_NE(a->model, "MOB_NO_PACKAGE");
    if (a->model == "CHAR_CH_MAN") {
      EXPECT_EQ(a->equipment, (std::vector<std::string>{"ITEM_CH_M_CLOTH_BA_01", "ITEM_CH_M_CLOTH_LA_01",
                                                        "ITEM_CH_SWORD_01"}));
      EXPECT_EQ(a->bodyShape, 34);
    } else if (a->model == "CHAR_EU_WOMAN") {
      EXPECT_EQ(a->equipment, std::vector<std::string>{"ITEM_EU_SWORD_01"});  // no europe women's set
      EXPECT_EQ(a->bodyShape, 34);
    } else {
      EXPECT_TRUE(a->equipment.empty()) << a->model;
      EXPECT_EQ(a->bodyShape, -1);
    }
  }

  // Seeded: the same table gives the same crowd, and it replaces the old one.
  std::vector<std::string> firstModels;
  for (int id : crowd) firstModels.push_back(actors.actor(id)->model);
  const std::vector<int> old = crowd;
  spawnModelCrowd(crowd, 10, actors, 50.0f, 3.0f, -20.0f, 0.0f);
  for (int id : old) EXPECT_EQ(actors.actor(id), nullptr);
  ASSERT_EQ(crowd.size(), 10u);
  for (size_t i = 0; i < crowd.size(); ++i) EXPECT_EQ(actors.actor(crowd[i])->model, firstModels[i]);

  // Turned by the camera's yaw: a quarter turn puts the first row along +x.
  spawnModelCrowd(crowd, 1, actors, 0, 0, 0, kPi / 2);
  ASSERT_EQ(crowd.size(), 1u);
  EXPECT_NEAR(actors.actor(crowd[0])->x, 12.0f, 1e-3f);
  EXPECT_NEAR(actors.actor(crowd[0])->z, 2.5f * 7.0f, 1e-3f);

  spawnModelCrowd(crowd, 0, actors, 0, 0, 0, 0);
  EXPECT_TRUE(crowd.empty());
}

TEST_F(DebugActorsFixture, ACrowdWithoutPlayerModelsLeavesPlacesEmpty) {
  actors.setActorTableForTesting(crowdTable(false));
  std::vector<int> crowd;
  spawnModelCrowd(crowd, 40, actors, 0, 0, 0, 0);
  EXPECT_GT(crowd.size(), 8u);
  EXPECT_LT(crowd.size(), 40u);
  int postures = 0, dead = 0, moving = 0;
  for (int id : crowd) {
    const ActorInstance* a = actors.actor(id);
    EXPECT_TRUE(a->model == "MOB_WOLF" || a->model == "NPC_SMITH") << a->model;
    postures += a->posture == 1;
    dead += a->dead;
    moving += a->locomotion != 0;
  }
  // Some stand, sit, lie dead or move.
  EXPECT_GT(postures + dead + moving, 0);
  EXPECT_LT(postures + dead + moving, static_cast<int>(crowd.size()));
}

// The two debug commands on a scene in the world.
struct DebugActorCommands : DebugActorsFixture {
  void SetUp() override {
    DebugActorsFixture::SetUp();
    vantrel::resetPropertiesForTesting();
    scene.clock = [this] { return t; };
    scene.inWorld = true;
    scene.ownId = 42;
    scene.localPlayer.x = 100.0;
    scene.localPlayer.z = 200.0;
    ASSERT_TRUE(scene.actorRenderer.init((dir / "actor").string(), 0));
    ASSERT_TRUE(scene.fxDirector.init((dir / "fx").string(), false));
  }
  void TearDown() override {
    vantrel::resetPropertiesForTesting();
    DebugActorsFixture::TearDown();
  }
  void command(const std::string& value) {
    vantrel::systemPropertySet("debug.vantrel.cmd", value);
    t += 0.5;
    scene.pollDebugCommand();
  }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const std::string& line : log.lines("VantrelWorld"))
      if (line.rfind("debug command: ", 0) != 0) out.push_back(line);
    return out;
  }
  double t = 10.0;
  LogCapture log;
  WorldScene scene;
};

TEST_F(DebugActorCommands, FxspamAndModels) {
  command("fxspam 8");  // effects not ready yet
  EXPECT_TRUE(scene.debugSpawns.empty());
  scene.fxReady = true;
  scene.fxFrameSamples = {0.016f, 0.017f};
  command("fxspam 8 ");
  ASSERT_EQ(scene.debugSpawns.casters.size(), 8u);
  EXPECT_TRUE(scene.fxFrameSamples.empty());
  EXPECT_NEAR(std::hypot(scene.debugSpawns.casters[0].x - 100.0f, scene.debugSpawns.casters[0].z - 200.0f),
              10.0f, 1e-3f);
  EXPECT_EQ(scene.debugSpawns.ownIdAtSpawn, 42);
  const int casterActor = scene.debugSpawns.casters[0].actorId;
  EXPECT_NE(scene.actorRenderer.actor(casterActor), nullptr);
  command("fxspam 0");
  EXPECT_TRUE(scene.debugSpawns.empty());
  EXPECT_EQ(scene.actorRenderer.actor(casterActor), nullptr);
  // A count beyond the limit makes the limit.
  command("fxspam 2000000000");
  EXPECT_EQ(scene.debugSpawns.casters.size(), static_cast<size_t>(kMaxDebugActors));

  scene.actorRenderer.setActorTableForTesting(crowdTable(true));
  command("models 3");
  EXPECT_EQ(scene.extraActorIds.size(), 3u);
  command("models 0");
  EXPECT_TRUE(scene.extraActorIds.empty());

  EXPECT_EQ(lines(), (std::vector<std::string>{"fxspam: effect data missing", "fxspam: 8 synthetic casters",
                                               "fxspam stopped", "fxspam: 10000 synthetic casters",
                                               "model crowd: 3 actors"}));
}

}  // namespace
}  // namespace vantrel_app
