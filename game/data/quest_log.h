// The character's quest states.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vantrel::game {

class QuestLog {
 public:
  std::map<uint32_t, std::string> states;  // quest id -> state
  uint32_t autoWalkQuestId = 0;
  int32_t autoWalkSerial = 0;
  int32_t errorCount = 0;  // Error messages seen; the NPC talk window compares it
  int32_t changeCounter = 0;

  void reset() {
    states.clear();
    autoWalkQuestId = 0;
    ++changeCounter;
  }
};

}  // namespace vantrel::game
