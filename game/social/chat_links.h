// Item links inside chat lines: link n travels as the private-use character
// U+E000 + n in the text, with the list of linked items beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/intents/builders.h"

namespace vantrel::game {

using intents::ChatLinkRef;

struct ChatLinkCandidate {
  int32_t slot = 0;
  std::string label;      // exactly what the input box shows for the link
  std::string container;  // empty for the default container
};

inline constexpr size_t kMaxChatLinks = 3;

// The text to send: typed private-use characters removed, then the first
// occurrence of each candidate's label (up to three) replaced by its marker.
std::string encodeChatLinks(const std::string& text, const std::vector<ChatLinkCandidate>& candidates,
                            std::vector<ChatLinkRef>& out);
// The text to show: marker n becomes "[label n]"; markers without a label vanish.
std::string decodeChatLinks(const std::string& text, const std::vector<std::string>& labels);
// After an edit that removed one range of `before`, widens the removal to every
// link label it touched; true when `after` was replaced.
bool protectChatLinkLabels(const std::string& before, std::string& after,
                           const std::vector<ChatLinkCandidate>& candidates);

}  // namespace vantrel::game
