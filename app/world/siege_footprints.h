// Footprints of siege structures for the siege blocker synchronisation: the
// outline of a structure by its code name, and the blocking band of the one
// big gate whose placement the client knows.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/combat/siege_structures.h"

namespace vantrel_app {

// The x and z of every outline point of the first row named `codeName`, in
// order; empty for an unknown name.
std::vector<std::pair<float, float>> siegeStructureOutline(
    const std::string& codeName, const std::vector<SiegeStructure>& table = siegeStructureTable());

struct SiegeGateBand {
  float halfWidth = 0.0f;
  float nearOffset = 0.0f;
  float farOffset = 0.0f;
  float direction = 0.0f;
};

// The band of a gate (entity kind 3, `flagB` set, bits 0 and 1 of `flagA`
// clear) standing within 2 units of its known placement; false otherwise.
bool siegeGateBand(const std::string& codeName, int kind, int flagA, int flagB, double x, double z,
                   SiegeGateBand& out, const std::vector<SiegeStructure>& table = siegeStructureTable());

}  // namespace vantrel_app
