// Effects the world scene keeps alive per actor: the ambient effects of worn
// equipment and the glow of upgraded items. Both hold effect handles that
// must be stopped before the effect system goes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/world/item_tables.h"

namespace vantrel_app {

struct EquipEffectPresenter {
  // The rows of an equipment part: the local table's, else the rows of the
  // part's ".efx" file below the web actor folder (read once per name, an
  // empty list remembered). Null when there are none.
  const std::vector<EquipEffectRow>* rowsFor(const std::string& name);

  std::vector<uint32_t> handles;
  const EquipEffectTable::Rows* localRows = nullptr;  // the equipment table's part rows
  std::string webActorDir;                            // empty: no web actor files
  std::unordered_map<std::string, std::vector<EquipEffectRow>> webRows;
};

struct ItemGlowPresenter {
  std::vector<uint32_t> handles;
};

}  // namespace vantrel_app
