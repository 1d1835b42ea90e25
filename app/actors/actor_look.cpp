#include "app/actors/actor_look.h"

#include "core/props.h"
#include "game/settings/number_text.h"

namespace vantrel_app {

void ActorLook::applyDebugEquipment() {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet("debug.vantrel.equip", value);
  applyDebugEquipmentText(value);
}

void ActorLook::applyDebugEquipmentText(const std::string& property) {
  if (property.empty() || property == "0") return;
  const std::string text = property == "starter" ? std::string(kStarterEquipment) : property;
  equipment.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const size_t colon = item.find(':');
    if (colon != std::string::npos) {
      equipment.push_back(Piece{vantrel::game::leadingInt(item.substr(0, colon)), item.substr(colon + 1), 0});
    }
    start = end + 1;
  }
  equipmentKnown = true;
}

}  // namespace vantrel_app
