// Cooked effects: round trips at float32 precision, the derived key lists, and
// the checks the reader adds for the indices the effect system follows. The
// refusal texts are checked file by file in cooked_fixtures_test.cpp.
#include "assets/formats/cooked_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/cooked/cooked_fixtures.h"

namespace vantrel::fx {
namespace {

using test::fullCookedEffect;

CookedEffect parse(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  return parseCookedEffect(bytes.data(), bytes.size(), error);
}

TEST(CookedEffect, WriteThenReadGivesTheSameEffectAndTheSameBytes) {
  const CookedEffect effect = fullCookedEffect();
  const std::vector<uint8_t> bytes = test::written(effect);
  std::string error;
  CookedEffect read = parse(bytes, &error);
  ASSERT_TRUE(read.ok) << error;
  EXPECT_EQ(test::written(read), bytes);
  read.ok = false;
  EXPECT_EQ(read, effect);  // the fixture's values are exact in float32
}

TEST(CookedEffect, Float64FieldsComeBackAtFloat32PrecisionExceptTheEightByteOnes) {
  CookedEffect effect = fullCookedEffect();
  effect.scale = 0.1;
  effect.emitters[1].rotationVelocity[0] = 1.0 / 3;
  effect.emitters[1].emitValue = 1.0 / 3;
  EmitterKey& k = effect.emitters[1].keys[2];
  k.start = 0.1;
  k.end = std::numeric_limits<double>::max();
  k.vector = {0.2, 1e-40, 1e300};  // 1e-40 becomes a float32 subnormal, 1e300 infinity
  k.matrix[4] = -0.3;
  k.matrix[7] = 3.402823500e38;  // above float32's largest, below the midpoint to 2^128
  k.matrix[8] = -3.5e38;
  const CookedEffect read = parse(test::written(effect));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.scale, double(0.1f));
  EXPECT_EQ(read.emitters[1].rotationVelocity[0], double(float(1.0 / 3)));
  EXPECT_EQ(read.emitters[1].emitValue, 1.0 / 3);
  const EmitterKey& r = read.emitters[1].keys[2];
  EXPECT_EQ(r.start, 0.1);
  EXPECT_EQ(r.end, std::numeric_limits<double>::max());
  EXPECT_EQ(r.vector[0], double(0.2f));
  EXPECT_EQ(r.vector[1], double(1e-40f));
  EXPECT_TRUE(std::isinf(r.vector[2]));
  EXPECT_EQ(r.matrix[4], double(-0.3f));
  EXPECT_EQ(r.matrix[0], 1.0);
  EXPECT_EQ(r.matrix[7], double(std::numeric_limits<float>::max()));
  EXPECT_EQ(r.matrix[8], -std::numeric_limits<double>::infinity());
}

TEST(CookedEffect, TimedKeysAreListedByKindAndRoundedStart) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    uint8_t kind;
    double start;
    bool velocity, force, attraction;
  } cases[] = {
      {kSetVelocity, 0.4, false, false, false}, {kSetVelocity, 0.5, true, false, false},
      {kSetConeVel, 1e300, true, false, false}, {kSetConeVel, inf, false, false, false},
      {kForce, 0.49999, false, false, false},   {kForce, 7, false, true, false},
      {kConeForce, nan, false, false, false},   {kConeForce, 0.5, false, true, false},
      {kAttraction, -3, false, false, true},    {kAttraction, nan, false, false, true},
      {kSetPosition, 9, false, false, false},   {kSetBanPos, 9, false, false, false},
  };
  CookedEffect effect;
  effect.emitters.resize(1);
  for (const auto& c : cases) {
    EmitterKey k;
    k.kind = c.kind;
    k.start = c.start;
    effect.emitters[0].keys.push_back(k);
  }
  const CookedEffect read = parse(test::written(effect));
  ASSERT_TRUE(read.ok);
  std::vector<uint16_t> velocity, force, attraction;
  for (uint16_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].velocity) velocity.push_back(i);
    if (cases[i].force) force.push_back(i);
    if (cases[i].attraction) attraction.push_back(i);
  }
  EXPECT_EQ(read.emitters[0].velocityKeys, velocity);
  EXPECT_EQ(read.emitters[0].forceKeys, force);
  EXPECT_EQ(read.emitters[0].attractionKeys, attraction);

  // The cook indexes its own effects the same way, replacing older lists.
  CookedEffect cooked = read;
  cooked.emitters[0].velocityKeys = {99};
  cooked.emitters[0].keys[0].start = 3;
  indexTimedKeys(cooked);
  EXPECT_EQ(cooked.emitters[0].velocityKeys, (std::vector<uint16_t>{0, 1, 2}));
}

TEST(CookedEffect, AnEmitterWithMoreKeysThanTheListsCanNameIsRefused) {
  CookedEffect effect;
  effect.emitters.resize(1);
  effect.emitters[0].keys.resize(65535);
  std::string error;
  EXPECT_TRUE(parse(test::written(effect), &error).ok) << error;
  effect.emitters[0].keys.resize(65536);
  EXPECT_FALSE(parse(test::written(effect), &error).ok);
  EXPECT_EQ(error, "bad reference");
}

TEST(CookedEffect, ReferencesOnTheEdgeOfTheirListsPass) {
  CookedEffect effect = fullCookedEffect();
  effect.emitters[2].linkLevels = {3, 3, 3, 3};           // depth + 1
  effect.emitters[0].visual.texture = 77;                 // render kind 0 draws nothing
  effect.emitters[1].visual.mesh = 5;                     // only kind 2 draws a mesh
  effect.emitters[1].keys[0].frameTable = {0xFFFF, 500};  // only kinds 9 and 10 have tracks
  effect.emitters[2].keys[0].frameTable = {0xFFFF, 1};
  std::string error;
  EXPECT_TRUE(parse(test::written(effect), &error).ok) << error;
}

TEST(CookedEffect, ZeroEmittersReadAndRefusalsLeaveNothingBehind) {
  std::string error;
  const CookedEffect empty = parse(test::written(CookedEffect{}), &error);
  EXPECT_TRUE(empty.ok) << error;
  EXPECT_TRUE(empty.emitters.empty());
  EXPECT_EQ(empty.scale, 1.0);

  CookedEffect bad = fullCookedEffect();
  bad.emitters[3].visual.mesh = 1;
  const CookedEffect refused = parse(test::written(bad), &error);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.emitters.empty());
  EXPECT_TRUE(refused.name.empty());
}

}  // namespace
}  // namespace vantrel::fx
