// The intent gate's rules: de-duplication windows, in-flight pickups, held
// quick-slot updates, the bypass key, and what a failed send leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/intent_gate.h"
#include "core/net/message_codes.h"

namespace vantrel::net {
namespace {

// Records every frame the gate sends; `refuse` makes the socket refuse it.
struct Wire {
  struct Sent {
    uint16_t code;
    std::string payload;
  };
  std::vector<Sent> sent;
  uint32_t nextSequence = 1;
  bool refuse = false;

  IntentGate::SendFrame sender() {
    return [this](uint16_t code, const std::string& payload) -> uint32_t {
      if (refuse) return 0;
      sent.push_back({code, payload});
      return nextSequence++;
    };
  }
};

// One step of a scenario: at `atMs`, send `payload` with `code`; expect the
// gate's answer and whether a frame went out.
struct Step {
  double atMs;
  uint16_t code;
  const char* payload;
  bool result;
  bool sent;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

TEST(RealtimeIntentGate, Rules) {
  using namespace opcode;
  const std::vector<Scenario> scenarios = {
      {"move repeats within 100 ms ignoring clientTick",
       {{0, MoveIntent, R"({"x":1,"clientTick":1})", true, true},
        {50, MoveIntent, R"({"x":1,"clientTick":2})", true, false},
        {150, MoveIntent, R"({"x":1,"clientTick":3})", true, true}}},
      {"stopForSequence bypasses the window, null does not",
       {{0, MoveIntent, R"({"x":1,"stopForSequence":7})", true, true},
        {10, MoveIntent, R"({"x":1,"stopForSequence":7})", true, true},
        {20, MoveIntent, R"({"x":1,"stopForSequence":null})", true, true},
        {30, MoveIntent, R"({"x":1,"stopForSequence":null})", true, false},
        {40, MoveIntent, R"({"x":1,"stopForSequence":0})", true, true}}},
      {"pickup repeat dropped by the window",
       {{0, PickupIntent, R"({"lootEntityId":42})", true, true},
        {200, PickupIntent, R"({"lootEntityId":42})", true, false},
        {300, PickupIntent, R"({"lootEntityId":42,"clientTick":9})", true, false}}},
      {"pickup of the same loot refused while in flight",
       {{0, PickupIntent, R"({"lootEntityId":42,"x":1})", true, true},
        {200, PickupIntent, R"({"lootEntityId":42,"x":2})", false, false},
        {999, PickupIntent, R"({"lootEntityId":42,"x":3})", false, false},
        {1000, PickupIntent, R"({"lootEntityId":42,"x":4})", true, true},
        {1100, PickupIntent, R"({"lootEntityId":43,"x":4})", true, true}}},
      {"pickup without a loot id is keyed undefined",
       {{0, PickupIntent, R"({"x":1})", true, true}, {600, PickupIntent, R"({"x":2})", false, false}}},
      {"pet pickup keys by text value with quotes",
       {{0, PetPickupIntent, R"({"lootEntityId":"42"})", true, true},
        {600, PetPickupIntent, R"({"lootEntityId":42})", true, true}}},
      {"chat: byte-identical dropped for a second, differences pass",
       {{0, ChatIntent, R"({"text":"hi","operationId":"a"})", true, true},
        {500, ChatIntent, R"({"text":"hi","operationId":"a"})", true, false},
        {600, ChatIntent, R"({"text":"hi","operationId":"b"})", true, true},
        {1000, ChatIntent, R"({"text":"hi","operationId":"a"})", true, true}}},
      {"payload that is not an object compares as raw text",
       {{0, UseItemIntent, "[1,2]", true, true},
        {10, UseItemIntent, "[1,2]", true, false},
        {20, UseItemIntent, "[1, 2]", true, true},
        {30, UseItemIntent, "not json", true, true},
        {40, UseItemIntent, "not json", true, false}}},
      {"use item ignores clientTick and operationId",
       {{0, UseItemIntent, R"({"slot":3,"operationId":"a","clientTick":1})", true, true},
        {100, UseItemIntent, R"({"slot":3,"operationId":"b","clientTick":2})", true, false},
        {160, UseItemIntent, R"({"slot":3,"operationId":"c"})", true, true}}},
      {"codes without a policy always go out",
       {{0, EnterWorld, "{}", true, true}, {1, EnterWorld, "{}", true, true}}},
  };
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    IntentGate gate;
    Wire wire;
    for (const Step& step : scenario.steps) {
      const size_t before = wire.sent.size();
      EXPECT_EQ(gate.send(step.code, step.payload, wire.sender(), step.atMs), step.result)
          << "at " << step.atMs << ": " << step.payload;
      EXPECT_EQ(wire.sent.size() > before, step.sent) << "at " << step.atMs << ": " << step.payload;
    }
  }
}

TEST(RealtimeIntentGate, AcknowledgeReleasesThePickup) {
  IntentGate gate;
  Wire wire;
  wire.nextSequence = 41;
  ASSERT_TRUE(gate.send(opcode::PickupIntent, R"({"lootEntityId":42,"x":1})", wire.sender(), 0));
  EXPECT_FALSE(gate.send(opcode::PickupIntent, R"({"lootEntityId":42,"x":2})", wire.sender(), 200));
  gate.acknowledge(40);  // another request's answer changes nothing
  EXPECT_FALSE(gate.send(opcode::PickupIntent, R"({"lootEntityId":42,"x":2})", wire.sender(), 210));
  gate.acknowledge(41);
  EXPECT_TRUE(gate.send(opcode::PickupIntent, R"({"lootEntityId":42,"x":2})", wire.sender(), 220));
  EXPECT_EQ(wire.sent.size(), 2u);
}

TEST(RealtimeIntentGate, QuickSlotUpdatesAreHeldAndOnlyTheLastGoesOut) {
  IntentGate gate;
  Wire wire;
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(gate.send(opcode::QuickSlotUpdateIntent, "{\"n\":" + std::to_string(i) + "}", wire.sender(),
                          300.0 * i));
  EXPECT_TRUE(wire.sent.empty());
  gate.flushDue(1599, wire.sender());
  EXPECT_TRUE(wire.sent.empty());
  gate.flushDue(1600, wire.sender());
  ASSERT_EQ(wire.sent.size(), 1u);
  EXPECT_EQ(wire.sent[0].payload, "{\"n\":2}");
  gate.flushDue(5000, wire.sender());
  EXPECT_EQ(wire.sent.size(), 1u);

  // flushAll sends at once, held requests in ascending order of code; a new
  // socket keeps them.
  gate.send(opcode::QuickSlotUpdateIntent, "{\"n\":9}", wire.sender(), 6000);
  gate.resetOnOpen();
  EXPECT_EQ(gate.heldCount(), 1u);
  gate.flushAll(wire.sender());
  ASSERT_EQ(wire.sent.size(), 2u);
  EXPECT_EQ(wire.sent[1].payload, "{\"n\":9}");
}

TEST(RealtimeIntentGate, FailedSendAndReconnectLeaveNoBlock) {
  IntentGate gate;
  Wire wire;
  wire.refuse = true;
  EXPECT_FALSE(gate.send(opcode::PickupIntent, R"({"lootEntityId":1})", wire.sender(), 0));
  wire.refuse = false;
  EXPECT_TRUE(gate.send(opcode::PickupIntent, R"({"lootEntityId":1})", wire.sender(), 1));
  EXPECT_EQ(wire.sent.size(), 1u);

  ASSERT_TRUE(gate.send(opcode::MoveIntent, R"({"x":5})", wire.sender(), 10));
  gate.resetOnOpen();
  EXPECT_TRUE(gate.send(opcode::MoveIntent, R"({"x":5})", wire.sender(), 20));
  EXPECT_EQ(wire.sent.size(), 3u);
  EXPECT_TRUE(gate.send(opcode::PickupIntent, R"({"lootEntityId":1})", wire.sender(), 30))
      << "the open emptied the in-flight table";

  // forget() lets an attack repeat go out at once.
  ASSERT_TRUE(gate.send(opcode::AttackIntent, R"({"t":1})", wire.sender(), 100));
  EXPECT_TRUE(gate.send(opcode::AttackIntent, R"({"t":1})", wire.sender(), 110));
  EXPECT_EQ(wire.sent.size(), 5u);
  gate.forget(opcode::AttackIntent);
  EXPECT_TRUE(gate.send(opcode::AttackIntent, R"({"t":1})", wire.sender(), 120));
  EXPECT_EQ(wire.sent.size(), 6u);
}

}  // namespace
}  // namespace vantrel::net
