// The audio engine's music state as the world scene sees it: the zone tracks,
// which one is asked for, playing or waiting for its file.
#pragma once

#include <string>
#include <vector>

namespace vantrel_app {

struct AudioEngine {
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
