#include "game/data/quest_log.h"

#include <algorithm>
#include <ctime>

#include "core/text.h"
#include "game/data/json_read.h"
#include "game/text/formatting.h"

namespace vantrel::game {

using net::Json;
namespace jr = json_read;

namespace {

constexpr double kTeleportRefusalGapMs = 30000;

bool isParallel(const QuestDefinition& d) {
  return d.objectiveMode == "parallel-bitset";
}

bool bitSet(int32_t step, size_t index) {
  return (uint32_t(step) >> (index % 32)) & 1u;
}

const QuestDefinition* definitionOf(const QuestCatalog& catalog, int32_t questId) {
  return questId > 0 ? catalog.find(uint32_t(questId)) : nullptr;
}

bool sameId(int32_t questId, uint32_t definitionId) {
  return int64_t(questId) == int64_t(definitionId);
}

std::vector<int32_t> numbersOf(const Json* array) {
  std::vector<int32_t> out;
  if (!array || array->type != Json::Type::Array) return out;
  for (const Json& element : array->arrayValue) {
    if (element.isNumber()) out.push_back(jr::integer<int32_t>(&element));
  }
  return out;
}

uint8_t statusOf(const Json* v) {
  const std::string word = jr::text(v);
  if (word == "ready") return 1;
  if (word == "completed") return 2;
  return 0;
}

// Whether two instants (seconds since 1970) fall on the same local calendar day.
bool sameLocalDay(time_t a, time_t b) {
  std::tm ta{};
  std::tm tb{};
  if (!localtime_r(&a, &ta) || !localtime_r(&b, &tb)) return false;
  return ta.tm_year == tb.tm_year && ta.tm_mon == tb.tm_mon && ta.tm_mday == tb.tm_mday;
}

bool isSpecialMovingCode(std::string_view code) {
  static constexpr std::string_view kCodes[] = {
      "QNO_WC_SOLDIER_SO_1",    "QNO_WC_ACCESSORY_3", "QNO_EU_HORSE_1", "QNO_CA_HUNTER_1",
      "QNO_TRADE_TK_SPECIAL_1", "QNO_SD_HW_018",      "QNO_SD_HW_020",  "QNO_SD_HW_022",
      "QNO_SD_HW_024",          "QNO_FW_RB1_007",     "QNO_FW_RB1_009", "QNO_FW_RB1_012"};
  for (std::string_view c : kCodes) {
    if (c == code) return true;
  }
  return false;
}

}  // namespace

void QuestLog::apply(const Json& payload) {
  if (payload.type != Json::Type::Object) return;
  expired = numbersOf(payload.find("expired"));
  if (const Json* quests = payload.find("quests"); quests && quests->type == Json::Type::Array) {
    states.clear();
    for (const Json& q : quests->arrayValue) {
      QuestState s;
      s.questId = jr::integer<int32_t>(jr::member(q, "questId"));
      s.status = statusOf(jr::member(q, "status"));
      s.step = jr::integer<int32_t>(jr::member(q, "step"));
      s.count = jr::integer<int32_t>(jr::member(q, "count"));
      s.completions = jr::integer<int32_t>(jr::member(q, "completions"));
      s.completedAt = jr::text(jr::member(q, "completedAt"));
      if (s.questId != 0) states.push_back(std::move(s));
    }
  }
  if (const Json* list = payload.find("questOffers"); list && list->type == Json::Type::Array) {
    offers = numbersOf(list);
    hasOffers = true;
  }
  ++changeCounter;
}

void QuestLog::reset() {
  states.clear();
  expired.clear();
  offers.clear();
  ++changeCounter;
  hasOffers = false;
  trackedQuestId = 0;
}

QuestState* QuestLog::find(int32_t questId) {
  for (QuestState& s : states) {
    if (s.questId == questId) return &s;
  }
  return nullptr;
}

const QuestState* QuestLog::find(int32_t questId) const {
  return const_cast<QuestLog*>(this)->find(questId);
}

const QuestState* QuestLog::trackedOrFirstActive() const {
  if (trackedQuestId != 0) {
    const QuestState* tracked = find(trackedQuestId);
    if (tracked && tracked->status != 2) return tracked;
  }
  for (const QuestState& s : states) {
    if (s.status != 2) return &s;
  }
  return nullptr;
}

int QuestLog::activeCount() const {
  int n = 0;
  for (const QuestState& s : states) n += s.status != 2 ? 1 : 0;
  return n;
}

bool QuestLog::isAvailable(const QuestDefinition& definition, int32_t characterLevel) const {
  return isAvailable(definition, characterLevel, systemNowMs());
}

bool QuestLog::isAvailable(const QuestDefinition& d, int32_t characterLevel, double nowMs) const {
  if (hasOffers) {
    for (int32_t id : offers) {
      if (sameId(id, d.id)) return true;
    }
    return false;
  }
  if (characterLevel < std::max(d.level, d.requiredLevel)) return false;
  const QuestState* state = nullptr;
  for (const QuestState& s : states) {
    if (sameId(s.questId, d.id)) {
      state = &s;
      break;
    }
  }
  if (state && state->status != 2) return false;
  int32_t done = state ? state->completions : 0;
  if (d.resetsDaily && done > 0 && !state->completedAt.empty()) {
    const double at = parseIsoTime(state->completedAt);
    if (at > 0) {
      const time_t then = saturatingCast<time_t>(at / 1000);
      const time_t now = saturatingCast<time_t>(nowMs / 1000);
      if (!sameLocalDay(then, now)) done = 0;
    }
  }
  if (d.completionLimit >= 1 && done >= d.completionLimit) return false;
  for (const std::string& code : d.requiresAll) {
    if (!prerequisiteDone(code)) return false;
  }
  if (d.requiresAny.empty()) return true;
  for (const std::string& code : d.requiresAny) {
    if (prerequisiteDone(code)) return true;
  }
  return false;
}

bool QuestLog::prerequisiteDone(std::string_view questCode) const {
  if (!catalog) return false;
  const QuestDefinition* d = catalog->findByCode(questCode);
  if (!d) return false;
  for (const QuestState& s : states) {
    if (sameId(s.questId, d->id)) return s.completions > 0;
  }
  return false;
}

bool QuestLog::refuseTeleport(double nowMs) {
  if (!catalog || states.empty()) return false;
  bool moving = false;
  for (const QuestState& s : states) {
    const QuestDefinition* d = definitionOf(*catalog, s.questId);
    if (d && isMovingQuest(*d, s)) {
      moving = true;
      break;
    }
  }
  if (!moving || nowMs - lastRefusalMs < kTeleportRefusalGapMs) return false;
  lastRefusalMs = nowMs;
  return true;
}

const QuestObjective* currentObjective(const QuestDefinition& d, const QuestState* state) {
  if (d.objectives.empty()) return nullptr;
  const int32_t step = state ? state->step : 0;
  if (isParallel(d)) {
    for (size_t i = 0; i < d.objectives.size(); ++i) {
      if (!bitSet(step, i)) return &d.objectives[i];
    }
    return nullptr;
  }
  if (step < 0 || size_t(step) >= d.objectives.size()) return nullptr;
  return &d.objectives[size_t(step)];
}

std::string describeQuestProgress(const QuestDefinition& d, const QuestState& state) {
  const QuestObjective* o = currentObjective(d, &state);
  int32_t count = state.count;
  if (d.special == "timed-item-mutation" && state.status == 1 && state.count > 0 && o) count = o->required;
  std::string text = o && !o->text.empty() ? o->text : d.progressText;
  const size_t at = text.size() >= 2 ? text.find("%d") : std::string::npos;
  if (at != std::string::npos) {
    if (!o) return text.replace(at, 2, std::to_string(count));
    const bool open = at > 0 && text[at - 1] == '(';
    const bool close = at + 2 < text.size() && text[at + 2] == ')';
    if (open && close) {
      text.erase(at - 1, 4);
    } else if (open) {
      text.erase(at - 1, 3);
    } else {
      text.erase(at, 2);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  if (!o) return text;
  text += " (" + std::to_string(count) + "/" + std::to_string(o->required) + ")";
  if (d.objectives.size() >= 2) {
    const size_t index = size_t(o - d.objectives.data());
    text += " [" + std::to_string(index + 1) + "/" + std::to_string(d.objectives.size()) + "]";
  }
  return text;
}

std::string formatMinutesSeconds(int seconds) {
  if (seconds < 0) seconds = 0;
  const int rest = seconds % 60;
  return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

bool isMovingQuest(const QuestDefinition& d, const QuestState& state) {
  if (d.special == "timed-item-mutation") return state.status == 1 && state.count > 0;
  if (state.status != 0 || !isSpecialMovingCode(d.code)) return false;
  for (size_t i = 0; i < d.objectives.size(); ++i) {
    if (d.objectives[i].type != "deliver") continue;
    if (isParallel(d) ? i < 31 && !bitSet(state.step, i) : int64_t(i) >= int64_t(state.step)) return true;
  }
  return false;
}

}  // namespace vantrel::game
