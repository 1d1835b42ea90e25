// Fuzz target: server system messages (any JSON text) decoded with a fixed
// context, and the jail state record.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/json.h"
#include "game/text/system_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = vantrel::net::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!json) return 0;
  vantrel::game::SystemMessageContext context;
  context.language = "de";
  context.lookupText = [](std::string_view key) -> std::string { return key.size() % 2 ? "%s: %d %%" : ""; };
  context.itemName = [](std::string_view value) -> std::string { return value.empty() ? "" : "Sword"; };
  context.objectName = [](std::string_view value) -> std::string { return std::string(value.substr(0, 4)); };
  const auto view = vantrel::game::decodeSystemMessage(*json, context);
  const auto jail = vantrel::game::readJailState(*json);
  volatile size_t sink =
      view.noticeText.size() + view.chatText.size() + view.feedText.size() + jail.reason.size();
  (void)sink;
  return 0;
}
