#include "render/world/map_project.h"

#include <cmath>

namespace vantrel::world {

MapProject::Placement MapProject::placement(const ProjectInstance& instance, int originX, int originZ) {
  Placement p;
  p.regionX = instance.regionX;
  p.regionZ = instance.regionZ;
  p.localX = instance.x;
  p.localY = instance.y;
  p.localZ = instance.z;
  p.yaw = instance.yaw;
  p.scale = instance.scale;
  p.world[0] = static_cast<float>(instance.regionX - originX) * kRegionUnits + instance.x;
  p.world[1] = instance.y;
  p.world[2] = static_cast<float>(instance.regionZ - originZ) * kRegionUnits + instance.z;
  return p;
}

std::vector<HiddenOriginal> MapProject::hiddenOriginals() const {
  std::vector<HiddenOriginal> out;
  for (const ProjectInstance& instance : instances) {
    if (!instance.hidesOriginal) continue;
    out.push_back(HiddenOriginal{instance.regionX, instance.regionZ, instance.originalObjectId, instance.x,
                                 instance.y, instance.z});
  }
  return out;
}

std::vector<const ProjectInstance*> MapProject::addedObjects() const {
  std::vector<const ProjectInstance*> out;
  for (const ProjectInstance& instance : instances) {
    if (instance.deleted || instance.hidesOriginal) continue;
    const bool custom = instance.source == "custom";
    if (custom ? !instance.customPath.empty() : (instance.assetId >= 0 || !instance.modelPath.empty())) {
      out.push_back(&instance);
    }
  }
  return out;
}

std::vector<RegionDeclaration> MapProject::declaredRegions(const std::function<bool(int, int)>& hasClientNav,
                                                           size_t& outside) const {
  outside = 0;
  std::vector<RegionDeclaration> out;
  for (const RegionDeclaration& region : regions) {
    if (region.outsideGame) {
      ++outside;
      continue;
    }
    if (hasClientNav && hasClientNav(region.x, region.z)) continue;
    out.push_back(region);
  }
  return out;
}

std::vector<Footprint> MapProject::blockedFootprints(int originX, int originZ) const {
  std::vector<Footprint> out;
  for (const ProjectInstance* instance : addedObjects()) {
    const Placement p = placement(*instance, originX, originZ);
    const float c = std::cos(instance->yaw) * instance->scale;
    const float s = std::sin(instance->yaw) * instance->scale;
    for (const BlockedPart& part : instance->blocked) {
      Footprint footprint;
      for (const auto& [x, z] : part.polygon) {
        footprint.polygon.emplace_back(p.world[0] + c * x + s * z, p.world[2] - s * x + c * z);
      }
      footprint.minY = p.world[1] + part.minY * instance->scale;
      footprint.maxY = p.world[1] + part.maxY * instance->scale;
      out.push_back(std::move(footprint));
    }
  }
  return out;
}

}  // namespace vantrel::world
