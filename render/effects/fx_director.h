// The effect director: turns combat, auras, statuses and world objects into
// effects of the effect system and props of the actor renderer. The world
// scene holds one and initialises it with the world data.
#pragma once

#include "render/effects/effect_system.h"

namespace vantrel_app {

class FxDirector {
 public:
  // Releases every effect and its GPU state; the director is not ready afterwards.
  void reset();

  vantrel::render::EffectSystem effects;
  bool ready = false;  // set by a successful init, cleared by reset
};

}  // namespace vantrel_app
