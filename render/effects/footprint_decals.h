// Footprints the own character leaves on sand and snow: one print per
// footstep, aged every frame and collected as ground decals for the world's
// draw pass. A print lives 20 s and fades over its last 2 s; each surface
// keeps at most 128, a new print replacing the oldest once full.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace vantrel::render {

struct Footprint {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float yaw = 0.0f;  // radians
  float age = 0.0f;  // seconds
  uint8_t live = 1;
};

struct FootprintDecal {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float yaw = 0.0f;
  float width = 1.0f;
  float length = 1.75f;
  float alpha = 1.0f;
  int32_t texture = gfx::kInvalidHandle;
};

class FootprintDecals {
 public:
  static constexpr int kSandKind = 1;
  static constexpr int kSnowKind = 9;
  static constexpr size_t kMaxPrints = 128;
  static constexpr float kLife = 20.0f;
  static constexpr float kFade = 2.0f;
  static constexpr float kLift = 0.1f;
  static constexpr float kFootTurn = 0.07853982f;  // 4.5 degrees

  struct Slot {
    uint16_t texture = gfx::kInvalidHandle;
    std::vector<Footprint> prints;
  };

  // Clears, then loads "<root>/tex/footstep_sand.vtx" and
  // "<root>/tex/footstep_snow.vtx"; ready when at least one surface has a
  // texture. A missing or unusable texture only turns its surface off.
  bool load(const std::string& root);
  // Destroys the textures and forgets every print.
  void clear();
  // A print on the surface of `kind` (1 sand, 9 snow); false for another
  // surface or one without a texture.
  bool add(int kind, float x, float groundY, float z, float yaw, bool leftFoot);
  void age(float seconds);
  void collect(std::vector<FootprintDecal>& out) const;
  bool ready() const { return ready_; }
  bool empty() const { return slots_[0].prints.empty() && slots_[1].prints.empty(); }

  // For tests and the draw pass: the surface slots (0 sand, 1 snow).
  Slot& slot(int index) { return slots_[index]; }
  const Slot& slot(int index) const { return slots_[index]; }

 private:
  Slot slots_[2];
  bool ready_ = false;
};

}  // namespace vantrel::render
