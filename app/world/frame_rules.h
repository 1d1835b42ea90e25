// The rules of the world frame that need nothing of the scene: the frame cap
// table and its limits, the camera arm's obstruction march and shake, the tap
// decision table, the attack-hold heading rule and the texts the frame shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantrel_app::frame {

// ---- Frame cap ----
// Frames per second of the settings' cap index (clamped to 0..7; 0 no cap).
int capForIndex(int index);
// A cap of 0 or less, or above n, becomes n; 1..n stays.
int limitCap(int cap, int n);

struct FrameCapInputs {
  int thermalLevel = 0;
  bool powerSave = false;
  int battery = -1;  // percent, -1 unknown
  bool paused = false;
  int remoteCap = 0;  // 0: none
};
struct FrameCapChoice {
  int capIndex = 0;
  bool batterySaver = false;
  bool thermalCap = false;
  bool userToggle30 = false;
};
int chooseFrameCap(const FrameCapInputs& in, const FrameCapChoice& choice);

// ---- Camera ----
struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
// The direction of the camera arm from its pivot towards the eye.
Vec3 armDirection(float yaw, float pitch);
// Walks the arm from `origin` along `dir` in max(1, ceil(distance / 3))
// samples (at most kMaxArmSamples) and bisects the first blocked one five
// times; the length the terrain leaves free (distance when nothing blocks).
// `ground` answers the ground height at (x, z); -1000 or below is none.
float terrainLimit(const Vec3& origin, const Vec3& dir, float distance,
                   const std::function<float(float x, float z)>& ground, int* samplesTaken = nullptr);
constexpr int kMaxArmSamples = 256;
// The fixed camera of "debug.vantrel.camfix": "yaw,distance,pitch" (degrees,
// units, degrees). False, leaving `out` alone, unless all three are finite numbers.
bool parseCameraOverride(const std::string& text, Vec3& out);
// The arm's length once something blocks it at `limit`.
float armLength(float distance, float limit);
struct Shake {
  bool active = false;
  float elapsed = 0.0f;
  float duration = 0.0f;
  float amplitude = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  void start(float amp, float seconds) {
    active = true;
    elapsed = 0.0f;
    amplitude = amp;
    duration = seconds;
  }
  // The offset is zero unless a shake runs; it ends once its time is up.
  void advance(float dt);
};

// ---- Tap targeting ----
// 1 for a transport, 2 for an attack pet ("COS_P_" ... "_" and three digits,
// longer than 10 characters), 3 for any other pet, else 0.
int entityKindCode(const std::string& kind, const std::string& codeName);
enum class TapAction { Select, Attack, Talk, BrowseStall };
struct TapFacts {
  bool isPlayer = false;
  bool mine = false;
  int kindCode = 0;
  double hp = 0.0;
  double maxHp = 0.0;  // already 1 for a mob without hit points
  bool dead = false;
  bool friendlyMob = false;
  bool hostile = false;
  bool stallOpen = false;
  bool isCurrent = false;  // the entity is the combat target already
};
TapAction chooseTapAction(const TapFacts& facts);
// Whether (x, y) lies on the label column between the projected feet and head.
bool labelColumnHit(float x, float y, float footX, float footY, float headX, float headY);

// ---- World step ----
// The requested heading left the remembered one by more than 60 degrees (the
// difference taken as the IEEE remainder by 2 pi).
bool headingLeftHold(double requested, double remembered);

// ---- Texts ----
// The UI text key of a captcha outcome code; empty for a code shown as it is.
const char* captchaOutcomeKey(const std::string& code);

}  // namespace vantrel_app::frame
