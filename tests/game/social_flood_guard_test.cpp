#include <gtest/gtest.h>

#include <vector>

#include "game/social/chat_flood_guard.h"

namespace vantrel::game {
namespace {

TEST(SocialFloodGuard, MutesBurstsAndSteadyFloods) {
  struct Case {
    const char* name;
    std::vector<double> sends;
    std::vector<bool> admitted;
    double muteUntil;
  };
  const Case cases[] = {
      {"four within 4 s", {0, 1000, 2000, 3000}, {true, true, true, false}, 13000},
      {"four spread over 4.5 s", {0, 1500, 3000, 4500}, {true, true, true, true}, 0},
      {"six within 10 s", {0, 1500, 3000, 4500, 6000, 7500}, {true, true, true, true, true, false}, 17500},
      {"six over 10 s", {0, 2000, 4000, 6000, 8000, 10000}, {true, true, true, true, true, true}, 0},
  };
  for (const Case& c : cases) {
    ChatFloodGuard guard;
    for (size_t i = 0; i < c.sends.size(); ++i) EXPECT_EQ(guard.admit(c.sends[i]), c.admitted[i]) << c.name << " #" << i;
    EXPECT_EQ(guard.muteUntilMs, c.muteUntil) << c.name;
  }
  ChatFloodGuard guard;
  for (double t : {0.0, 1000.0, 2000.0, 3000.0}) guard.admit(t);
  EXPECT_TRUE(guard.muted(5000));
  EXPECT_FALSE(guard.muted(13000));
}

}  // namespace
}  // namespace vantrel::game
