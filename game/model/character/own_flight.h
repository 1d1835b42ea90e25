// The own character's flight on a flying mount: its parameters from the
// server, whether the character can fly, and whether it flies now.
#pragma once

namespace vantrel::game {

struct OwnFlight {
  double maxAltitude = 0.0;
  double cruiseSpeed = 0.0;
  double liftSpeed = 0.0;
  bool capable = false;  // the mount can fly
  bool active = false;   // flying now
};

}  // namespace vantrel::game
