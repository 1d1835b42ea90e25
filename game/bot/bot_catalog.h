// The bot's catalogue of skills as the HUD asks about it: a skill by its code
// and the kind of target it is cast at.
#pragma once

#include <string>
#include <unordered_map>

namespace vantrel::game::bot {

struct CatalogSkill {
  std::string code;
  std::string target;  // "enemy", "self", "party", ...
};

class BotCatalog {
 public:
  bool loaded() const { return loaded_; }
  void addSkill(CatalogSkill skill) {
    loaded_ = true;
    std::string code = skill.code;
    skills_[std::move(code)] = std::move(skill);
  }
  // The skill of a code; null when the catalogue has none.
  const CatalogSkill* skillByCode(const std::string& code) const {
    auto it = skills_.find(code);
    return it == skills_.end() ? nullptr : &it->second;
  }

 private:
  bool loaded_ = false;
  std::unordered_map<std::string, CatalogSkill> skills_;
};

}  // namespace vantrel::game::bot
