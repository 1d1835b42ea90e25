// The point lights of skill effects: at most two at a time, each fading out
// over its duration. The world scene places them when an effect with a light
// starts and hands the lit ones to the renderer every frame.
#pragma once

#include <array>
#include <vector>

#include "render/effects/skill_light_def.h"

namespace vantrel_app {

class SkillLights {
 public:
  struct Light {
    std::array<float, 3> color{};  // 0..1
    float radius = 0;
    float intensity = 0;
    std::array<float, 3> position{};
  };

  // Places a light at a world position in the slot closest to going out;
  // false while disabled, for a kind other than "POINT", or for a duration
  // or radius that is not a finite number.
  bool add(const vantrel::fx::SkillLightDef& def, const std::array<float, 3>& position);
  // Ages the lights by dt seconds.
  void step(float dt);
  // Replaces out with the lit slots, in slot order.
  void active(std::vector<Light>& out) const;
  // Switches both lights off.
  void clear();

  bool enabled = true;

  struct Slot {
    Light light;
    float remaining = 0;  // seconds; lit while above 0
    float duration = 0;
  };
  const std::array<Slot, 2>& slots() const { return slots_; }

 private:
  std::array<Slot, 2> slots_{};
};

}  // namespace vantrel_app
