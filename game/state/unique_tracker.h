// The world's unique monsters as the last UniqueTrackerState announced them:
// which are alive, when each appeared, when and by whom it was killed, the
// channel the list describes and the offset of the server clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"

namespace vantrel::game {

enum UniqueStatus : int32_t { UniqueUnknown = 0, UniqueAlive = 1, UniqueDead = 2 };

struct UniqueInfo {
  std::string codeName;  // never empty in the list
  int32_t status = UniqueUnknown;
  double appearedAt = -1;  // server time in ms; -1 when not given
  double killedAt = -1;
  std::string killer;
};

class UniqueTracker {
 public:
  std::vector<UniqueInfo> uniques;
  bool received = false;
  int32_t channelId = 1;
  // Server time minus the steady clock when the message came, in ms; 0 when unknown.
  double serverOffsetMs = 0;
  int32_t changeCounter = 0;

  // Applies one UniqueTrackerState; nowMs is the steady clock in milliseconds.
  void apply(const net::Json& msg, double nowMs);
  // Empties the list and clears `received`; the channel and offset stay.
  void reset();
};

}  // namespace vantrel::game
