#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/world/diagnostics_rules.h"
#include "app/world/world_scene.h"
#include "log_capture.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {
namespace {

namespace ct = vantrel::game::combat_type;
using vantrel::game::CombatEvt;

CombatEvt diagEvent(int32_t type, const char* text, double entity, double attacker, double target) {
  CombatEvt e;
  e.type = type;
  e.typeText = text;
  e.entityId = entity;
  e.attackerId = attacker;
  e.targetId = target;
  return e;
}

TEST(OwnCombatEvents, WhichEventsConcernTheOwnCharacter) {
  constexpr double own = 77;
  struct Row {
    const char* name;
    CombatEvt e;
    bool own;
  };
  const Row rows[] = {
      {"hit on the own character", diagEvent(ct::hit, "hit", 5, 9, own), true},
      {"own hit on another", diagEvent(ct::hit, "hit", 5, own, 9), false},
      {"own death", diagEvent(ct::died, "died", own, 0, 0), true},
      {"another death", diagEvent(ct::died, "died", 5, own, 0), false},
      {"own attack started", diagEvent(ct::attackStarted, "attack-started", 5, own, 9), true},
      {"skill accepted by entity", diagEvent(ct::skillAccepted, "skill-accepted", own, 0, 0), true},
      {"level up is skipped", diagEvent(ct::leveledUp, "leveled-up", own, 0, 0), false},
  };
  for (const Row& r : rows) EXPECT_EQ(diag::concernsOwn(r.e, own), r.own) << r.name;
}

TEST(OwnCombatEvents, LineMembersInOrderAndTheLastTwenty) {
  CombatEvt e = diagEvent(ct::hit, "hit", 5, 9, 77);
  e.skillCode = std::string(70, 'S');
  e.amount = 123.456789;
  e.hp = 0;
  e.attackId = 4;
  e.hitIndex = 2;
  e.lethal = true;
  e.recipientMount = true;
  e.reason = "a \"quoted\" reason";
  EXPECT_EQ(
      diag::ownEventLine(e, 1500.5, 30),
      "{\"t\":1500.5,\"tick\":30,\"phase\":\"recv\",\"type\":\"hit\",\"skill\":\"" + std::string(60, 'S') +
          "\",\"damage\":123.457,\"hp\":0,\"attackerId\":9,\"attackId\":4,\"hitIndex\":2,\"lethal\":true,"
          "\"recipient\":\"mount\",\"reason\":\"a \\\"quoted\\\" reason\"}");
  // Without a code the numeric skill id is written; none without either.
  CombatEvt died = diagEvent(ct::died, "died", 77, 0, 0);
  EXPECT_EQ(diag::ownEventLine(died, 1, 2), "{\"t\":1,\"tick\":2,\"phase\":\"recv\",\"type\":\"died\"}");
  died.skillId = 31;
  EXPECT_NE(diag::ownEventLine(died, 1, 2).find("\"skill\":31"), std::string::npos);

  vantrel::game::CombatBatch batch;
  batch.serverTick = 9;
  for (int i = 0; i < 25; ++i) {
    CombatEvt hit = diagEvent(ct::hit, "hit", 5, 9, 77);
    hit.hp = i;
    batch.events.push_back(hit);
  }
  batch.events.push_back(diagEvent(ct::hit, "hit", 5, 77, 9));  // not own
  std::deque<std::string> lines;
  diag::appendOwnEventLines(lines, batch, 100, 77);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_NE(lines.front().find("\"hp\":5,"), std::string::npos);
  EXPECT_NE(lines.back().find("\"hp\":24,"), std::string::npos);
}

TEST(OwnDeathReport, RecordWithAndWithoutResumeAndWithNoLines) {
  diag::DeathState state;
  state.target = 2001;
  state.regionX = 12;
  state.regionY = 34;
  state.x = 10.5;
  state.combatParseFailures = 3;
  // No lines, never in the background.
  diag::DeathRecord r = diag::ownDeathRecord({}, 100.0, -1.0, 98.5, false, state);
  EXPECT_EQ(
      r.text,
      "{\"afterResume\":false,\"sinceForegroundMs\":null,\"lethalForMs\":1500,\"heldWhileLethal\":false,"
      "\"diedReceived\":false,\"nowMs\":100000,\"events\":[],\"state\":{\"hp\":0,\"dead\":false,"
      "\"heldNow\":false,\"autoAttack\":false,\"target\":2001,\"regionX\":12,\"regionY\":34,"
      "\"dungeon\":false,\"x\":10.5,\"z\":0,\"combatParseFailures\":3}}");
  // 30 s after coming back, with a died line among the events.
  std::deque<std::string> lines = {"{\"t\":1,\"type\":\"hit\"}", "{\"t\":2,\"type\":\"died\"}"};
  r = diag::ownDeathRecord(lines, 100.0, 70.0, -1.0, true, state);
  EXPECT_TRUE(r.afterResume);
  EXPECT_TRUE(r.diedReceived);
  EXPECT_EQ(r.text.rfind("{\"afterResume\":true,\"sinceForegroundMs\":30000,\"lethalForMs\":null,"
                         "\"heldWhileLethal\":true,\"diedReceived\":true,",
                         0),
            0u);
  EXPECT_NE(r.text.find("\"events\":[{\"t\":1,\"type\":\"hit\"},{\"t\":2,\"type\":\"died\"}]"),
            std::string::npos);
  // 60 s or more after coming back no longer counts as a resume.
  EXPECT_FALSE(diag::ownDeathRecord(lines, 130.0, 70.0, -1.0, true, state).afterResume);
}

TEST(OwnDeathReport, SceneLogsConsoleAndAutomaticReport) {
  LogCapture log;
  vantrel::ui::BugReporter& reporter = vantrel::ui::BugReporter::instance();
  reporter.clearRecords();
  WorldScene scene;
  scene.ownId = 77;
  // Enough own lines that the record is longer than one log line.
  vantrel::game::CombatBatch batch;
  for (int i = 0; i < 20; ++i) {
    CombatEvt hit = diagEvent(ct::hit, "hit", 5, 9, 77);
    hit.reason = std::string(60, 'r');
    hit.status = std::string(60, 's');
    batch.events.push_back(hit);
  }
  scene.recordOwnCombatEvents(batch, 1000.0);
  for (const double foreground : {-1.0, 90.0}) {
    scene.foregroundAt = foreground;
    scene.reportOwnDeathMissing(100.0);
  }
  const auto reports = reporter.automaticReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].signature, "owndeathmissing");
  EXPECT_EQ(reports[0].message, "Own death missing: authoritative hp 0 without a presented died");
  EXPECT_EQ(reports[1].signature, "owndeathmissingresume");
  EXPECT_EQ(reports[1].kind, "own-death-missing");
  const std::string whole = reports[0].detail;
  EXPECT_GT(whole.size(), 3000u);
  EXPECT_EQ(whole.substr(whole.size() - 2), "}}");
  const auto console = reporter.consoleLines();
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0].levelName, "death");
  EXPECT_EQ(console[0].text.rfind("own-death-missing {\"afterResume\":false", 0), 0u);
  // The log line is cut by the log call, not lost.
  const auto lines = log.lines("VantrelWorld");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("own-death-missing: {\"afterResume\":false", 0), 0u);
  EXPECT_LT(lines[0].size(), whole.size());
  reporter.clearRecords();
}

