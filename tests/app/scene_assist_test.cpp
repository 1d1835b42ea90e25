// The world scene's small targeting, label and sound-key operations.
#include "app/world/scene_assist.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel_app;

namespace {

assist::Candidate assistMob(int64_t id, double x, double z, bool attackable = true) {
  return assist::Candidate{id, x, z, attackable};
}

int64_t assistChosenId(const std::optional<assist::Candidate>& c) {
  return c ? c->id : 0;
}

}  // namespace

TEST(AssistChooseTarget, NearestInRangeWithTiesByArrival) {
  assist::TargetQuery query;
  query.radius = 220.0;
  EXPECT_FALSE(assist::chooseTarget(0, 0, {}, query));
  EXPECT_FALSE(assist::chooseTarget(0, 0, {assistMob(1, 300, 0), assistMob(2, 0, 220)}, query))
      << "out of range, and exactly on the radius";
  EXPECT_EQ(
      assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 50, 0, false), assistMob(2, 80, 0)}, query)), 2)
      << "not attackable";
  // Two at the same distance: the first to arrive wins, whatever the order of ids.
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(9, 0, 40), assistMob(3, 40, 0)}, query)), 9);
}

TEST(AssistChooseTarget, WeightsForNearTestFacingAndPenalty) {
  assist::TargetQuery query;
  query.radius = 220.0;
  query.hasFacing = true;
  query.facingX = 0.0;
  query.facingZ = 1.0;
  // Behind at 50 weighs 80; ahead at 70 stays 70.
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 0, -50), assistMob(2, 0, 70)}, query)),
            2);
  // Beside (cosine 0) at 50 weighs 60: still before 70 ahead.
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 50, 0), assistMob(2, 0, 70)}, query)), 1);
  // Within 12 units the facing does not count.
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 0, -10), assistMob(2, 0, 11)}, query)),
            1);

  assist::TargetQuery near;
  near.radius = 220.0;
  near.nearTest = [](const assist::Candidate& c) { return c.id != 1; };
  // 1 at 50 weighs 80 against 2 at 70.
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 50, 0), assistMob(2, 70, 0)}, near)), 2);

  // The penalty (a blocked walk) weighs the gathered nearest by 2.5; the
  // gather stops after three, so a fourth farther one is never considered.
  assist::TargetQuery blocked;
  blocked.radius = 220.0;
  blocked.gatherCount = 3;
  blocked.penalty = [](const assist::Candidate& c) { return c.id == 1; };
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 20, 0), assistMob(2, 45, 0)}, blocked)),
            2);
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 20, 0), assistMob(2, 55, 0)}, blocked)),
            1);
  blocked.penalty = [](const assist::Candidate& c) { return c.id != 4; };
  EXPECT_EQ(assistChosenId(assist::chooseTarget(
                0, 0, {assistMob(1, 20, 0), assistMob(2, 21, 0), assistMob(3, 22, 0), assistMob(4, 30, 0)},
                blocked)),
            1);
}

TEST(AssistChooseTarget, PreferredAndFinalFilter) {
  assist::TargetQuery query;
  query.radius = 220.0;
  query.preferred = [](const assist::Candidate& c) { return c.id == 7; };
  query.penalty = [](const assist::Candidate&) { return true; };
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 10, 0), assistMob(7, 150, 0)}, query)),
            7);
  // Line of sight is the last filter: a hidden preferred one is passed over.
  query.finalAccept = [](const assist::Candidate& c) { return c.id != 7; };
  EXPECT_EQ(assistChosenId(assist::chooseTarget(0, 0, {assistMob(1, 10, 0), assistMob(7, 150, 0)}, query)),
            1);
  query.finalAccept = [](const assist::Candidate&) { return false; };
  EXPECT_FALSE(assist::chooseTarget(0, 0, {assistMob(1, 10, 0)}, query));
}

TEST(GateApproach, PointOnThePlayersSideClampedToTheWidth) {
  const float centre[3] = {100.0f, 5.0f, 200.0f};
  float out[3] = {0, 0, 0};
  EXPECT_FALSE(gateApproachPoint(centre, 0.0f, 12.0f, 20.0f, 10.0f, 100.0f, 300.0f, out))
      << "not above 10 + 2";
  ASSERT_TRUE(gateApproachPoint(centre, 0.0f, 12.5f, 20.0f, 10.0f, 150.0f, 300.0f, out));
  EXPECT_FLOAT_EQ(out[0], 120.0f);  // u clamped to the half width
  EXPECT_FLOAT_EQ(out[1], 5.0f);
  EXPECT_FLOAT_EQ(out[2], 212.5f);
  ASSERT_TRUE(gateApproachPoint(centre, 0.0f, 15.0f, 20.0f, 10.0f, 95.0f, 100.0f, out));
  EXPECT_FLOAT_EQ(out[0], 95.0f);
  EXPECT_FLOAT_EQ(out[2], 185.0f);  // behind the gate
  // A gate turned a quarter: the player's side along x.
  ASSERT_TRUE(
      gateApproachPoint(centre, static_cast<float>(M_PI / 2), 15.0f, 20.0f, 10.0f, 300.0f, 200.0f, out));
  EXPECT_NEAR(out[0], 115.0f, 1e-3);
  EXPECT_NEAR(out[2], 200.0f, 1e-3);
}

