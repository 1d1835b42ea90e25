// The scene's navigation files: the field streamed by a census of region
// files or loaded from one blob, the caves loaded one blob each, and the
// asset store asked for a missing file's group.
#include "app/world/nav_files.h"
#include "app/world/world_scene.h"
#include "core/file_bytes.h"
#include "core/log.h"

namespace vantrel_app {

namespace {

constexpr const char* kNavTag = "VantrelWorld";

}  // namespace

bool WorldScene::loadNav(const std::string& path) {
  std::vector<uint8_t> bytes;
  NavCensus census;
  if (readWorldFile("nav_census.bin", bytes) && parseNavCensus(bytes, census)) {
    navStreamer.reset();
    navStreamer = std::make_unique<vantrel::nav::NavStreamer>(fieldNav);
    navStreamer->setCensus(census.regions);
    navStreamer->setFileHook([this](const std::string& name, std::vector<uint8_t>* out) {
      std::vector<uint8_t> scratch;
      if (readWorldFile(name, out ? *out : scratch)) return vantrel::nav::NavStreamer::Ready;
      requestNavFile(name);
      return vantrel::nav::NavStreamer::Requested;
    });
    std::vector<uint8_t> blocked;
    if (readWorldFile("nav_blocked.vnba", blocked)) fieldNav.readBlockedAreas(blocked.data(), blocked.size());
    logPrint(kLogInfo, kNavTag, "nav streaming: %u regions in the census, %zu editor blocked areas",
             census.declared, fieldNav.blockedAreas.size());
    return true;
  }
  if (!vantrel::readFileBytes(path, bytes)) {
    logPrint(kLogInfo, kNavTag, "nav.vnav missing: prediction runs without collision");
    return false;
  }
  std::string error;
  if (vantrel::nav::NavWorld::loadBlob(bytes.data(), bytes.size(), fieldNav, error)) {
    logPrint(kLogInfo, kNavTag, "nav loaded: %zu regions, origin %d,%d", fieldNav.regionCount(),
             fieldNav.originX, fieldNav.originZ);
    return true;
  }
  logPrint(kLogInfo, kNavTag, "nav blob: %s", error.c_str());
  return false;
}

bool WorldScene::ensureCaveNav() {
  if (caveNavLoaded) return true;
  const std::string name = caveNavFileName(caveId);
  std::vector<uint8_t> bytes;
  if (!readWorldFile(name, bytes)) {
    requestNavFile(name);
    return false;
  }
  vantrel::nav::NavBlob blob;
  std::string error;
  if (vantrel::nav::readNavBlob(bytes.data(), bytes.size(), blob, &error) && blob.hasDungeon) {
    caveNav = vantrel::nav::NavWorld();
    caveNav.build(blob);
    caveNavLoaded = true;
    logPrint(kLogInfo, kNavTag, "cave nav %s loaded (%zu bytes)", name.c_str(), bytes.size());
    return true;
  }
  logPrint(kLogInfo, kNavTag, "cave nav %s: %s", name.c_str(), error.c_str());
  return false;
}

void WorldScene::requestNavFile(const std::string& name) {
  // 1. Web world files are fetched by their own handling.
  if (webWorldEnabled()) return;
  // 2.
  if (!assetBoot.store || assetBoot.phase.load() != AssetBoot::Ready) return;
  // 3.
  const std::string group = navFileGroup(name);
  if (group.empty()) return;
  // 4.
  if (assetBoot.store->missingBytes(group) > 0) {
    assetBoot.store->requestGroup(group, vantrel::assets::Priority::Interactive);
  }
}

}  // namespace vantrel_app
