#include "audio/sound_director.h"

#include <cstdio>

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

int SoundDirector::playClipEvents(const std::string& model, const std::string& soundSet, int32_t clipType,
                                  const std::vector<int32_t>& events, float fromMs, float toMs,
                                  const double* position) {
  (void)position;
  int played = 0;
  for (int32_t at : events) {
    const float t = static_cast<float>(at);
    if (!(t > fromMs && t <= toMs)) continue;
    char tail[48];
    std::snprintf(tail, sizeof tail, " %d %d", clipType, at);
    cue("clip " + model + "/" + soundSet + tail);
    ++played;
  }
  return played;
}

void SoundDirector::update(const SoundFrame& frame) {
  frame_ = frame;
  ++framesTaken_;
  if (AudioEngine* e = engine_.get()) {
    e->masterVolume = frame.masterVolume;
    e->musicVolume = frame.musicVolume;
    e->effectVolume = frame.effectVolume;
    e->environmentVolume = frame.environmentVolume;
    e->musicOverride = frame.music;
  }
  // The own character's and its mount's clip sounds: the events passed since
  // the previous frame of the same clip; a new clip starts just before 0.
  auto clipCues = [&](bool valid, int32_t type, float timeMs, const std::vector<int32_t>& events,
                      const std::string& model, int32_t& lastType, float& lastTime) {
    if (!valid) {
      lastType = -1;
      return;
    }
    float from = lastType == type && timeMs >= lastTime ? lastTime : -1.0f;
    if (lastType != type && timeMs >= 100.0f) from = timeMs;
    if (frame.inWorld && !frame.background)
      playClipEvents(model, "", type, events, from, timeMs, frame.listener);
    lastType = type;
    lastTime = timeMs;
  };
  clipCues(frame.ownClipValid, frame.ownClipType, frame.ownClipTimeMs, frame.ownClipEvents, ownModel,
           ownClipType_, ownClipTime_);
  clipCues(frame.mountClipValid, frame.mountClipType, frame.mountClipTimeMs, frame.mountClipEvents,
           ownMountCode, mountClipType_, mountClipTime_);
}

void SoundDirector::cue(const std::string& name) {
  cues_.push_back(name);
  if (cues_.size() > kCuesKept) cues_.pop_front();
}

}  // namespace vantrel_app
