// The texts of the world scene's combat and death diagnostics: the own
// combat event lines (compact JSON, numbers in "%.6g") and the
// own-death-missing record.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/combat/combat_events.h"

namespace vantrel_app::diag {

inline constexpr size_t kOwnEventLinesKept = 20;

// Whether the event concerns the own character (ids compared exactly).
bool concernsOwn(const vantrel::game::CombatEvt& e, double ownId);
// One event's line.
std::string ownEventLine(const vantrel::game::CombatEvt& e, double tMs, double tick);
// Appends the own events of a batch, keeping the last 20 lines.
void appendOwnEventLines(std::deque<std::string>& lines, const vantrel::game::CombatBatch& batch, double tMs,
                         double ownId);

struct DeathState {
  double hp = 0;
  bool dead = false;
  bool heldNow = false;
  bool autoAttack = false;
  int64_t target = 0;
  int regionX = 0, regionY = 0;
  bool dungeon = false;
  double x = 0, z = 0;
  int64_t combatParseFailures = 0;
};
struct DeathRecord {
  std::string text;
  bool afterResume = false;
  bool diedReceived = false;
};
// `foregroundAt` and `lethalSince` are negative when unknown.
DeathRecord ownDeathRecord(const std::deque<std::string>& lines, double now, double foregroundAt,
                           double lethalSince, bool heldWhileLethal, const DeathState& state);

// The frame-time figures of one effect performance window (times in ms).
struct FxPerfFigures {
  size_t frames = 0;
  double fps = 0, avgMs = 0, p95Ms = 0, p99Ms = 0, maxMs = 0;
};
// Sorts the window's frame times (seconds); false with fewer than 5.
bool fxPerfFigures(std::vector<float>& frameSeconds, FxPerfFigures& out);

}  // namespace vantrel_app::diag
