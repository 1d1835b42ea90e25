// The exchange and stall slash commands of the chat input: which lines are
// commands, and the requests each sends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/world/world_scene.h"
#include "tests/app/session_fixture.h"

namespace vantrel_app {
namespace {

constexpr int64_t kOwn = 1;
constexpr int64_t kPlayer = 7;
constexpr int64_t kMonster = 8;
constexpr int32_t kSeller = 9;

struct CommandScene {
  CommandScene() {
    scene.ownId = kOwn;
    scene.inWorld = true;
    scene.phase = WorldPhase::InWorld;
    add(kPlayer, "player", 10.0);
    add(kMonster, "mob", 10.0);
  }
  void add(int64_t id, const char* kind, double x) {
    RemoteEntities::Info& e = scene.remoteEntities.entities[id];
    e.id = id;
    e.kind = kind;
    e.name = kind;
    e.x = x;
  }
  void browse() {
    scene.worldFlows.models.stall.browsedOpen = true;
    scene.worldFlows.models.stall.browsed.ownerEntityId = kSeller;
    scene.worldFlows.models.stall.browsed.revision = 4;
  }
  // The intents the line submitted, as "code payload".
  std::vector<std::string> run(const std::string& line, bool expected) {
    EXPECT_EQ(scene.exchangeStallCommand(line), expected) << line;
    std::vector<std::string> out;
    for (const vantrel::game::Intent& intent : scene.gameState.takePendingIntents()) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%04x", intent.code);
      out.push_back(std::string(code) + " " + intent.json);
    }
    return out;
  }
  WorldScene scene;
};

using Lines = std::vector<std::string>;

TEST(ExchangeStallCommands, LinesAndTheirRequests) {
  struct Row {
    const char* line;
    std::function<void(CommandScene&)> setup;
    bool handled;
    Lines sent;
  };
  const auto target = [](int64_t id) { return [id](CommandScene& s) { s.scene.combat.targetId = id; }; };
  const auto none = [](CommandScene&) {};
  const Row rows[] = {
      {"/exchange", target(kPlayer), true, {"0x0044 {\"targetEntityId\":7}"}},
      {"/exchange ", target(kPlayer), false, {}},
      {"/exchange", target(kMonster), true, {}},
      {"/exchange", target(kOwn), true, {}},
      {"hello /exchange", target(kPlayer), false, {}},
      {"/offer", none, false, {}},
      {"/offer ", none, true, {"0x0046 {\"slots\":[],\"gold\":\"0\"}"}},
      {"/offer  1500 \t", none, true, {"0x0046 {\"slots\":[],\"gold\":\"1500\"}"}},
      {"/confirmexchange", none, true, {}},
      {"/confirmexchange",
       [](CommandScene& s) {
         s.scene.worldFlows.models.exchange.offers = {{2, "0", 3}, {static_cast<int32_t>(kOwn), "0", 5}};
       },
       true,
       {"0x0047 {\"revision\":5}"}},
      {"/cancelexchange", none, true, {"0x0048 {}"}},
      {"/stall", target(kPlayer), true, {"0x004a {\"ownerEntityId\":7}"}},
      {"/stall", target(kMonster), true, {}},
      {"/buystall 3", [](CommandScene& s) { s.browse(); }, true, {}},  // checked below: slot 2
      {"/buystall 3", none, true, {}},
      {"/buystall 0", [](CommandScene& s) { s.browse(); }, true, {}},
      {"/buystall 2.5", [](CommandScene& s) { s.browse(); }, true, {}},
      {"/buystall 2x", [](CommandScene& s) { s.browse(); }, true, {}},
      {"/buystall 1e20", [](CommandScene& s) { s.browse(); }, true, {}},
      {"/buystall ", [](CommandScene& s) { s.browse(); }, true, {}},
      {"/s  hi there ",
       [](CommandScene& s) { s.browse(); },
       true,
       {"0x004c {\"ownerEntityId\":9,\"text\":\" hi there \"}"}},
      {"/s hi",
       [](CommandScene& s) {
         s.scene.worldFlows.models.stall.hasOwnStall = true;
         s.scene.worldFlows.models.stall.own.operating = true;
       },
       true,
       {"0x004c {\"ownerEntityId\":1,\"text\":\"hi\"}"}},
      {"/s hi", none, true, {}},
      {"/say hi", none, false, {}},
      {"", none, false, {}},
  };
  for (const Row& r : rows) {
    CommandScene s;
    r.setup(s);
    const Lines sent = s.run(r.line, r.handled);
    if (std::string(r.line) == "/buystall 3" && s.scene.worldFlows.models.stall.browsedOpen) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].substr(0, 7), "0x004b ");
      EXPECT_NE(sent[0].find("\"ownerEntityId\":9,\"stallSlot\":2,\"revision\":4,\"currency\":\"gold\""),
                std::string::npos)
          << sent[0];
      continue;
    }
    EXPECT_EQ(sent, r.sent) << "\"" << r.line << "\"";
  }
}

