// The zone banner: entering another named region (a town, a field, a dungeon)
// shows its name and up to two more lines; in the two fortress towns the third
// line names the guild that holds the fortress.
#include <cmath>

#include "app/world/world_scene.h"
#include "core/text.h"
#include "game/model/social/siege_placement.h"

namespace vantrel_app {

void WorldScene::updateZoneBanner() {
  if (!uiStarted) return;
  int code = -1;
  if (phase == WorldPhase::InWorld && inWorld) {
    if (caveId != 0) {
      code = caveId & 0xFFFF;
    } else {
      int originX = 0, originZ = 0;
      worldRenderer.origin(&originX, &originZ);
      const int cellX = vantrel::saturatingCast<int>(std::floor(localPlayer.x / 1920.0)) + originX;
      const int cellZ = vantrel::saturatingCast<int>(std::floor(localPlayer.z / 1920.0)) + originZ;
      if (cellX >= 0 && cellX <= 255 && cellZ >= 0 && cellZ <= 127) code = cellX | (cellZ << 8);
    }
  }
  bool due = false;
  std::string key;
  if (code >= 0) key = hudBridge.tables.areaKeyForRegion(static_cast<uint16_t>(code));
  if (code != zoneBannerRegion) {
    zoneBannerRegion = code;
    due = vantrel::render::assignIfChanged(zoneBannerKey, key);
  }
  if (fortressDataCounter != zoneBannerFortressSeen) {
    zoneBannerFortressSeen = fortressDataCounter;
    const bool overFortress = code >= 0 && vantrel::game::fortressAtRegion(code) != 0;
    if (!overFortress && !key.empty()) {
      zoneBannerKey = key;
      due = true;
    }
  }
  if (!due) return;
  const HudArea* area = hudBridge.tables.area(zoneBannerKey);
  const std::string guildLine = ui.text("ui.UIIT_MSG_FORTRESS_TOWN_GUILD_NAME");
  lastZoneBanner = vantrel::render::regionTitle(
      fortressTowns, zoneBannerKey, area ? area->text1 : std::string(), area ? area->text2 : std::string(),
      area ? area->text3 : std::string(), worldFlows.fortressList, guildLine);
  ++zoneBannersShown;
  ui.showRegionView(lastZoneBanner.title, lastZoneBanner.subtitle, lastZoneBanner.extra);
}

}  // namespace vantrel_app
