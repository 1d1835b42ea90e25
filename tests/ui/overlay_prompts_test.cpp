// The Overlay's questions: the party invitation and the fortress build-site
// choice, their answers on the wire, and their callbacks outliving the Overlay.
#include "core/json.h"
#include "game/model/social/siege_placement.h"
#include "overlay_fixture.h"
#include "ui/src/windows/confirm_window.h"

namespace vantrel::ui::test {
namespace {

void inviteFrom(game::GameState& game, int32_t inviter, const std::string& name, double timeoutMs = 0) {
  game::PendingPartyInvite invite;
  invite.inviterEntityId = inviter;
  invite.inviterName = name;
  invite.expiresInMs = timeoutMs;
  game.party.invite = invite;
  ++game.party.inviteSerial;
  ++game.party.changeCounter;
}

net::Json sentPayload(const game::Intent& intent) {
  std::optional<net::Json> json = net::Json::parse(intent.json);
  return json ? *json : net::Json();
}

TEST_F(OverlayTest, InvitationsBecomeQuestionsOnePerInviter) {
  frameAt(0);  // the first refresh always looks; nothing pending
  EXPECT_EQ(overlay->partyRevision, game.party.changeCounter);
  inviteFrom(game, 0x7ABCDEF1, "Ann");
  frameAt(16);
  ASSERT_EQ(host.confirmQueue.size(), 1u);
  EXPECT_EQ(host.confirmQueue[0].tag, int32_t(0x1ABCDEF1));
  EXPECT_EQ(host.confirmQueue[0].text, "Ann has invited you to a party.\nDo you want to accept?");
  EXPECT_EQ(host.confirmQueue[0].expiresAt, 16 + 30000);
  EXPECT_EQ(opened, std::vector<int>{int(WindowId::Confirm)});
  // The same inviter again replaces the question; another adds one.
  inviteFrom(game, 0x7ABCDEF1, "Ann");
  frameAt(32);
  inviteFrom(game, 42, "Bo");
  frameAt(48);
  ASSERT_EQ(host.confirmQueue.size(), 2u);
  EXPECT_EQ(host.confirmQueue[0].expiresAt, 32 + 30000);
  EXPECT_EQ(overlay->promptKeys.size(), 2u);
  // A change without a new invitation asks nothing more.
  ++game.party.changeCounter;
  frameAt(64);
  EXPECT_EQ(host.confirmQueue.size(), 2u);
  // Joining a party by other means withdraws every question.
  game.party.partyId = 7;
  ++game.party.changeCounter;
  frameAt(80);
  EXPECT_TRUE(host.confirmQueue.empty());
  EXPECT_TRUE(overlay->promptKeys.empty());
}

TEST_F(OverlayTest, InvitationAnswersGoOnTheWire) {
  ConfirmWindow confirm(&host);
  useStrings({{"ui.UIIT_STT_PARTY_SOMEUSER", "Invitation!"}, {"ui.UIIT_STT_PARTY_PROPOSAL_ASK", "Join?"}});
  frameAt(0);
  inviteFrom(game, 501, "Cy");
  frameAt(10);
  ASSERT_EQ(host.confirmQueue.size(), 1u);
  EXPECT_EQ(host.confirmQueue[0].text, "Invitation!\nJoin?");  // no "%s": unchanged
  // Left for 30 s: the confirmation window lets it lapse and declines.
  host.nowMs = 10 + 29999;
  confirm.refresh(false);
  EXPECT_EQ(host.confirmQueue.size(), 1u);
  host.nowMs = 10 + 30000;
  confirm.refresh(false);
  EXPECT_TRUE(host.confirmQueue.empty());
  std::vector<game::Intent> sent = game.takePendingIntents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 0x0042);
  net::Json payload = sentPayload(sent[0]);
  EXPECT_EQ(payload.find("inviterEntityId")->asInt64(), 501);
  EXPECT_FALSE(payload.find("accept")->boolValue);
  EXPECT_FALSE(game.party.invite);  // dismissed

