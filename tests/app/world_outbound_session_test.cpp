// The outbound filter inside a real session on a loopback game server: a
// stale NPC talk is closed on the wire before the intent that was let
// through, the nested send does not block, and a blocked intent never leaves.
#include <gtest/gtest.h>

#include "app/world/world_scene.h"
#include "game/intents/messages.h"
#include "tests/app/session_fixture.h"

using namespace vantrel_app;
using vantrel_app::testing::LoopbackSession;

TEST(WorldOutboundSession, AStaleTalkIsClosedBeforeTheIntent) {
  namespace code = vantrel::game::intents::code;
  LoopbackSession loop;
  WorldScene scene;
  scene.session.connect(loop.target());
  ASSERT_TRUE(vantrel_app::testing::pumpUntil(scene.session, [&] { return scene.session.inWorld; }));
  auto connection = loop.server->wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(connection, nullptr);
  scene.session.sendVeto = [&scene](uint16_t opcode) { return scene.outboundBlocked(opcode); };

  scene.gameState.npcTalk.open(77, 0, false, 0, 0);
  ASSERT_TRUE(scene.session.send(code::MoveIntent, "{\"x\":1}"));
  EXPECT_FALSE(scene.gameState.npcTalk.isOpen);
  ASSERT_TRUE(scene.session.send(code::MoveIntent, "{\"x\":2}"));  // nothing left to close

  // While stunned a move is blocked and never leaves.
  scene.combat.hardStatusUntil = 1e12;
  EXPECT_FALSE(scene.session.send(code::MoveIntent, "{\"x\":3}"));

  std::vector<uint16_t> codes;
  ASSERT_TRUE(vantrel_app::testing::waitUntil([&] {
    codes.clear();
    for (const auto& frame : loop.server->framesFrom(*connection))
      if (frame.code == code::MoveIntent || frame.code == code::NpcTalkIntent) codes.push_back(frame.code);
    return codes.size() >= 3;
  }));
  EXPECT_EQ(codes, (std::vector<uint16_t>{code::NpcTalkIntent, code::MoveIntent, code::MoveIntent}));
  const auto talks = vantrel_app::testing::framesWithCode(*loop.server, *connection, code::NpcTalkIntent);
  ASSERT_EQ(talks.size(), 1u);
  EXPECT_NE(talks[0].payload.find("77"), std::string::npos);
  scene.session.sendVeto = nullptr;
}
