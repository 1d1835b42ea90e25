// The audio engine's music state as the world scene sees it: the zone tracks,
// which one is asked for, playing or waiting for its file.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel_app {

// One sound zone: a whole region, or the rectangle [x0, x1] x [z0, z1]
// (bounds inclusive) of region-local coordinates.
struct AudioZone {
  std::string name;
  bool wholeRegion = false;
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  bool covers(double x, double z) const { return wholeRegion || (x >= x0 && x <= x1 && z >= z0 && z <= z1); }
};

// The sound zones: zones that override the regions' own, then the zones of
// each region key (x | z << 8).
struct AudioZoneTable {
  std::vector<AudioZone> overrides;
  std::unordered_map<int32_t, std::vector<AudioZone>> byRegion;
  // The first zone at a point: the overrides in order, then the region's.
  const AudioZone* find(int32_t regionKey, double x, double z) const {
    for (const AudioZone& zone : overrides)
      if (zone.covers(x, z)) return &zone;
    auto it = byRegion.find(regionKey);
    if (it == byRegion.end()) return nullptr;
    for (const AudioZone& zone : it->second)
      if (zone.covers(x, z)) return &zone;
    return nullptr;
  }
};

struct AudioEngine {
  AudioZoneTable zones;
  std::vector<std::string> trackPaths;  // "music/....vop", one per track
  int requestedTrack = -1;
  int currentTrack = -1;
  int waitingTrack = -1;  // a track whose file was missing; -1 none
  bool playing = false;
  // The mixer volumes, 0..1, as the last sound frame set them.
  float musicVolume = 0.6f;
  float effectVolume = 1.0f;
  float environmentVolume = 1.0f;
  float masterVolume = 1.0f;
  // The frame's music override ("" none); "battle-royale" during a match.
  std::string musicOverride;

  // Plays the waiting track once its file has arrived: the wait ends, and an
  // engine idle on that track forgets it so the next choice starts it afresh.
  void retryWaitingTrack() {
    const int waiting = waitingTrack;
    waitingTrack = -1;
    if (waiting >= 0 && !playing && currentTrack == waiting) currentTrack = -1;
  }
};

}  // namespace vantrel_app
