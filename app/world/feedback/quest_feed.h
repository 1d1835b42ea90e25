// Player feedback from two server messages: InventoryChanged (0x8031), the
// result of an inventory operation, and QuestChanged (0x803C), the quest
// states with expiries and rewards. The world scene's message observer hands
// every message to `QuestFeed::handle`; the feed answers through the hooks the
// scene installs once. Loot results are announced once per operation id.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/world/feedback/sys_line.h"
#include "game/data/catalog.h"

namespace vantrel_app {

inline constexpr uint16_t kInventoryChangedCode = 0x8031;
inline constexpr uint16_t kQuestChangedCode = 0x803C;

struct QuestStatus {
  int64_t questId = 0;
  std::string status;  // "active", "ready" or "completed"
};

struct LootResult {
  std::string operationId;
  std::string result;
  std::string codeName;
  int64_t quantity = 0;
  std::string displayName;
  int stackLimit = 1;
};

struct RewardItem {
  std::string codeName;
  std::string displayName;
  int64_t quantity = 1;
  int stackLimit = 1;
};

struct QuestReward {
  std::string exp;  // amounts as decimal text
  std::string skillExp;
  std::string gold;
  std::vector<RewardItem> items;
};

struct QuestTransitions {
  std::vector<int64_t> ready;
  std::vector<int64_t> completed;
};

class QuestFeed;

// The last 256 operation ids of loot results, so that a result the server
// sends twice is announced once.
class LootLedger {
 public:
  static constexpr size_t kCapacity = 256;

  // Announces the result unless its operation id was seen; true when a line
  // was produced (or would have been without a line hook).
  bool apply(const LootResult& loot, QuestFeed& feed);
  bool remembers(const std::string& operationId) const;

 private:
  std::unordered_set<std::string, vantrel::game::Fnv1a64, std::equal_to<>> seen_;
  std::deque<std::string> order_;
};

class QuestFeed {
 public:
  std::function<void(const SysLine&)> sysLine;
  std::function<void(const std::string&)> hudNotice;
  std::function<void(const std::string&)> questNotice;
  std::function<void(const char*)> playSound;
  std::function<std::string(const std::string& codeName)> itemName;
  // The catalogue's stack limit (at least 1); 0 for an unknown code.
  std::function<int(const std::string& codeName)> stackLimit;
  std::function<std::string(int64_t questId)> questName;
  std::function<std::string(const char* key)> text;
  // The quest states before the message is applied.
  std::function<std::vector<QuestStatus>()> questStatuses;
  LootLedger ledger;

  // True for InventoryChanged and QuestChanged (whatever their body), false
  // for every other code.
  bool handle(uint16_t code, const std::string& json);
};

// "ITEM_ETC_GOLD_" followed by one or more ASCII digits and nothing else.
bool isGoldCode(std::string_view codeName);

bool itemLine(QuestFeed& feed, const std::string& codeName, int64_t quantity, const std::string& displayName,
              int stackLimit);
void expLines(QuestFeed& feed, const std::string& exp, const std::string& skillExp);
void loseExpLine(QuestFeed& feed, const std::string& amount);
void rewardLines(QuestFeed& feed, const QuestReward& reward);
QuestTransitions questTransitions(const std::vector<QuestStatus>& before,
                                  const std::vector<QuestStatus>& after);
// The name (or "Quest <id>"), a blank and the text, trailing blanks cut.
std::string questLine(const std::string& name, int64_t questId, const std::string& text);
// Trimmed; a digits-only text loses its leading zeros ("007" -> "7", "0" -> "").
std::string normalizeCount(const std::string& text);

}  // namespace vantrel_app
