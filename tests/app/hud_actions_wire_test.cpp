// The HUD bridge's words, a quick slot and an automatic potion against the
// loopback game server: what the bridge queues reaches the server as frames
// with the codes and texts the server reads, and refused words send nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "session_fixture.h"
#include "tests/app/hud_bridge_rig.h"

namespace {

using vantrel_app::testing::LoopbackSession;
using vantrel_app::testing::pumpUntil;
using vantrel_app::testing::waitUntil;

// The codes of the frames the HUD's actions send.
const std::set<uint16_t> kHudWireCodes = {0x006a, 0x0074, 0x00b8, 0x0078, 0x0031,
                                          0x0034, 0x0063, 0x0091, 0x006b, 0x0041};

std::vector<std::pair<uint16_t, std::string>> hudWireFrames(const LoopbackSession& loop,
                                                            const vantrel::test::WsServerConnection& c) {
  std::vector<std::pair<uint16_t, std::string>> out;
  for (const auto& f : loop.server->framesFrom(c))
    if (kHudWireCodes.count(f.code)) out.emplace_back(f.code, f.payload);
  return out;
}

TEST(HudActionsWire, WordsQuickSlotAndPotionArriveAsFrames) {
  hud_rig::Rig rig(false);  // outlives the session that points at its game state
  LoopbackSession loop;
  loop.session.gameState = &rig.gs;
  rig.bridge.bindings.session = &loop.session;
  std::vector<uint32_t> clips;
  rig.bridge.bindings.ownClipSeconds = [&](uint32_t clip) {
    clips.push_back(clip);
    return clip == 13 ? 1.25f : clip == 15 ? 0.0f : 2.0f;  // no stand-up clip: idle at once
  };
  auto connection = loop.enter();
  ASSERT_NE(connection, nullptr);
  // The pongs give the entity table its clock; the views then carry the tick.
  ASSERT_TRUE(pumpUntil(loop.session, [&] { return loop.session.serverTick() > 0; }));

  // Refused words first: none of them may reach the server.
  rig.gs.ownHwan.active = true;
  EXPECT_TRUE(rig.bridge.handleAction("hwan"));
  rig.gs.ownHwan.active = false;
  rig.gs.npcServices.suitBusy = true;
  EXPECT_TRUE(rig.bridge.handleAction("cast-cancel"));
  rig.gs.npcServices.suitBusy = false;
  rig.combat.locked = true;
  EXPECT_TRUE(rig.bridge.handleAction("sit"));
  rig.combat.locked = false;
  EXPECT_TRUE(rig.bridge.handleAction("emote:x"));
  EXPECT_TRUE(rig.bridge.handleAction("quick:51"));
  EXPECT_TRUE(rig.gs.pending.empty());

  EXPECT_TRUE(rig.bridge.handleAction("runwalk"));
  EXPECT_TRUE(rig.bridge.handleAction("sit"));
  EXPECT_TRUE(rig.bridge.handleAction("emote:5"));  // refused while sitting down
  EXPECT_TRUE(rig.bridge.handleAction("sit"));      // stands up
  EXPECT_TRUE(rig.bridge.handleAction("emote:5"));
  EXPECT_TRUE(rig.bridge.handleAction("hwan"));

  constexpr int64_t kLootPast53 = (int64_t(1) << 53) + 1;
  rig.bridge.pickupCandidate = kLootPast53;
  const double tick = loop.session.serverTick();  // no pump until the word is queued
  EXPECT_TRUE(rig.bridge.handleAction("context:pickup"));

  rig.gs.skills.slots[4].item = "ITEM_POTION";
  rig.put(20, "ITEM_POTION", hud_rig::kPotionId, 5);
  EXPECT_TRUE(rig.bridge.handleAction("quick:4"));

  // MP 80 of 200 is 40 %: kind 1 at 50 drinks the MP potion of slot 23.
  rig.put(23, "ITEM_MP", hud_rig::kMpId, 5);
  auto& mp = rig.gs.autoPotion.entries[1];
  mp.enabled = true;
  mp.threshold = 50;
  mp.item = "ITEM_MP";
  rig.bridge.updateAutoPotion(100.0);

  loop.session.flushIntents();
  EXPECT_TRUE(rig.gs.pending.empty());
  constexpr size_t kExpected = 8;
  ASSERT_TRUE(waitUntil([&] { return hudWireFrames(loop, *connection).size() >= kExpected; }));
  const auto frames = hudWireFrames(loop, *connection);
  ASSERT_EQ(frames.size(), kExpected);
  const std::vector<std::pair<uint16_t, std::string>> textual(frames.begin(), frames.begin() + 6);
  const std::vector<std::pair<uint16_t, std::string>> want = {
      {0x006a, R"({"movement":"walk"})"},
      {0x0074, R"({"resting":true})"},
      {0x0074, R"({"resting":false})"},
      {0x00b8, R"({"animationType":5})"},
      {0x0078, R"({"active":true})"},
      {0x0031, "{\"lootEntityId\":9007199254740993,\"clientTick\":" +
                   std::to_string(static_cast<int64_t>(tick)) + "}"},
  };
  EXPECT_EQ(textual, want);
  EXPECT_EQ(clips, (std::vector<uint32_t>{13, 15, 5}));

  // The item uses carry their inventory slots and fresh operation ids.
  EXPECT_EQ(frames[6].first, 0x0034);
  EXPECT_NE(frames[6].second.find("\"slot\":20"), std::string::npos) << frames[6].second;
  EXPECT_EQ(frames[7].first, 0x0034);
  EXPECT_NE(frames[7].second.find("\"slot\":23"), std::string::npos) << frames[7].second;
  EXPECT_NE(frames[6].second.find("\"operationId\""), std::string::npos) << frames[6].second;
  EXPECT_NE(frames[6].second, frames[7].second);
}

}  // namespace
