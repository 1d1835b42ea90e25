// The unique monsters' states as the server reports them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::game {

struct UniqueMonster {
  std::string codeName;
  int32_t status = 0;
};

class UniqueTracker {
 public:
  std::vector<UniqueMonster> monsters;
  bool received = false;
  int32_t channel = 0;
  double serverClockOffsetMs = 0;
  int32_t changeCounter = 0;

  // Empties the list and clears the received flag.
  void reset() {
    monsters.clear();
    received = false;
    ++changeCounter;
  }
};

}  // namespace vantrel::game
