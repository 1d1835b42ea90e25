// Which skills share a cool-down: a skill may belong to a numbered group (a
// use blocks every skill of the group) and shares the global cool-down. The
// combat controller keeps the running end times by key (the skill code,
// "group:" and the group number, "cooltime") and asks this table which of
// them count for a skill.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vantrel_app {

class SkillCooldownGroups {
 public:
  struct Entry {
    int32_t group = 0;  // 0: in no group
    bool sharesGlobal = false;
  };

  // Registers a skill; ignored for an empty code or a cool-down that is not
  // above 0. A skill registered twice keeps the larger group.
  void add(const std::string& skillCode, int group, double cooldown);
  // "group:" and the group number; empty for a skill in no group or unknown.
  std::string groupKey(const std::string& skillCode) const;
  // The end time that counts for a skill: the latest of its own end, its
  // group's end and, when it shares it, the global end.
  double cooldownOf(const std::map<std::string, double>& endTimes, const std::string& skillCode) const;

  const std::map<std::string, Entry>& entries() const { return skills; }
  void clear() { skills.clear(); }

 private:
  std::map<std::string, Entry> skills;  // by byte order of the code
};

}  // namespace vantrel_app
