// Ground drop visuals: the table, gold piles, placement a few a frame, yaw,
// effects and their retries, keeping and removing visuals.
#include "app/world/feedback/ground_drops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/text_files.h"
#include "log_capture.h"
#include "render/actors/actor_renderer.h"
#include "render/effects/effect_system.h"

using namespace vantrel_app;
using vantrel::game::GroundLoot;

namespace {

constexpr const char* kGroundDropTable =
    "# models\n"
    "M\tgold_small\n"
    "M\tgold_mid\r\n"
    "M\tgold_big\n"
    "M\tbag\n"
    "I\tITEM_ETC_GOLD_01\t0\n"
    "I\tITEM_ETC_GOLD_02\t1\n"
    "I\tITEM_ETC_GOLD_03\t2\n"
    "I\tITEM_SWORD\t3\n"
    "I\tITEM_PAST_END\t5\n"
    "I\tITEM_NEGATIVE\t-1\n"
    "E\tbag\tglow\t0\t2\t0\t0\t0\t0\t0\tx\t0\n"
    "E\tbag\tsparkle\t1\t0\t0\t0\t1.5707964\t0\t1\tx\t0\n"
    "E\tbag\tnever\t0\t0\t0\t0\t0\t0\t0\tx\t1\n"
    "E\tbag\tshort\t0\t0\t0\t0\t0\t0\t0\tx\n"
    "E\tgold_small\tspin\t0\t0\t0\t0\t0\t0\ttrue\tx\t0\n";

struct GroundDropRig {
  GroundDropFx fx;
  vantrel::render::ActorRenderer actors;
  vantrel::render::EffectSystem effects;
  DropContext ctx;
  double t = 1000.0;

  GroundDropRig() {
    EXPECT_TRUE(fx.parse(kGroundDropTable));
    fx.clock = [this] { return t; };
    effects.setReady(true);
    ctx.actors = &actors;
    ctx.effects = &effects;
  }
};

GroundLoot groundLoot(uint64_t id, const std::string& code, double amount = 1, double x = 10, double z = 20) {
  return GroundLoot{id, code, amount, x, 5.0, z};
}

TEST(GroundDropTable, LinesAndGoldPiles) {
  GroundDropFx fx;
  ASSERT_TRUE(fx.parse(kGroundDropTable));
  EXPECT_EQ(fx.models.size(), 4u);  // index 5 and "-1" are past the four models
  EXPECT_EQ(fx.models.count("ITEM_PAST_END"), 0u);
  EXPECT_EQ(fx.models.count("ITEM_NEGATIVE"), 0u);
  EXPECT_EQ(fx.models.at("ITEM_ETC_GOLD_02"), "gold_mid");  // carriage return cut
  const std::vector<GroundDropEffect>& bag = fx.effectsByModel.at("bag");
  ASSERT_EQ(bag.size(), 3u);  // the 11-field line is ignored
  EXPECT_FALSE(bag[0].rotate);
  EXPECT_TRUE(bag[1].rotate);
  EXPECT_FLOAT_EQ(bag[1].offset[0], 1.0f);
  EXPECT_TRUE(bag[2].disabled);
  EXPECT_FALSE(fx.effectsByModel.at("gold_small")[0].rotate);  // "true" is not "1"

  const std::pair<double, const char*> piles[] = {
      {0, "gold_small"}, {999, "gold_small"}, {1000, "gold_mid"}, {9999.5, "gold_mid"}, {10000, "gold_big"}};
  for (const auto& [amount, model] : piles) EXPECT_EQ(fx.modelFor("GOLD", amount), model) << amount;
  EXPECT_EQ(fx.modelFor("ITEM_SWORD", 1e9), "bag");
  EXPECT_EQ(fx.modelFor("ITEM_NONE", 1), "");

  // A table that gives no item a model fails; the later text replaces all.
  EXPECT_FALSE(fx.parse("M\tonly\nI\tX\t1\n"));
  EXPECT_TRUE(fx.models.empty());
  EXPECT_TRUE(fx.effectsByModel.empty());

  EXPECT_EQ(vantrel::splitTabs("a\t\tb"), (std::vector<std::string_view>{"a", "", "b"}));
  EXPECT_EQ(vantrel::splitTabs(""), std::vector<std::string_view>{""});
}

TEST(GroundDropVisuals, EightNewOnesAFrameWithStableYaw) {
  GroundDropRig rig;
  std::vector<GroundLoot> drops;
  for (uint64_t id = 1; id <= 20; ++id) drops.push_back(groundLoot(id, "GOLD", 5));
  const size_t expected[] = {8, 16, 20, 20};
  for (const size_t n : expected) {
    rig.fx.update(drops, rig.ctx);
    EXPECT_EQ(rig.fx.visuals.size(), n);
  }
  // The yaw depends on the id alone, in [0, 2 pi).
  EXPECT_EQ(rig.fx.visuals.at(7).yaw, groundDropYaw(7));
  EXPECT_NE(groundDropYaw(7), groundDropYaw(8));
  for (uint64_t id : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}}) {
    EXPECT_GE(groundDropYaw(id), 0.0f);
    EXPECT_LT(groundDropYaw(id), 6.2832f);
  }
  // Nothing without a table.
  GroundDropFx empty;
  empty.update(drops, rig.ctx);
  EXPECT_TRUE(empty.visuals.empty());
}

