#include "game/model/social/siege_placement.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace vantrel::game {
namespace {

int32_t intMember(const net::Json& object, std::string_view key) {
  const net::Json* value = object.find(key);
  if (!value || !value->isNumber()) return 0;
  if (value->type == net::Json::Type::Int)
    return static_cast<int32_t>(std::clamp<int64_t>(value->intValue, INT32_MIN, INT32_MAX));
  return saturatingCast<int32_t>(value->doubleValue);
}

double numberMember(const net::Json& object, std::string_view key) {
  const double v = net::Json::numberOr(object.find(key), 0);
  return std::isfinite(v) ? v : 0;
}

}  // namespace

std::vector<PlacementSite> readPlacementSites(const net::Json& structures) {
  std::vector<PlacementSite> sites;
  if (structures.type != net::Json::Type::Array) return sites;
  for (const net::Json& element : structures.arrayValue) {
    if (element.type != net::Json::Type::Object) continue;
    PlacementSite site;
    site.fortressId = intMember(element, "fortressId");
    site.refEventStructId = intMember(element, "refEventStructId");
    site.kind = intMember(element, "tid4");
    site.level = intMember(element, "level");
    const net::Json* built = element.find("built");
    site.built = !(built && built->type == net::Json::Type::Bool && !built->boolValue);
    site.hp = numberMember(element, "hp");
    const net::Json* code = element.find("codeName");
    if (code && code->type == net::Json::Type::String) site.codeName = code->stringValue;
    const net::Json* zone = element.find("zone");
    if (zone && zone->type == net::Json::Type::Object) {
      site.hasPosition = true;
      const uint32_t region = static_cast<uint32_t>(intMember(*zone, "regionId"));
      site.x = double(region & 0xFF) * 1920.0 + numberMember(*zone, "x");
      site.y = numberMember(*zone, "y");
      site.z = double((region >> 8) & 0xFF) * 1920.0 + numberMember(*zone, "z");
    }
    sites.push_back(std::move(site));
  }
  return sites;
}

int32_t manualPlacementKind(const std::string& itemCode) {
  if (itemCode == "ITEM_FORT_MANUAL_BATTLECAMP") return 5;
  if (itemCode == "ITEM_FORT_MANUAL_BARRICADE") return 6;
  return 0;
}

std::vector<PlacementCandidate> manualPlacementSites(const std::string& itemCode, double range,
                                                     int32_t fortressId, double playerX, double playerZ,
                                                     const std::vector<PlacementSite>& sites) {
  std::vector<PlacementCandidate> out;
  const int32_t kind = manualPlacementKind(itemCode);
  if (kind == 0) return out;
  for (const PlacementSite& site : sites) {
    if (!site.hasPosition || site.fortressId != fortressId || site.kind != kind) continue;
    if (kind == 5 && !(site.built && site.level == 0)) continue;
    if (kind == 6 && !(!site.built || site.hp <= 0)) continue;
    const double dx = site.x - playerX, dz = site.z - playerZ;
    const double d2 = dx * dx + dz * dz;
    if (range > 0 && (range - 5) * (range - 5) < d2) continue;
    out.push_back({site.fortressId, site.refEventStructId, site.codeName, std::sqrt(d2)});
  }
  std::stable_sort(out.begin(), out.end(), [](const PlacementCandidate& a, const PlacementCandidate& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.refEventStructId < b.refEventStructId;
  });
  return out;
}

int32_t fortressAtRegion(int32_t regionId) {
  if (regionId <= 0) return 0;
  const int32_t x = regionId & 0xFF, y = (regionId >> 8) & 0xFF;
  if (x >= 69 && x <= 73 && y >= 67 && y <= 70) return 1;
  if (x >= 68 && x <= 72 && y >= 57 && y <= 64) return 3;
  if (x >= 77 && x <= 80 && y >= 67 && y <= 70) return 6;
  return 0;
}

const char* fortressMessageKey(uint32_t code) {
  if (code >= 6358 && code <= 6388) return "UIIT_MSG_FORT_NOT_USE_ITEM";
  if (code >= 19568 && code <= 19576) return "UIIT_MSG_FORT_STRUCTURE_ACTION_ERROR_06";
  return nullptr;
}

}  // namespace vantrel::game
