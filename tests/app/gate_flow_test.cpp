// The gate flow on the small gate data set, with every hook recorded: walking
// in, tapping, the board, the questions, the keeper approach, the texts and
// what is sent.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/world/feedback/gate_flow.h"
#include "core/json.h"
#include "game/intents/messages.h"
#include "tests/support/gate_data_set.h"

namespace vantrel_app {
namespace {

namespace game = vantrel::game;

struct Sent {
  std::string source, destination;
  bool hasRentJob = false;
  int rentJob = 0;
};

struct GateRig {
  game::TeleportGates gates = vantrel::test::makeGateDataSet();
  GateFlow flow;
  double x = 0, y = 0, z = 0;
  int region = vantrel::test::kFieldRegion;
  bool desktop = false;
  int job = 0;
  int level = 50;
  bool questBlocks = false;
  bool talkOpen = false;
  unsigned serial = 1;
  double now = 0;
  bool walkAccepted = true;

  std::vector<std::string> notices;
  std::vector<std::string> questions;
  std::function<void(bool)> answer;
  std::vector<GateBoardRequest> boards;
  std::vector<std::pair<std::string, std::string>> talks;
  std::vector<Sent> sent;
  std::vector<std::pair<double, double>> walks;
  std::map<std::string, std::string> texts = {
      {"UIIT_CTL_TELEPORT_RESULT", "Go to %s for %d Gold?"},
      {"UIIT_CTL_TELEPORT_FREE_RESULT", "Go to %s for free?"},
      {"UIIT_CTL_TELEPORT_TO_RESURRECT_POS", "Back to the resurrection point?"},
      {"UIIT_MSG_MSGBOX_SETREBIRTH_CURPOS", "Return point: %s"},
      {"UIIT_MSG_MSGBOX_SETREBIRTH_ASKCERTIFY", "Make this your return point?"},
  };

  GateFlow::Env env() {
    GateFlow::Env e;
    e.gates = &gates;
    e.localToWorld = [](int, double lx, double lz, double& wx, double& wz) {
      wx = lx;
      wz = lz;
    };
    e.currentRegion = [this] { return region; };
    e.text = [this](const std::string& key) {
      auto it = texts.find(key);
      return it == texts.end() ? std::string() : it->second;
    };
    e.uiText = [this](const std::string& key) {
      auto it = texts.find(key);
      return it == texts.end() ? key : it->second;
    };
    e.notice = [this](const std::string& key) { notices.push_back(key); };
    e.ask = [this](const std::string& q, std::function<void(bool)> a) {
      questions.push_back(q);
      answer = std::move(a);
    };
    e.openGateBoard = [this](const GateBoardRequest& r) { boards.push_back(r); };
    e.talkToGateNpc = [this](const std::string& id, const std::string& npc) { talks.emplace_back(id, npc); };
    e.talkWindowOpen = [this] { return talkOpen; };
    e.teleportInProgress = [] { return false; };
    e.isDead = [] { return false; };
    e.characterLevel = [this] { return level; };
    e.movingQuestBlocks = [this] { return questBlocks; };
    e.submit = [this](const game::Intent& intent) {
      EXPECT_EQ(intent.code, game::intents::code::TeleportIntent);
      auto json = vantrel::net::Json::parse(intent.json);
      ASSERT_TRUE(json.has_value());
      Sent s;
      s.source = vantrel::net::jsonString(json->find("sourceId"));
      s.destination = vantrel::net::jsonString(json->find("destinationId"));
      if (const auto* r = json->find("rentJob")) {
        s.hasRentJob = true;
        s.rentJob = static_cast<int>(r->asInt64());
      }
      sent.push_back(s);
    };
    e.walkTo = [this](double wx, double wz) {
      walks.emplace_back(wx, wz);
      return walkAccepted;
    };
    e.commandSerial = [this] { return serial; };
    e.position = [this](double& px, double& py, double& pz) {
      px = x;
      py = y;
      pz = z;
    };
    e.now = [this] { return now; };
    e.desktopUi = [this] { return desktop; };
    e.currentJob = [this] { return job; };
    return e;
  }

