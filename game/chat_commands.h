// The slash commands the chat input understands: one row per command word with
// the UI string key of its localised word and the action it triggers. The game
// state may set the localised words (one per row); otherwise the built-in
// words are compared. Comparison is exact and case-sensitive, first row first.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::game {

struct ChatCommand {
  const char* uiKey;   // UI string key of the command word in the current language
  const char* action;  // "reply", "whisper", "party-invite", ...
  const char* word;    // the command word used when no localised words are set
};

inline constexpr size_t kChatCommandCount = 29;

// The 29 rows in table order.
std::span<const ChatCommand> chatCommandTable();

class ChatCommandMatcher {
 public:
  // Localised command words, one per row in table order. A list of any other
  // length than 29 leaves the words unset (the built-in words apply).
  void setLocalizedWords(std::vector<std::string> words);
  bool hasLocalizedWords() const { return !localized_.empty(); }

  // The action of the first row whose word equals `typed`; empty when none does.
  std::string_view action(std::string_view typed) const;

 private:
  std::vector<std::string> localized_;
};

}  // namespace vantrel::game
