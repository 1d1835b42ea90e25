// The world scene's hooks held by the UI; an unset hook makes its caller a no-op.
//
// FIXME: only the window-shown hook exists so far; the other slots come with
// the UI start-up and the world scene's wiring.
#pragma once

#include <functional>

#include "ui/src/framework/window_id.h"

namespace vantrel::ui {

struct UiHooks {
  // Told of every window the window manager closes (with false).
  std::function<void(WindowId, bool shown)> windowShown;
};

}  // namespace vantrel::ui
