// System messages pushed by the game server (a plain text, texts in several
// languages, or a text key with arguments, tagged with a category and a
// surface) decoded into the lines to show: the notice line, the chat's notice
// channel and the HUD's message feed. Also the jail state record.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace vantrel::game {

struct SystemMessageContext {
  std::string language = "en";
  bool showAnnouncements = true;                                  // announcements also go to the HUD feed
  std::function<std::string(std::string_view key)> lookupText;    // "" when the key has no text
  std::function<std::string(std::string_view value)> objectName;  // optional
  std::function<std::string(std::string_view value)> itemName;    // optional
};

struct SystemMessageView {
  bool handled = false;
  std::string noticeText;
  std::string chatText;
  std::string feedText;
  std::string feedCategory;
};

SystemMessageView decodeSystemMessage(const net::Json& message, const SystemMessageContext& context);

// The text of "texts" (language code -> text) for `language`, else "en", else
// (only when the fallback is blank) the first text that is not blank, else
// the fallback.
std::string messageTextFor(const net::Json* texts, std::string_view fallback, std::string_view language);

// The appear and death notices of the unique monsters (compared upper-cased).
bool isUniqueMonsterNoticeKey(std::string_view key);

struct JailState {
  bool active = false;
  std::string endsAt;
  std::string reason;
  bool announce = false;
};
JailState readJailState(const net::Json& value);

}  // namespace vantrel::game
