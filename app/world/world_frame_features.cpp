// The feature steps the frame calls at their places in its order. Each
// feature (sound, event cues, the festival mount, the companion, the dungeon
// room, siege blockers, the battle royale view, unique darkness, gate models,
// tips and wear sounds) brings its body with it; until then the step has
// nothing to present.
#include "app/world/world_scene.h"

namespace vantrel_app {

void WorldScene::soundStep(float, bool) {}
void WorldScene::updateEventCues() {}
void WorldScene::updateFestivalMount() {}
void WorldScene::updateCompanion() {}
void WorldScene::syncDungeonRoom() {}
void WorldScene::syncSiegeBlockers() {}
void WorldScene::updateBattleRoyale(double) {}
void WorldScene::updateUniqueDarkness(float) {}
void WorldScene::updateGateModels() {}
void WorldScene::tipStep(float) {}
void WorldScene::wearSoundStep(float) {}

}  // namespace vantrel_app
