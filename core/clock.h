// The program's steady clock: one source for every frame, timer and timeout
// that must not jump with the wall clock; and the wall clock in milliseconds
// for what the server times (its clock offsets apply to it).
#pragma once

#include <chrono>

namespace vantrel {

// Seconds of std::chrono::steady_clock since its epoch.
inline double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whole milliseconds of the system clock since 1970.
inline double wallClockMs() {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
}

}  // namespace vantrel
