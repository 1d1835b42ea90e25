// The own character's flight on a flying mount: its parameters from the
// server, whether the character can fly, and whether it flies now.
#pragma once

#include <string>

namespace vantrel::game {

struct OwnFlight {
  double maxAltitude = 0.0;
  double cruiseSpeed = 0.0;
  double liftSpeed = 0.0;
  bool capable = false;  // the mount can fly
  bool active = false;   // flying now

  // The server's flight word ("off", "takeoff", "flying", "landing"; empty
  // for none) and the own position it was last reported at.
  std::string serverText;
  bool hasPosition = false;
  double position[3] = {0.0, 0.0, 0.0};

  void setFlightParameters(double altitude, double cruise, double lift) {
    maxAltitude = altitude;
    cruiseSpeed = cruise;
    liftSpeed = lift;
    capable = true;
  }
  void clearFlightParameters() {
    maxAltitude = cruiseSpeed = liftSpeed = 0.0;
    capable = false;
  }
  // Takes the server's flight word; true when it changed. Flying while the
  // word is one of the airborne ones.
  bool applyServerFlight(const std::string& text) {
    if (text == serverText) return false;
    serverText = text;
    active = text == "takeoff" || text == "flying" || text == "landing";
    return true;
  }
};

}  // namespace vantrel::game
