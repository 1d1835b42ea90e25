// The desktop voice media of party voice chat (capture and playback devices,
// audio processing, codec and peer connections). The world scene holds one and
// starts it during its graphics set-up; until the voice stack is in, a started
// media keeps the microphone set-up it is given and carries no audio.
#pragma once

#include <string>

#include "game/voice/voice_session.h"

namespace vantrel::voice {

class AndroidVoiceMedia final : public vantrel::game::VoiceMediaBackend {
 public:
  // Starts the media stack with the platform host; true when it is ready.
  bool init(void* platformHost);
  bool ready() const { return ready_; }

  void setMicrophoneDevice(const std::string& deviceId) override { microphoneDevice_ = deviceId; }
  void setInputGain(double gain) override { inputGain_ = gain; }
  const std::string& microphoneDevice() const { return microphoneDevice_; }
  double inputGain() const { return inputGain_; }
  // How many times init ran.
  int starts() const { return starts_; }

 private:
  bool ready_ = false;
  int starts_ = 0;
  std::string microphoneDevice_;
  double inputGain_ = 1.0;
};

}  // namespace vantrel::voice
