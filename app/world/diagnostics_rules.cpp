#include "app/world/diagnostics_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/json_writer.h"
#include "core/text.h"

namespace vantrel_app::diag {

namespace ct = vantrel::game::combat_type;

namespace {

void number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  out += text;
}

void member(std::string& out, const char* name) {
  if (out.size() > 1) out += ',';
  out += '"';
  out += name;
  out += "\":";
}

void text60(std::string& out, const std::string& text) {
  vantrel::net::appendJsonString(out, vantrel::utf8Cut(text, 60));
}

}  // namespace

bool concernsOwn(const vantrel::game::CombatEvt& e, double own) {
  switch (e.type) {
    case ct::hit:
      return e.targetId == own;
    case ct::died:
    case ct::respawned:
    case ct::resurrected:
    case ct::regenerated:
    case ct::healed:
    case ct::statusApplied:
    case ct::skillTeleported:
    case ct::knockBack:
    case ct::hitState:
    case ct::statusDamaged:
    case ct::deathPenalty:
      return e.entityId == own;
    case ct::skillAccepted:
    case ct::attackRejected:
    case ct::attackStarted:
    case ct::actionQueued:
    case ct::actionReleased:
      return e.attackerId == own || e.entityId == own;
    default:
      return false;
  }
}

std::string ownEventLine(const vantrel::game::CombatEvt& e, double tMs, double tick) {
  std::string out = "{";
  member(out, "t");
  number(out, tMs);
  member(out, "tick");
  number(out, tick);
  member(out, "phase");
  out += "\"recv\"";
  member(out, "type");
  text60(out, e.typeText);
  if (!e.skillCode.empty()) {
    member(out, "skill");
    text60(out, e.skillCode);
  } else if (e.skillId >= 0) {
    member(out, "skill");
    number(out, e.skillId);
  }
  if (e.type == ct::hit || e.type == ct::statusDamaged) {
    member(out, "damage");
    number(out, e.amount);
  }
  if (e.hp >= 0) {
    member(out, "hp");
    number(out, e.hp);
  }
  if (e.attackerId != 0) {
    member(out, "attackerId");
    number(out, e.attackerId);
  }
  if (e.killerId != 0) {
    member(out, "killerId");
    number(out, e.killerId);
  }
  if (e.attackId >= 0) {
    member(out, "attackId");
    number(out, e.attackId);
    member(out, "hitIndex");
    out += std::to_string(e.hitIndex);
  }
  if (e.result >= 0) {
    member(out, "result");
    number(out, e.result);
  }
  if (e.miss) {
    member(out, "miss");
    out += "true";
  }
  if (e.blocked) {
    member(out, "blocked");
    out += "true";
  }
  if (e.lethal) {
    member(out, "lethal");
    out += "true";
  }
  if (e.recipientMount) {
    member(out, "recipient");
    out += "\"mount\"";
  }
  if (!e.reason.empty()) {
    member(out, "reason");
    text60(out, e.reason);
  }
  if (!e.status.empty()) {
    member(out, "status");
    text60(out, e.status);
  }
  out += '}';
  return out;
}

void appendOwnEventLines(std::deque<std::string>& lines, const vantrel::game::CombatBatch& batch, double tMs,
                         double ownId) {
  for (const vantrel::game::CombatEvt& e : batch.events) {
    if (!concernsOwn(e, ownId)) continue;
    lines.push_back(ownEventLine(e, tMs, batch.serverTick));
    while (lines.size() > kOwnEventLinesKept) lines.pop_front();
  }
}

DeathRecord ownDeathRecord(const std::deque<std::string>& lines, double now, double foregroundAt,
                           double lethalSince, bool heldWhileLethal, const DeathState& state) {
  DeathRecord r;
  std::string events = "[";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) events += ',';
    events += lines[i];
    if (lines[i].size() > 12 && lines[i].find("\"type\":\"died\"") != std::string::npos)
      r.diedReceived = true;
  }
  events += ']';
  const double sinceForegroundMs = (now - foregroundAt) * 1000.0;
  r.afterResume = foregroundAt >= 0 && sinceForegroundMs >= 0 && sinceForegroundMs < 60000.0;

  std::string& out = r.text;
  out = "{";
  member(out, "afterResume");
  out += r.afterResume ? "true" : "false";
  member(out, "sinceForegroundMs");
  if (foregroundAt >= 0)
    number(out, sinceForegroundMs);
  else
    out += "null";
  member(out, "lethalForMs");
  if (lethalSince >= 0)
    number(out, (now - lethalSince) * 1000.0);
  else
    out += "null";
  member(out, "heldWhileLethal");
  out += heldWhileLethal ? "true" : "false";
  member(out, "diedReceived");
  out += r.diedReceived ? "true" : "false";
  member(out, "nowMs");
  number(out, now * 1000.0);
  member(out, "events");
  out += events;
  member(out, "state");
  std::string s = "{";
  member(s, "hp");
  number(s, state.hp);
  member(s, "dead");
  s += state.dead ? "true" : "false";
  member(s, "heldNow");
  s += state.heldNow ? "true" : "false";
  member(s, "autoAttack");
  s += state.autoAttack ? "true" : "false";
  member(s, "target");
  number(s, static_cast<double>(state.target));
  member(s, "regionX");
  s += std::to_string(state.regionX);
  member(s, "regionY");
  s += std::to_string(state.regionY);
  member(s, "dungeon");
  s += state.dungeon ? "true" : "false";
  member(s, "x");
  number(s, state.x);
  member(s, "z");
  number(s, state.z);
  member(s, "combatParseFailures");
  s += std::to_string(state.combatParseFailures);
  s += '}';
  out += s;
  out += '}';
  return r;
}

bool fxPerfFigures(std::vector<float>& frameSeconds, FxPerfFigures& out) {
  const size_t n = frameSeconds.size();
  if (n < 5) return false;
  std::sort(frameSeconds.begin(), frameSeconds.end());
  double sum = 0.0;
  for (float s : frameSeconds) sum += s;
  const double avg = sum / static_cast<double>(n);
  out.frames = n;
  out.fps = 1.0 / avg;
  out.avgMs = avg * 1000.0;
  out.p95Ms = frameSeconds[static_cast<size_t>(std::floor(n * 0.95))] * 1000.0;
  out.p99Ms = frameSeconds[static_cast<size_t>(std::floor(n * 0.99))] * 1000.0;
  out.maxMs = frameSeconds[n - 1] * 1000.0;
  return true;
}

}  // namespace vantrel_app::diag
