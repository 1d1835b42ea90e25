// Flight phase, and the free-PvP state.
#pragma once

#include <string>

namespace vantrel::game {

struct FlightModel {
  std::string phase;
  double altitude = 0;
  std::string reason;

  void reset() { *this = FlightModel{}; }
};

struct FreePvpModel {
  std::string status = "idle";
  double currentTeam = 0;
  double requestedTeam = 0;
  std::string pendingResult;  // a result code for the dispatcher to raise

  void reset() { *this = FreePvpModel{}; }
};

}  // namespace vantrel::game
