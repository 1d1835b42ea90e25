// Which one-time event guides (50001 to 50064) the character has seen, kept
// as the server's 64-bit mask in two halves ("maskLow": 50001-50032 from bit
// 0, "maskHigh": 50033-50064), and the guides requested but not yet answered.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::game {

inline constexpr int kFirstEventGuide = 50001;
inline constexpr int kLastEventGuide = 50064;

struct EventGuideTracker {
  uint32_t seenLow = 0;
  uint32_t seenHigh = 0;
  std::vector<int> pending;  // requested, not yet answered
  std::vector<int> silent;   // requested silently: their confirmation shows nothing

  // Sets the seen masks and forgets the pending requests (silent stays).
  void resetMasks(uint32_t low, uint32_t high);
  // Whether guide `number` may be requested now; fills the masks to send
  // (both 0 for a number out of range; untouched when already seen or pending).
  bool request(int number, uint32_t& low, uint32_t& high);
  bool requestSilently(int number, uint32_t& low, uint32_t& high);
  // The answer: the guide whose confirmation to show, or 0. A failed answer
  // forgets the pending requests; a successful one must carry exactly one bit.
  int applyResult(bool success, uint32_t low, uint32_t high);

 private:
  bool requestGuide(int number, uint32_t& low, uint32_t& high, bool quietly);
};

}  // namespace vantrel::game
