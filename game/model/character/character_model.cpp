#include "game/model/character/character_model.h"

#include "core/text.h"
#include "game/data/json_read.h"
#include "game/intents/builders.h"
#include "game/items/inventory_model.h"
#include "game/text/formatting.h"

namespace vantrel::game {

namespace jr = json_read;

Intent CharacterState::assignStatIntent(const std::string& stat) const {
  return intents::assignStat(stat);
}

void CharacterState::applyRecord(const net::Json& record) {
  if (record.type != net::Json::Type::Object) return;
  auto number = [&](const char* key, double& out) {
    if (const net::Json* v = jr::member(record, key); jr::isNumber(v)) out = v->asDouble();
  };
  auto whole = [&](const char* key, int32_t& out) {
    if (const net::Json* v = jr::member(record, key); jr::isNumber(v))
      out = saturatingCast<int32_t>(v->asDouble());
  };
  whole("level", level);
  whole("statPoints", statPoints);
  whole("skillPoints", skillPoints);
  number("skillExp", skillExp);
  const bool pkState =
      jr::isNumber(jr::member(record, "state")) || jr::isNumber(jr::member(record, "pvpState"));
  if (jr::isNumber(jr::member(record, "state")))
    whole("state", pvp.state);
  else
    whole("pvpState", pvp.state);
  number("murderPoints", pvp.murderPoints);
  number("pkGrade", pvp.pkGrade);
  number("dailyPk", pvp.dailyPk);
  if (pkState || jr::member(record, "murderPoints") || jr::member(record, "pkGrade") ||
      jr::member(record, "dailyPk"))
    pvp.known = true;
  if (const net::Json* hwan = jr::member(record, "hwan"); hwan && hwan->type == net::Json::Type::Object) {
    hwanGauge = jr::number(jr::member(*hwan, "gauge"), 0);
    hwanLevel = jr::number(jr::member(*hwan, "level"), 0);
    hwanEndsTick = jr::number(jr::member(*hwan, "endsTick"), 0);
    hwanActive = jr::boolean(jr::member(*hwan, "active"), false);
  }
  applyTimeServices(record, systemNowMs());
}

void CharacterState::applyTimeServices(const net::Json& record, double wallNowMs) {
  const net::Json* list = jr::member(record, "timeServices");
  if (list == nullptr || list->type != net::Json::Type::Array) return;
  timeServices.clear();
  auto time = [](const net::Json* v) { return jr::isString(v) ? parseIsoTime(v->stringValue) : -1.0; };
  for (const net::Json& item : list->arrayValue) {
    if (item.type != net::Json::Type::Object) continue;
    TimeService s;
    s.kind = jr::text(jr::member(item, "kind"));
    s.itemCodeName = jr::text(jr::member(item, "itemCodeName"));
    if (s.itemCodeName.empty()) continue;
    s.activatedAt = time(jr::member(item, "activatedAt"));
    s.expiresAt = time(jr::member(item, "expiresAt"));
    s.dailyBattleTimeMs = jr::number(jr::member(item, "dailyBattleTimeMs"), 0);
    s.dayIndex = jr::number(jr::member(item, "dayIndex"), -1);
    s.battleTimeUsedMs = jr::number(jr::member(item, "battleTimeUsedMs"), 0);
    s.previousDayRemainingMs = jr::number(jr::member(item, "previousDayRemainingMs"), 0);
    s.battleWindowMs = jr::number(jr::member(item, "battleWindowMs"), 0);
    s.receivedAt = wallNowMs;
    timeServices.push_back(std::move(s));
  }
}

std::string equippedCode(const InventoryModel& inventory, int slot) {
  const ItemStack* stack = inventory.atSlot(slot);
  return stack ? stack->codeName : std::string();
}

}  // namespace vantrel::game
