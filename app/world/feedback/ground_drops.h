// The presentation of items lying on the ground: a prop and effects per drop.
// Held by the world scene.
#pragma once

#include <cstdint>
#include <map>

namespace vantrel_app {

class GroundDropFx {
 public:
  // Forgets every presented drop without touching the renderer (its GPU state
  // is already gone).
  void clearCache() { presented.clear(); }

  std::map<int64_t, int> presented;  // drop entity id -> prop id
};

}  // namespace vantrel_app
