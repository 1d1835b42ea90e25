// The debug switch values a tester types into properties: the autowalk, the
// fixed camera, the weather, the start switch, each read from the input cut
// to the 91 characters a property holds. A fixed camera is either off or
// finite, and a shown screen name never holds a blank.
// fuzz-links: vantrel_app
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/world/debug_switch_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel_app::debugsw;
  const std::string value(reinterpret_cast<const char*>(data), size < 91 ? size : 91);
  AutoWalk walk;
  applyAutoWalk(value, walk);
  applyAutoWalk(value, walk);
  if (walk.restart) std::abort();  // the same value twice never restarts the spin
  const CameraFix fix = parseCameraFix(value);
  if (fix.yaw != -1000.0f &&
      (!std::isfinite(fix.yaw) || !std::isfinite(fix.distance) || !std::isfinite(fix.pitch)))
    std::abort();
  int mode = 0, level = 0;
  const int read = parseWeather(value, mode, level);
  if (read < 0 || read > 2) std::abort();
  std::string screen;
  if (parseStartDebug(value, screen) == StartCommand::Show && screen.find(' ') != std::string::npos)
    std::abort();
  (void)leadingNumber(value);
  return 0;
}
