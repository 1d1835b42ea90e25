#include "app/world/feedback/skill_cooldown_groups.h"

#include <algorithm>
#include <charconv>

namespace vantrel_app {

namespace {

const std::string kGlobalKey = "cooltime";

// "group:" and the number; empty for group 0.
std::string keyOfGroup(int32_t group) {
  if (group == 0) return {};
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, group);
  return "group:" + std::string(digits, ec == std::errc() ? end : digits);
}

double endOf(const std::map<std::string, double>& endTimes, const std::string& key) {
  auto it = endTimes.find(key);
  return it == endTimes.end() ? 0.0 : it->second;
}

}  // namespace

void SkillCooldownGroups::add(const std::string& skillCode, int group, double cooldown) {
  if (skillCode.empty() || !(cooldown > 0)) return;
  Entry& entry = skills[skillCode];
  entry.group = std::max<int32_t>(entry.group, group);
  entry.sharesGlobal = true;
}

std::string SkillCooldownGroups::groupKey(const std::string& skillCode) const {
  auto it = skills.find(skillCode);
  return it == skills.end() ? std::string() : keyOfGroup(it->second.group);
}

double SkillCooldownGroups::cooldownOf(const std::map<std::string, double>& endTimes,
                                       const std::string& skillCode) const {
  double end = endOf(endTimes, skillCode);
  auto it = skills.find(skillCode);
  if (it == skills.end()) return end;
  if (it->second.group != 0) end = std::max(end, endOf(endTimes, keyOfGroup(it->second.group)));
  if (it->second.sharesGlobal) end = std::max(end, endOf(endTimes, kGlobalKey));
  return end;
}

}  // namespace vantrel_app
