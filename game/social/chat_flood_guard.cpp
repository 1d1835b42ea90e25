#include "game/social/chat_flood_guard.h"

namespace vantrel::game {

bool ChatFloodGuard::admit(double nowMs) {
  constexpr double kMuteMs = 10000;
  recentSends.push_front(nowMs);
  while (recentSends.size() > 6) recentSends.pop_back();
  const bool burst = recentSends.size() >= 4 && nowMs - recentSends[3] < 4000;
  const bool steady = recentSends.size() == 6 && nowMs - recentSends[5] < 10000;
  if (burst || steady) {
    muteUntilMs = nowMs + kMuteMs;
    return false;
  }
  return true;
}

}  // namespace vantrel::game
