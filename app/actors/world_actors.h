// Actors the world scene keeps besides the remote entities: placed event
// objects, the capture texture of scaled frames and the berserk gauge orbs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "render/effects/effect_system.h"

namespace vantrel_app {

// Event objects placed in the world, shown as actors, by name.
class EventObjects {
 public:
  void clear() { placed.clear(); }
  std::map<std::string, int> placed;  // name -> prop id
};

// A frame scaled to at most 1024 pixels, kept as a texture.
class FrameCapture {
 public:
  // Frees the capture texture.
  void reset();
  gfx::TextureHandle texture;
};

// The berserk gauge orbs around characters.
class HwanGaugeFx {
 public:
  // Stops every effect of the presenter.
  void stopAll() { handles.clear(); }

  // The effect system it plays on, where the own character's gauge sits (the
  // world position of its "Bip01" bone) and how it plays a sound.
  void setSources(vantrel::render::EffectSystem* effectSystem, std::function<bool(float* out)> bone,
                  std::function<void(const std::string& name)> sound) {
    effects = effectSystem;
    ownBone = std::move(bone);
    playSound = std::move(sound);
  }

  // The orbs of a kill at a scene point: the experience gained, the
  // experience the own level needs and the skill experience. Until the orb
  // playback is in, each kill is kept.
  struct KillOrbs {
    float x = 0, y = 0, z = 0;
    double experience = 0, levelExp = 0, skillExp = 0;
  };
  void playKillOrbs(float x, float y, float z, double experience, double levelExp, double skillExp) {
    killOrbs.push_back(KillOrbs{x, y, z, experience, levelExp, skillExp});
  }
  std::vector<KillOrbs> killOrbs;

  std::vector<uint32_t> handles;
  std::mt19937 random{1592594996u};
  vantrel::render::EffectSystem* effects = nullptr;
  std::function<bool(float* out)> ownBone;
  std::function<void(const std::string& name)> playSound;
};

// Tells the world update how many fixed simulation steps to run each frame.
struct FixedStepTicker {
  std::function<double()> timeSource;  // empty: the frame time is used
  double step = 1.0 / 30.0;
  int maxSteps = 6;
  double accumulator = 0.0;
};

}  // namespace vantrel_app