  GateRig() {
    // Start far from every gate, so that the walk-in trigger is free.
    moveTo(5000, 5000);
    flow.bind(env());
    frame();
    moveTo(5002, 5000);
    frame();
  }
  void moveTo(double px, double pz) {
    x = px;
    z = pz;
  }
  void frame() { flow.update(); }
  // Arrives beside (px, pz), out of every gate's reach, then walks in from
  // the east in short steps, one frame a step.
  void enter(double px, double pz) {
    for (double east : {120.0, 122.0, 60.0, 20.0, 0.0}) {
      moveTo(px + east, pz);
      frame();
    }
  }
  // Leaves for a place far from every gate.
  void leave() {
    moveTo(3000, 3000);
    frame();
    moveTo(3002, 3000);
    frame();
  }
  int targetIndex(const std::string& id) const {
    const auto& targets = flow.gateTargets();
    for (size_t i = 0; i < targets.size(); ++i)
      if (targets[i].gate && targets[i].gate->id == id) return static_cast<int>(i);
    return -1;
  }
  const game::TeleportPoint& point(const std::string& id) const { return *gates.find(id); }
};

TEST(GateFlowTest, OneDestinationAsksAndNeverOpensTheBoard) {
  GateRig rig;
  // Walking in (touch mode), tapping and offering all lead to the question.
  rig.enter(300, 300);
  rig.flow.offerDestinations(rig.point("12"));
  rig.leave();
  ASSERT_TRUE(rig.flow.tapTarget(rig.targetIndex("12")));
  ASSERT_EQ(rig.walks.size(), 1u);  // walks up to the gate; arriving asks again
  EXPECT_NEAR(std::hypot(rig.walks[0].first - 300, rig.walks[0].second - 300), 15, 1e-9);
  EXPECT_FALSE(rig.flow.approaching());  // the walk-in trigger takes over
  rig.enter(300, 300);
  EXPECT_TRUE(rig.boards.empty());
  ASSERT_EQ(rig.questions.size(), 3u);
  for (const auto& q : rig.questions) EXPECT_EQ(q, "Go to Western Gate for free?");

  rig.answer(true);
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].source, "12");
  EXPECT_EQ(rig.sent[0].destination, "10");
  EXPECT_FALSE(rig.sent[0].hasRentJob);
  EXPECT_EQ(rig.notices.back(), "UIIT_STT_TELEPORTING");
}

TEST(GateFlowTest, DesktopAndTouchWalkIns) {
  {
    GateRig touch;
    touch.enter(100, 100);  // two ways: the board opens
    ASSERT_EQ(touch.boards.size(), 1u);
    const GateBoardRequest& board = touch.boards[0];
    ASSERT_EQ(board.rows.size(), 2u);
    EXPECT_EQ(board.rows[0].name, "GATE_KT");
    EXPECT_EQ(board.rows[0].costText, "5,000 Gold");
    EXPECT_EQ(board.rows[1].name, "Canyon");
    EXPECT_EQ(board.rows[1].costText, "0 Gold");
    EXPECT_EQ(board.rows[1].code, "GATE_CA");
    EXPECT_TRUE(board.title.empty());
    EXPECT_TRUE(board.canDesignate);  // a town gate
    board.choose(5);                  // out of range: ignored
    EXPECT_TRUE(touch.sent.empty());
    board.choose(0);
    ASSERT_EQ(touch.sent.size(), 1u);
    EXPECT_EQ(touch.sent[0].destination, "11");
  }
  {
    GateRig desktop;
    desktop.desktop = true;
    desktop.enter(100, 100);  // several ways, not a walk-in gate: nothing
    desktop.enter(300, 300);  // one free way but not a walk-in gate: nothing either
    EXPECT_TRUE(desktop.boards.empty());
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_TRUE(desktop.sent.empty());
    // The dungeon portal (automatic, one free way): straight to the request.
    desktop.y = 480;  // the portal's reach counts only near its height
    desktop.enter(1615.3, 49.2);
    ASSERT_EQ(desktop.sent.size(), 1u);
    EXPECT_EQ(desktop.sent[0].source, "40");
    EXPECT_EQ(desktop.sent[0].destination, "41");
    EXPECT_TRUE(desktop.questions.empty());
  }
}

TEST(GateFlowTest, CostTextsAndTheReturnPointQuestion) {
  GateRig rig;
  rig.flow.offerDestinations(rig.point("11"));  // one way at a negative cost
  ASSERT_EQ(rig.questions.size(), 1u);
  EXPECT_EQ(rig.questions[0], "Go to Western Gate for 0 Gold?");

  rig.flow.offerDestinations(rig.point("50"));  // the thief den
  ASSERT_EQ(rig.questions.size(), 2u);
  EXPECT_EQ(rig.questions[1], "Back to the resurrection point?");
  rig.answer(true);
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].source, "50");
  EXPECT_EQ(rig.sent[0].destination, "return-point");

  // The menu labels: cost texts filled with an empty name.
  EXPECT_EQ(rig.flow.destinationLabels(rig.point("10")),
            (std::vector<std::string>{"Go to  for 5,000 Gold?", "Go to  for free?"}));
  EXPECT_EQ(rig.flow.destinationLabels(rig.point("50")), (std::vector<std::string>{"Back to the resurrection point?"}));

  // Without texts nothing is asked.
  rig.texts.clear();
  rig.flow.offerDestinations(rig.point("12"));
  EXPECT_EQ(rig.questions.size(), 2u);
}

