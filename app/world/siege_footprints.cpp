#include "app/world/siege_footprints.h"

#include <algorithm>
#include <cmath>

namespace vantrel_app {

namespace {

struct GatePlacement {
  const char* codeName;
  double x;
  double z;
  float direction;
  float length;
};

constexpr GatePlacement kGatePlacements[] = {
    {"STRUCTURE_BIG_GATE_HT_01", 135534.315, 113676.786, -1.0f, 69.09f},
};

const SiegeStructure* findStructure(const std::string& codeName, const std::vector<SiegeStructure>& table) {
  for (const SiegeStructure& row : table)
    if (row.codeName == codeName) return &row;
  return nullptr;
}

}  // namespace

std::vector<std::pair<float, float>> siegeStructureOutline(const std::string& codeName,
                                                           const std::vector<SiegeStructure>& table) {
  std::vector<std::pair<float, float>> out;
  if (const SiegeStructure* row = findStructure(codeName, table)) {
    out.reserve(row->outline.size());
    for (const auto& p : row->outline) out.emplace_back(p[0], p[2]);
  }
  return out;
}

bool siegeGateBand(const std::string& codeName, int kind, int flagA, int flagB, double x, double z,
                   SiegeGateBand& out, const std::vector<SiegeStructure>& table) {
  if (kind != 3 || flagB == 0 || (flagA & 3) != 0) return false;
  const GatePlacement* placement = nullptr;
  for (const GatePlacement& row : kGatePlacements) {
    if (codeName == row.codeName && std::hypot(x - row.x, z - row.z) < 2.0) {
      placement = &row;
      break;
    }
  }
  if (placement == nullptr) return false;
  const SiegeStructure* structure = findStructure(codeName, table);
  if (structure == nullptr) return false;
  float widest = 0.0f;
  for (const auto& p : structure->outline) widest = std::max(widest, std::fabs(p[0]));
  const float d = placement->direction;
  const float a = -d * 80.0f;
  const float b = (placement->length - 1.0f) * d;
  out.halfWidth = std::max(0.0f, widest - 1.0f);
  out.nearOffset = std::min(a, b);
  out.farOffset = std::max(a, b);
  out.direction = d;
  return true;
}

}  // namespace vantrel_app
