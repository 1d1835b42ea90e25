// Mutes local chat for 10 s when the player sends four lines within 4 s or six
// within 10 s. Survives the chat model's reset.
#pragma once

#include <deque>

namespace vantrel::game {

struct ChatFloodGuard {
  std::deque<double> recentSends;  // the last six send times, newest first
  double muteUntilMs = 0;

  // Records a send at nowMs; false when it floods (and starts the mute).
  bool admit(double nowMs);
  bool muted(double nowMs) const { return nowMs < muteUntilMs; }
};

}  // namespace vantrel::game