TEST(GateFlowTest, PharaohTombEntrances) {
  struct Case {
    const char* name;
    int job;
    bool keyText;
    std::vector<std::string> questions;
    std::vector<std::string> notices;
  };
  const Case cases[] = {
      {"trader with the key's text", 1, true, {"The merchant way"}, {}},
      {"trader without it", 1, false, {"Trader Entrance"}, {}},
      {"thief", 2, false, {"Thief Entrance"}, {}},
      {"no job", 0, false, {}, {"UIIT_MSG_EGYPT_SHRINE_ENTRANCE_CONDITION_ERROR_03"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GateRig rig;
    rig.job = c.job;
    if (c.keyText) rig.texts["ui.CUSTOM_PHARAOH_ENTRY_1"] = "The merchant way";
    rig.enter(400, 400);
    EXPECT_EQ(rig.questions, c.questions);  // the label alone, without a cost text
    EXPECT_EQ(rig.notices, c.notices);
    if (!c.questions.empty()) {
      EXPECT_EQ(rig.flow.destinationLabels(rig.point("20")), c.questions);
    }
  }
  // The desktop interface leaves tomb entrances to the talk window.
  GateRig desktop;
  desktop.desktop = true;
  desktop.job = 1;
  desktop.enter(400, 400);
  EXPECT_TRUE(desktop.questions.empty());
}

TEST(GateFlowTest, DesignatingAReturnPoint) {
  GateRig rig;
  rig.flow.designateReturnPoint(rig.point("11"));  // no display name: its code
  ASSERT_EQ(rig.questions.size(), 1u);
  EXPECT_EQ(rig.questions[0], "Return point: GATE_KT\nMake this your return point?");
  rig.answer(false);
  EXPECT_TRUE(rig.sent.empty());
  rig.flow.designateReturnPoint(rig.point("10"));
  EXPECT_EQ(rig.questions[1], "Return point: Western Gate\nMake this your return point?");
  rig.answer(true);
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].source, "10");
  EXPECT_EQ(rig.sent[0].destination, "designate-return-point");
  EXPECT_TRUE(rig.notices.empty());  // no notice follows
  rig.flow.designateReturnPoint(rig.point("50"));  // not a town gate
  EXPECT_EQ(rig.questions.size(), 2u);
}

