// The rules of the world scene's input that need no scene state: camera
// clamps and zoom steps, the sensitivity table, the cursor kinds, the stick
// heading with its dead zone, the keyboard axes and the camera follow step.
#pragma once

#include <cstdint>

namespace vantrel_app {

inline constexpr float kCameraMinDistance = 10.0f;
inline constexpr float kCameraMaxDistance = 190.0f;
inline constexpr float kPitchMin = -0.25f;
inline constexpr float kPitchMinFlying = -1.0f;
inline constexpr float kPitchMax = 1.3f;
inline constexpr float kStickDeadZone = 0.15f;
inline constexpr double kRightClickAfterDrag = 0.4;  // seconds after a moved camera drag
inline constexpr double kHoverPickInterval = 0.08;   // seconds
inline constexpr float kDragThreshold = 5.0f;        // pixels before a camera drag counts as moved
inline constexpr float kPinchThresholdDp = 8.0f;
inline constexpr float kTapSlopDp = 10.0f;

float clampPitch(float pitch, bool flying);
float clampCameraDistance(float distance);
// The mouse wheel: 8 units a step, nearer for positive steps.
float wheelDistance(float distance, float steps);
// The shell's zoom gesture: 10.5 units a step.
float wheelZoomDistance(float distance, float steps);
// The "cameraSensitivity" setting (clamped to 0..8) as a factor.
float cameraSensitivityFactor(int setting);
// Pixels per dp: the UI scale when above 0, else the smaller surface side
// over 360, at least 1.
float pixelsPerDpOf(float uiScale, float width, float height);
// The desktop pixel scale: pixels per dp over "desktopUiScale" (1 when not
// above 0), at least 0.01.
float desktopPixelScaleOf(float pixelsPerDp, float desktopUiScale);

// Cursor kinds handed to the shell's cursor hook.
enum CursorKind : int {
  kCursorDefault = 0,
  kCursorAttack = 1,
  kCursorForcedAttack = 2,
  kCursorTalk = 3,
  kCursorPickUp = 4,
  kCursorWorldTarget = 5,
  kCursorItemUse = 6,
  kCursorTargetPending = 7,
};

// The cursor shown: item-use targeting, then a pending target slot, then the
// default over the UI, else the hover pick's kind.
int cursorKindOf(bool itemUseTargeting, bool targetSlotPending, bool overUi, int hoverKind);

// What the hover pick found under the pointer.
struct HoverHit {
  bool drop = false;         // a ground drop
  bool worldObject = false;  // a usable world object (actors ready)
  bool worldTarget = false;  // any other world target of the tap
  bool entity = false;       // a known entity other than the own one, not the own companion
  bool player = false;
  bool companion = false;
  bool dead = false;
  double hitPoints = -1.0;  // -1 unknown
  double maximum = 0.0;
  bool hostilePlayer = false;
  bool partyMember = false;
  bool fortressWar = false;  // a fortress war concerns the own guild
  int hostilityAnswer = 0;   // the combat controller's hook: 0 none, 1 no, 2 yes
};
int hoverCursorKind(const HoverHit& hit, int modifiers);

// Alive for clicks and hover: not dead and (hit points when known, else the
// maximum when above 0, else 0) above 0.
bool aliveForClick(bool dead, double hitPoints, double maximum);

// The stick's heading from a held pointer: magnitude min(1, length / radius);
// at least the dead zone gives the angle atan2(dx, -dy) and the magnitude
// rescaled past the dead zone.
struct StickHeading {
  bool has = false;
  float angle = 0.0f;  // radians
  float magnitude = 0.0f;
};
StickHeading stickHeadingOf(float dx, float dy, float radius);

// The keyboard movement state of the camera follow and the arrow.
struct KeyAxes {
  uint8_t left = 0, right = 0, forward = 0, back = 0;
  float x = 0.0f;
  float y = 0.0f;
  // Derives the axes from the held flags; true when they changed.
  bool update();
};

// One camera follow step: the yaw after the own character moved (dx, dz) in
// dt seconds. Moves between 4 and 400 units a second turn the camera behind
// the walk by 1 - exp(-2.2 dt) of the way; while steering, turns beyond 72
// degrees are left alone.
double followYaw(double yaw, double dx, double dz, double dt, bool steering);

}  // namespace vantrel_app
