// Posting any event to the platform bridge's queue: a memory trim, a network
// state change or the status flag (the captcha results have their own call in
// core/platform.h). Any thread.
#pragma once

#include "core/platform.h"

namespace vantrel {

void postBridgeEvent(BridgeEvent event);

}  // namespace vantrel
