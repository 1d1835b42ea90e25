#include "app/world/feedback/skill_lights.h"

#include <algorithm>
#include <cmath>

namespace vantrel_app {

namespace {
// Keeps finite doubles finite as floats.
constexpr double kLargest = 1e30;
}  // namespace

bool SkillLights::add(const vantrel::fx::SkillLightDef& def, const std::array<float, 3>& position) {
  if (!enabled || def.kind != "POINT") return false;
  // A non-finite size or length would reach the shaders as NaN or infinity.
  if (!std::isfinite(def.duration) || !std::isfinite(def.radius)) return false;
  Slot* slot = &slots_[0];
  for (Slot& s : slots_) {
    if (s.remaining < slot->remaining) slot = &s;
  }
  slot->light.color = {def.color[1] / 255.0f, def.color[2] / 255.0f, def.color[3] / 255.0f};
  slot->light.radius = static_cast<float>(std::clamp(def.radius, -kLargest, kLargest));
  slot->light.intensity = 2.0f;
  slot->light.position = position;
  slot->remaining = slot->duration = static_cast<float>(std::clamp(def.duration / 1000.0, 0.001, kLargest));
  return true;
}

void SkillLights::step(float dt) {
  for (Slot& s : slots_) {
    if (!(s.remaining > 0)) continue;
    s.remaining -= dt;
    s.light.intensity = s.remaining > 0 ? s.remaining / s.duration * 2.0f : 0.0f;
  }
}

void SkillLights::active(std::vector<Light>& out) const {
  out.clear();
  for (const Slot& s : slots_) {
    if (s.remaining > 0) out.push_back(s.light);
  }
}

void SkillLights::clear() {
  for (Slot& s : slots_) {
    s.remaining = 0;
    s.light.intensity = 0;
  }
}

}  // namespace vantrel_app
