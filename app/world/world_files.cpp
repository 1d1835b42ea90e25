// World file availability: a file of the world folder is used only when the
// release records it as installed (or the release does not list it); a
// recorded file that went missing, or one the renderer refused, is fetched
// again; a file from an older install is kept out until its group arrives.
#include <filesystem>

#include "app/world/world_file_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/log.h"

namespace vantrel_app {
namespace {

constexpr const char* kWorldFilesTag = "VantrelWorld";

}  // namespace

bool WorldScene::requestWebWorldFile(const std::string& name) {
  if (!worldfiles::isFlatName(name)) return false;
  if (!webActors.isReady() ||
      !vantrel::assets::RemoteConfigService::instance().moduleEnabled("webworld", true))
    return false;
  vantrel::assets::AssetStore* store =
      assetBoot.phase.load() == AssetBoot::Ready ? assetBoot.store.get() : nullptr;
  if (!webWorldEnabled() && store && store->hasFile("world/" + name)) return false;
  if (!webWorldFetch) return false;
  return webWorldFetch("world:" + name, worldDir()) != WebFileAnswer::Failed;
}

bool WorldScene::worldFileAvailable(const std::string& name) {
  if (!worldfiles::isFlatName(name)) return false;
  std::error_code ec;
  const bool exists = std::filesystem::exists(worldDir() + "/" + name, ec) && !ec;
  if (webWorldEnabled()) return exists;
  vantrel::assets::AssetStore* store =
      assetBoot.phase.load() == AssetBoot::Ready ? assetBoot.store.get() : nullptr;
  const std::string path = "world/" + name;
  if (!store || !store->hasFile(path)) return exists;
  if (store->isInstalled(path)) {
    if (exists) return true;
    store->dropFile(path);
    logPrint(kLogInfo, kWorldFilesTag,
             "world file %s was recorded but is missing on the device: re-requested", name.c_str());
    return false;
  }
  if (exists && keptOutWorldFiles.insert(name).second) {
    logPrint(
        kLogInfo, kWorldFilesTag,
        "world file %s on the device is not the release's copy (older install): kept out until its group is "
        "downloaded",
        name.c_str());
  }
  return false;
}

void WorldScene::onWorldFileRefused(const std::string& name) {
  if (!worldfiles::isFlatName(name) || webWorldEnabled()) return;
  vantrel::assets::AssetStore* store =
      assetBoot.phase.load() == AssetBoot::Ready ? assetBoot.store.get() : nullptr;
  const std::string path = "world/" + name;
  if (!store || !store->hasFile(path) || !store->isInstalled(path)) return;
  if (!refusedWorldFiles.insert(name).second) return;
  store->dropFile(path);
  logPrint(kLogInfo, kWorldFilesTag,
           "world file %s was refused by the renderer: install record dropped, downloaded again",
           name.c_str());
  requestWorldFileGroup(name);
}

void WorldScene::requestWorldFileGroup(const std::string& name) {
  if (!worldfiles::isFlatName(name)) return;
  if (requestWebWorldFile(name)) return;
  vantrel::assets::AssetStore* store =
      assetBoot.phase.load() == AssetBoot::Ready ? assetBoot.store.get() : nullptr;
  if (!store) return;
  const std::string group = worldfiles::groupOf(name);
  if (group.empty()) return;
  const uint64_t missing = store->missingBytes(group);
  if (missing == 0) return;
  noteAwaitedGroup(group, static_cast<int64_t>(std::min<uint64_t>(missing, INT64_MAX)));
  store->requestGroup(group, vantrel::assets::Priority::Interactive);
}

}  // namespace vantrel_app
