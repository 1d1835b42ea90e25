#include "voice/android_voice_media.h"

namespace vantrel::voice {

bool AndroidVoiceMedia::init(void*) {
  ++starts_;
  ready_ = true;
  return ready_;
}

}  // namespace vantrel::voice
