#include "app/combat/siege_structures.h"

namespace vantrel_app {

const std::vector<SiegeStructure>& siegeStructureTable() {
  static const std::vector<SiegeStructure> table;
  return table;
}

}  // namespace vantrel_app