TEST(ExchangeStallCommands, TargetsAndNotices) {
  // A player farther than 30 units is approached by the flows first.
  CommandScene far;
  far.scene.remoteEntities.entities[kPlayer].x = 31.0;
  far.scene.combat.targetId = kPlayer;
  EXPECT_TRUE(far.run("/exchange", true).empty());
  EXPECT_EQ(far.scene.worldFlows.exchangeApproachTarget, kPlayer);

  // "/stall" remembers the owner it asks to browse.
  CommandScene stall;
  stall.scene.combat.targetId = kPlayer;
  stall.run("/stall", true);
  EXPECT_EQ(stall.scene.worldFlows.models.stall.browseRequestedOwner, kPlayer);

  // Without a player target the notice shows, while the UI runs.
  CommandScene quiet;
  quiet.scene.combat.targetId = kMonster;
  quiet.run("/stall", true);
  EXPECT_TRUE(quiet.scene.ui.notices().empty());
  CommandScene shown;
  shown.scene.uiStarted = true;
  shown.scene.gameUiAttached = true;  // the game windows are attached: failures go to the system line
  shown.scene.combat.targetId = kMonster;
  shown.run("/stall", true);
  ASSERT_EQ(shown.scene.ui.notices().size(), 1u);
  EXPECT_EQ(shown.scene.ui.notices()[0], "ui.UIIT_MSG_STRGERR_CANNOT_FIND_TARGET");

  // The handler the chat input receives is this one.
  CommandScene hooked;
  const std::function<bool(const std::string&)> hook = hooked.scene.chatCommandHandler();
  EXPECT_TRUE(hook("/cancelexchange"));
  EXPECT_FALSE(hook("/exchange "));
}

TEST(ExchangeStallCommands, BuySlotNumbers) {
  struct Row {
    const char* rest;
    int32_t slot;
  };
  const Row rows[] = {
      {"3", 2},
      {" 1 ", 0},
      {"", -1},
      {"0", -1},
      {"-2", -1},
      {"2.5", -1},
      {"2.0", 1},
      {"2x", -1},
      {"1e20", -1},
      {"inf", -1},
      {"nan", -1},
      {"0x10", -1},
      {"2147483648", 2147483647},
      {"2147483649", -1},
      {"1 2", -1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(WorldScene::stallSlotOfBuyCommand(r.rest), r.slot) << "\"" << r.rest << "\"";
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

TEST(ExchangeStallCommands, RequestsArriveAtTheGameServer) {
  using vantrel_app::testing::LoopbackSession;
  LoopbackSession loop;
  CommandScene s;
  WorldScene& scene = s.scene;
  scene.session.gameState = &scene.gameState;
  scene.session.connect(loop.target());
  ASSERT_TRUE(vantrel_app::testing::pumpUntil(scene.session, [&] { return scene.session.inWorld; }));
  auto connection = loop.server->wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(connection, nullptr);

  scene.combat.targetId = kPlayer;
  scene.worldFlows.models.exchange.offers = {{static_cast<int32_t>(kOwn), "0", 2}};
  for (const char* line : {"/exchange", "/offer 10", "/confirmexchange", "/cancelexchange", "/stall"})
    ASSERT_TRUE(scene.exchangeStallCommand(line)) << line;
  s.browse();
  ASSERT_TRUE(scene.exchangeStallCommand("/buystall 1"));
  ASSERT_TRUE(scene.exchangeStallCommand("/s hi"));
  scene.session.flushIntents();

  const std::vector<uint16_t> expected = {0x0044, 0x0046, 0x0047, 0x0048, 0x004a, 0x004b, 0x004c};
  std::vector<uint16_t> codes;
  ASSERT_TRUE(vantrel_app::testing::waitUntil([&] {
    codes.clear();
    for (const auto& frame : loop.server->framesFrom(*connection))
      if (frame.code >= 0x0044 && frame.code <= 0x004c) codes.push_back(frame.code);
    return codes.size() >= expected.size();
  }));
  EXPECT_EQ(codes, expected);
  const auto cancels = vantrel_app::testing::framesWithCode(*loop.server, *connection, 0x0048);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(cancels[0].payload, "{}");
}

}  // namespace
}  // namespace vantrel_app
