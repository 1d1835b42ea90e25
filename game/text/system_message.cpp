#include "game/text/system_message.h"

#include <charconv>
#include <vector>

#include "core/text.h"
#include "game/text/notice_text.h"

namespace vantrel::game {
namespace {

using net::Json;

std::string stringMember(const Json& object, std::string_view name) {
  const Json* value = object.find(name);
  return value && value->type == Json::Type::String ? value->stringValue : std::string();
}

std::string decimal(int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

// A string unchanged, an integer in decimal, a real truncated toward zero
// (saturating at the 64-bit limits); anything else empty.
std::string argumentText(const Json* value) {
  if (!value) return {};
  switch (value->type) {
    case Json::Type::String:
      return value->stringValue;
    case Json::Type::Int:
      return decimal(value->intValue);
    case Json::Type::Double:
      return decimal(saturatingCast<int64_t>(value->doubleValue));
    default:
      return {};
  }
}

bool isBlank(std::string_view text) {
  return trimAsciiSpace(text).empty();
}

const Json* qualifying(const Json& texts, std::string_view language) {
  const Json* value = texts.find(language);
  return value && value->type == Json::Type::String && !isBlank(value->stringValue) ? value : nullptr;
}

}  // namespace

std::string messageTextFor(const Json* texts, std::string_view fallback, std::string_view language) {
  if (!texts || texts->type != Json::Type::Object) return std::string(fallback);
  if (!language.empty()) {
    if (const Json* value = qualifying(*texts, language)) return value->stringValue;
  }
  if (const Json* value = qualifying(*texts, "en")) return value->stringValue;
  if (isBlank(fallback)) {
    for (const auto& [name, value] : texts->objectValue)
      if (value.type == Json::Type::String && !isBlank(value.stringValue)) return value.stringValue;
  }
  return std::string(fallback);
}

bool isUniqueMonsterNoticeKey(std::string_view key) {
  static constexpr std::string_view kKeys[] = {
      "UIIT_MSG_APPEAR_TIGER_GIRL", "UIIT_MSG_ANYONE_DEAD_TIGER_GIRL",
      "UIIT_MSG_APPEAR_URRUCHI",    "UIIT_MSG_ANYONE_DEAD_URRUCHI",
      "UIIT_MSG_APPEAR_IYUTARU",    "UIIT_MSG_ANYONE_DEAD_IYUTARU",
      "UIIT_MSG_APPEAR_BONELORD",   "UIIT_MSG_ANYONE_DEAD_BONELORD",
      "UIIT_MSG_APPEAR_TAHOMET",    "UIIT_MSG_ANYONE_DEAD_TAHOMET",
      "UIIT_MSG_APPEAR_UNIC",       "UIIT_MSG_ANYONE_DEAD_UNIC",
  };
  std::string upper(key);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (std::string_view k : kKeys)
    if (upper == k) return true;
  return false;
}

SystemMessageView decodeSystemMessage(const Json& message, const SystemMessageContext& context) {
  SystemMessageView view;
  if (message.type != Json::Type::Object) return view;
  std::string text = stringMember(message, "text");
  const std::string surface = stringMember(message, "surface");
  const std::string key = stringMember(message, "messageKey");
  const std::string category = stringMember(message, "category");
  if (const Json* texts = message.find("texts")) text = messageTextFor(texts, text, context.language);

  std::vector<std::string> args;
  const Json* list = message.find("messageArgs");
  if (!key.empty() && list && list->type == Json::Type::Array) {
    args.reserve(list->arrayValue.size());
    for (const Json& element : list->arrayValue) {
      std::string value = argumentText(element.find("value"));
      const Json* kind = element.find("kind");
      const std::string kindText =
          kind && kind->type == Json::Type::String ? kind->stringValue : std::string();
      const auto* namer = kindText == "object-name" ? &context.objectName
                          : kindText == "item"      ? &context.itemName
                                                    : nullptr;
      if (namer && *namer) {
        std::string name = (*namer)(value);
        if (!name.empty()) value = std::move(name);
      }
      args.push_back(std::move(value));
    }
  }

  std::string prefix;
  if (const Json* channel = message.find("channelId"); channel && channel->isNumber()) {
    const int64_t id =
        channel->type == Json::Type::Int ? channel->intValue : saturatingCast<int64_t>(channel->doubleValue);
    prefix = "[CH" + decimal(id) + "] ";
  }

  std::string keyText = context.lookupText ? context.lookupText(key) : std::string();
  if (keyText.empty()) keyText = key;
  keyText = substitutePercentArgs(std::move(keyText), args);

  const bool systemLike = category == "system" || category == "quest" || category == "announce";
  if (key.empty() || systemLike) {
    if (!prefix.empty() && !text.empty()) text = prefix + text;
    if (systemLike) {
      std::string line = key.empty() ? text : keyText;
      if (line.empty()) return view;
      if (!prefix.empty() && !key.empty()) line = prefix + line;
      view.handled = true;
      if (category == "announce") {
        view.chatText = line;
        if (context.showAnnouncements) {
          view.feedText = line;
          view.feedCategory = "announce";
        }
      } else if (category == "system") {
        view.noticeText = line;
        view.feedText = line;
        view.feedCategory = "system";
      } else {
        view.feedText = line;
        view.feedCategory = "quest";
      }
      return view;
    }
    // An empty key and a category that is not system-like: a plain text.
    if (text.empty()) return view;
    view.handled = true;
    if (surface == "system-message") {
      view.noticeText = text;
    } else {
      view.chatText = text;
      if (context.showAnnouncements) {
        view.feedText = text;
        view.feedCategory = "announce";
      }
    }
    return view;
  }

  view.handled = true;
  if (!prefix.empty() || isUniqueMonsterNoticeKey(key)) {
    const std::string line = prefix + keyText;
    view.noticeText = line;
    if (isUniqueMonsterNoticeKey(key)) {
      view.feedText = line;
      view.feedCategory = "unique";
      view.chatText = line;
    }
    return view;
  }
  view.noticeText = keyText;
  return view;
}

JailState readJailState(const Json& value) {
  JailState state;
  if (value.type != Json::Type::Object) return state;
  if (const Json* v = value.find("active"); v && v->type == Json::Type::Bool) state.active = v->boolValue;
  if (const Json* v = value.find("endsAt"); v && v->type == Json::Type::String) state.endsAt = v->stringValue;
  if (const Json* v = value.find("reason"); v && v->type == Json::Type::String) state.reason = v->stringValue;
  if (const Json* v = value.find("announce"); v && v->type == Json::Type::Bool) state.announce = v->boolValue;
  return state;
}

}  // namespace vantrel::game
