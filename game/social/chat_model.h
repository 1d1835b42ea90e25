// Chat as the game state keeps it: every line received or made by the client
// (at most 500), whisper conversations by partner (at most 200 lines each and
// at most 100 partners), the open whisper tabs, the reply partner, and the
// player's own block list (chat_block.txt) beside the server's blocked names.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/items/item_stack.h"
#include "game/social/chat_flood_guard.h"
#include "game/social/chat_line.h"
#include "game/social/chat_links.h"

namespace vantrel::game {

struct ChatLineLink {
  int64_t refItemId = 0;
  std::string codeName;
  int32_t optLevel = 0;
  ItemStack item;
};

struct ChatLine {
  std::string messageId;
  std::string channel;
  uint32_t senderEntityId = 0;
  std::string senderName;
  std::string recipientName;
  std::string direction;
  bool own = false;
  std::string text;
  double serverTime = 0;
  std::vector<ChatLineLink> links;
  uint32_t colour = 0;
};

struct WhisperThread {
  std::string name;
  std::deque<ChatLine> lines;
  uint64_t revision = 0;
  uint64_t lastFiled = 0;  // order of the last filing, for evicting the stalest thread
};

enum class ChatTab : uint8_t { All = 0, Party = 1, Guild = 2, Union = 3 };

inline constexpr size_t kChatHistoryLines = 500;
inline constexpr size_t kWhisperThreadLines = 200;
inline constexpr size_t kMaxWhisperThreads = 100;

// Trimmed of white space, ASCII capitals lowered.
std::string chatNameKey(const std::string& name);
// ASCII capitals lowered, nothing trimmed.
std::string chatNameLower(const std::string& name);

bool isOwnChatLine(const std::string& channel, const std::string& direction, const std::string& senderName,
                   int32_t senderEntityId, const std::string& ownName, int64_t ownEntityId);

class ChatModel {
 public:
  std::deque<ChatLine> history;
  std::map<std::string, WhisperThread> whisperThreads;
  std::vector<std::string> whisperTabs;
  uint32_t whisperRevision = 0;
  std::optional<ChatLinkCandidate> pendingLink;
  std::string replyTarget;
  std::string ownName;
  std::string pendingWhisperTarget;
  ChatFloodGuard floodGuard;
  std::vector<ChatLinkRef> pendingLinks;
  std::vector<std::string> chatBlocks;
  std::vector<std::string> communityBlocks;
  std::filesystem::path chatBlockPath;
  std::function<void(const std::string&)> noticeHook;
  // The chat command handler; true when it took the line.
  std::function<bool(const ParsedChat&, ChatTab)> commandHook;
  uint32_t revision = 0;
  // Lines ever appended to the history, in arrival order; never goes back
  // (not even on reset), so a reader can tell which lines are new to it.
  uint64_t arrivedLines = 0;

  bool applyMessage(const net::Json& payload);
  bool applyAcademyMessage(const net::Json& payload);
  // The player belongs to an academy (its chat tab has a channel).
  bool academyMember = false;
  // Parses a typed line (item links already encoded) and, when it is a message
  // to send, returns its ChatIntent for the caller to submit. Commands go to
  // commandHook; local chat passes the flood guard.
  ChatSubmitResult submitLine(const std::string& line, ChatTab tab, double nowMs,
                              const std::vector<ChatLinkRef>& links);
  void addLocalLine(const std::string& channel, const std::string& text, uint32_t colour);
  void setOwnName(std::string name) { ownName = std::move(name); }
  void setBlockedNames(std::vector<std::string> names) { communityBlocks = std::move(names); }

  std::vector<const ChatLine*> tabMessages(ChatTab tab) const;
  const WhisperThread* whisperThread(const std::string& name) const;
  bool hasWhisperTab(const std::string& name) const;
  bool openWhisperTab(const std::string& name);
  bool closeWhisperTab(const std::string& name);
  std::vector<std::string> recentLinesFrom(const std::string& name, size_t maxCount) const;

  bool isChatBlocked(const std::string& name) const;
  bool isBlocked(const std::string& name) const;
  void addChatBlock(const std::string& name);
  bool removeChatBlock(const std::string& name);
  void loadChatBlocks(const std::filesystem::path& path);
  // Replaces the file through a temporary file; false (logged) on failure.
  bool saveChatBlocks() const;

  void reset();

 private:
  void appendWhisper(const ChatLine& line);
  void appendHistory(ChatLine line);
  uint64_t filingSequence_ = 0;
};

}  // namespace vantrel::game
