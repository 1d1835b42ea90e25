// The map project on the scene's side: starting the downloads on world entry,
// the change log fetch, the object information table, and laying a project
// revision over the renderer, the navigation and the audio areas.
#include <filesystem>

#include "app/world/changelog_job.h"
#include "app/world/map_project_rules.h"
#include "app/world/world_scene.h"
#include "assets/build_inputs.h"
#include "assets/file_io.h"
#include "core/json.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/props.h"

namespace vantrel_app {

namespace {

constexpr const char* kMapTag = "VantrelWorld";

std::string mapProperty(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

}  // namespace

void WorldScene::ensureMapProject() {
  if (!mapProjectStarted) {
    // 1-2.
    const std::string base = devLogin
                                 ? "http://" + serverAddress
                                 : webOriginOf(realtimeUrl.empty() ? loginFlow.realtimeUrl() : realtimeUrl);
    // The build's trusted roots (the system's store unless the build names a
    // bundle; test builds may add a local service's CA at run time).
    mapProjectFetch.configure(MapProjectConfig{
        base, vantrel::build::caBundle(), dataDir + "/prefs/map_project.json",
        [this]() -> std::string { return devLogin ? std::string() : loginFlow.accessToken(); }});
    // 3-4.
    cartographyFetch.configure(base, vantrel::build::caBundle());
    mapProjectStarted = true;
    // 5.
    if (std::optional<vantrel::world::MapProject> cached = mapProjectFetch.loadCached()) {
      applyMapProjectRevision(std::move(*cached));
    }
  }
  mapProjectFetch.request();
  fetchChangelog();
  cartographyFetch.request();
}

void WorldScene::fetchChangelog() {
  if (changelogRunning.exchange(true)) return;
  std::string base = assetBoot.sharedFiles ? assetBoot.sharedFiles->baseUrl() : std::string();
  if (base.empty()) {
    const std::vector<std::string> hosts = vantrel::build::assetHosts();
    base = hosts.empty() ? std::string() : "https://" + hosts.front() + "/";
  }
  if (base.empty()) {
    changelogRunning.store(false);
    return;
  }
  if (base.back() != '/') base.push_back('/');
  ChangelogJob job{&changelogRunning, dataDir + "/ui/game", base + "content/changelog.json"};
  threads.start("changelog", [job = std::move(job)]() mutable { runChangelogJob(std::move(job)); });
}

void WorldScene::loadObjectInfo() {
  if (objectInfoLoaded) return;
  std::vector<uint8_t> bytes;
  if (!readWorldFile("object_ifo.tsv", bytes)) return;
  objectInfoLoaded = true;
  parseObjectInfo(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  objectModelPaths);
}

bool WorldScene::pollMapProject() {
  std::optional<vantrel::world::MapProject> project = mapProjectFetch.poll();
  if (!project) return false;
  applyMapProjectRevision(std::move(*project));
  return true;
}

void WorldScene::applyMapProjectRevision(vantrel::world::MapProject project) {
  mapProjectFetch.appliedRevision = project.runtimeRevision;
  mapProject = std::move(project);
  mapProjectLoaded = true;
  logPrint(kLogInfo, kMapTag,
           "map project: revision %lld, %zu objects, %zu areas, %zu actors (server delivered), %zu terrain "
           "patches / "
           "%zu declared regions",
           static_cast<long long>(mapProject.revision), mapProject.instances.size(), mapProject.areas.size(),
           mapProject.actors.size(), mapProject.terrainPatches.size(), mapProject.regions.size());
  reapplyMapProject();
  cartographyFetch.request();
}

void WorldScene::reapplyMapProject() {
  if (!mapProjectLoaded) {
    syncExtraModels();
    return;
  }
  int originX = 0;
  int originZ = 0;
  worldRenderer.origin(&originX, &originZ);
  // 1. Hidden world objects.
  for (const auto& [regionKey, objectId] : hiddenWorldObjects)
    fieldNav.setObjectHidden(regionKey, objectId, false);
  hiddenWorldObjects.clear();
  std::vector<vantrel::world::HiddenObject> hidden;
  for (const vantrel::world::HiddenOriginal& original : mapProject.hiddenOriginals()) {
    const int key = vantrel::world::MapProject::regionKey(original.regionX, original.regionZ);
    fieldNav.setObjectHidden(key, original.objectId, true);
    hiddenWorldObjects.emplace_back(key, original.objectId);
    hidden.push_back(
        vantrel::world::HiddenObject{key, original.objectId, original.x, original.y, original.z});
  }
  worldRenderer.setHiddenObjects(std::move(hidden));
  // 2.
  loadObjectInfo();
  // 3. Added objects.
  addedObjectPlacements.clear();
  std::vector<vantrel::world::ExtraModel> drawList;
  size_t withoutPath = 0;
  const std::vector<const vantrel::world::ProjectInstance*> added = mapProject.addedObjects();
  for (const vantrel::world::ProjectInstance* instance : added) {
    const std::string path = addedObjectModelPath(*instance, objectModelPaths);
    if (path.empty()) {
      ++withoutPath;
      continue;
    }
    const vantrel::world::MapProject::Placement p =
        vantrel::world::MapProject::placement(*instance, originX, originZ);
    drawList.push_back(
        vantrel::world::ExtraModel{path, p.regionX, p.regionZ, p.localX, p.localY, p.localZ, p.yaw, p.scale});
    addedObjectPlacements.push_back(p);
  }
  // 4.
  addedObjectModels = std::move(drawList);
  const int drawn = syncExtraModels();
  syncMapProjectNav();
  // 5. Terrain.
  std::vector<vantrel::world::TerrainPatch> patches;
  std::vector<vantrel::nav::NavWorld::HeightPatch> heights;
  for (const vantrel::world::TerrainPatch& patch : mapProject.terrainPatches) {
    if (!patch.customTextures.empty() && !customCatalog) {
      std::string root = mapProperty("debug.vantrel.customroot");
      if (root.empty()) root = dataDir + "/custom";
      customCatalog = std::make_unique<CustomCatalog>();
      customCatalog->root = root;
      customCatalog->file = root + "/custom-runtime-catalog.json";
    }
    vantrel::world::TerrainPatch kept;
    kept.regionX = patch.regionX;
    kept.regionZ = patch.regionZ;
    kept.heights = patch.heights;
    kept.textures = patch.textures;
    kept.water = patch.water;
    for (const auto& [cell, on] : patch.grass) {
      if (!on) kept.grass.emplace_back(cell, false);
    }
    if (kept.heights.empty() && kept.textures.empty() && kept.water.empty() && kept.grass.empty()) continue;
    for (const auto& [sample, height] : kept.heights) {
      heights.push_back(vantrel::nav::NavWorld::HeightPatch{kept.regionX, kept.regionZ, sample, height});
    }
    patches.push_back(std::move(kept));
  }
  const size_t patchCount = patches.size();
  worldRenderer.setTerrainPatches(std::move(patches));
  fieldNav.setHeightPatches(std::move(heights));
  // 6. Declared regions.
  size_t outside = 0;
  std::vector<vantrel::world::RegionDeclaration> declared = mapProject.declaredRegions(
      [this](int x, int z) { return navStreamer && navStreamer->holdsRegion(x, z); }, outside);
  declaredRegionKeys.clear();
  for (const vantrel::world::RegionDeclaration& region : declared)
    declaredRegionKeys.emplace_back(region.x, region.z);
  const size_t declaredCount = declared.size();
  worldRenderer.setDeclaredRegions(std::move(declared));
  logPrint(kLogInfo, kMapTag,
           "map project terrain: %zu patches (renderer + navigation heights), %zu declared regions (terrain "
           "only, no "
           "client navigation), %zu declared regions left out (from an outside game's map)",
           patchCount, declaredCount, outside);
  // 7. Blocked footprints.
  fieldNav.extraFootprints.clear();
  for (const vantrel::world::Footprint& footprint : mapProject.blockedFootprints(originX, originZ)) {
    vantrel::nav::NavArea area;
    for (const auto& [x, z] : footprint.polygon) area.polygon.emplace_back(x, z);
    area.minY = footprint.minY;
    area.maxY = footprint.maxY;
    fieldNav.extraFootprints.push_back(std::move(area));
  }
  // 8. The audio areas go to the audio engine, which the sound director does
  // not run yet.
  // 9.
  logPrint(kLogInfo, kMapTag,
           "map project applied: %zu originals hidden, %d / %zu added objects drawn (%zu without a model "
           "path), %zu "
           "blocked footprints",
           hiddenWorldObjects.size(), drawn, added.size(), withoutPath, fieldNav.extraFootprints.size());
}

int WorldScene::syncExtraModels() {
  if (!worldGpuReady) return 0;
  std::vector<vantrel::world::ExtraModel> models = addedObjectModels;
  models.insert(models.end(), gateModels.begin(), gateModels.end());
  return worldRenderer.setExtraModels(std::move(models));
}

void WorldScene::syncMapProjectNav() {
  // The navigation instances of added objects come from the navigation
  // object index, which the field navigation does not hold yet.
  logPrint(kLogInfo, kMapTag, "map project navigation: %zu / %zu added objects have a nav instance",
           size_t{0}, addedObjectPlacements.size());
}

}  // namespace vantrel_app
