#include "game/social/chat_model.h"

#include <algorithm>
#include <fstream>

#include "game/data/json_read.h"
#include "game/settings/file_replace.h"

namespace vantrel::game {

namespace sj = json_read;

namespace {

bool isChatSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Entity ids arrive as numbers; only those that fit 32 bits (signed or unsigned)
// are kept, as their low 32 bits.
uint32_t senderIdOf(const net::Json* value) {
  if (!sj::isNumber(value)) return 0;
  const double d = value->asDouble();
  if (!(d > -2147483649.0 && d < 4294967296.0)) return 0;
  const int64_t whole = value->type == net::Json::Type::Int ? value->intValue : static_cast<int64_t>(d);
  return static_cast<uint32_t>(whole);
}

bool containsLowered(const std::vector<std::string>& list, const std::string& lowered) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& e) { return chatNameLower(e) == lowered; });
}

}  // namespace

std::string chatNameLower(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string chatNameKey(const std::string& name) {
  size_t begin = 0, end = name.size();
  while (begin < end && isChatSpace(name[begin])) ++begin;
  while (end > begin && isChatSpace(name[end - 1])) --end;
  return chatNameLower(name.substr(begin, end - begin));
}

bool isOwnChatLine(const std::string& channel, const std::string& direction, const std::string& senderName,
                   int32_t senderEntityId, const std::string& ownName, int64_t ownEntityId) {
  if (channel == "whisper") {
    if (direction == "out") return true;
    if (direction == "in") return false;
  }
  if (!ownName.empty() && !senderName.empty()) return chatNameLower(ownName) == chatNameLower(senderName);
  return ownEntityId >= 0 && ownEntityId == senderEntityId;
}

void ChatModel::appendHistory(ChatLine line) {
  history.push_back(std::move(line));
  while (history.size() > kChatHistoryLines) history.pop_front();
  ++arrivedLines;
  ++revision;
}

bool ChatModel::applyMessage(const net::Json& p) {
  if (p.type != net::Json::Type::Object) return false;
  ChatLine line;
  line.messageId = sj::text(p.find("messageId"));
  line.channel = sj::text(p.find("channel"));
  line.senderEntityId = senderIdOf(p.find("senderEntityId"));
  line.senderName = sj::text(p.find("senderName"));
  line.recipientName = sj::text(p.find("recipientName"));
  line.direction = sj::text(p.find("direction"));
  line.text = sj::text(p.find("text"));
  line.serverTime = sj::number(p.find("serverTime"));
  line.own = isOwnChatLine(line.channel, line.direction, line.senderName,
                           static_cast<int32_t>(line.senderEntityId), ownName, -1);
  if (const net::Json* links = p.find("links"); links && links->type == net::Json::Type::Array) {
    for (const net::Json& element : links->arrayValue) {
      ChatLineLink link;
      link.refItemId = sj::integer<int64_t>(sj::member(element, "refItemId"));
      link.codeName = sj::text(sj::member(element, "codeName"));
      link.optLevel = sj::integer<int32_t>(sj::member(element, "optLevel"));
      link.item.refItemId = sj::integer<uint32_t>(sj::member(element, "refItemId"));
      link.item.codeName = link.codeName;
      link.item.optLevel = link.optLevel;
      line.links.push_back(std::move(link));
    }
  }
  if (!line.own && isBlocked(line.senderName)) return false;
  if (line.channel == "whisper") {
    if (!line.own) replyTarget = line.senderName;
    appendWhisper(line);
  }
  appendHistory(std::move(line));
  return true;
}

void ChatModel::appendWhisper(const ChatLine& line) {
  const std::string& partner = line.own ? line.recipientName : line.senderName;
  const std::string key = chatNameKey(partner);
  if (key.empty()) return;
  auto it = whisperThreads.find(key);
  if (it == whisperThreads.end()) {
    // Keep the number of partners bounded: the thread filed to longest ago
    // that has no open tab makes room.
    if (whisperThreads.size() >= kMaxWhisperThreads) {
      auto oldest = whisperThreads.end();
      for (auto t = whisperThreads.begin(); t != whisperThreads.end(); ++t) {
        if (hasWhisperTab(t->first)) continue;
        if (oldest == whisperThreads.end() || t->second.lastFiled < oldest->second.lastFiled) oldest = t;
      }
      if (oldest != whisperThreads.end()) whisperThreads.erase(oldest);
    }
    it = whisperThreads.emplace(key, WhisperThread()).first;
  }
  WhisperThread& thread = it->second;
  if (thread.name.empty()) thread.name = partner;
  thread.lines.push_back(line);
  while (thread.lines.size() > kWhisperThreadLines) thread.lines.pop_front();
  ++thread.revision;
  thread.lastFiled = ++filingSequence_;
  ++whisperRevision;
}

bool ChatModel::applyAcademyMessage(const net::Json& p) {
  if (p.type != net::Json::Type::Object) return false;
  ChatLine line;
  line.channel = "academy";
  if (const net::Json* id = p.find("senderCharacterId"); sj::isNumber(id)) {
    line.senderEntityId = static_cast<uint32_t>(sj::integer<int64_t>(id));
  }
  line.senderName = sj::text(p.find("senderName"));
  line.text = sj::text(p.find("message"));
  line.serverTime = sj::number(p.find("sentAt"));
  line.own = line.senderName == ownName;
  if (line.text.empty()) return false;
  if (!line.own && isBlocked(line.senderName)) return false;
  appendHistory(std::move(line));
  return true;
}

void ChatModel::addLocalLine(const std::string& channel, const std::string& text, uint32_t colour) {
  ChatLine line;
  line.channel = channel;
  line.text = text;
  line.colour = colour;
  appendHistory(std::move(line));
}

std::vector<const ChatLine*> ChatModel::tabMessages(ChatTab tab) const {
  const char* own = tab == ChatTab::Party   ? "party"
                    : tab == ChatTab::Guild ? "guild"
                    : tab == ChatTab::Union ? "union"
                                            : nullptr;
  std::vector<const ChatLine*> out;
  for (const ChatLine& line : history) {
    if (!own || line.channel == own || line.channel == "system" || line.channel == "notice" ||
        line.channel == "global" || line.channel == "whisper") {
      out.push_back(&line);
    }
  }
  return out;
}

const WhisperThread* ChatModel::whisperThread(const std::string& name) const {
  const auto it = whisperThreads.find(chatNameKey(name));
  return it == whisperThreads.end() ? nullptr : &it->second;
}

bool ChatModel::hasWhisperTab(const std::string& name) const {
  const std::string key = chatNameKey(name);
  if (key.empty()) return false;
  return std::any_of(whisperTabs.begin(), whisperTabs.end(),
                     [&](const std::string& t) { return chatNameKey(t) == key; });
}

bool ChatModel::openWhisperTab(const std::string& name) {
  const std::string key = chatNameKey(name);
  if (key.empty() || hasWhisperTab(name)) return false;
  const WhisperThread* thread = whisperThread(name);
  whisperTabs.push_back(thread && !thread->name.empty() ? thread->name : name);
  ++revision;
  return true;
}

bool ChatModel::closeWhisperTab(const std::string& name) {
  const std::string key = chatNameKey(name);
  const size_t removed =
      std::erase_if(whisperTabs, [&](const std::string& t) { return chatNameKey(t) == key; });
  if (removed == 0) return false;
  ++revision;
  return true;
}

std::vector<std::string> ChatModel::recentLinesFrom(const std::string& name, size_t maxCount) const {
  const std::string key = chatNameLower(name);
  std::vector<std::string> out;
  if (key.empty()) return out;
  for (auto it = history.rbegin(); it != history.rend() && out.size() < maxCount; ++it) {
    if (it->own || chatNameLower(it->senderName) != key) continue;
    std::vector<std::string> labels;
    for (const ChatLineLink& link : it->links) labels.push_back(link.codeName);
    out.push_back(it->senderName + ": " + decodeChatLinks(it->text, labels));
  }
  std::reverse(out.begin(), out.end());
  return out;
}

bool ChatModel::isChatBlocked(const std::string& name) const {
  return containsLowered(chatBlocks, chatNameLower(name));
}

bool ChatModel::isBlocked(const std::string& name) const {
  const std::string lowered = chatNameLower(name);
  return containsLowered(chatBlocks, lowered) || containsLowered(communityBlocks, lowered);
}

void ChatModel::addChatBlock(const std::string& name) {
  chatBlocks.push_back(name);
  saveChatBlocks();
}

bool ChatModel::removeChatBlock(const std::string& name) {
  const std::string lowered = chatNameLower(name);
  const size_t removed =
      std::erase_if(chatBlocks, [&](const std::string& e) { return chatNameLower(e) == lowered; });
  if (removed == 0) return false;
  saveChatBlocks();
  return true;
}

void ChatModel::loadChatBlocks(const std::filesystem::path& path) {
  chatBlockPath = path;
  chatBlocks.clear();
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) {
    while (!line.empty() && isChatSpace(line.back())) line.pop_back();
    if (!line.empty()) chatBlocks.push_back(line);
  }
}

bool ChatModel::saveChatBlocks() const {
  if (chatBlockPath.empty()) return false;
  std::string text;
  for (const std::string& name : chatBlocks) {
    text += name;
    text += '\n';
  }
  return replaceFileContents(chatBlockPath, text, "Chat");
}

void ChatModel::reset() {
  academyMember = false;
  history.clear();
  replyTarget.clear();
  whisperThreads.clear();
  whisperTabs.clear();
  ++whisperRevision;
  ++revision;
}

}  // namespace vantrel::game
