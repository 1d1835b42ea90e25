// The item presentation tables over arbitrary text: the equipment effect and
// item glow tables, one equipment row and the ground drop table. No row is
// stored disabled or without an effect name, and a row the row reader accepts
// reads the same when parsed again.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/world/feedback/ground_drops.h"
#include "app/world/item_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vantrel_app::EquipEffectTable equip;
  const bool stored = equip.parse(text);
  if (stored != (!equip.partRows().empty() || !equip.modelRows().empty())) std::abort();
  for (const auto* rows : {&equip.partRows(), &equip.modelRows()}) {
    for (const auto& [key, list] : *rows) {
      for (const vantrel_app::EquipEffectRow& row : list) {
        if (row.disabled || row.effect.empty() || key.find('\t') != std::string::npos) std::abort();
      }
    }
  }
  vantrel_app::ItemGlowTable glow;
  if (glow.parse(text) == glow.rows().empty()) std::abort();
  vantrel_app::EquipEffectRow row;
  if (vantrel_app::parseEquipEffectRow(text, row)) {
    vantrel_app::EquipEffectRow again;
    if (!vantrel_app::parseEquipEffectRow(text, again) || again.effect != row.effect) std::abort();
  }
  vantrel_app::GroundDropFx drops;
  drops.parse(text);
  return 0;
}
