#include "ui/src/windows/world_map_data.h"

namespace vantrel::ui {

void WorldMapData::addArea(AreaRecord area) {
  areaIndex_[area.id] = areas.size();
  areas.push_back(std::move(area));
}

const AreaRecord* WorldMapData::findAreaMap(int id) const {
  auto it = areaIndex_.find(id);
  if (it == areaIndex_.end() || it->second >= areas.size()) return nullptr;
  return &areas[it->second];
}

const FloorRecord* WorldMapData::findFloor(int id) const {
  for (const FloorRecord& f : floors)
    if (f.id == id) return &f;
  return nullptr;
}

const FloorRecord* WorldMapData::findTargetFloor(const FloorLinkRecord& link) const {
  for (const FloorRecord& f : floors)
    if (f.dungeonId == link.targetDungeonId && f.floor == link.targetFloor) return &f;
  return nullptr;
}

int WorldMapData::connectionDirection(const FloorLinkRecord& link, const FloorRecord* target) {
  const int targetFloor = target ? target->floor : link.targetFloor;
  int direction = link.floor < targetFloor ? 1 : -1;
  if (target && (target->numbering == 'B' || target->numbering == 'b')) direction = -direction;
  return direction;
}

}  // namespace vantrel::ui
