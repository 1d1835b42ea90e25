// The desktop voice media of party voice chat (capture and playback devices,
// audio processing, codec and peer connections). The world scene holds one and
// starts it during its graphics set-up; until then it is not ready.
#pragma once

namespace vantrel::voice {

class AndroidVoiceMedia {
 public:
  bool ready() const { return ready_; }

 private:
  bool ready_ = false;
};

}  // namespace vantrel::voice
