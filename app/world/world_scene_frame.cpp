// The update guard's steps of the frame: the update prompt, the status note
// and the guard. Their bodies come with the update periphery; until then the
// prompt never holds the frame.
#include "app/world/world_scene.h"

namespace vantrel_app {

bool WorldScene::updatePrompt() {
  return false;
}
void WorldScene::updateStatusNote(double) {}
void WorldScene::driveUpdateGuard(double) {}

}  // namespace vantrel_app
