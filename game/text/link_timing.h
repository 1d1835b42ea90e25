// What the game session keeps beside its realtime connection: the reconnect
// notices and the decision to stop retrying, the estimate of the server
// clock's offset, the 30-second window of "ACCOUNT_ALREADY_CONNECTED"
// retries, and the channel switch request. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/intents/intent.h"

namespace vantrel::game {

struct TimedNotice {
  std::string text;
  int32_t durationMs = 0;
};

struct ReconnectUpdate {
  std::vector<TimedNotice> notices;
  bool started = false;      // a reconnect run began
  bool reconnected = false;  // the connection came back after a loss
  bool stopped = false;      // retrying ended: ask the player whether to go on
};

// Counts the seconds of a reconnect run in a notice once a second, from
// "(0s)" at the loss to "(44s)", and stops at the 45th second.
class ReconnectNotifier {
 public:
  enum Mode : uint8_t { kConnected = 0, kReconnecting = 1, kStopped = 2 };
  enum Event : int { kOpen = 0, kLostRetrying = 1, kLostForGood = 2 };

  void reset();
  // Times are seconds of a monotonic clock.
  ReconnectUpdate connectionEvent(int kind, double now);
  ReconnectUpdate retry(double now);
  ReconnectUpdate tick(double now);

  bool linked = false;
  uint8_t mode = kConnected;
  int32_t seconds = 0;
  int32_t reconnects = 0;
  double nextTickAt = -1;
  std::string reason;  // shown in place of the default sentence when not empty

 private:
  void addNotice(ReconnectUpdate& update) const;
};

// The reason (or "You have been disconnected from the server.") without
// trailing white space, then " Reconnecting... (<seconds>s)".
std::string disconnectNoticeText(std::string_view reason, int32_t seconds);

// The server clock's offset from the local clock, from the sample with the
// smallest reply delay among the last eight.
class ClockOffsetEstimator {
 public:
  // All in milliseconds. Refused for a server time that is not finite and
  // above 0, or a reply delay that is not finite and at least 0.
  bool addSample(double serverTimeMs, double replyDelayMs, double localTimeMs);
  double offset() const;
  size_t sampleCount() const { return samples_.size(); }

 private:
  struct Sample {
    double delay;
    double offset;
  };
  std::vector<Sample> samples_;
};

// Opens the window at `nowMs` when `start` is negative; whether more than
// 30000 ms have passed since it opened.
bool accountConflictWindowElapsed(double& start, double nowMs);

// The channel switch request: ChannelSwitchIntent {"channelId": channel}.
Intent channelSwitchIntent(int32_t channel);

}  // namespace vantrel::game
