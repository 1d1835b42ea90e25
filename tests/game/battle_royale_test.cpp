// The battle royale model: the zone circles and the zone over time, the arena
// regions, the orb offer and the registration texts.
#include "game/features/battle_royale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vantrel::game {
namespace {

net::Json parse(const std::string& text) {
  std::optional<net::Json> json = net::Json::parse(text);
  EXPECT_TRUE(json.has_value()) << text;
  return json.value_or(net::Json());
}

std::string matchDoc(const std::string& phase, double fightAt, int64_t seed, const std::string& extra = "") {
  return "{\"serverNow\":1000,\"match\":{\"phase\":\"" + phase + "\",\"seed\":" + std::to_string(seed) +
         ",\"fightAt\":" + std::to_string(fightAt) + ",\"me\":{\"alive\":true}}" + extra + "}";
}

TEST(BattleRoyaleZone, CirclesOfTheDefaultPhases) {
  const std::vector<ZoneCircle> circles = zoneCircles(123456789, defaultBattleRoyalePhases());
  const double radii[] = {11771, 8828, 6540, 4905, 3597, 2452, 1635, 981, 490, 65};
  ASSERT_EQ(circles.size(), 10u);
  double cx = 242880.0, cz = 173760.0, previous = 16349.0;
  for (size_t i = 0; i < circles.size(); ++i) {
    EXPECT_EQ(circles[i].radius, radii[i]) << i;
    // Every centre lies in the arena and moved at most by the shrink of the radius.
    EXPECT_TRUE(isInBattleRoyaleArena(circles[i].x, circles[i].z)) << i;
    EXPECT_LE(std::hypot(circles[i].x - cx, circles[i].z - cz), previous - radii[i] + 1.0) << i;
    cx = circles[i].x;
    cz = circles[i].z;
    previous = radii[i];
  }
  // Seed 0 draws with the default seed.
  const std::vector<ZoneCircle> zero = zoneCircles(0, defaultBattleRoyalePhases());
  const std::vector<ZoneCircle> fallback = zoneCircles(1831565813, defaultBattleRoyalePhases());
  for (size_t i = 0; i < zero.size(); ++i) {
    EXPECT_EQ(zero[i].x, fallback[i].x);
    EXPECT_EQ(zero[i].z, fallback[i].z);
  }
  // Radius fraction 0 gives the smallest circle; above 1 the centre cannot move.
  const std::vector<ZoneCircle> odd = zoneCircles(5, {{0, 1, 1, 0.0}});
  EXPECT_EQ(odd[0].radius, 30.0);
  const std::vector<ZoneCircle> big = zoneCircles(5, {{0, 1, 1, 1.5}});
  EXPECT_EQ(big[0].x, 242880.0);
  EXPECT_EQ(big[0].z, 173760.0);
}

TEST(BattleRoyaleZone, ArenaRegions) {
  EXPECT_TRUE(isInBattleRoyaleArena(242880.0, 173760.0));
  EXPECT_TRUE(isInBattleRoyaleArena(121 * 1920.0, 94 * 1920.0));
  EXPECT_FALSE(isInBattleRoyaleArena(122 * 1920.0, 94 * 1920.0));
  EXPECT_FALSE(isInBattleRoyaleArena(121 * 1920.0 - 0.5, 90 * 1920.0));
  EXPECT_FALSE(isInBattleRoyaleArena(-1.0, 90 * 1920.0));
  EXPECT_FALSE(isInBattleRoyaleArena(NAN, 90 * 1920.0));
  EXPECT_FALSE(isInBattleRoyaleArena(1e300, 90 * 1920.0));
}

TEST(BattleRoyaleZone, ZoneOverTheMatch) {
  BattleRoyaleModel model;
  const double fightAt = 5'000'000.0;
  model.applyState(parse(matchDoc("fight", fightAt, 42)), 0.0);
  ASSERT_EQ(model.circles.size(), 10u);
  const ZoneCircle first = model.circles[0];

  struct Row {
    const char* name;
    double at;
    int phase;
    bool shrinking;
    double radius;
    double remainingMs;
  };
  const Row rows[] = {
      {"before the fight", fightAt - 9000.0, 1, false, 16349.0, 240000.0},
      {"waiting", fightAt + 40000.0, 1, false, 16349.0, 200000.0},
      {"the shrink begins", fightAt + 240000.0, 1, true, 16349.0, 120000.0},
      {"half shrunk", fightAt + 300000.0, 1, true, (16349.0 + 11771.0) / 2.0, 60000.0},
      {"second wait", fightAt + 360000.0, 2, false, 11771.0, 180000.0},
      {"long after", fightAt + 1e9, 10, false, 65.0, 0.0},
  };
  for (const Row& r : rows) {
    const ZoneState z = model.zoneAt(r.at);
    ASSERT_TRUE(z.valid) << r.name;
    EXPECT_EQ(z.phaseNumber, r.phase) << r.name;
    EXPECT_EQ(z.shrinking, r.shrinking) << r.name;
    EXPECT_DOUBLE_EQ(z.radius, r.radius) << r.name;
    EXPECT_DOUBLE_EQ(z.remainingMs, r.remainingMs) << r.name;
  }
  const ZoneState half = model.zoneAt(fightAt + 300000.0);
  EXPECT_DOUBLE_EQ(half.x, (242880.0 + first.x) / 2.0);
  EXPECT_DOUBLE_EQ(half.targetRadius, 11771.0);

  for (const std::string& doc :
       {matchDoc("prepare", fightAt, 42), matchDoc("fight", -1.0, 42), std::string("{\"match\":null}")}) {
    BattleRoyaleModel other;
    other.applyState(parse(doc), 0.0);
    EXPECT_FALSE(other.zoneAt(fightAt + 1000.0).valid) << doc;
  }
}

TEST(BattleRoyaleZone, StateKeepsCirclesOfTheSameSeedAndTheClockOffset) {
  BattleRoyaleModel model;
  model.applyState(parse(matchDoc("fight", 10.0, 7)), 400.0);
  EXPECT_DOUBLE_EQ(model.clockOffsetMs, 600.0);
  EXPECT_TRUE(model.takingPart());
  const std::vector<ZoneCircle> before = model.circles;
  model.applyState(parse(matchDoc("fight", 10.0, 7,
                                  ",\"rules\":{\"phases\":[{\"waitSeconds\":1,"
                                  "\"shrinkSeconds\":1,\"radiusFraction\":0.5}]}")),
                   400.0);
  ASSERT_EQ(model.circles.size(), before.size()) << "the same seed keeps its circles";
  EXPECT_EQ(model.phases.size(), 1u);
  model.applyState(parse(matchDoc("fight", 10.0, 8,
                                  ",\"rules\":{\"phases\":[{\"waitSeconds\":1,"
                                  "\"shrinkSeconds\":1,\"radiusFraction\":0.5}]}")),
                   400.0);
  EXPECT_EQ(model.circles.size(), 1u) << "a new seed computes again with the phases now given";
  model.applyState(parse("{\"enabled\":true}"), 0.0);
  EXPECT_TRUE(model.circles.empty());
  EXPECT_FALSE(model.takingPart());
  EXPECT_DOUBLE_EQ(model.clockOffsetMs, 0.0);
  // A value that is not an object changes nothing.
  const int revision = model.revision;
  model.applyState(parse("[1]"), 0.0);
  EXPECT_EQ(model.revision, revision);
}

TEST(BattleRoyaleModel, OrbOffer) {
  BattleRoyaleModel model;
  const std::string orb = ",\"orb\":{\"lootEntityId\":77,\"items\":[{\"index\":0,\"codeName\":\"ITEM_A\"}]}";
  model.applyState(parse(matchDoc("fight", 10.0, 7, ",\"orb\":{\"lootEntityId\":77,\"items\":[]}")), 0.0);
  EXPECT_EQ(model.openOrb(), nullptr) << "no items";
  model.applyState(parse(matchDoc("fight", 10.0, 7, orb)), 0.0);
  ASSERT_NE(model.openOrb(), nullptr);
  EXPECT_EQ(model.openOrb()->lootEntityId, 77);
  model.markOrbHandled();
  EXPECT_EQ(model.openOrb(), nullptr);
  model.applyState(parse(matchDoc("fight", 10.0, 7, orb)), 0.0);
  EXPECT_EQ(model.openOrb(), nullptr) << "the same orb stays handled";
  model.applyState(parse(matchDoc("fight", 10.0, 7)), 0.0);
  model.applyState(parse(matchDoc("fight", 10.0, 7, orb)), 0.0);
  EXPECT_NE(model.openOrb(), nullptr) << "a state without the orb forgets the handled one";
  model.markOrbHandled();
  model.resetHandledOrb();
  EXPECT_NE(model.openOrb(), nullptr);
}

TEST(BattleRoyaleModel, RegistrationTexts) {
  BattleRoyaleModel model;
  EXPECT_EQ(model.applyState(parse("{\"open\":true,\"registered\":true}"), 0.0), "") << "a first state";
  EXPECT_EQ(model.applyState(parse("{\"open\":true,\"registered\":false}"), 0.0),
            "Your Battle Royale registration was cancelled.");
  EXPECT_EQ(model.applyState(parse("{\"open\":true,\"registered\":true}"), 0.0),
            "You registered for Battle Royale.");
  EXPECT_EQ(model.applyState(parse("{\"open\":false,\"registered\":false}"), 0.0), "")
      << "registration closed";
  model.applyState(parse("{\"open\":true,\"registered\":false}"), 0.0);
  EXPECT_EQ(model.applyState(parse(matchDoc("fight", 10.0, 7, ",\"open\":true,\"registered\":true")), 0.0),
            "")
      << "a match is present";
}

}  // namespace
}  // namespace vantrel::game
