#include "app/world/feedback/quest_feed.h"

#include <cmath>
#include <optional>

#include "core/json.h"
#include "core/text.h"

namespace vantrel_app {

using vantrel::net::Json;

namespace {

// An amount as decimal text: strings as they are, numbers rounded to the
// nearest integer (saturating), anything else empty.
std::string amountText(const Json* value) {
  if (!value) return {};
  if (value->type == Json::Type::String) return value->stringValue;
  if (value->type == Json::Type::Int) return std::to_string(value->intValue);
  if (value->type == Json::Type::Double) {
    return std::to_string(vantrel::saturatingCast<int64_t>(std::round(value->doubleValue)));
  }
  return {};
}

// A number member with an integral value, saturating.
std::optional<int64_t> integralNumber(const Json* value) {
  if (!value) return std::nullopt;
  if (value->type == Json::Type::Int) return value->intValue;
  if (value->type == Json::Type::Double && std::isfinite(value->doubleValue) &&
      std::trunc(value->doubleValue) == value->doubleValue) {
    return vantrel::saturatingCast<int64_t>(value->doubleValue);
  }
  return std::nullopt;
}

// Any number, truncated and saturating (NaN cannot come from JSON text).
int64_t numberValue(const Json& value) {
  return value.type == Json::Type::Int ? value.intValue : vantrel::saturatingCast<int64_t>(value.doubleValue);
}

std::string hookText(const QuestFeed& feed, const char* key) {
  return feed.text ? feed.text(key) : std::string();
}

std::string hookQuestName(const QuestFeed& feed, int64_t questId) {
  return feed.questName ? feed.questName(questId) : std::string();
}

void inventoryChanged(QuestFeed& feed, const Json& body) {
  LootResult loot;
  loot.operationId = vantrel::net::jsonString(body.find("operationId"));
  loot.result = vantrel::net::jsonString(body.find("result"));
  loot.codeName = vantrel::net::jsonString(body.find("codeName"));
  loot.quantity = integralNumber(body.find("quantity")).value_or(0);
  if (!loot.codeName.empty()) {
    loot.displayName = feed.itemName ? feed.itemName(loot.codeName) : loot.codeName;
    if (feed.stackLimit) {
      const int limit = feed.stackLimit(loot.codeName);
      // Unknown to the catalogue: neither announced nor remembered. Gold
      // codes are not in the catalogue and go on.
      if (limit <= 0 && loot.codeName.rfind("ITEM_ETC_GOLD_", 0) != 0) return;
      loot.stackLimit = limit > 0 ? limit : 1;
    }
  }
  feed.ledger.apply(loot, feed);
}

void questChanged(QuestFeed& feed, const Json& body) {
  // 1. Transitions.
  const Json* quests = body.find("quests");
  if (quests && quests->type == Json::Type::Array) {
    std::vector<QuestStatus> after;
    for (const Json& element : quests->arrayValue) {
      QuestStatus status;
      const Json* id = element.find("questId");
      status.questId = id && id->isNumber() ? numberValue(*id) : 0;
      status.status = vantrel::net::jsonString(element.find("status"));
      after.push_back(std::move(status));
    }
    const std::vector<QuestStatus> before =
        feed.questStatuses ? feed.questStatuses() : std::vector<QuestStatus>{};
    const QuestTransitions t = questTransitions(before, after);
    if (!t.ready.empty() && feed.playSound) feed.playSound("SND_QUEST_END");
    const std::string end = hookText(feed, "UIIT_STT_QUEST_END");
    for (const std::vector<int64_t>* ids : {&t.ready, &t.completed}) {
      for (const int64_t id : *ids) {
        const std::string line = questLine(hookQuestName(feed, id), id, end);
        if (!line.empty() && feed.questNotice) feed.questNotice(line);
      }
    }
  }
  // 2. Expiries.
  const Json* expired = body.find("expired");
  if (expired && expired->type == Json::Type::Array) {
    std::string msg = hookText(feed, "quest.expired");
    if (msg.empty()) msg = "Time limit exceeded. The quest was cancelled.";
    for (const Json& element : expired->arrayValue) {
      if (!element.isNumber()) continue;
      const int64_t id = numberValue(element);
      std::string name = hookQuestName(feed, id);
      if (name.empty()) name = "Quest " + std::to_string(id);
      const std::string line = name + ": " + msg;
      if (feed.questNotice) feed.questNotice(line);
      if (feed.hudNotice) feed.hudNotice(line);
    }
  }
  // 3. Reward.
  const Json* rewardJson = body.find("reward");
  if (rewardJson && rewardJson->type == Json::Type::Object) {
    QuestReward reward;
    reward.exp = amountText(rewardJson->find("exp"));
    reward.skillExp = amountText(rewardJson->find("skillExp"));
    reward.gold = amountText(rewardJson->find("gold"));
    const Json* items = rewardJson->find("items");
    if (items && items->type == Json::Type::Array) {
      for (const Json& element : items->arrayValue) {
        RewardItem item;
        item.codeName = vantrel::net::jsonString(element.find("codeName"));
        if (item.codeName.empty()) continue;
        const Json* quantity = element.find("quantity");
        item.quantity = quantity && quantity->isNumber() ? numberValue(*quantity) : 1;
        if (feed.stackLimit) {
          item.stackLimit = feed.stackLimit(item.codeName);
          if (item.stackLimit <= 0) continue;
        }
        item.displayName = feed.itemName ? feed.itemName(item.codeName) : item.codeName;
        reward.items.push_back(std::move(item));
      }
    }
    rewardLines(feed, reward);
    const std::string summary = std::string(vantrel::trimAsciiSpace(
        hookText(feed, "UIIT_STT_QUEST_LIST") + " " + hookText(feed, "UIIT_STT_QUEST_END")));
    if (!summary.empty() && feed.hudNotice) feed.hudNotice(summary);
  }
}

}  // namespace

bool isGoldCode(std::string_view codeName) {
  constexpr std::string_view kPrefix = "ITEM_ETC_GOLD_";
  if (codeName.size() <= kPrefix.size() || codeName.substr(0, kPrefix.size()) != kPrefix) return false;
  for (const char c : codeName.substr(kPrefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool LootLedger::remembers(const std::string& operationId) const {
  return seen_.count(operationId) != 0;
}

bool LootLedger::apply(const LootResult& loot, QuestFeed& feed) {
  if (loot.operationId.empty() || (loot.result != "applied" && loot.result != "duplicate") ||
      loot.codeName.empty() || loot.quantity <= 0) {
    return false;
  }
  if (!seen_.insert(loot.operationId).second) return false;
  order_.push_back(loot.operationId);
  if (order_.size() > kCapacity) {
    seen_.erase(order_.front());
    order_.pop_front();
  }
  if (isGoldCode(loot.codeName)) {
    if (feed.sysLine) feed.sysLine(SysLine{"UIIT_MSG_STATE_GAIN_GOLD", {std::to_string(loot.quantity)}});
    return true;
  }
  return itemLine(feed, loot.codeName, loot.quantity, loot.displayName, loot.stackLimit);
}

bool QuestFeed::handle(uint16_t code, const std::string& json) {
  if (code != kInventoryChangedCode && code != kQuestChangedCode) return false;
  const std::optional<Json> body = Json::parse(json);
  if (!body || body->type != Json::Type::Object) return true;
  if (code == kInventoryChangedCode) {
    inventoryChanged(*this, *body);
  } else {
    questChanged(*this, *body);
  }
  return true;
}

bool itemLine(QuestFeed& feed, const std::string& codeName, int64_t quantity, const std::string& displayName,
              int stackLimit) {
  if (codeName.empty() || quantity <= 0) return false;
  if (!feed.sysLine) return true;
  const std::string& name = displayName.empty() ? codeName : displayName;
  if (stackLimit >= 2) {
    feed.sysLine(SysLine{"UIIT_MSG_STATE_GET_ITEM_EXPENDABLE", {name, std::to_string(quantity)}});
  } else {
    feed.sysLine(SysLine{"UIIT_MSG_STATE_GET_ITEM_NONEXPENDABLE", {name}});
  }
  return true;
}

void expLines(QuestFeed& feed, const std::string& exp, const std::string& skillExp) {
  if (!feed.sysLine) return;
  const std::string e = normalizeCount(exp);
  const std::string s = normalizeCount(skillExp);
  if (!e.empty()) feed.sysLine(SysLine{"UIIT_MSG_STATE_GAIN_EXP", {e}});
  if (!s.empty()) feed.sysLine(SysLine{"UIIT_MSG_STATE_GET_SKILL_EXP", {s}});
}

void loseExpLine(QuestFeed& feed, const std::string& amount) {
  const std::string a = normalizeCount(amount);
  if (!a.empty() && feed.sysLine) feed.sysLine(SysLine{"UIIT_MSG_STATE_LOSE_EXP", {a}});
}

void rewardLines(QuestFeed& feed, const QuestReward& reward) {
  expLines(feed, reward.exp, reward.skillExp);
  const std::string gold = normalizeCount(reward.gold);
  if (!gold.empty() && feed.sysLine) feed.sysLine(SysLine{"UIIT_MSG_STATE_GAIN_GOLD", {gold}});
  for (const RewardItem& item : reward.items) {
    itemLine(feed, item.codeName, item.quantity, item.displayName, item.stackLimit);
  }
}

QuestTransitions questTransitions(const std::vector<QuestStatus>& before,
                                  const std::vector<QuestStatus>& after) {
  QuestTransitions t;
  for (const QuestStatus& now : after) {
    const QuestStatus* previous = nullptr;
    for (const QuestStatus& old : before) {
      if (old.questId == now.questId) previous = &old;
    }
    if (now.status == "ready") {
      if (!previous || previous->status != "ready") t.ready.push_back(now.questId);
    } else if (now.status == "completed") {
      if (previous && previous->status != "completed") t.completed.push_back(now.questId);
    }
  }
  return t;
}

std::string questLine(const std::string& name, int64_t questId, const std::string& text) {
  std::string line = name.empty() ? "Quest " + std::to_string(questId) : name;
  line += ' ';
  line += text;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\n' ||
                           line.back() == '\r' || line.back() == '\v' || line.back() == '\f')) {
    line.pop_back();
  }
  return line;
}

std::string normalizeCount(const std::string& text) {
  const std::string_view trimmed = vantrel::trimAsciiSpace(text);
  if (trimmed.empty()) return {};
  for (const char c : trimmed) {
    if (c < '0' || c > '9') return std::string(trimmed);
  }
  const size_t first = trimmed.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(trimmed.substr(first));
}

}  // namespace vantrel_app
