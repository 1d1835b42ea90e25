// The chat input line: parsing a typed line into its channel prefix, whisper
// target or slash command, and the submit that turns it into a chat request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/intents/intent.h"

namespace vantrel::game {

struct ParsedChat {
  // 0 empty line, 1 a channel prefix with nothing to send, 2 a message,
  // 3 a slash command, 4 a keyword command (made by callers, never parsed).
  uint8_t kind = 0;
  std::string channel;  // "party", "whisper", "union", "academy", "guild"; empty without prefix
  std::string text;     // message body
  std::string target;   // whisper target
  std::string command;  // first token of a slash line, "/" included
  std::vector<std::string> tokens;
  std::string raw;  // the whole line without surrounding white space
};

enum class ChatSubmitStatus : uint8_t {
  Send = 0,        // the intent holds the ChatIntent
  Empty = 1,       // empty line
  NothingToSend = 2,
  CommandTaken = 3,
  Refused = 4,  // muted or flooding
};

struct ChatSubmitResult {
  ChatSubmitStatus status = ChatSubmitStatus::Empty;
  std::optional<Intent> intent;
  ParsedChat parsed;
};

// Tab, line feed, carriage return and space count as white space here.
std::string trimChatWhitespace(std::string_view text);
ParsedChat parseChatLine(std::string_view line);

}  // namespace vantrel::game
