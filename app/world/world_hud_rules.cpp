#include "app/world/world_hud_rules.h"

#include <algorithm>
#include <cmath>

namespace vantrel_app {

ArrowState movementArrow(const ArrowInputs& in) {
  ArrowState out;
  if (in.joystickHeld) {
    out.shown = true;
    out.dx = in.joystickDx;
    out.dy = in.joystickDy;
  } else if (in.pointerWalk) {
    out.shown = true;
    out.dx = float(std::sin(in.pointerWalkRadians)) * in.length;
    out.dy = float(-std::cos(in.pointerWalkRadians)) * in.length;
  } else if (in.autoWalk) {
    const double a = in.autoWalkDegrees * M_PI / 180.0;
    out.shown = true;
    out.dx = float(std::sin(a)) * in.length;
    out.dy = float(-std::cos(a)) * in.length;
  }
  if (in.pointerWalk) out.mode = 3;
  else if (!in.joystickHeld) out.mode = 0;
  else out.mode = in.joystickOverHud ? 2 : 1;
  out.floating = in.joystickHeld && in.joystickFloating;
  return out;
}

CastBar castBar(const CastSources& s, const std::string& capeKey) {
  CastBar bar;
  if (s.capeProgress >= 0.0) {
    bar.caption = s.capeText.empty() || s.capeText == capeKey ? "Free battle cape" : s.capeText;
    bar.progress = std::clamp(s.capeProgress, 0.0, 1.0);
    return bar;
  }
  if (s.itemUseProgress < 0.0) {
    if (s.holdsPole) {
      bar.caption = s.poleText + " " + std::to_string(s.poleSeconds) + "s";
      bar.progress = s.poleProgress;
    } else {
      bar.progress = s.itemUseProgress;
    }
    return bar;
  }
  bar.caption = s.itemName.empty() ? "Return Scroll" : s.itemName;
  bar.progress = s.itemUseProgress;
  return bar;
}

int jobSuitCountdown(bool pending, double progress, double durationMs, int& announced) {
  if (!pending || progress < 0.0) {
    announced = -1;
    return 0;
  }
  const int seconds = std::max(0, int(std::ceil((1.0 - progress) * durationMs / 1000.0)));
  if (seconds == announced) return 0;
  announced = seconds;
  return seconds;
}

}  // namespace vantrel_app
