// Builders of the texts of the two server messages the world's loot and quest
// feed reads: InventoryChanged (one inventory operation's result) and
// QuestChanged (quest states, expiries and a reward). Header-only JSON texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/json.h"

namespace vantrel::test {

// {"operationId":..., "result":..., "codeName":..., "quantity":...}.
inline std::string inventoryChangedText(const std::string& operationId, const std::string& codeName,
                                        int64_t quantity, const std::string& result = "applied") {
  vantrel::net::Json body = vantrel::net::Json::object();
  body.set("operationId", operationId);
  body.set("result", result);
  body.set("codeName", codeName);
  body.set("quantity", quantity);
  return body.dump();
}

struct RewardItemSpec {
  std::string codeName;
  int64_t quantity = 1;
};

struct QuestChangedSpec {
  std::initializer_list<std::pair<int64_t, const char*>> quests;  // id, status
  std::initializer_list<int64_t> expired;
  bool hasReward = false;
  vantrel::net::Json exp, skillExp, gold;  // amounts as the server sends them (text or number)
  std::initializer_list<RewardItemSpec> items;
};

// {"quests":[{"questId":..,"status":..}...], "expired":[...], "reward":{...}};
// an empty list is left out.
inline std::string questChangedText(const QuestChangedSpec& spec) {
  using vantrel::net::Json;
  Json body = Json::object();
  if (spec.quests.size() > 0) {
    Json quests = Json::array();
    for (const auto& [id, status] : spec.quests) {
      Json q = Json::object();
      q.set("questId", id);
      q.set("status", status);
      quests.arrayValue.push_back(std::move(q));
    }
    body.set("quests", std::move(quests));
  }
  if (spec.expired.size() > 0) {
    Json expired = Json::array();
    for (const int64_t id : spec.expired) expired.arrayValue.emplace_back(id);
    body.set("expired", std::move(expired));
  }
  if (spec.hasReward) {
    Json reward = Json::object();
    reward.set("exp", spec.exp);
    reward.set("skillExp", spec.skillExp);
    reward.set("gold", spec.gold);
    Json items = Json::array();
    for (const RewardItemSpec& item : spec.items) {
      Json i = Json::object();
      i.set("codeName", item.codeName);
      i.set("quantity", item.quantity);
      items.arrayValue.push_back(std::move(i));
    }
    reward.set("items", std::move(items));
    body.set("reward", std::move(reward));
  }
  return body.dump();
}

}  // namespace vantrel::test