  // Accepting one withdraws the other open question and the inbox prompts.
  inviteFrom(game, 601, "Di");
  frameAt(40000);
  inviteFrom(game, 602, "Ed");
  frameAt(40016);
  ASSERT_EQ(host.confirmQueue.size(), 2u);
  ConfirmRequest first = host.confirmQueue.front();
  host.confirmQueue.pop_front();
  first.onAnswer(true);
  EXPECT_TRUE(host.confirmQueue.empty());
  sent = game.takePendingIntents();
  ASSERT_EQ(sent.size(), 1u);
  payload = sentPayload(sent[0]);
  EXPECT_EQ(payload.find("inviterEntityId")->asInt64(), 601);
  EXPECT_TRUE(payload.find("accept")->boolValue);
}

TEST_F(OverlayTest, InvitationsGoToTheRequestInboxWhenTheFlowsExist) {
  game::FlowModels flows;
  host.flows = &flows;
  flows.requests.setNow(5000);
  frameAt(0);
  inviteFrom(game, 9, "Fay");
  frameAt(16);
  inviteFrom(game, 10, "Gus", 8000);
  frameAt(32);
  EXPECT_TRUE(host.confirmQueue.empty());
  ASSERT_EQ(flows.requests.entries().size(), 2u);
  EXPECT_EQ(flows.requests.entries()[0].kind, 5);
  EXPECT_EQ(flows.requests.entries()[0].expiresAt, 5000 + 15000);
  EXPECT_EQ(flows.requests.entries()[1].expiresAt, 5000 + 8000);
  overlay->withdrawPartyPrompts();
  EXPECT_TRUE(flows.requests.entries().empty());
  // The box actions answer the pending invitation through the party model.
  EXPECT_TRUE(overlay->action("ov:decline", nullptr));
  std::vector<game::Intent> sent = game.takePendingIntents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sentPayload(sent[0]).find("inviterEntityId")->asInt64(), 10);
}

TEST_F(OverlayTest, QueuedCallbacksDoNothingOnceTheOverlayIsGone) {
  frameAt(0);
  inviteFrom(game, 77, "Hal");
  frameAt(16);
  ASSERT_EQ(host.confirmQueue.size(), 1u);
  // A second attach rebuilds the windows while the question waits.
  overlay.reset();
  overlay = std::make_unique<Overlay>(&host);
  ASSERT_TRUE(overlay->ensureLoaded());
  ConfirmWindow confirm(&host);
  host.nowMs = 16 + 30000;
  confirm.refresh(false);  // the old question lapses: its callback must not touch the freed Overlay
  EXPECT_TRUE(host.confirmQueue.empty());
  EXPECT_TRUE(game.takePendingIntents().empty());
}

// A fortress structure of the fortress view's document.
net::Json structure(int id, int kind, double x, double z, bool built = true, double hp = 100) {
  net::Json s = net::Json::object();
  s.set("fortressId", 1);
  s.set("refEventStructId", id);
  s.set("tid4", kind);
  s.set("level", 0);
  s.set("built", built);
  s.set("hp", hp);
  s.set("codeName", "SITE_" + std::to_string(id));
  net::Json zone = net::Json::object();
  zone.set("regionId", 71 | (68 << 8));
  zone.set("x", x);
  zone.set("y", 0);
  zone.set("z", z);
  s.set("zone", std::move(zone));
  return s;
}

TEST(OverlaySiteReading, SitesInReachSortedByDistanceThenId) {
  net::Json list = net::Json::array();
  list.arrayValue.push_back(structure(5, 5, 95, 0));            // 95 away
  list.arrayValue.push_back(structure(4, 5, 95.5, 0));          // 95.5: out of reach for range 100
  list.arrayValue.push_back(structure(3, 5, 0, 50));            // 50
  list.arrayValue.push_back(structure(2, 5, 50, 0));            // 50, lower id first
  list.arrayValue.push_back(structure(8, 5, 10, 0, false));     // camp not built: never
  list.arrayValue.push_back(structure(9, 6, 10, 0, false));     // barricade not built
  list.arrayValue.push_back(structure(10, 6, 20, 0, true, 0));  // barricade destroyed
  list.arrayValue.push_back(structure(11, 6, 30, 0, true, 5));  // barricade standing: never
  net::Json noZone = structure(12, 5, 1, 0);
  noZone.erase("zone");
  list.arrayValue.push_back(noZone);
  net::Json huge = structure(13, 5, 1, 0);
  huge.set("fortressId", 1e300);  // saturates, belongs to no fortress here
  list.arrayValue.push_back(huge);
  list.arrayValue.push_back(net::Json("not an object"));
  const std::vector<game::PlacementSite> sites = game::readPlacementSites(list);
  ASSERT_EQ(sites.size(), 10u);
  EXPECT_FALSE(sites[8].hasPosition);
  EXPECT_EQ(sites[9].fortressId, INT32_MAX);
  EXPECT_EQ(sites[0].x, 71 * 1920 + 95);
  EXPECT_EQ(sites[0].z, 68 * 1920);
  const double px = 71 * 1920, pz = 68 * 1920;
  struct Case {
    const char* kind;
    double range;
    std::vector<int> ids;
  } cases[] = {
      {"ITEM_FORT_MANUAL_BATTLECAMP", 100, {2, 3, 5}},
      {"ITEM_FORT_MANUAL_BATTLECAMP", 0, {2, 3, 5, 4}},
      {"ITEM_FORT_MANUAL_BARRICADE", 0, {9, 10}},
      {"ITEM_FORT_FLAG", 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> ids;
    for (const auto& candidate : game::manualPlacementSites(c.kind, c.range, 1, px, pz, sites))
      ids.push_back(candidate.refEventStructId);
    EXPECT_EQ(ids, c.ids) << c.kind << " " << c.range;
  }
  EXPECT_TRUE(game::readPlacementSites(net::Json::object()).empty());
  EXPECT_EQ(game::fortressAtRegion(71 | (68 << 8)), 1);
  EXPECT_EQ(game::fortressAtRegion(0), 0);
  EXPECT_STREQ(game::fortressMessageKey(6360), "UIIT_MSG_FORT_NOT_USE_ITEM");
  EXPECT_EQ(game::fortressMessageKey(6357), nullptr);
}

class OverlaySiegeTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    game::ItemStack item;
    item.slot = 20;
    item.codeName = "ITEM_FORT_MANUAL_BATTLECAMP";
    game.inventory.items.push_back(item);
    game.inventory.slotIndex[20] = 0;
    hud.mapX = 71.0;  // region 71, 68: fortress 1
    hud.mapZ = 68.0;
    host.flows = &flows;
  }
  void pending(double requestedAt) {
    game::SiegePlacement& p = game.pendingPlacement;
    p.slot = 20;
    p.itemCode = "ITEM_FORT_MANUAL_BATTLECAMP";
    p.range = 0;
    p.manualKind = p.itemCode;
    p.requestedAt = requestedAt;
  }
  game::FlowModels flows;
};

