#include "app/world/feedback/skill_cooldown_groups.h"

#include <algorithm>
#include <charconv>

namespace vantrel_app {

namespace {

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
  if (it == skills.end() || it->second.group == 0) return {};
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, it->second.group);
  return "group:" + std::string(digits, ec == std::errc() ? end : digits);
}

double SkillCooldownGroups::cooldownOf(const std::map<std::string, double>& endTimes,
                                       const std::string& skillCode) const {
  double end = endOf(endTimes, skillCode);
  auto it = skills.find(skillCode);
  if (it == skills.end()) return end;
  if (it->second.group != 0) end = std::max(end, endOf(endTimes, groupKey(skillCode)));
  if (it->second.sharesGlobal) end = std::max(end, endOf(endTimes, "cooltime"));
  return end;
}

}  // namespace vantrel_app
