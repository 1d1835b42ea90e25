// Pure rules of the debug switches a tester sets as properties while the
// client runs: the autowalk value, the fixed camera, the weather value, the
// pre-game screen switch and the soak test's one-minute schedule.
#pragma once

#include <string>

namespace vantrel_app::debugsw {

// The leading number of a text as atof reads it (blanks, a sign, digits, a
// fraction, an exponent); 0 for a text that does not start with a number.
double leadingNumber(const std::string& text);

// "debug.vantrel.autowalk": empty or "off" stops; "spin:<v>" turns at v
// degrees per second from heading 0 (restarted when it was off or the speed
// changed); any other value walks steadily at that heading.
struct AutoWalk {
  bool on = false;
  double heading = 0.0;
  double spin = 0.0;
  bool restart = false;  // the spin clock starts again now
};
void applyAutoWalk(const std::string& value, AutoWalk& walk);

// "debug.vantrel.camfix": {yaw degrees, distance, pitch degrees}; -1000 yaw is off.
struct CameraFix {
  float yaw = -1000.0f;
  float distance = 55.0f;
  float pitch = 10.3f;
};
CameraFix parseCameraFix(const std::string& value);

// "debug.vantrel.weather": "%d,%d" into mode (1) and level (255); the number
// of fields read (0 when the value does not start with a number).
int parseWeather(const std::string& value, int& mode, int& level);

// "debug.vantrel.start": "dump", "show <screen>" or "hide".
enum class StartCommand { None, Dump, Show, Hide };
StartCommand parseStartDebug(const std::string& value, std::string& screen);

// The soak test's schedule at `elapsed` seconds since it began.
struct SoakMoment {
  double cycle = 0.0;  // seconds into the current minute
  bool walkPhase = false;
  bool combatPhase = false;
  bool windowPhase = false;
  bool closingPhase = false;
  int heading = 0;      // degrees
  int windowStep = -1;  // 0..5 in the window phase
};
SoakMoment soakMoment(double elapsed);
// The window the soak opens at a window step: bag, equipment, skills, party, chat, bag.
int soakWindowAt(int step);

}  // namespace vantrel_app::debugsw
