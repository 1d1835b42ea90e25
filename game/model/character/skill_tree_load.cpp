// The skill tree's two JSON files. Numbers may come as integers or reals
// (truncated toward zero, saturating at the 32-bit limits); a member of
// another type keeps the field's default. Decimal keys read like atoi.
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/file_bytes.h"
#include "core/json.h"
#include "core/text.h"
#include "game/model/character/skill_tree.h"

namespace vantrel::game {

namespace {

using net::Json;

std::optional<Json> readJsonFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) return std::nullopt;
  return Json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int32_t intOf(const Json* value, int32_t fallback = 0) {
  if (!value || !value->isNumber()) return fallback;
  const int64_t v = value->asInt64();
  return int32_t(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::vector<std::pair<uint32_t, int32_t>> pairsOf(const Json* value) {
  std::vector<std::pair<uint32_t, int32_t>> out;
  if (!value || value->type != Json::Type::Array) return out;
  for (const Json& pair : value->arrayValue)
    if (pair.type == Json::Type::Array && pair.arrayValue.size() >= 2)
      out.emplace_back(uint32_t(intOf(&pair.arrayValue[0])), intOf(&pair.arrayValue[1]));
  return out;
}

std::vector<std::string> textsOf(const Json* value) {
  std::vector<std::string> out;
  if (!value || value->type != Json::Type::Array) return out;
  for (const Json& element : value->arrayValue) out.push_back(jsonString(&element));
  return out;
}

SkillRank readSkillRank(const Json& json, const std::string& chainCode) {
  SkillRank rank;
  rank.chainCode = chainCode;
  rank.id = uint32_t(intOf(json.find("id")));
  rank.level = intOf(json.find("l"));
  rank.active = intOf(json.find("a"));
  rank.reuseMs = uint32_t(std::max(0, intOf(json.find("ru"))));
  rank.mpCost = intOf(json.find("mp"));
  rank.requiredSkillPoints = intOf(json.find("sp"));
  rank.requiredStrength = intOf(json.find("str"));
  rank.requiredIntellect = intOf(json.find("int"));
  rank.masteryRequirements = pairsOf(json.find("mr"));
  rank.requiredSkills = pairsOf(json.find("sr"));
  if (const Json* kinds = json.find("w"); kinds && kinds->type == Json::Type::Array)
    for (const Json& kind : kinds->arrayValue) rank.weaponTypes.push_back(intOf(&kind));
  rank.displayName = jsonString(json.find("nm"));
  rank.hpCost = intOf(json.find("hp"));
  return rank;
}

}  // namespace

bool SkillTree::load(const std::string& path) {
  groups.clear();
  chains.clear();
  masteries.clear();
  bonuses.clear();
  const std::optional<Json> root = readJsonFile(path);
  if (!root || root->type != Json::Type::Object) return false;
  if (const Json* list = root->find("masteries"); list && list->type == Json::Type::Object)
    for (const auto& [key, value] : list->objectValue)
      masteries[uint32_t(atoiSaturating(key))] = MasteryRecord{jsonString(value.find("name"))};
  if (const Json* list = root->find("ranks"); list && list->type == Json::Type::Object)
    for (const auto& [chain, value] : list->objectValue) {
      if (value.type != Json::Type::Array) continue;
      std::vector<SkillRank>& ranks = chains[chain];
      for (const Json& element : value.arrayValue)
        if (element.type == Json::Type::Object) ranks.push_back(readSkillRank(element, chain));
      std::stable_sort(ranks.begin(), ranks.end(),
                       [](const SkillRank& a, const SkillRank& b) { return a.level < b.level; });
    }
  return !masteries.empty();
}

bool SkillTree::loadTexts(const std::string& path) {
  texts.clear();
  const std::optional<Json> root = readJsonFile(path);
  if (!root || root->type != Json::Type::Object) return false;
  for (const auto& [key, value] : root->objectValue) {
    SkillText& text = texts[uint32_t(atoiSaturating(key))];
    text.paramTemplates = textsOf(value.find("c"));
    text.paramKeys = textsOf(value.find("k"));
    text.description = jsonString(value.find("d"));
  }
  return !texts.empty();
}

}  // namespace vantrel::game