TEST_F(OverlaySiegeTest, AChosenSiteUsesTheItemOnItsStructure) {
  useStrings({{"ui.SN_SITE_2", "North camp"}, {"ui.SN_SITE_3", "ui.SN_SITE_3"}});
  game.pendingPlacement.slot = 20;
  frameAt(10);
  EXPECT_FALSE(hidden("siegepick"));  // the ground hint while no manual choice is wanted
  pending(100);
  frameAt(1000);  // no structures yet: wait
  EXPECT_TRUE(host.confirmQueue.empty());
  EXPECT_TRUE(hidden("siegepick"));
  flows.fortressWar.hasStructures = true;
  flows.fortressWar.structures = net::Json::object();
  net::Json list = net::Json::array();
  list.arrayValue.push_back(structure(3, 5, 0, 154));
  list.arrayValue.push_back(structure(2, 5, 50, 0));
  flows.fortressWar.structures.set("structures", std::move(list));
  frameAt(1016);
  ASSERT_EQ(host.confirmQueue.size(), 1u);
  const ConfirmRequest& request = host.confirmQueue.front();
  EXPECT_EQ(request.kind, 1);
  EXPECT_EQ(request.text, "Choose a build site.");
  EXPECT_EQ(request.options, (std::vector<std::string>{"North camp (5 m)", "SITE_3 (15 m)"}));
  EXPECT_TRUE(game.pendingPlacement.promptShown);
  frameAt(1032);
  EXPECT_EQ(host.confirmQueue.size(), 1u);  // asked once
  host.confirmQueue.front().onPick(1);
  EXPECT_EQ(game.pendingPlacement.slot, -1);
  std::vector<game::Intent> sent = game.takePendingIntents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 0x0034);
  const net::Json payload = sentPayload(sent[0]);
  EXPECT_EQ(payload.find("slot")->asInt64(), 20);
  const net::Json* target = payload.find("targetObject");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->find("fortressId")->asInt64(), 1);
  EXPECT_EQ(target->find("refEventStructId")->asInt64(), 3);
}

TEST_F(OverlaySiegeTest, NoSiteAfterTheWaitClearsAndTellsThePlayer) {
  useStrings({{"ui.UIIT_MSG_FORT_NOT_USE_ITEM", "Cannot be used here."}});
  host.systemNotice = [this](const std::string& text) { overlay->systemNotice(text); };
  pending(0);
  frameAt(1499);
  EXPECT_EQ(game.pendingPlacement.slot, 20);
  frameAt(1500);
  EXPECT_EQ(game.pendingPlacement.slot, -1);
  ASSERT_EQ(overlay->bands[1].shown.size(), 1u);
  EXPECT_EQ(overlay->bands[1].shown[0].text, "Cannot be used here.");
  // The item left its slot: the choice clears and sends nothing.
  pending(2000);
  game.inventory.items[0].codeName = "ITEM_OTHER";
  frameAt(2100);
  EXPECT_EQ(game.pendingPlacement.slot, -1);
  EXPECT_TRUE(game.takePendingIntents().empty());
}

}  // namespace
}  // namespace vantrel::ui::test
