#include "render/world/map_project.h"

#include <cmath>

namespace vantrel::world {

namespace {

// A polygon of an object's own frame turned by its yaw, scaled and moved to
// its position.
Footprint placeOutline(const std::vector<std::pair<float, float>>& outline, float atX, float atY, float atZ,
                       float yaw, float scale, float minY, float maxY) {
  Footprint footprint;
  const float c = std::cos(yaw) * scale;
  const float s = std::sin(yaw) * scale;
  footprint.polygon.reserve(outline.size());
  for (const auto& [x, z] : outline) footprint.polygon.emplace_back(atX + c * x + s * z, atZ - s * x + c * z);
  footprint.minY = atY + minY * scale;
  footprint.maxY = atY + maxY * scale;
  return footprint;
}

}  // namespace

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
    for (const BlockedPart& part : instance->blocked)
      out.push_back(placeOutline(part.polygon, p.world[0], p.world[1], p.world[2], instance->yaw,
                                 instance->scale, part.minY, part.maxY));
  }
  return out;
}

std::vector<NavShape> MapProject::buildNavShapes(const std::vector<ObjectShape>& objects, int regionX,
                                                 int regionZ) {
  std::vector<NavShape> out;
  out.reserve(objects.size());
  for (const ObjectShape& object : objects) {
    if (object.outline.size() < 3) continue;
    const float x = static_cast<float>(object.regionX - regionX) * kRegionUnits + object.x;
    const float z = static_cast<float>(object.regionZ - regionZ) * kRegionUnits + object.z;
    out.push_back(NavShape{object.name, placeOutline(object.outline, x, object.y, z, object.yaw, object.scale,
                                                     object.minY, object.maxY)});
  }
  return out;
}

}  // namespace vantrel::world
