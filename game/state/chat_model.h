// Chat history, whisper threads, the own name and the block lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::game {

class ChatModel {
 public:
  std::string ownName;
  std::vector<std::string> blocked;
  int32_t changeCounter = 0;

  // Forgets the session's lines and the own name; the block list is the
  // player's and stays.
  void reset() {
    ownName.clear();
    ++changeCounter;
  }
};

}  // namespace vantrel::game
