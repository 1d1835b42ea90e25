// Rules of the world's feature steps that need nothing of the scene: the
// darkness near unique monsters and the eased label heights.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace vantrel_app::features {

// ---- Unique darkness ----
enum DarknessMode { kDarkOtherUnique = 0, kDarkListedFamily = 1, kDarkOutsideWall = 2 };

struct DarknessState {
  bool dark = false;
  float intensity = 0.0f;  // 0..1, before easing
  int mode = kDarkOtherUnique;
  float vignette = 0.0f;  // 0 unless the listed family darkens
};

struct DarknessInputs {
  float dt = 0.0f;
  bool moduleOn = false;      // remote module "uniqueDark"
  bool outsideWall = false;   // outside the battle royale wall
  int suppression = 0;        // non-zero keeps the darkness off
  double nearest = 1e30;      // ground distance to the nearest live unique monster
  bool listedFamily = false;  // that monster is of the listed family
};

// The code names of the listed family (630/690 thresholds, a vignette).
bool isListedDarkFamily(std::string_view codeName);
// Advances the darkness by one frame; returns the eased darkness 0..1.
float stepDarkness(DarknessState& state, const DarknessInputs& in);
// The actor brightness under an eased darkness in a mode (never below 0).
float darknessBrightness(int mode, float eased);

// ---- Label heights ----
// Eases each entity's label height linearly to a new target over one second.
class LabelHeightCache {
 public:
  static constexpr size_t kMaxEntries = 4096;
  float smooth(uint64_t id, float target, double now);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    float current = 0, start = 0, target = 0, progress = 1;
    double last = 0;
  };
  std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace vantrel_app::features
