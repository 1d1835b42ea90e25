// Requests in flight for stat points, skill learning and mastery raises, so that
// a window cannot ask twice for what the server has not answered yet.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "core/json.h"
#include "game/model/character/character_model.h"

namespace vantrel::game {

using ClockHook = std::function<double()>;

// Stat-point spends in flight. A send counts for 3000 ms unless answered.
class StatPointRequests {
 public:
  ClockHook clock;
  std::deque<double> sends;  // send times, oldest first

  bool canRequest(int freePoints);
  void observe(uint16_t code, const net::Json& msg);
};

// Skill learns in flight, by skill code.
class RecentRequests {
 public:
  struct Pending {
    std::string operationId;
    int sequence = -1;
  };
  ClockHook clock;
  std::function<LearnState()> learnState;
  std::map<std::string, Pending> pending;            // skill code -> request
  std::map<std::string, std::string> byOperationId;  // operation id -> skill code

  bool canLearn(const std::string& code) const;
  void record(const std::string& code, const std::string& operationId);
  void noteSequence(const std::string& operationId, int sequence);
  void observe(uint16_t code, const net::Json& msg);
  void clear();
};

// Mastery raises: one in flight, the rest queued; a refusal or world entry drops
// the plan.
class PendingSkillRequests {
 public:
  using Done = std::function<void()>;
  ClockHook clock;
  std::function<bool(int masteryId, const std::string& operationId)> send;

  // Plans `levels` raises of a mastery; returns how many were added.
  int raise(int masteryId, int levels, Done done);
  void noteSequence(const std::string& operationId, int sequence);
  void observe(uint16_t code, const net::Json& msg);
  void reset();

  bool busy() const { return !inFlight_.empty(); }

 private:
  struct Planned {
    int masteryId = 0;
    Done done;
  };
  void sendNext();

  std::deque<Planned> queue_;
  std::string inFlight_;  // operation id of the raise in flight
  int inFlightSequence_ = -1;
  Done inFlightDone_;
};

}  // namespace vantrel::game
