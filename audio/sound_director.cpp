#include "audio/sound_director.h"

namespace vantrel_app {

void SoundDirector::shutdown() {}

void SoundDirector::playClick() {
  cue("SND_BUTTON_CLICK");
}

void SoundDirector::playWindow(bool open) {
  cue(open ? "SND_WINDOW_OPEN" : "SND_WINDOW_CLOSE");
}

void SoundDirector::playUi(const std::string& name, const std::string&, int) {
  cue(name);
}

void SoundDirector::cue(const std::string& name) {
  cues_.push_back(name);
  if (cues_.size() > kCuesKept) cues_.pop_front();
}

}  // namespace vantrel_app
