// A character played after the sign-in was lost: the realtime client closes
// the attempt with 4008 and the program goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/world/world_scene.h"
#include "session_fixture.h"

namespace vantrel_app {
namespace {

struct EntryTokenRig : ::testing::Test, testing::LoopbackSession {};

TEST_F(EntryTokenRig, ATokenSourceThatThrowsClosesTheAttemptWith4008) {
  auto scene = std::make_unique<WorldScene>();
  scene->realtimeUrl = server->url();
  scene->loginFlow.tokens->authLost.store(true);
  LoginFlow::Character character;
  character.characterId = 42;
  character.name = "Nat1";
  scene->playCharacter(character);
  EXPECT_EQ(scene->phase, WorldPhase::Connecting);
  auto connection = server->wss().waitForConnection(0, std::chrono::seconds(10));
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(connection->waitClosed(std::chrono::seconds(10)));
  EXPECT_EQ(connection->closeCode(), 4008);
  EXPECT_TRUE(server->framesFrom(*connection).empty()) << "no hello without a token";
  scene->session.joinWorker();
}

}  // namespace
}  // namespace vantrel_app
