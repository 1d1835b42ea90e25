// Fuzz target: the CombatEvents batch reader and the weapon skill code rule.
// A failed read leaves no event; a code the rule changes becomes a base skill.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/combat/combat_events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vantrel::game::CombatBatch batch;
  if (!vantrel::game::parseCombatBatch(text, batch) && !batch.events.empty()) std::abort();
  for (const auto& e : batch.events)
    if (e.type < 0 || e.type > 41) std::abort();
  const std::string base = vantrel::game::baseSkillCode(text);
  if (base != text && base.rfind("SKILL_", 0) != 0) std::abort();
  return 0;
}
