#include "game/model/social/delta_merge_cache.h"

#include <algorithm>
#include <set>

namespace vantrel::game {

namespace {

using net::Json;

const Json* numberAt(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  return v != nullptr && v->isNumber() ? v : nullptr;
}

int64_t questIdOf(const Json& quest) {
  const Json* id = numberAt(quest, "questId");
  return id ? id->asInt64() : -1;
}

bool contains(std::string_view text, std::string_view needle) {
  return text.size() >= needle.size() && text.find(needle) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> DeltaMergeCache::mergeCommunity(std::string_view text) {
  const bool isDelta = contains(text, "\"friendStatus\"");
  std::optional<Json> message = Json::parse(text);
  if (!message || message->type != Json::Type::Object) return std::nullopt;
  if (!isDelta) {
    const Json* friends = message->find("friends");
    if (friends != nullptr && friends->type == Json::Type::Array) community = *message;
    return std::nullopt;
  }
  const Json* status = message->find("friendStatus");
  if (status == nullptr || status->type != Json::Type::Object || !community) return std::nullopt;
  const Json* characterId = numberAt(*status, "characterId");
  const Json* online = status->find("online");
  const Json* channelId = numberAt(*status, "channelId");
  if (characterId == nullptr || online == nullptr || online->type != Json::Type::Bool) return std::nullopt;
  const int64_t id = characterId->asInt64();
  const bool isOnline = online->boolValue;

  Json updated = Json::array();
  if (const Json* friends = community->find("friends");
      friends != nullptr && friends->type == Json::Type::Array) {
    updated.arrayValue.reserve(friends->arrayValue.size());
    for (const Json& entry : friends->arrayValue) {
      const Json* entryId = numberAt(entry, "characterId");
      if (entryId == nullptr || entryId->asInt64() != id) {
        updated.arrayValue.push_back(entry);
        continue;
      }
      Json changed = entry;
      changed.set("online", Json(isOnline));
      changed.erase("channelId");
      if (isOnline && channelId != nullptr) changed.set("channelId", Json(channelId->asInt64()));
      updated.arrayValue.push_back(std::move(changed));
    }
  }
  community->set("friends", std::move(updated));

  Json whole = *community;
  if (const Json* reason = message->find("reason")) whole.set("reason", *reason);
  return whole.dump();
}

std::optional<std::string> DeltaMergeCache::mergeQuests(std::string_view text) {
  if (!contains(text, "\"questsDelta\"") && !contains(text, "\"questsVersion\"")) return std::nullopt;
  std::optional<Json> message = Json::parse(text);
  if (!message || message->type != Json::Type::Object) return std::nullopt;

  if (const Json* list = message->find("quests"); list != nullptr && list->type == Json::Type::Array) {
    if (const Json* version = numberAt(*message, "questsVersion")) {
      questsVersion = version->asInt64();
      quests = list->arrayValue;
    }
    return std::nullopt;
  }

  const Json* delta = message->find("questsDelta");
  if (delta == nullptr || delta->type != Json::Type::Object) return std::nullopt;
  const Json* base = numberAt(*delta, "base");
  const Json* version = numberAt(*delta, "version");
  if (base == nullptr || base->asInt64() != questsVersion || version == nullptr) return std::nullopt;

  std::set<int64_t> removed;
  if (const Json* ids = delta->find("removed"); ids != nullptr && ids->type == Json::Type::Array) {
    for (const Json& id : ids->arrayValue)
      if (id.isNumber()) removed.insert(id.asInt64());
  }
  std::vector<Json> next;
  next.reserve(quests.size());
  for (Json& quest : quests)
    if (!removed.count(questIdOf(quest))) next.push_back(std::move(quest));
  if (const Json* upserts = delta->find("upserts");
      upserts != nullptr && upserts->type == Json::Type::Array) {
    for (const Json& quest : upserts->arrayValue) {
      const int64_t id = questIdOf(quest);
      auto same = std::find_if(next.begin(), next.end(), [id](const Json& q) { return questIdOf(q) == id; });
      if (same != next.end())
        *same = quest;
      else
        next.push_back(quest);
    }
  }
  const int64_t newVersion = version->asInt64();
  quests = std::move(next);
  questsVersion = newVersion;

  message->erase("questsDelta");
  Json list = Json::array();
  list.arrayValue = quests;
  message->set("quests", std::move(list));
  return message->dump();
}

void DeltaMergeCache::reset() {
  questsVersion = -1;
  quests.clear();
  community.reset();
}

}  // namespace vantrel::game
