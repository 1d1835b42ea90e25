// Fuzz target: the monster skill table reader ("mob_skills.tsv").
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/world/world_entry_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel_app::MonsterSkillTable table;
  vantrel_app::readMonsterSkills(std::string_view(reinterpret_cast<const char*>(data), size), table);
  for (const auto& [key, ids] : table)
    if (key.find('\t') != std::string::npos || key.find('\n') != std::string::npos || ids.empty())
      std::abort();
  return 0;
}