TEST(GateFlowTest, KeeperApproach) {
  struct Case {
    const char* name;
    double advance;  // seconds before arriving
    bool otherCommand;
    bool talks;
  };
  const Case cases[] = {
      {"arrives in time", 5, false, true},
      {"takes longer than 20 s", 21, false, false},
      {"another walk interrupts", 5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GateRig rig;
    rig.moveTo(1500, 500);
    rig.frame();
    ASSERT_TRUE(rig.flow.tapTarget(rig.targetIndex("30")));
    ASSERT_EQ(rig.walks.size(), 1u);
    // Range 50 + 280 = 330; the walk stops 270 short of the keeper.
    EXPECT_DOUBLE_EQ(rig.walks[0].first, 770);
    EXPECT_TRUE(rig.flow.approaching());
    rig.now += c.advance;
    if (c.otherCommand) ++rig.serial;
    rig.frame();
    rig.moveTo(770, 500);
    rig.frame();
    EXPECT_FALSE(rig.flow.approaching());
    if (c.talks) {
      ASSERT_EQ(rig.talks.size(), 1u);
      EXPECT_EQ(rig.talks[0].first, "30");
      EXPECT_EQ(rig.talks[0].second, "NPC_CH_GATE_KEEPER");
    } else {
      EXPECT_TRUE(rig.talks.empty());
    }
  }
  // Within range already: the conversation opens at once.
  GateRig near;
  near.moveTo(600, 500);
  near.frame();
  ASSERT_TRUE(near.flow.tapTarget(near.targetIndex("30")));
  EXPECT_TRUE(near.walks.empty());
  EXPECT_EQ(near.talks.size(), 1u);
}

TEST(GateFlowTest, TapsAndShapes) {
  GateRig rig;
  EXPECT_FALSE(rig.flow.tapTarget(rig.targetIndex("40")));  // the portal is automatic
  EXPECT_FALSE(rig.flow.tapTarget(-1));
  EXPECT_FALSE(rig.flow.tapTarget(1000));
  rig.walkAccepted = false;  // no walk: the gate opens where the player stands
  EXPECT_TRUE(rig.flow.tapTarget(rig.targetIndex("10")));
  EXPECT_EQ(rig.boards.size(), 1u);

  std::vector<TapShape> shapes;
  rig.flow.addTapShapes(shapes);
  ASSERT_FALSE(shapes.empty());
  for (const TapShape& s : shapes) EXPECT_FALSE(rig.flow.gateTargets()[s.index].isPortal);
  const TapShape& keeper = shapes[0];
  EXPECT_EQ(keeper.index, rig.targetIndex("30"));
  EXPECT_EQ(keeper.form, TapShape::Form::Cylinder);
  EXPECT_EQ(keeper.radius, 50);   // near radius
  EXPECT_EQ(keeper.height, 150);  // far: three times near
  EXPECT_EQ(keeper.y, 5);
  const TapShape& town = shapes[1];
  EXPECT_EQ(town.form, TapShape::Form::Sphere);
  EXPECT_EQ(town.radius, 22);
  EXPECT_EQ(town.y, 20);  // ground unknown: the gate's own height + 20
}

TEST(GateFlowTest, LabelsAndChoicesShareTheListAndLevelsAreChecked) {
  GateRig rig;
  GateFlow::Env env = rig.env();
  env.pointAllowed = [](const game::TeleportPoint& p) { return p.id != "10"; };
  rig.flow.bind(env);
  const auto labels = rig.flow.destinationLabels(rig.point("30"));
  ASSERT_EQ(labels.size(), 1u);  // the way to 10 is not allowed
  EXPECT_EQ(labels[0], "Go to  for 200 Gold?");
  rig.flow.chooseDestination(rig.point("30"), 0);  // level 50 inside 30..60
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].destination, "11");

  rig.level = 61;
  rig.flow.chooseDestination(rig.point("30"), 0);
  EXPECT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.notices.back(), "UIIT_MSG_INTERACTION_FAIL_OUT_OF_REQUIRED_LEVEL_FOR_TELEPORT");
  rig.flow.chooseDestination(rig.point("30"), 1);  // out of range: ignored
  EXPECT_EQ(rig.sent.size(), 1u);

  // A moving quest stops teleports, except on ferry routes.
  rig.level = 50;
  rig.questBlocks = true;
  rig.flow.chooseDestination(rig.point("30"), 0);
  EXPECT_EQ(rig.sent.size(), 1u);
  rig.flow.chooseDestination(rig.point("60"), 0);
  ASSERT_EQ(rig.sent.size(), 2u);
  EXPECT_EQ(rig.sent[1].destination, "61");
}

TEST(GateFlowTest, AnswersAfterTheGateDataWasReloaded) {
  GateRig rig;
  rig.flow.offerDestinations(rig.point("12"));
  ASSERT_EQ(rig.questions.size(), 1u);
  // The data is loaded again before the player answers: the destination is
  // looked up anew (and dropped when it is gone).
  game::TeleportGates reloaded;
  reloaded.parsePoints("P\t12\tGATE_CA\t27499\t300\t0\t300\t0\nL\t12\t10\t0\t0\t0\n");
  rig.gates.takeOverTables(std::move(reloaded));
  rig.answer(true);
  EXPECT_TRUE(rig.sent.empty());
}

TEST(GateFlowTest, RebuildsOnRegionAndDataChangesAndResets) {
  GateRig rig;
  const size_t field = rig.flow.gateTargets().size();
  EXPECT_GT(field, 0u);
  rig.region = vantrel::test::kCaveRegion;
  rig.frame();
  ASSERT_EQ(rig.flow.gateTargets().size(), 1u);
  EXPECT_EQ(rig.flow.gateTargets()[0].gate->id, "70");
  rig.flow.reset();
  EXPECT_TRUE(rig.flow.gateTargets().empty());
  EXPECT_EQ(rig.flow.lastRegion(), -1);
  rig.frame();
  EXPECT_EQ(rig.flow.gateTargets().size(), 1u);

  // A job cave status with no request pending changes nothing.
  const auto status = vantrel::net::Json::parse(
      R"({"counts":{"thief":1,"merchant":2},"jobs":{"trader":1,"hunter":1,"thief":1}})");
  rig.flow.onJobCaveStatus(&*status);
  rig.flow.onJobCaveStatus(nullptr);
  EXPECT_TRUE(rig.sent.empty());
}

}  // namespace
}  // namespace vantrel_app
