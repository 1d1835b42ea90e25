// The frame-cap governor: once per frame it decides the minimum time between
// two frames. It starts from the player's frame cap and raises the interval
// when the device has been saturated for long (30 frames per second), when
// nobody has touched the game for a while (30) and when the scene is idle with
// nothing happening (20). Main thread only.
#pragma once

namespace vantrel::desktop {

struct GovernorInput {
  double baseIntervalMs = 0.0;  // 1000 / cap, 0 for no cap
  bool raiseAllowed = true;
  bool thermalCap = true;       // the thermal-cap setting and its remote switch
  bool saturated = false;       // the adaptive quality control is at its limit
  double loadMs = 0.0;          // the frame pacer's median work time
  bool sceneIdle = false;
  bool busy = false;
  bool thermalIdle = true;      // debug.vantrel.thermalidle is not "0"
};

class FrameCapGovernor {
 public:
  enum Reason : int { kNone = 0, kIdle = 1, kSaturated = 2, kUnattended = 3 };

  explicit FrameCapGovernor(double nowMs) : lastInputMs(nowMs) {}

  // The interval in ms for this frame; also stored in capMs with its reason.
  double update(double nowMs, const GovernorInput& in);
  // The reason names the telemetry counts: "", "idle", "saturated", "unattended".
  static const char* reasonName(int reason);

  double lastInputMs;  // the player's latest input; the scene sets it
  double saturatedSinceMs = -1.0;
  double calmSinceMs = -1.0;
  bool throttled = false;
  double capMs = 0.0;
  int reason = kNone;
};

}  // namespace vantrel::desktop
