// What the actor presentation last applied to an own model (the character and
// the second own model, a mount or a transform): kept so that only changes
// reach the actor renderer.
#pragma once

#include <string>

namespace vantrel_app {

struct ActorPresentation {
  int actorId = 0;
  int locomotion = 0;  // 0 stand, 1 walk, 2 run
  bool dead = false;
  float opacity = 1.0f;
  // The mount actor linked to the character, 0 none, and its model.
  int linkedActorId = 0;
  std::string mountModel;
  bool parked = false;
  // The appearance key the actors were made from; the equipment last shown.
  std::string key;
  std::string equipmentSignature;
  // The look of `key` cannot be drawn: not tried again until the key changes.
  bool hidden = false;
  int posture = 0;  // 0 none, 1 resting
};

}  // namespace vantrel_app
