#include "app/world/world_input_rules.h"

#include <algorithm>
#include <cmath>

namespace vantrel_app {

float clampPitch(float pitch, bool flying) {
  return std::clamp(pitch, flying ? kPitchMinFlying : kPitchMin, kPitchMax);
}

float clampCameraDistance(float distance) {
  return std::clamp(distance, kCameraMinDistance, kCameraMaxDistance);
}

float wheelDistance(float distance, float steps) {
  return clampCameraDistance(distance - steps * 100.0f * 0.08f);
}

float wheelZoomDistance(float distance, float steps) {
  return clampCameraDistance(distance - steps * 30.0f * 0.35f);
}

float cameraSensitivityFactor(int setting) {
  static constexpr float kFactors[9] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 0.25f, 0.75f, 1.25f};
  return kFactors[std::clamp(setting, 0, 8)];
}

float pixelsPerDpOf(float uiScale, float width, float height) {
  if (uiScale > 0.0f) return uiScale;
  return std::max(1.0f, std::min(width, height) / 360.0f);
}

float desktopPixelScaleOf(float pixelsPerDp, float desktopUiScale) {
  const float scale = desktopUiScale > 0.0f ? desktopUiScale : 1.0f;
  return std::max(0.01f, pixelsPerDp / scale);
}

int cursorKindOf(bool itemUseTargeting, bool targetSlotPending, bool overUi, int hoverKind) {
  if (itemUseTargeting) return kCursorItemUse;
  if (targetSlotPending) return kCursorTargetPending;
  if (overUi) return kCursorDefault;
  return hoverKind;
}

bool aliveForClick(bool dead, double hitPoints, double maximum) {
  if (dead) return false;
  const double hp = hitPoints >= 0.0 ? hitPoints : (maximum > 0.0 ? maximum : 0.0);
  return hp > 0.0;
}

int hoverCursorKind(const HoverHit& hit, int modifiers) {
  if (hit.drop) return kCursorPickUp;
  if (hit.worldObject) return kCursorTalk;
  if (hit.worldTarget) return kCursorWorldTarget;
  if (!hit.entity) return kCursorDefault;
  const bool alive = aliveForClick(hit.dead, hit.hitPoints, hit.maximum);
  if (hit.player && alive && hit.fortressWar) {
    if (hit.partyMember) return kCursorDefault;
    if (hit.hostilityAnswer == 1) return kCursorDefault;
    if (hit.hostilityAnswer == 2) return kCursorAttack;
  }
  if (!hit.player && !hit.companion) {
    if (!(hit.maximum > 0.0)) return kCursorTalk;
    return alive ? kCursorAttack : kCursorDefault;
  }
  if (!alive) return kCursorDefault;
  if ((modifiers & 4) != 0) return kCursorForcedAttack;
  return hit.player && hit.hostilePlayer ? kCursorAttack : kCursorDefault;
}

StickHeading stickHeadingOf(float dx, float dy, float radius) {
  StickHeading out;
  if (!(radius > 0.0f)) return out;
  const float m = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / radius);
  if (m < kStickDeadZone) return out;
  out.has = true;
  out.angle = std::atan2(dx, -dy);
  out.magnitude = (m - kStickDeadZone) / (1.0f - kStickDeadZone);
  return out;
}

bool KeyAxes::update() {
  const float nx = float(right ? 1 : 0) - float(left ? 1 : 0);
  const float ny = float(forward ? 1 : 0) - float(back ? 1 : 0);
  if (nx == x && ny == y) return false;
  x = nx;
  y = ny;
  return true;
}

double followYaw(double yaw, double dx, double dz, double dt, bool steering) {
  if (!(dt > 0.0)) return yaw;
  const double speed = std::sqrt(dx * dx + dz * dz) / dt;
  if (speed < 4.0 || speed > 400.0) return yaw;
  // The camera arm points back from the yaw, so the walk's own direction puts
  // the eye behind the character.
  const double target = std::atan2(dx, dz);
  const double raw = target - yaw;
  const double delta = std::atan2(std::sin(raw), std::cos(raw));
  if (steering && std::fabs(delta) > 1.2566370614359161) return yaw;
  return yaw + (1.0 - std::exp(-2.2 * dt)) * delta;
}

}  // namespace vantrel_app
