// What the actor presentation last applied to an own model (the character and
// the second own model, a mount or a transform): kept so that only changes
// reach the actor renderer.
#pragma once

namespace vantrel_app {

struct ActorPresentation {
  int actorId = 0;
  int locomotion = 0;  // 0 stand, 1 walk, 2 run
  bool dead = false;
  float opacity = 1.0f;
};

}  // namespace vantrel_app
