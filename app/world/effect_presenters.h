// Effects the world scene keeps alive per actor: the ambient effects of worn
// equipment and the glow of upgraded items. Both hold effect handles that
// must be stopped before the effect system goes.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel_app {

struct EquipEffectPresenter {
  std::vector<uint32_t> handles;
};

struct ItemGlowPresenter {
  std::vector<uint32_t> handles;
};

}  // namespace vantrel_app