TEST(GroundDropVisuals, PlacementMatrixHeightAndEffects) {
  GroundDropRig rig;
  rig.ctx.height = [](float, float, float baseY) { return std::optional<float>(baseY + 1.0f); };
  rig.ctx.scale = [](const GroundLoot&) { return 2.0f; };
  rig.fx.update({groundLoot(42, "ITEM_SWORD", 1, 100, 200), groundLoot(43, "ITEM_NONE")}, rig.ctx);
  const GroundDropVisual& v = rig.fx.visuals.at(42);
  EXPECT_TRUE(v.heightResolved);
  EXPECT_FLOAT_EQ(v.y, 6.0f);
  ASSERT_NE(v.prop, 0);
  const vantrel::render::Matrix4* w = rig.actors.propMatrix(v.prop);
  ASSERT_NE(w, nullptr);
  const float c = std::cos(v.yaw), s = std::sin(v.yaw);
  EXPECT_FLOAT_EQ((*w)[0], 2 * c);
  EXPECT_FLOAT_EQ((*w)[2], -2 * s);
  EXPECT_FLOAT_EQ((*w)[5], 2.0f);
  EXPECT_FLOAT_EQ((*w)[8], 2 * s);
  EXPECT_FLOAT_EQ((*w)[12], 100.0f);
  EXPECT_FLOAT_EQ((*w)[13], 6.0f);
  EXPECT_FLOAT_EQ((*w)[15], 1.0f);
  EXPECT_EQ(rig.actors.modelReferences("bag.vca"), 1);

  // Two enabled effects: the glow 2 up in model space (scaled), the sparkle
  // turned a quarter about y and moved 1 along the model's x.
  EXPECT_TRUE(v.effectsDone);
  ASSERT_EQ(v.effects.size(), 2u);
  const auto* glow = rig.effects.instance(static_cast<uint32_t>(v.effects[0]));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->name, "glow");
  EXPECT_FLOAT_EQ(glow->transform[13], 6.0f + 4.0f);
  EXPECT_TRUE(glow->params.optional);
  const auto* sparkle = rig.effects.instance(static_cast<uint32_t>(v.effects[1]));
  ASSERT_NE(sparkle, nullptr);
  EXPECT_NEAR(sparkle->transform[12], 100.0f + 2 * c, 1e-3);
  EXPECT_NEAR(sparkle->transform[14], 200.0f - 2 * s, 1e-3);
  // Its x axis is the model's x axis turned a quarter about y: the model's -z.
  EXPECT_NEAR(sparkle->transform[0], -2 * s, 1e-3);
  EXPECT_NEAR(sparkle->transform[2], -2 * c, 1e-3);

  // No model: a visual without a position.
  float x, y, z;
  EXPECT_FALSE(rig.fx.visualPosition(43, x, y, z));
  ASSERT_TRUE(rig.fx.visualPosition(42, x, y, z));
  EXPECT_FLOAT_EQ(x, 100.0f);
  EXPECT_FLOAT_EQ(y, 6.0f);

  // Without a height the visual is placed again every frame until one comes.
  GroundDropRig flat;
  flat.fx.update({groundLoot(1, "ITEM_SWORD")}, flat.ctx);
  EXPECT_FALSE(flat.fx.visuals.at(1).heightResolved);
  flat.ctx.height = [](float, float, float) { return std::optional<float>(9.0f); };
  flat.fx.update({groundLoot(1, "ITEM_SWORD")}, flat.ctx);
  EXPECT_FLOAT_EQ(flat.fx.visuals.at(1).y, 9.0f);
  EXPECT_FLOAT_EQ((*flat.actors.propMatrix(flat.fx.visuals.at(1).prop))[13], 9.0f);
}

