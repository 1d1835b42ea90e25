// What the game session adds to the entity table and the tick clock: the
// teleport-pending flag, and the rate and Pong samples of the session's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/net/message_codes.h"
#include "game/world/entity_table.h"
#include "game/world/tick_clock.h"

namespace vantrel::game {
namespace {

namespace op = net::opcode;
namespace proto = net::proto;

void enter(EntityTable& table, int id) {
  proto::ActorSnapshot self{};
  ASSERT_TRUE(proto::decode(
      "{\"entityId\":" + std::to_string(id) + ",\"regionId\":1,\"x\":0,\"y\":0,\"z\":0}", self));
  table.enterSelf(self, false, 1);
}

TEST(EntityTableTeleportPending, SetByTheTeleportClearedByArrivalOrTheFirstEntityMessage) {
  EntityTable table;
  enter(table, 7);
  EXPECT_FALSE(table.teleportPending);

  table.onTeleportAccepted(2, 10, 0, 10);
  EXPECT_TRUE(table.teleportPending);
  // Other messages leave it.
  EXPECT_FALSE(table.onServerMessage(0x8030, "{}", 2));
  EXPECT_FALSE(table.onServerMessage(op::MoveAccepted, "{}", 2));
  EXPECT_TRUE(table.teleportPending);
  // Any entity message, even one that does not read, clears it and counts.
  EXPECT_TRUE(table.onServerMessage(op::EntityHeading, "not json", 2));
  EXPECT_FALSE(table.teleportPending);
  EXPECT_EQ(table.teleportPendingCleared, 1u);
  EXPECT_TRUE(table.onServerMessage(op::EntityHeading, "not json", 2));
  EXPECT_EQ(table.teleportPendingCleared, 1u);

  // The own character's arrival clears it without counting; so does a reset.
  table.onTeleportAccepted(2, 10, 0, 10);
  enter(table, 7);
  EXPECT_FALSE(table.teleportPending);
  table.onTeleportAccepted(2, 10, 0, 10);
  table.reset();
  EXPECT_FALSE(table.teleportPending);
  EXPECT_EQ(table.teleportPendingCleared, 1u);
}

TEST(SessionTickClock, RateRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    double used;
  } cases[] = {{30, 30},     {100, 100}, {0.5, 0.5}, {0, 20},  {-5, 20},
               {100.01, 20}, {250, 20},  {nan, 20},  {inf, 20}};
  for (const Case& c : cases) {
    ServerTickClock clock;
    EXPECT_EQ(clock.setRate(c.in), c.used) << c.in;
    EXPECT_EQ(clock.rate, c.used) << c.in;
  }

  // A new rate drops the samples taken at the old one; the same rate keeps them.
  ServerTickClock clock;
  clock.addSample(1000, 10);
  clock.setRate(20);
  EXPECT_TRUE(clock.hasSamples);
  clock.setRate(30);
  EXPECT_FALSE(clock.hasSamples);
}

TEST(SessionTickClock, PongSamplesCountTheTickAgeAndHalfTheRoundTrip) {
  ServerTickClock clock;
  clock.setRate(20);
  // Tick 1000 began 25 ms before the server wrote it; the answer took 50 ms of
  // a 100 ms round trip: 75 ms later it is tick 1001.5.
  clock.addPongSample(1000, 25, 100, 50.0);
  EXPECT_DOUBLE_EQ(clock.estimate(50.0), 1001.5);
  EXPECT_DOUBLE_EQ(clock.estimate(51.0), 1021.5);

  ServerTickClock ignored;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ignored.addPongSample(nan, 0, 0, 1);
  ignored.addPongSample(1, nan, 0, 1);
  ignored.addPongSample(1, 0, std::numeric_limits<double>::infinity(), 1);
  ignored.addPongSample(1, 0, 0, nan);
  EXPECT_FALSE(ignored.hasSamples);
}

}  // namespace
}  // namespace vantrel::game
