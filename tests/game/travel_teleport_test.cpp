#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <utility>
#include <vector>

#include "core/json.h"
#include "game/travel/teleport_gates.h"
#include "game/travel/teleport_requests.h"

namespace vantrel::game {
namespace {

net::Json parse(std::string_view text) {
  auto json = net::Json::parse(text);
  EXPECT_TRUE(json.has_value()) << text;
  return json ? *json : net::Json();
}

// The payload with its operation id replaced by "ID" once it matches the UUID v4 form.
std::string maskId(const std::string& text) {
  static const std::regex id("\"operationId\":\"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\"");
  return std::regex_replace(text, id, "\"operationId\":\"ID\"");
}

constexpr std::string_view kPoints =
    "X\tignored\n"
    "P\t12\tGATE_X\t24744\t1.5\t0\t-3\t0\r\n"
    "P\t13\tGATE_Y\t24745\t1\t2\t3\n"  // one field short
    "P\t14\tGATE_Z\t33000\t 7.25e1\tjunk\t-0\t30\n"
    "P\t12\tGATE_X2\t24744\t9\t9\t9\t9\n"
    "L\t12\t14\t1000\t20\t0\n"
    "L\t14\t12\t500\t0\t45\n"
    "L\t12\t99\t1\t2\n"  // short
    "P";

TEST(TravelGates, ParsesPointsAndLinks) {
  TeleportGates gates;
  ASSERT_TRUE(gates.parsePoints(kPoints));
  ASSERT_EQ(gates.points.size(), 3u);
  const TeleportPoint& first = gates.points[0];
  EXPECT_EQ(first.id, "12");
  EXPECT_EQ(first.regionId, 24744);
  EXPECT_EQ(first.x, 1.5);
  EXPECT_EQ(first.z, -3);
  EXPECT_EQ(gates.points[1].x, 72.5);
  EXPECT_EQ(gates.points[1].y, 0);
  EXPECT_EQ(gates.find("12")->code, "GATE_X2");  // a repeated id finds its last line
  EXPECT_EQ(gates.find("13"), nullptr);
  ASSERT_EQ(gates.links.size(), 2u);
  const auto from12 = gates.linksFrom(*gates.find("12"));
  ASSERT_EQ(from12.size(), 1u);
  EXPECT_EQ(from12[0]->to, "14");
  EXPECT_EQ(from12[0]->cost, 1000);
  EXPECT_EQ(from12[0]->levelMin, 20);
  EXPECT_FALSE(gates.parsePoints("L\t1\t2\t3\t4\t5\n"));
}

TEST(TravelGates, ParsesGatesFile) {
  TeleportGates gates;
  ASSERT_TRUE(gates.parsePoints(kPoints));
  ASSERT_FALSE(gates.parseGates("GP\t14\tGATE_B\ta\tb\n"));  // no gate object
  EXPECT_EQ(gates.links.size(), 2u);                          // no GL line: the points file's links stay
  EXPECT_EQ(gates.find("14")->gateCode, "GATE_B");

  ASSERT_TRUE(gates.parseGates(
      "GB\tGATE_A\tName\t32768\t1\t2\t3\t4\t5\tnote\tlabel\n"
      "GB\tGATE_B\tName\t1\t1\t2\t3\t4\t5\tnote\tlabel\tmodel\t1\t2\t3\t0\n"
      "GB\tGATE_C\tName\t1\t1\t2\t3\t4\t5\tnote\tlabel\t-\t1\t2\t3\t2.5\n"
      "GL\t14\t12\t7\t0\t0\n"
      "GP\t14\t-\tt1\tt2\n"
      "GP\t77\tGATE_Q\tt1\tt2\n"
      "GT\tgreet\tone\\ntwo \\\\ \\q\\\n"
      "GT\tgreet2\tx\n"
      "GV\tGATE_B\n"
      "GX\tGATE_A\n"));
  ASSERT_EQ(gates.gateObjects.size(), 3u);
  const GateObject& a = gates.gateObjects[0];
  EXPECT_EQ(a.regionId, 32768);
  EXPECT_EQ(a.model, "");
  EXPECT_EQ(a.modelArgA, 0);
  EXPECT_EQ(a.modelScale, 1.0);
  EXPECT_FALSE(a.visible);
  EXPECT_EQ(gates.gateObjects[1].model, "model");
  EXPECT_EQ(gates.gateObjects[1].modelArgC, 3);
  EXPECT_EQ(gates.gateObjects[1].modelScale, 1.0);
  EXPECT_TRUE(gates.gateObjects[1].visible);
  EXPECT_EQ(gates.gateObjects[2].model, "");
  EXPECT_EQ(gates.gateObjects[2].modelScale, 2.5);
  ASSERT_EQ(gates.links.size(), 1u);  // the GL line replaces the links
  EXPECT_EQ(gates.links[0].cost, 7);
  EXPECT_EQ(gates.find("14")->gateCode, "");
  EXPECT_EQ(gates.find("14")->gpText2, "t2");
  EXPECT_EQ(gates.gateTexts["greet"], "one\ntwo \\ q\\");
}

TEST(TravelGates, LevelLimits) {
  EXPECT_FALSE(teleportLevelBlocked(30, 0, 0));
  EXPECT_TRUE(teleportLevelBlocked(30, 40, 0));
  EXPECT_TRUE(teleportLevelBlocked(50, 1, 45));
  EXPECT_FALSE(teleportLevelBlocked(45, 1, 45));
}

TEST(TravelArrival, RecordsDestinationAndReadyOnce) {
  TeleportGates gates;
  for (const char* ignored : {R"({"destination":{"regionId":"5"}})", R"({"gold":"5"})", "[]"}) {
    gates.applyTeleportAccepted(parse(ignored));
    EXPECT_FALSE(gates.readyPending) << ignored;
  }
  gates.applyTeleportAccepted(parse(R"({"destination":{"regionId":70000,"id":"12","x":5.5,"z":"no"}})"));
  EXPECT_TRUE(gates.arrivalPending);
  EXPECT_EQ(gates.arrivalRegion, 4464);
  EXPECT_EQ(gates.destination.id, "12");
  EXPECT_EQ(gates.destination.regionId, 4464);
  EXPECT_EQ(gates.destination.x, 5.5);
  EXPECT_EQ(gates.destination.z, 0);
  EXPECT_FALSE(gates.hasGold);
  const Intent ready = gates.takeArrivalReady();
  EXPECT_EQ(ready.code, 0x00BA);
  EXPECT_EQ(ready.json, R"({"regionId":4464})");
  EXPECT_EQ(gates.takeArrivalReady().code, 0);
}

TEST(TravelArrival, GoldKeepsEveryDigit) {
  struct Case {
    const char* gold;
    bool has;
    uint64_t value;
  };
  const Case cases[] = {
      {R"("1500")", true, 1500},
      {"1500", true, 1500},
      {R"("18446744073709551615")", true, 18446744073709551615ull},
      {R"("9007199254740993")", true, 9007199254740993ull},  // above 2^53: a double would lose the 3
      {R"("0")", true, 0},
      {R"("12a")", false, 0},
      {R"("18446744073709551616")", false, 0},  // does not fit
      {R"("")", false, 0},
      {"-5", false, 0},
      {"null", false, 0},
  };
  for (const Case& c : cases) {
    TeleportGates gates;
    gates.applyTeleportAccepted(parse(std::string(R"({"destination":{"regionId":1},"gold":)") + c.gold + "}"));
    EXPECT_EQ(gates.hasGold, c.has) << c.gold;
    EXPECT_EQ(gates.gold, c.value) << c.gold;
  }
}

TEST(TravelArrival, TakingOverReloadedTablesKeepsThePendingArrival) {
  TeleportGates live;
  live.applyTeleportAccepted(parse(R"({"destination":{"regionId":300},"gold":"42"})"));
  TeleportGates parsed;
  ASSERT_TRUE(parsed.parsePoints(kPoints));
  live.takeOverTables(std::move(parsed));
  EXPECT_EQ(live.points.size(), 3u);
  ASSERT_NE(live.find("14"), nullptr);
  EXPECT_TRUE(live.arrivalPending);
  EXPECT_EQ(live.gold, 42u);
  EXPECT_EQ(live.takeArrivalReady().json, R"({"regionId":300})");
}

TEST(TravelSelection, MapPointIntent) {
  MapPointTeleportSelection selection;
  EXPECT_EQ(selection.intentFor(25.5, 97.25).code, 0);  // nothing open
  selection.apply(parse(R"({"active":true,"operationId":"op-1","slot":13})"));
  EXPECT_TRUE(selection.opened);
  const Intent intent = selection.intentFor(25.5, 97.25);
  EXPECT_EQ(intent.code, 0x008B);
  EXPECT_EQ(intent.json, R"({"operationId":"op-1","slot":13,"regionId":24857,"x":960,"z":480})");
  const auto edge = parse(selection.intentFor(25.0, 97.0).json);
  EXPECT_DOUBLE_EQ(edge.find("x")->asDouble(), 0.01);
  EXPECT_DOUBLE_EQ(edge.find("z")->asDouble(), 0.01);
  const std::vector<std::pair<double, double>> outside = {{256.1, 3.0}, {-0.5, 3.0}, {3.0, 128.0}, {std::nan(""), 3.0}};
  for (auto [x, z] : outside) {
    EXPECT_EQ(selection.intentFor(x, z).code, 0) << x << "," << z;
  }
  selection.apply(parse(R"({"active":false})"));
  EXPECT_TRUE(selection.closed);
  EXPECT_EQ(selection.intentFor(25.5, 97.25).code, 0);
}

TEST(TravelSelection, OptionalTeleportChoice) {
  OptionalTeleportState state;
  state.apply(parse(R"({"active":true,"selectionOperationId":"sel","expectedItemId":"it","inventorySlot":17,
      "destinations":[{"id":3,"zoneName":"Z","regionId":5,"levelMin":10},7,{"id":4.9}]})"));
  ASSERT_EQ(state.destinations.size(), 2u);
  EXPECT_EQ(state.destinations[0].zoneName, "Z");
  EXPECT_EQ(state.destinations[0].levelMin, 10);
  EXPECT_EQ(state.destinations[1].id, 4);
  Intent intent = state.intentFor("optional", 7);
  EXPECT_EQ(intent.code, 0x00B3);
  EXPECT_EQ(maskId(intent.json),
            R"({"operationId":"ID","selectionOperationId":"sel","inventorySlot":17,"expectedItemId":"it","mode":"optional","teleportId":7})");
  EXPECT_EQ(maskId(state.intentFor("return", 7).json),
            R"({"operationId":"ID","selectionOperationId":"sel","inventorySlot":17,"expectedItemId":"it","mode":"return"})");
  state.apply(parse(R"({"active":false})"));
  EXPECT_TRUE(state.closed);
  EXPECT_TRUE(state.destinations.empty());
  state.closed = false;
  state.apply(parse(R"({"active":false})"));
  EXPECT_FALSE(state.closed);
  EXPECT_EQ(state.intentFor("optional", 7).code, 0);
}

TEST(TravelSelection, TeleportRequest) {
  EXPECT_EQ(maskId(intents::teleport("12", "14", 1).json),
            R"({"operationId":"ID","sourceId":"12","destinationId":"14"})");
  const Intent rented = intents::teleport("12", "14", 3);
  EXPECT_EQ(rented.code, 0x0037);
  EXPECT_EQ(maskId(rented.json), R"({"operationId":"ID","sourceId":"12","destinationId":"14","rentJob":3})");
}

}  // namespace
}  // namespace vantrel::game
