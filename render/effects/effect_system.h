// The effect system: particle, ribbon and mesh effects played by name and
// addressed by handle (generation << 16 | slot + 1; 0 is never a valid handle).
#pragma once

#include <cstdint>

namespace vantrel::render {

class EffectSystem {
 public:
  // Stops an effect; stale and unknown handles are ignored.
  void stop(uint32_t handle);
  bool isAlive(uint32_t handle) const;
};

}  // namespace vantrel::render