TEST(FxPerf, PercentilesOfAWindow) {
  diag::FxPerfFigures f;
  std::vector<float> four = {0.01f, 0.02f, 0.03f, 0.04f};
  EXPECT_FALSE(diag::fxPerfFigures(four, f));

  // 100 frames of 1 to 100 ms, handed over out of order.
  std::vector<float> frames;
  for (int i = 100; i >= 1; --i) frames.push_back(static_cast<float>(i) / 1000.0f);
  std::swap(frames[3], frames[60]);
  ASSERT_TRUE(diag::fxPerfFigures(frames, f));
  EXPECT_EQ(f.frames, 100u);
  EXPECT_NEAR(f.avgMs, 50.5, 1e-3);
  EXPECT_NEAR(f.fps, 1000.0 / 50.5, 1e-3);
  EXPECT_NEAR(f.p95Ms, 96.0, 1e-3);  // sorted[95]
  EXPECT_NEAR(f.p99Ms, 100.0, 1e-3);
  EXPECT_NEAR(f.maxMs, 100.0, 1e-3);

  // Five frames: both percentiles are the last.
  std::vector<float> five = {0.02f, 0.01f, 0.05f, 0.03f, 0.04f};
  ASSERT_TRUE(diag::fxPerfFigures(five, f));
  EXPECT_NEAR(f.p95Ms, 50.0, 1e-3);
  EXPECT_NEAR(f.p99Ms, 50.0, 1e-3);
}

