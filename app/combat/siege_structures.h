// The built-in siege structure table: per structure code name ("STRUCTURE_BIG_
// GATE_JA_01", "STRUCTURE_SMALL_DEFENSIVE_POSITION_00", ...) the outline of
// its footprint as x, y, z triples. The combat data fill it; until they land
// the table holds no rows and no structure has a footprint.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vantrel_app {

struct SiegeStructure {
  std::string codeName;
  std::vector<std::array<float, 3>> outline;  // x, y, z
};

// The process-wide table.
const std::vector<SiegeStructure>& siegeStructureTable();

}  // namespace vantrel_app
