// Routing of skill results: a skill reset clears the quick slots of skills
// that are gone and sends one update, and the learn and mastery trackers see
// results and failures in the right order.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "game/state/game_state.h"
#include "game/state/server_events.h"
#include "model_test_support.h"
#include "tests/game/server_codes.h"

namespace vantrel::game {
namespace {

using test::takePack;

class RoutingSkills : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CatalogPack pack;
    pack.skills = {
        {101, "SKILL_FIRE", 1, true}, {200, "SKILL_ARMOR", 1, false}, {300, "SKILL_BOLT", 1, true}};
    ASSERT_TRUE(takePack(catalog, pack));
    state.setCatalog(&catalog);
    state.onServerEvent(kWorldEntered, R"({"learnedSkillIds":[101,200,300]})", 0);
    state.skills.slots[1].group = "SKILL_FIRE";
    state.skills.slots[7].group = "SKILL_BOLT";
    state.skills.slots[9].group = "SKILL_ARMOR";
    state.skills.slots[12].group = "SKILL_UNKNOWN";  // never learned: left as it is
  }

  GameCatalog catalog;
  GameState state;
};

TEST_F(RoutingSkills, ResetClearsSlotsOfLostSkillsAndSendsOneUpdate) {
  state.onServerEvent(kSkillProgressChanged, R"({"reset":true,"learnedSkillIds":[200],"gold":"500"})", 0);
  EXPECT_TRUE(state.skills.slots[1].empty());
  EXPECT_TRUE(state.skills.slots[7].empty());
  EXPECT_EQ(state.skills.slots[9].group, "SKILL_ARMOR");
  EXPECT_EQ(state.skills.slots[12].group, "SKILL_UNKNOWN");
  EXPECT_EQ(state.inventory.gold, 500u);
  ASSERT_EQ(state.pending.size(), 1u);
  EXPECT_EQ(state.pending[0].code, 0x00b7);
  // The one update carries the final state: both cleared slots are empty in it.
  auto body = net::Json::parse(state.pending[0].json);
  ASSERT_TRUE(body);
  const net::Json* slots = body->find("slots");
  ASSERT_TRUE(slots && slots->type == net::Json::Type::Array);
  ASSERT_GT(slots->arrayValue.size(), 9u);
  EXPECT_EQ(slots->arrayValue[1].type, net::Json::Type::Null);
  EXPECT_EQ(slots->arrayValue[7].type, net::Json::Type::Null);
  EXPECT_EQ(net::jsonString(slots->arrayValue[9].find("group")), "SKILL_ARMOR");
}

TEST_F(RoutingSkills, ProgressWithoutResetKeepsTheBar) {
  for (const char* message :
       {R"({"learnedSkillIds":[200]})", R"({"reset":"true","learnedSkillIds":[200]})"}) {
    SCOPED_TRACE(message);
    state.onServerEvent(kSkillProgressChanged, message, 0);
    EXPECT_EQ(state.skills.slots[1].group, "SKILL_FIRE");
    EXPECT_TRUE(state.pending.empty());
  }
}

TEST_F(RoutingSkills, LearnRequestsSettleBySequenceOrOperationId) {
  state.learnRequests.record("SKILL_ICE", "op-ice");
  state.learnRequests.record("SKILL_WIND", "op-wind");
  noteSentIntent(state, 0x003e, R"({"operationId":"op-ice","skillId":5})", 17);
  noteSentIntent(state, 0x003e, R"({"operationId":"op-wind","skillId":6})", 18);
  noteSentIntent(state, 0x0040, R"({"operationId":"op-wind"})", 99);  // other codes note nothing
  noteSentIntent(state, 0x003e, R"({"operationId":"op-wind")", 99);   // nor does a broken payload
  ASSERT_EQ(state.learnRequests.pending.size(), 2u);
  EXPECT_EQ(state.learnRequests.pending["SKILL_WIND"].sequence, 18);

  state.onServerEvent(kError, R"({"code":"SKILL_FAILED","requestSequence":99})", 0);
  EXPECT_EQ(state.learnRequests.pending.size(), 2u);
  state.onServerEvent(kError, R"({"code":"SKILL_FAILED","requestSequence":17})", 0);
  EXPECT_FALSE(state.learnRequests.pending.count("SKILL_ICE"));
  // A success echoes the operation id; the tracker sees it before the skills change.
  state.onServerEvent(kSkillProgressChanged, R"({"operationId":"op-wind","learnedSkillIds":[101,200,300]})",
                      0);
  EXPECT_TRUE(state.learnRequests.pending.empty());
  EXPECT_EQ(state.quests.errorCount, 2);
}

}  // namespace
}  // namespace vantrel::game
