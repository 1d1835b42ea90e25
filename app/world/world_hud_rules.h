// The per-frame HUD data the scene computes itself: the movement arrow, the
// cast bar of timed actions and the countdown of a job suit change.
#pragma once

#include <string>

namespace vantrel_app {

struct ArrowInputs {
  bool joystickHeld = false;
  float joystickDx = 0.0f, joystickDy = 0.0f;  // current minus origin
  bool joystickOverHud = false;
  bool joystickFloating = false;  // the "joystickFloating" setting
  bool autoWalk = false;          // the debug auto-walk or the soak walk
  double autoWalkDegrees = 0.0;
  bool pointerWalk = false;
  double pointerWalkRadians = 0.0;
  float length = 0.0f;  // the joystick radius
};

struct ArrowState {
  bool shown = false;
  float dx = 0.0f, dy = 0.0f;
  int mode = 0;  // 3 pointer walk, 0 joystick released, 2 over the HUD, 1 held
  bool floating = false;
};

ArrowState movementArrow(const ArrowInputs& in);

// The cast bar: the free battle cape first, then (with no timed item use) a
// capture-the-flag pole, then the timed item use (a return scroll).
struct CastSources {
  double capeProgress = -1.0;  // negative: no cape being put on
  std::string capeText;        // the caption's text lookup result
  double itemUseProgress = -1.0;
  std::string itemName;
  bool holdsPole = false;
  std::string poleText;  // "ctf.install" or "ctf.take" text
  int poleSeconds = 0;
  double poleProgress = 0.0;
};

struct CastBar {
  std::string caption;
  double progress = -1.0;  // negative hides the bar
};

// `capeKey` is the key of the cape text: a caption equal to it counts as untranslated.
CastBar castBar(const CastSources& sources, const std::string& capeKey);

// One frame of a job suit change: `progress` is the elapsed share (negative
// when none runs). Returns the whole seconds to announce (0: nothing) and
// keeps `announced` (-1 when no change is pending).
int jobSuitCountdown(bool pending, double progress, double durationMs, int& announced);

}  // namespace vantrel_app
