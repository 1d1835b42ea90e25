#include "render/effects/effect_system.h"

namespace vantrel::render {

// No effect has been played yet, so every handle is stale.
void EffectSystem::stop(uint32_t) {}

bool EffectSystem::isAlive(uint32_t) const {
  return false;
}

}  // namespace vantrel::render
