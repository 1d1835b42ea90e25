// Batches the crest keys the guild crest cache wants into GuildCrestRequests:
// at most 16 keys a request, one request every 60 ms, the first 60 ms after
// keys were queued.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "game/intents/intent.h"

namespace vantrel::game {

class CrestRequestBatcher {
 public:
  static constexpr size_t kKeysPerRequest = 16;
  static constexpr double kIntervalMs = 60;

  void want(std::string key) { queue_.push_back(std::move(key)); }
  // The request due at `nowMs`, or an intent with code 0 when none is.
  Intent poll(double nowMs);
  size_t waiting() const { return queue_.size(); }

 private:
  std::deque<std::string> queue_;
  double dueMs_ = -1;  // -1: the timer is idle
};

}  // namespace vantrel::game
