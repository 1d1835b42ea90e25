#include "game/social/chat_line.h"

#include "game/intents/builders.h"
#include "game/social/chat_model.h"

namespace vantrel::game {
namespace {

bool isLineSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* prefixChannel(char c) {
  switch (c) {
    case '#': return "party";
    case '$': return "whisper";
    case '%': return "union";
    case '&': return "academy";
    case '@': return "guild";
    default: return nullptr;
  }
}

}  // namespace

std::string trimChatWhitespace(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isLineSpace(text[begin])) ++begin;
  while (end > begin && isLineSpace(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

ParsedChat parseChatLine(std::string_view line) {
  ParsedChat parsed;
  const std::string trimmed = trimChatWhitespace(line);
  if (trimmed.empty()) return parsed;
  parsed.raw = trimmed;

  if (trimmed[0] == '/') {
    parsed.kind = 3;
    size_t i = 0;
    while (i < trimmed.size()) {
      while (i < trimmed.size() && isLineSpace(trimmed[i])) ++i;
      const size_t start = i;
      while (i < trimmed.size() && !isLineSpace(trimmed[i])) ++i;
      if (i > start) parsed.tokens.emplace_back(trimmed, start, i - start);
    }
    parsed.command = parsed.tokens.front();
    return parsed;
  }

  if (const char* channel = prefixChannel(trimmed[0])) {
    parsed.channel = channel;
    const std::string_view rest = std::string_view(trimmed).substr(1);
    if (parsed.channel != "whisper") {
      size_t i = 0;
      while (i < rest.size() && isLineSpace(rest[i])) ++i;
      if (i < rest.size()) {
        parsed.kind = 2;
        parsed.text = std::string(rest.substr(i));
      } else {
        parsed.kind = 1;
      }
      return parsed;
    }
    size_t nameEnd = 0;
    while (nameEnd < rest.size() && !isLineSpace(rest[nameEnd])) ++nameEnd;
    std::string name(rest.substr(0, nameEnd));
    std::string tail = trimChatWhitespace(rest.substr(nameEnd));
    if (!name.empty() && !tail.empty()) {
      parsed.kind = 2;
      parsed.target = std::move(name);
      parsed.text = std::move(tail);
    } else {
      parsed.kind = 1;
    }
    return parsed;
  }

  parsed.kind = 2;
  parsed.text = trimmed;
  return parsed;
}

ChatSubmitResult ChatModel::submitLine(const std::string& line, ChatTab tab, double nowMs,
                                       const std::vector<ChatLinkRef>& links) {
  ChatSubmitResult result;
  result.parsed = parseChatLine(line);
  const ParsedChat& parsed = result.parsed;
  if (parsed.kind == 0) {
    result.status = ChatSubmitStatus::Empty;
    return result;
  }
  if (parsed.kind == 1) {
    result.status = ChatSubmitStatus::NothingToSend;
    return result;
  }
  if (floodGuard.muted(nowMs)) {
    if (noticeHook) noticeHook("UIIT_MSG_CANT_CHATTING");
    result.status = ChatSubmitStatus::Refused;
    return result;
  }
  if (parsed.kind == 3 || parsed.kind == 4) {
    pendingLinks = links;
    if (commandHook) commandHook(parsed, tab);
    pendingLinks.clear();
    result.status = ChatSubmitStatus::CommandTaken;
    return result;
  }
  if (parsed.kind != 2) {  // not a kind the parser makes; nothing to send
    result.status = ChatSubmitStatus::NothingToSend;
    return result;
  }
  pendingLinks = links;
  const bool taken = commandHook && commandHook(parsed, tab);
  pendingLinks.clear();
  if (taken) {
    result.status = ChatSubmitStatus::NothingToSend;
    return result;
  }

  std::string channel = parsed.channel;
  if (channel == "academy") {
    result.status = ChatSubmitStatus::NothingToSend;
    return result;
  }
  if (channel.empty()) {
    switch (tab) {
      case ChatTab::Party: channel = "party"; break;
      case ChatTab::Guild: channel = "guild"; break;
      case ChatTab::Union: channel = "union"; break;
      default: channel = "local"; break;
    }
    if (channel == "local" && !floodGuard.admit(nowMs)) {
      result.status = ChatSubmitStatus::Refused;
      return result;
    }
  }
  result.intent = intents::chat(channel, parsed.text, parsed.target, links);
  result.status = ChatSubmitStatus::Send;
  return result;
}

}  // namespace vantrel::game
