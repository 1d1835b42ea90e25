#include "app/desktop/frame_cap_governor.h"

#include <algorithm>

namespace vantrel::desktop {

namespace {
constexpr double kThrottleAfterMs = 30000.0;
constexpr double kCalmAfterMs = 10000.0;
constexpr double kNoInputMs = 10000.0;
constexpr double k30FpsMs = 33.333333333333336;
constexpr double k20FpsMs = 50.0;
constexpr double kThermalMinBaseMs = 16.166666666666668;  // a cap of about 61.9 fps or lower
constexpr double kThermalMaxLoadMs = 28.333333333333336;
}  // namespace

double FrameCapGovernor::update(double nowMs, const GovernorInput& in) {
  if (!in.raiseAllowed || !in.thermalCap) {
    throttled = false;
    saturatedSinceMs = calmSinceMs = -1.0;
    capMs = in.baseIntervalMs;
    reason = kNone;
    return in.baseIntervalMs;
  }
  if (in.saturated) {
    calmSinceMs = -1.0;
    if (saturatedSinceMs < 0) saturatedSinceMs = nowMs;
    if (nowMs - saturatedSinceMs >= kThrottleAfterMs) throttled = true;
  } else {
    saturatedSinceMs = -1.0;
    if (calmSinceMs < 0) calmSinceMs = nowMs;
    if (throttled && nowMs - calmSinceMs >= kCalmAfterMs) throttled = false;
  }
  const bool thermal = throttled && in.baseIntervalMs >= kThermalMinBaseMs && in.loadMs <= kThermalMaxLoadMs;
  const bool noInput = nowMs - lastInputMs >= kNoInputMs;
  const bool unattended = noInput && in.thermalIdle;
  const bool idle = noInput && in.sceneIdle && !in.busy;

  double interval = std::max(in.baseIntervalMs, 0.0);
  if (thermal || unattended) interval = std::max(interval, k30FpsMs);
  if (idle) interval = std::max(interval, k20FpsMs);
  capMs = interval;
  if (interval <= in.baseIntervalMs + 0.01) reason = kNone;
  else reason = idle ? kIdle : thermal ? kSaturated : kUnattended;
  return interval;
}

const char* FrameCapGovernor::reasonName(int r) {
  static const char* const kNames[] = {"", "idle", "saturated", "unattended"};
  return r >= 0 && r <= 3 ? kNames[r] : "";
}

}  // namespace vantrel::desktop
