// The sound groups the audio engine missed, asked for from the asset store
// once it is ready.
#include "app/world/world_scene.h"
#include "core/log.h"

namespace vantrel_app {

void WorldScene::requestSoundGroups() {
  std::set<std::string> taken;
  {
    std::lock_guard<std::mutex> lock(soundGroupMutex);
    if (requestedSoundGroups.empty()) return;
    taken.swap(requestedSoundGroups);
  }
  if (assetBoot.store && assetBoot.phase.load() == AssetBoot::Ready) {
    vantrel::assets::AssetStore& store = *assetBoot.store;
    for (const std::string& name : taken) {
      bool known = false;
      {
        std::lock_guard<std::mutex> lock(soundGroupMutex);
        known = knownSoundGroups.count(name) != 0;
      }
      if (!known || !store.hasGroup(name) || store.missingBytes(name) == 0) continue;
      logPrint(kLogInfo, "VantrelWorld", "sound: asking for %s", name.c_str());
      store.requestGroup(name, vantrel::assets::Priority::Interactive);
    }
    return;
  }
  std::lock_guard<std::mutex> lock(soundGroupMutex);
  requestedSoundGroups.insert(taken.begin(), taken.end());
}

}  // namespace vantrel_app
