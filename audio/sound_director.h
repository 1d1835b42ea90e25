// The sound director: sound cues of the UI, the world and combat on top of the
// audio engine. Held by the world scene; no sound plays until audio starts.
#pragma once

#include <string>

namespace vantrel_app {

class SoundDirector {
 public:
  // Joins the director's thread and stops the audio engine; nothing runs
  // before audio starts.
  void shutdown();

  std::string audioFolder;  // data folder + "/audio"
};

}  // namespace vantrel_app
