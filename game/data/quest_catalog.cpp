#include "game/data/quest_catalog.h"

#include <algorithm>
#include <optional>

#include "core/json.h"
#include "game/data/json_read.h"
#include "game/data/quest_log.h"
#include "game/data/text_files.h"
#include "game/settings/number_text.h"

namespace vantrel::game {

using net::Json;
namespace jr = json_read;

namespace {

const Json* objectMember(const Json& object, const char* key) {
  const Json* v = jr::member(object, key);
  return v && v->type == Json::Type::Object ? v : nullptr;
}

const std::vector<Json>& arrayOf(const Json* v) {
  static const std::vector<Json> none;
  return v && v->type == Json::Type::Array ? v->arrayValue : none;
}

QuestObjective readObjective(const Json& o) {
  QuestObjective out;
  out.type = jr::text(jr::member(o, "ty"));
  out.required = jr::integer<int32_t>(jr::member(o, "rq"));
  out.text = jr::text(jr::member(o, "tx"));
  out.targets = jsonStringArray(jr::member(o, "tg"));
  out.recipient = jr::text(jr::member(o, "rc"));
  out.dropsFrom = jsonStringArray(jr::member(o, "df"));
  return out;
}

QuestRewardItem readRewardItem(const Json& o) {
  QuestRewardItem out;
  out.code = jr::text(jr::member(o, "c"));
  out.count = jr::integer<int32_t>(jr::member(o, "q"), 1);
  out.race = jr::text(jr::member(o, "r"));
  return out;
}

// Action key -> line number; numbers that are not numbers count 0.
std::map<std::string, int32_t> readLineIndex(const Json& o) {
  std::map<std::string, int32_t> out;
  for (const auto& [key, value] : o.objectValue) out[key] = jr::integer<int32_t>(&value);
  return out;
}

QuestDefinition readDefinition(const Json& q) {
  QuestDefinition d;
  d.id = jr::integer<uint32_t>(jr::member(q, "i"));
  d.code = jr::text(jr::member(q, "c"));
  d.title = jr::text(jr::member(q, "t"));
  if (d.title.empty()) d.title = d.code;
  d.progressText = jr::text(jr::member(q, "ct"));
  d.hint = jr::text(jr::member(q, "n"));
  d.cdText = jr::text(jr::member(q, "cd"));
  d.description = jr::text(jr::member(q, "m"));
  d.level = jr::integer<int32_t>(jr::member(q, "l"));
  d.requiredLevel = jr::integer<int32_t>(jr::member(q, "rl"), d.level);
  d.completionLimit = jr::integer<int32_t>(jr::member(q, "al"));
  d.resetsDaily = jr::boolean(jr::member(q, "rt"), false);
  d.requiresAll = jsonStringArray(jr::member(q, "rq"));
  d.requiresAny = jsonStringArray(jr::member(q, "ra"));
  for (const Json& o : arrayOf(jr::member(q, "ob"))) d.objectives.push_back(readObjective(o));
  d.objectiveMode = jr::text(jr::member(q, "om"));
  if (const Json* np = objectMember(q, "np")) {
    d.offerNpcs = jsonStringArray(np->find("a"));
    d.progressNpcs = jsonStringArray(np->find("v"));
    d.completeNpcs = jsonStringArray(np->find("c"));
  }
  if (const Json* rw = objectMember(q, "rw")) {
    d.gold = jr::integer<uint64_t>(rw->find("g"));
    d.exp = jr::integer<uint64_t>(rw->find("e"));
    d.spExp = jr::integer<uint64_t>(rw->find("se"));
    d.sp = jr::integer<uint64_t>(rw->find("s"));
    d.choiceCount = jr::integer<int32_t>(rw->find("sc"));
    d.raceFiltered = jr::boolean(rw->find("cc"), false);
    for (const Json& item : arrayOf(rw->find("it"))) d.rewardItems.push_back(readRewardItem(item));
  }
  if (const Json* dialog = objectMember(q, "d")) {
    if (const Json* lines = objectMember(*dialog, "l")) {
      for (const auto& [key, value] : lines->objectValue) d.dialogTexts[leadingInt(key)] = jr::text(&value);
    }
    if (const Json* byKey = objectMember(*dialog, "r")) d.dialogIndex = readLineIndex(*byKey);
    if (const Json* byNpc = objectMember(*dialog, "n")) {
      for (const auto& [npc, keys] : byNpc->objectValue) {
        if (keys.type == Json::Type::Object) d.npcDialogIndex[npc] = readLineIndex(keys);
      }
    }
  }
  d.special = jr::text(jr::member(q, "sp"));
  d.specialValue = jr::integer<int32_t>(jr::member(q, "si"));
  d.ts = jr::integer<int32_t>(jr::member(q, "ts"));
  return d;
}

bool contains(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

bool QuestCatalog::load(const std::string& path) {
  std::string text;
  if (!readWholeFile(path, text)) return false;
  return parse(text);
}

bool QuestCatalog::parse(std::string_view text) {
  definitions_.clear();
  snapshot_.clear();
  index_.clear();
  const std::optional<Json> root = Json::parse(text);
  if (!root || root->type != Json::Type::Array) return false;
  for (const Json& element : root->arrayValue) {
    QuestDefinition d = readDefinition(element);
    if (d.id == 0) continue;
    index_[d.id] = definitions_.size();
    definitions_.push_back(std::move(d));
  }
  return !definitions_.empty();
}

const QuestDefinition* QuestCatalog::find(uint32_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &definitions_[it->second];
}

const QuestDefinition* QuestCatalog::findByCode(std::string_view code) const {
  for (const QuestDefinition& d : definitions_) {
    if (d.code == code) return &d;
  }
  return nullptr;
}

void QuestCatalog::localize(const std::function<std::string(std::string_view)>& translate) {
  if (snapshot_.size() != definitions_.size()) {
    snapshot_.clear();
    snapshot_.reserve(definitions_.size());
    for (const QuestDefinition& d : definitions_) {
      Untranslated u{d.title, d.progressText, d.hint, d.cdText, d.description, {}};
      for (const QuestObjective& o : d.objectives) u.objectives.push_back(o.text);
      snapshot_.push_back(std::move(u));
    }
  }
  auto from = [&translate](const std::string& original) {
    return original.empty() ? std::string() : translate(original);
  };
  for (size_t i = 0; i < definitions_.size(); ++i) {
    QuestDefinition& d = definitions_[i];
    const Untranslated& u = snapshot_[i];
    d.title = from(u.title);
    d.progressText = from(u.progressText);
    d.hint = from(u.hint);
    d.cdText = from(u.cdText);
    d.description = from(u.description);
    for (size_t o = 0; o < d.objectives.size() && o < u.objectives.size(); ++o) {
      d.objectives[o].text = from(u.objectives[o]);
    }
  }
}

NpcQuestRoles QuestCatalog::npcQuestRoles(std::string_view npcCode) const {
  NpcQuestRoles roles;
  for (const QuestDefinition& d : definitions_) {
    if (contains(d.offerNpcs, npcCode)) roles.offers.push_back(&d);
    if (contains(d.completeNpcs, npcCode)) roles.completes.push_back(&d);
    bool visits = contains(d.progressNpcs, npcCode);
    for (size_t i = 0; !visits && i < d.objectives.size(); ++i) {
      const QuestObjective& o = d.objectives[i];
      visits = (o.type == "talk" && contains(o.targets, npcCode)) ||
               (o.type == "deliver" && o.recipient == npcCode);
    }
    if (visits) roles.progress.push_back(&d);
  }
  return roles;
}

int QuestCatalog::mutationSeconds(const QuestDefinition& definition, const QuestState& state) {
  if (definition.special == "timed-item-mutation" && state.status == 1 && state.count > 0) return state.count;
  return -1;
}

std::string questDialogLine(const QuestDefinition& definition, std::string_view actionKey,
                            std::string_view npcCode) {
  int32_t line = -1;
  const std::string key(actionKey);
  bool fromNpc = false;
  if (!npcCode.empty()) {
    auto npc = definition.npcDialogIndex.find(std::string(npcCode));
    if (npc != definition.npcDialogIndex.end()) {
      auto it = npc->second.find(key);
      if (it != npc->second.end() && it->second >= 0) {
        line = it->second;
        fromNpc = true;
      }
    }
  }
  if (!fromNpc) {
    auto it = definition.dialogIndex.find(key);
    if (it != definition.dialogIndex.end()) line = it->second;
  }
  if (line < 0) return {};
  auto text = definition.dialogTexts.find(line);
  return text == definition.dialogTexts.end() ? std::string() : text->second;
}

std::vector<QuestRewardItem> questRewardChoices(const QuestDefinition& definition, std::string_view race) {
  std::vector<QuestRewardItem> out;
  if (definition.choiceCount <= 0) return out;
  for (const QuestRewardItem& item : definition.rewardItems) {
    if (definition.raceFiltered && !item.race.empty() && item.race != race) continue;
    out.push_back(item);
  }
  return out;
}

}  // namespace vantrel::game
