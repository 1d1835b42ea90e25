// The rest and emote state machine and the rules the HUD asks before it starts
// anything.
#include <gtest/gtest.h>

#include "game/model/social/rest_state.h"

namespace {

using vantrel::game::RestBlockers;
using vantrel::game::RestState;

RestState restStateIn(uint8_t state, double emote = 0) {
  RestState r;
  r.sitState = state;
  r.emoteLeft = emote;
  return r;
}

TEST(RestStateRules, DecisionsByStateAndBlocker) {
  struct Case {
    const char* name;
    uint8_t state;
    double emote;
    RestBlockers blockers;
    uint8_t decision;
    bool canSit, canEmote, canStartEmote;
  };
  const Case cases[] = {
      {"standing", 0, 0, {}, 1, true, true, true},
      {"taking a seat", 1, 0, {}, 2, false, false, false},
      {"seated", 2, 0, {}, 2, false, false, false},
      {"standing up", 3, 0, {}, 0, false, false, false},
      {"busy", 0, 0, {.blockA = true}, 0, false, false, false},
      {"locked", 2, 0, {.blockB = true}, 0, false, false, false},
      {"emote running", 2, 1.0, {}, 0, false, false, false},
      {"emote running, standing", 0, 1.0, {}, 0, true, false, true},
      {"riding, seated", 2, 0, {.standOnly = true}, 2, false, false, false},
      {"riding, standing", 0, 0, {.standOnly = true}, 0, true, false, true},
      {"steering", 0, 0, {.emoteBlock = true}, 1, true, false, true},
      {"dialog open", 2, 0, {.sitBlock = true}, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RestState r = restStateIn(c.state, c.emote);
    EXPECT_EQ(r.sitDecision(c.blockers), c.decision);
    EXPECT_EQ(r.canSit(c.blockers), c.canSit);
    EXPECT_EQ(r.canEmote(5, c.blockers), c.canEmote);
    EXPECT_EQ(r.canStartEmote(c.blockers), c.canStartEmote);
  }
  EXPECT_FALSE(restStateIn(0).canEmote(0, {}));
}

TEST(RestStateRules, TransitionsAndTimers) {
  RestState r;
  r.standRequested = true;
  r.beginSit(1.0);
  EXPECT_EQ(r.sitState, 1);
  EXPECT_FALSE(r.standRequested);
  r.advance(5.0);  // a large step goes straight to seated
  EXPECT_EQ(r.sitState, 2);
  r.advance(5.0);
  EXPECT_EQ(r.sitState, 2);
  EXPECT_TRUE(r.standUp(true, 0.8));
  EXPECT_EQ(r.sitState, 3);
  EXPECT_FALSE(r.standUp(true, 0.8));  // already standing up: nothing
  EXPECT_DOUBLE_EQ(r.transitionLeft, 0.8);
  r.advance(0.5);
  EXPECT_EQ(r.sitState, 3);
  r.advance(0.5);
  EXPECT_EQ(r.sitState, 0);
  EXPECT_FALSE(r.standUp(false, 0));
  r.beginSit(1.0);
  EXPECT_TRUE(r.standUp(false, 0));
  EXPECT_EQ(r.sitState, 0);
}

TEST(RestStateRules, FrameCheckRunsTheEmoteAndAsksToStand) {
  RestState r;
  r.setEmoteTime(2.0);
  EXPECT_FALSE(r.frameCheck(0.5, false, false));
  EXPECT_DOUBLE_EQ(r.emoteLeft, 1.5);
  EXPECT_FALSE(r.frameCheck(0.1, true, false));
  EXPECT_EQ(r.emoteLeft, 0);  // forced to stand: the emote ends at once
  r.beginSit(1.0);
  EXPECT_FALSE(r.frameCheck(0.1, false, false));
  EXPECT_TRUE(r.frameCheck(0.1, false, true));
  r.standRequested = true;
  EXPECT_TRUE(r.frameCheck(0.1, false, false));
  r.sitState = 3;
  EXPECT_FALSE(r.frameCheck(0.1, true, true));
}

}  // namespace
