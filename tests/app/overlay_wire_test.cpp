// The Overlay's requests against the loopback game server: what the menu
// queues in the world flows' models goes through the flows' flush and the
// session's flush, and the answers to its questions (an invitation answered,
// one left to lapse, a build site picked) arrive as the frames the server
// reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/flows/world_flows.h"
#include "core/json.h"
#include "session_fixture.h"
#include "tests/ui/overlay_fixture.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/windows/confirm_window.h"

namespace {

using vantrel_app::testing::LoopbackSession;
using vantrel_app::testing::waitUntil;

constexpr uint16_t kDailyLoginCode = 0x00F1;
constexpr uint16_t kPartyRespondCode = 0x0042;
constexpr uint16_t kUseItemCode = 0x0034;

struct WireFrame {
  uint16_t code;
  std::optional<vantrel::net::Json> payload;
};

class OverlayWire : public vantrel::ui::test::OverlayTest {
 protected:
  std::vector<WireFrame> overlayFrames(const vantrel::test::WsServerConnection& c) const {
    std::vector<WireFrame> out;
    for (const auto& f : loop->server->framesFrom(c))
      if (f.code == kDailyLoginCode || f.code == kPartyRespondCode || f.code == kUseItemCode)
        out.push_back({f.code, vantrel::net::Json::parse(f.payload)});
    return out;
  }
  // One world frame's hand-over: the flows' flush, then the session's.
  void flushAll() {
    flows.flushModels();
    loop->session.flushIntents();
  }
  void inviteFrom(int32_t inviter, const std::string& name) {
    vantrel::game::PendingPartyInvite invite;
    invite.inviterEntityId = inviter;
    invite.inviterName = name;
    game.party.invite = invite;
    ++game.party.inviteSerial;
    ++game.party.changeCounter;
  }

  vantrel_app::WorldFlows flows;
  // Made after the fixture's game state, gone before it.
  std::optional<LoopbackSession> loop;
};

TEST_F(OverlayWire, MenuStatusInvitationAnswersAndSiteChoiceReachTheServer) {
  loop.emplace();
  loop->session.gameState = &game;
  flows.gameState = &game;
  auto connection = loop->enter();
  ASSERT_NE(connection, nullptr);

  // The menu opened twice asks the daily-login status once; it waits in the
  // flows' models until their flush.
  host.flows = &flows.models;
  overlay->layout();
  overlay->openMenu(true);
  overlay->openMenu(true);
  loop->session.flushIntents();
  EXPECT_EQ(flows.models.outgoingIntents.size(), 1u);
  flushAll();
  EXPECT_TRUE(flows.models.outgoingIntents.empty());

  // Without the flows' models the invitations are questions: one answered,
  // one left for its 30 s.
  host.flows = nullptr;
  vantrel::ui::ConfirmWindow confirm(&host);
  frameAt(0);
  inviteFrom(501, "Cy");
  frameAt(10);
  ASSERT_EQ(host.confirmQueue.size(), 1u);
  vantrel::ui::ConfirmRequest first = host.confirmQueue.front();
  host.confirmQueue.pop_front();
  first.onAnswer(true);
  flushAll();
  inviteFrom(502, "Di");
  frameAt(20);
  ASSERT_EQ(host.confirmQueue.size(), 1u);
  host.nowMs = 20 + 30000;
  confirm.refresh(false);
  EXPECT_TRUE(host.confirmQueue.empty());
  flushAll();

  // A fortress item waiting for its build site: the pick uses it on the structure.
  host.flows = &flows.models;
  vantrel::game::ItemStack item;
  item.slot = 20;
  item.codeName = "ITEM_FORT_MANUAL_BATTLECAMP";
  game.inventory.items.push_back(item);
  game.inventory.slotIndex[20] = game.inventory.items.size() - 1;
  hud.mapX = 71.0;  // region 71, 68: fortress 1
  hud.mapZ = 68.0;
  vantrel::game::SiegePlacement& placement = game.pendingPlacement;
  placement.slot = 20;
  placement.itemCode = item.codeName;
  placement.manualKind = item.codeName;
  placement.requestedAt = 30100;
  vantrel::net::Json site = vantrel::net::Json::object();
  site.set("fortressId", 1);
  site.set("refEventStructId", 3);
  site.set("tid4", 5);
  site.set("level", 0);
  site.set("built", true);
  site.set("hp", 100);
  site.set("codeName", "SITE_3");
  vantrel::net::Json zone = vantrel::net::Json::object();
  zone.set("regionId", 71 | (68 << 8));
  zone.set("x", 0);
  zone.set("y", 0);
  zone.set("z", 154);
  site.set("zone", std::move(zone));
  vantrel::net::Json list = vantrel::net::Json::array();
  list.arrayValue.push_back(std::move(site));
  flows.models.fortressWar.hasStructures = true;
  flows.models.fortressWar.structures = vantrel::net::Json::object();
  flows.models.fortressWar.structures.set("structures", std::move(list));
  frameAt(30200);
  ASSERT_EQ(host.confirmQueue.size(), 1u);
  host.confirmQueue.front().onPick(0);
  flushAll();

  ASSERT_TRUE(waitUntil([&] { return overlayFrames(*connection).size() >= 4; }));
  const std::vector<WireFrame> frames = overlayFrames(*connection);
  ASSERT_EQ(frames.size(), 4u);
  ASSERT_TRUE(frames[0].payload && frames[1].payload && frames[2].payload && frames[3].payload);
  EXPECT_EQ(frames[0].code, kDailyLoginCode);
  EXPECT_EQ(frames[0].payload->find("action")->stringValue, "status");
  EXPECT_EQ(frames[1].code, kPartyRespondCode);
  EXPECT_EQ(frames[1].payload->find("inviterEntityId")->asInt64(), 501);
  EXPECT_TRUE(frames[1].payload->find("accept")->boolValue);
  EXPECT_EQ(frames[2].code, kPartyRespondCode);
  EXPECT_EQ(frames[2].payload->find("inviterEntityId")->asInt64(), 502);
  EXPECT_FALSE(frames[2].payload->find("accept")->boolValue);
  EXPECT_EQ(frames[3].code, kUseItemCode);
  EXPECT_EQ(frames[3].payload->find("slot")->asInt64(), 20);
  const vantrel::net::Json* target = frames[3].payload->find("targetObject");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->find("fortressId")->asInt64(), 1);
  EXPECT_EQ(target->find("refEventStructId")->asInt64(), 3);
  loop.reset();
}

// The flush hands the queued requests on in order, and only once a game
// state is bound; until then they wait in the models.
TEST(WorldFlowsFlush, HandsTheQueuedRequestsToTheGameStateInOrder) {
  vantrel_app::WorldFlows flows;
  vantrel::game::GameState game;
  vantrel::ui::queueIntent(flows.models, {0x00F1, R"({"action":"status"})"});
  vantrel::ui::queueIntent(flows.models, {0x0042, R"({"inviterEntityId":7,"accept":true})"});
  flows.flushModels();  // no game state yet: everything waits
  EXPECT_EQ(flows.models.outgoingIntents.size(), 2u);
  EXPECT_TRUE(game.pending.empty());
  flows.gameState = &game;
  flows.flushModels();
  EXPECT_TRUE(flows.models.outgoingIntents.empty());
  const std::vector<vantrel::game::Intent> sent = game.takePendingIntents();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].code, 0x00F1);
  EXPECT_EQ(sent[1].code, 0x0042);
}

}  // namespace