TEST(GroundDropVisuals, RemovedWhenGoneUnlessKept) {
  GroundDropRig rig;
  rig.fx.update({groundLoot(1, "ITEM_SWORD"), groundLoot(2, "ITEM_SWORD")}, rig.ctx);
  const int prop1 = rig.fx.visuals.at(1).prop;
  const int prop2 = rig.fx.visuals.at(2).prop;
  const uint32_t glow2 = static_cast<uint32_t>(rig.fx.visuals.at(2).effects[0]);
  rig.fx.keepFor(1, 0.5);
  rig.fx.keepFor(99, 5.0);  // no visual: nothing
  rig.fx.update({}, rig.ctx);
  EXPECT_EQ(rig.fx.visuals.count(1), 1u);  // kept
  EXPECT_EQ(rig.fx.visuals.count(2), 0u);
  EXPECT_EQ(rig.actors.propMatrix(prop2), nullptr);
  EXPECT_FALSE(rig.effects.isAlive(glow2));
  rig.t += 0.49;
  rig.fx.update({}, rig.ctx);
  EXPECT_EQ(rig.fx.visuals.count(1), 1u);
  rig.t += 0.02;
  rig.fx.update({}, rig.ctx);
  EXPECT_EQ(rig.fx.visuals.count(1), 0u);
  EXPECT_EQ(rig.actors.propMatrix(prop1), nullptr);

  rig.fx.update({groundLoot(3, "ITEM_SWORD")}, rig.ctx);
  const int prop3 = rig.fx.visuals.at(3).prop;
  rig.fx.clear(rig.ctx);
  EXPECT_TRUE(rig.fx.visuals.empty());
  EXPECT_EQ(rig.actors.propMatrix(prop3), nullptr);
}

TEST(GroundDropVisuals, EffectsThatDoNotStartAreRetriedThenSlowly) {
  LogCapture log;
  GroundDropRig rig;
  rig.effects.setReady(false);  // every play is refused
  const std::vector<GroundLoot> drops = {groundLoot(5, "ITEM_SWORD")};
  for (int frame = 0; frame < 240; ++frame) rig.fx.update(drops, rig.ctx);
  EXPECT_EQ(rig.fx.visuals.at(5).attempts, 240);
  EXPECT_TRUE(log.lines("VantrelWorld").empty());
  rig.fx.update(drops, rig.ctx);  // the first slow try warns once per effect
  EXPECT_EQ(rig.fx.visuals.at(5).attempts, 241);
  const std::vector<std::string> expected = {
      "ground drop bag: effect glow not started yet (id 4294967295), retrying",
      "ground drop bag: effect sparkle not started yet (id 4294967295), retrying",
      "ground drop bag: effect never not started yet (id 4294967295), retrying"};
  EXPECT_EQ(log.lines("VantrelWorld"), expected);
  for (int frame = 0; frame < 10; ++frame) rig.fx.update(drops, rig.ctx);
  EXPECT_EQ(rig.fx.visuals.at(5).attempts, 241);  // waits 2 s
  rig.t += 2.0;
  rig.fx.update(drops, rig.ctx);
  EXPECT_EQ(rig.fx.visuals.at(5).attempts, 242);
  EXPECT_EQ(log.lines("VantrelWorld").size(), 3u);
  // Once the effects load, the next slow try starts them.
  rig.effects.setReady(true);
  rig.t += 2.0;
  rig.fx.update(drops, rig.ctx);
  EXPECT_TRUE(rig.fx.visuals.at(5).effectsDone);
  EXPECT_EQ(rig.fx.visuals.at(5).effects.size(), 2u);
}

}  // namespace