TEST(FxPerf, ALineEveryThreeSecondsWhileCastersRun) {
  LogCapture log;
  WorldScene scene;
  // No casters: nothing is sampled.
  for (int i = 0; i < 10; ++i) scene.fxPerfSample(0.02f, 1.0 + i);
  EXPECT_TRUE(scene.fxFrameSamples.empty());

  scene.debugSpawns.casters.resize(8);
  scene.lastFxPerfReport = 10.0;
  // 2.9 s of frames: no line yet; at 13.0 s the window of 30 frames goes out.
  for (int i = 1; i <= 29; ++i) scene.fxPerfSample(0.1f, 10.0 + i * 0.1);
  EXPECT_EQ(scene.fxFrameSamples.size(), 29u);
  scene.fxPerfSample(0.1f, 13.0001);
  EXPECT_TRUE(scene.fxFrameSamples.empty());
  // A window of fewer than 5 frames is dropped without a line.
  for (const double now : {13.5, 14.0, 14.5, 16.5}) scene.fxPerfSample(1.0f, now);
  EXPECT_TRUE(scene.fxFrameSamples.empty());

  const auto lines = log.lines("VantrelWorld");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(
      lines[0],
      "FXPERF casters 8 fps 10.0 avg 100.00ms p95 100.00ms p99 100.00ms max 100.00ms | fx live 0 skillrecs 0 "
      "part 0 inst 0 ribbons 0 draws 0 tri 0 overdraw 0.00 est 0.00 thinned 0 hidden 0 dropped 0 refused 0 "
      "scale 1.00 | upd 0.00ms render 0.00ms | tex 0.0MB mesh 0.0MB pending 0");
}

TEST(ProjectorInput, DeferredStartsAndAbandonedAttacksAreHandedOnceAfterEachBatch) {
  WorldScene scene;
  CombatEvt started = diagEvent(ct::attackStarted, "attack-started", 5, 5, 6);
  started.attackId = 31;
  scene.deferredProjectorEvents.push_back({started, 1500.0});
  started.attackId = 32;
  scene.deferredProjectorEvents.push_back({started, std::nan("")});
  scene.abandonedAttackIds = {33, 34};

  vantrel::game::CombatBatch batch;
  batch.receivedAt = 2.5;
  batch.serial = 9;
  scene.onCombatBatch(batch, 2.0);
  EXPECT_EQ(scene.projector.batchTimeMs, 2500.0);
  EXPECT_EQ(scene.projector.lastIngestMs, 2000.0);
  EXPECT_EQ(scene.projector.acceptedSerials, std::vector<uint64_t>{9});
  EXPECT_EQ(scene.projector.armed, (std::vector<std::pair<double, double>>{{31, 1500.0}, {32, 2000.0}}));
  EXPECT_EQ(scene.projector.abandoned, (std::vector<double>{33, 34}));
  EXPECT_TRUE(scene.deferredProjectorEvents.empty());
  EXPECT_TRUE(scene.abandonedAttackIds.empty());
  // The frame's own flush hands nothing twice.
  scene.flushDeferredProjectorInput(3.0);
  EXPECT_EQ(scene.projector.armed.size(), 2u);
  EXPECT_EQ(scene.projector.abandoned.size(), 2u);
}

}  // namespace
}  // namespace vantrel_app
