#include "audio/sound_director.h"

namespace vantrel_app {

void SoundDirector::shutdown() {}

}  // namespace vantrel_app
