// The program's steady clock: one source for every frame, timer and timeout
// that must not jump with the wall clock.
#pragma once

#include <chrono>

namespace vantrel {

// Seconds of std::chrono::steady_clock since its epoch.
inline double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace vantrel