TEST(LabelMotion, SmoothsFollowingFramesAndResetsOnGapsAndJumps) {
  LabelMotionFilter filter;
  filter.beginFrame(0.016f);
  LabelMotionFilter::Position p = filter.filter(5, {0, 0, 0});
  EXPECT_EQ(p.x, 0.0f);
  filter.beginFrame(0.016f);
  p = filter.filter(5, {1, 1, 1});
  EXPECT_GT(p.x, 0.0f);
  EXPECT_LT(p.x, 1.0f) << "smoothed, not raw";
  EXPECT_LT(p.y, p.x) << "height follows more slowly (0.1 s against 0.05 s)";

  // A skipped frame starts again at the raw position.
  filter.beginFrame(0.016f);
  filter.beginFrame(0.016f);
  p = filter.filter(5, {2, 2, 2});
  EXPECT_EQ(p.x, 2.0f);
  // A jump of more than 16 units snaps.
  filter.beginFrame(0.016f);
  p = filter.filter(5, {2, 2, 20});
  EXPECT_EQ(p.z, 20.0f);
  // A time step above 0.25 s resets too.
  filter.beginFrame(0.3f);
  p = filter.filter(5, {3, 2, 20});
  EXPECT_EQ(p.x, 3.0f);
  // Twice in one frame: the second call answers the same smoothed position.
  filter.beginFrame(0.016f);
  const LabelMotionFilter::Position first = filter.filter(5, {4, 2, 20});
  const LabelMotionFilter::Position second = filter.filter(5, {9, 9, 9});
  EXPECT_EQ(first.x, second.x);
}

TEST(LabelMotion, PrunesStaleTracksOnceThereAreMany) {
  LabelMotionFilter filter;
  filter.beginFrame(0.016f);
  for (uint64_t id = 0; id < 600; ++id) filter.filter(id, {0, 0, 0});
  for (int frame = 0; frame < 240; ++frame) {
    filter.beginFrame(0.016f);
    filter.filter(1, {0, 0, 0});
  }
  EXPECT_EQ(filter.trackCount(), 600u) << "checked at the start of a frame";
  filter.beginFrame(0.016f);
  EXPECT_EQ(filter.trackCount(), 1u);
}

TEST(ApproachPointRule, EasesOrSnaps) {
  const float from[3] = {0, 0, 0};
  const float to[3] = {10, 4, 0};
  float out[3];
  approachPoint(from, to, 0.1f, 5.0f, 16.0f, out);
  EXPECT_NEAR(out[0], 10.0f * (1.0f - std::exp(-0.5f)), 1e-5);
  EXPECT_NEAR(out[1], 4.0f * (1.0f - std::exp(-0.5f)), 1e-5);
  approachPoint(from, to, 0.1f, 5.0f, 8.0f, out);
  EXPECT_EQ(out[0], 10.0f);
  approachPoint(from, to, -1.0f, 5.0f, 16.0f, out);
  EXPECT_EQ(out[0], 0.0f);
}

TEST(ActorSoundKeyRule, Table) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"COS_Horse.VCA", "horse"},
      {"cos_horse.vca@walk", "horse.vca"},
      {"char_warrior@idle.vca", "char_warrior"},
      {".vca", ".vca"},
      {"cos_", ""},
      {"cos", "cos"},
      {"Mob_Tiger", "mob_tiger"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(actorSoundKey(c.name), c.key) << c.name;
}

TEST(GateModelPose, SlidesAndDropsWhileMoving) {
  GateModel gate;
  gate.h1 = 100.0f;
  gate.h2 = 50.0f;
  gate.heading = 0.0f;
  EXPECT_EQ(gate.applyPose(7.0f), 50.0f);
  EXPECT_EQ(gate.pose[0], 100.0f);
  EXPECT_EQ(gate.pose[1], 7.0f);
  EXPECT_EQ(gate.pose[3], 0.0f);
  gate.moving = true;
  gate.progress = 0.5f;
  gate.slide = 20.0f;
  gate.drop = 4.0f;
  gate.heading = static_cast<float>(M_PI / 2);
  EXPECT_NEAR(gate.applyPose(7.0f), 40.0f, 1e-4);
  EXPECT_NEAR(gate.pose[0], 100.0f, 1e-4);
  EXPECT_FLOAT_EQ(gate.pose[1], 5.0f);
  EXPECT_FLOAT_EQ(gate.pose[3], static_cast<float>(M_PI / 2));
  EXPECT_EQ(gate.storedProgress, 0.5f);
}
