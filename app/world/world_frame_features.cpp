// The feature steps the frame calls at their places in its order. The
// equipment wear warning is here; the sound step is in world_sound.cpp. The other features (event cues, the festival mount, the
// companion, the dungeon room, siege blockers, the battle royale view, gate
// models, tips) bring their bodies with them; until then the step has nothing
// to present.
#include "app/world/world_scene.h"
#include "game/items/equipment_wear.h"

namespace vantrel_app {

void WorldScene::updateEventCues() {}
void WorldScene::updateFestivalMount() {}
void WorldScene::updateCompanion() {}
void WorldScene::syncDungeonRoom() {}
void WorldScene::syncSiegeBlockers() {}
void WorldScene::updateBattleRoyale(double) {}
void WorldScene::updateGateModels() {}
void WorldScene::tipStep(float) {}

void WorldScene::wearSoundStep(float dt) {
  wearTimer += dt;
  if (wearTimer < 0.25f) return;
  wearTimer = 0.0f;
  const vantrel::game::WearSounds due = vantrel::game::checkEquipmentWear(
      wearLowSlots, vantrel::game::equipmentDurability(gameState.inventory));
  if (due.danger) sound.playUi("SND_EQDANGER", "-", 0);
  if (due.broken) sound.playUi("SND_EQBREAK", "-", 0);
}

}  // namespace vantrel_app
