#include "game/data/event_guide.h"

#include <algorithm>
#include <bit>

namespace vantrel::game {

void EventGuideTracker::resetMasks(uint32_t low, uint32_t high) {
  seenLow = low;
  seenHigh = high;
  pending.clear();
}

bool EventGuideTracker::request(int number, uint32_t& low, uint32_t& high) {
  return requestGuide(number, low, high, false);
}

bool EventGuideTracker::requestSilently(int number, uint32_t& low, uint32_t& high) {
  return requestGuide(number, low, high, true);
}

bool EventGuideTracker::requestGuide(int number, uint32_t& low, uint32_t& high, bool quietly) {
  const bool inRange = number >= kFirstEventGuide && number <= kLastEventGuide;
  if (inRange) {
    const int bit = (number - kFirstEventGuide) % 32;
    const uint32_t seen = number - kFirstEventGuide < 32 ? seenLow : seenHigh;
    if (seen & (uint32_t{1} << bit)) return false;
  }
  if (std::find(pending.begin(), pending.end(), number) != pending.end()) return false;
  low = 0;
  high = 0;
  if (!inRange) return false;
  const int index = number - kFirstEventGuide;
  (index < 32 ? low : high) = uint32_t{1} << (index % 32);
  pending.push_back(number);
  if (quietly) silent.push_back(number);
  return true;
}

int EventGuideTracker::applyResult(bool success, uint32_t low, uint32_t high) {
  if (!success) {
    pending.clear();
    return 0;
  }
  if (std::popcount(low) + std::popcount(high) != 1) return 0;
  seenLow |= low;
  seenHigh |= high;
  const int number =
      low ? kFirstEventGuide + std::countr_zero(low) : kFirstEventGuide + 32 + std::countr_zero(high);
  pending.erase(std::remove(pending.begin(), pending.end(), number), pending.end());
  if (auto it = std::find(silent.begin(), silent.end(), number); it != silent.end()) {
    silent.erase(it);
    return 0;
  }
  return number;
}

}  // namespace vantrel::game
