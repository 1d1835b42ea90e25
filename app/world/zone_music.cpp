// Zone music downloads: music groups are not part of the first download. When
// the engine wants a track whose group is missing, ask for it every second
// until it is complete, then let the engine retry the track.
#include "app/world/world_file_rules.h"
#include "app/world/world_scene.h"
#include "core/log.h"

namespace vantrel_app {

void WorldScene::updateZoneMusic(double t) {
  if (t < zoneMusicCheckAt) return;
  zoneMusicCheckAt = t + 1.0;
  AudioEngine* engine = sound.engine();
  vantrel::assets::AssetStore* store =
      assetBoot.phase.load() == AssetBoot::Ready ? assetBoot.store.get() : nullptr;
  if (!engine || !store) return;
  const int index = engine->requestedTrack >= 0 ? engine->requestedTrack : engine->currentTrack;
  std::string group;
  if (index >= 0 && static_cast<size_t>(index) < engine->trackPaths.size()) {
    group = worldfiles::musicGroupOf(engine->trackPaths[static_cast<size_t>(index)]);
  }
  if (group.empty() || !store->hasGroup(group)) {
    zoneMusicAsked.clear();
    return;
  }
  if (store->missingBytes(group) > 0) {
    if (group != zoneMusicAsked)
      logPrint(kLogInfo, "VantrelWorld", "zone music: asking for %s", group.c_str());
    zoneMusicAsked = group;
    store->requestGroup(group, vantrel::assets::Priority::Interactive);
  } else if (group == zoneMusicAsked) {
    zoneMusicAsked.clear();
    engine->retryWaitingTrack();
  }
}

}  // namespace vantrel_app
