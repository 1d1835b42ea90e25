// The client's one model of the game world while a character plays: every core
// model, the intents waiting to be sent, and the notices raised for the UI.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/catalog.h"
#include "game/data/npc_names.h"
#include "game/data/quest_log.h"
#include "game/intents/intent.h"
#include "game/items/cooldown_model.h"
#include "game/items/inventory_model.h"
#include "game/items/shop_model.h"
#include "game/items/storage_model.h"
#include "game/model/character/auto_potion.h"
#include "game/model/character/character_model.h"
#include "game/model/character/flight_model.h"
#include "game/model/character/request_trackers.h"
#include "game/model/events/npc_services_model.h"
#include "game/model/social/siege_placement.h"
#include "game/model/social/social_models.h"
#include "game/skills/quick_slot.h"
#include "game/skills/skill_model.h"
#include "game/social/chat_model.h"
#include "game/social/party_match.h"
#include "game/social/party_model.h"
#include "game/state/unique_tracker.h"
#include "game/voice/voice_session.h"

namespace vantrel::game {

// One notice for the UI: a server message code with its argument, or a client
// text ("@key" looks the key up in the string table).
struct GameNotice {
  std::string code;
  std::string arg;
  std::string text;
  bool popup = false;
};

// A job-suit equip held back until the player confirms the penalty.
struct JobSuitConfirm {
  int32_t jobType = 0;
  int64_t penaltyGold = 0;
  uint16_t code = 0;
  std::string json;
  bool present = false;
};

// The source item of a pending use of one item on another (slot -1: none).
struct ItemOnItemSelection {
  int32_t slot = -1;
  int32_t second = 0;
  std::string codeName;
};

// An item chosen in the bag for a following step (slot -1: none).
struct BagSelection {
  int32_t slot = -1;
  std::string codeName;
  int64_t first = 0;
  std::string name;
  int64_t second = 0;
  std::string detail;
  int64_t third = 0;
};

struct TimedUse {
  std::string key;  // cooldown key or notice code
  double sentAtMs = 0;
};

// One item or gold pile lying on the ground, as the world reports it.
struct GroundLoot {
  uint64_t entityId = 0;
  std::string codeName;
  double amount = 0;  // the gold amount or the item count
  double x = 0, y = 0, z = 0;
};

// The own character's Berserk (hwan) state as the last own snapshot gave it;
// changeCounter moves with every write.
struct OwnHwan {
  bool active = false;
  double level = 0;
  double endTick = 0;
  int32_t changeCounter = 0;
};

// The monotonic clock of request bookkeeping, in milliseconds.
double perfCounterMs();

class GameState {
 public:
  GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  InventoryModel inventory;
  SkillModel skills;
  PartyModel party;
  VoiceSession partyVoice;
  PartyMatchModel partyMatch;
  CharacterState character;
  OwnHwan ownHwan;
  ChatModel chat;
  ShopModel shop;
  StorageModel storage;
  NpcTalkTarget npcTalk;
  QuestLog quests;
  CompanionModel companions;
  SiegePlacement pendingPlacement;  // the fortress item waiting for its ground tap
  GuildModel guild;
  UnionModel guildUnion;
  GuildWarModel guildWar;
  GuildElectionModel guildElection;
  CommunityModel community;
  CooldownModel cooldowns;
  AutoPotionSettings autoPotion;
  NpcServicesModel npcServices;
  GuildActivityModel guildActivity;
  AcademyModel academy;
  FlightModel flight;
  FreePvpModel freePvp;
  UniqueTracker uniques;
  std::vector<GroundLoot> groundDrops;
  CharacterSettings characterSettings;
  bool allowPartyInvites = true;
  bool allowExchangeRequests = true;
  bool allowWhispers = true;
  bool allowMessages = true;
  std::function<bool(uint32_t inviterEntityId, const std::string& inviterName)> inviteFilter;
  ItemOnItemSelection itemOnItem;
  BagSelection bagSelection;
  const GameCatalog* catalog = nullptr;
  std::function<uint32_t(uint32_t entityId)> npcRefOf;
  std::vector<Intent> pending;
  JobSuitConfirm jobSuitConfirm;
  std::map<std::string, TimedUse> potionUses;  // operation id -> cooldown key
  std::map<std::string, TimedUse> useNotices;  // operation id -> notice code
  std::vector<GameNotice> notices;
  bool memoNoticeShown = false;
  StatPointRequests statRequests;
  RecentRequests learnRequests;
  PendingSkillRequests masteryRequests;
  uint32_t ownEntityId = 0;
  std::string ownName;
  bool flags[2] = {false, false};  // [0] renamed, [1] in the special channel
  // The session holds a captcha whose answer is pending (the world frame writes it).
  bool captchaPending = false;
  // The movement mode flag the own character's frame reads.
  bool modeFlag = false;
  std::vector<QuickSlot> savedQuickSlots;
  double savedCharacterId = -1;
  std::string assetProfile;
  std::string gameVersionId;
  int32_t maximumItemDegree = 0;
  bool hasGameVersion = false;
  std::map<std::string, std::map<std::string, bool>> npcServiceFlags;
  int32_t level = 1;
  // The world entry's apply status ("applied" or "idle"), the double-speed
  // flag, and the own flying mount and flight as the snapshots report them.
  std::string applyStatus = "idle";
  bool doubleSpeed = false;
  bool flyingMount = false;
  std::string flightText;
  bool flightActive = false;

  // The clock of potionUses and useNotices; tests may replace it.
  std::function<double()> clockMs = perfCounterMs;

  void setCatalog(const GameCatalog* catalog);
  // Back to the state of no character in the world (the player left it).
  void reset();

  bool assignStat(const std::string& stat);
  bool learnSkill(const std::string& skillCode);
  int raiseMastery(uint32_t masteryId, int levels, std::function<void()> done);
  bool isPotionUsePending(const char* key, double windowMs) const;

  // Applies the intent's client-side effects and queues it for the next flush.
  void submitIntent(Intent intent);
  // Queues the intent as it is (a confirmed job-suit move).
  void appendPending(Intent intent);
  // The queued intents followed by the party voice outbox; both are left empty.
  std::vector<Intent> takePendingIntents();

  // The event filter: every world message with its payload text and the
  // steady clock in ms; the codes the game state routes are parsed once and
  // applied to the models.
  void onServerEvent(uint16_t code, std::string_view json, double nowMs);

 private:
  void notePotionUse(const std::string& operationId, int slot);
  bool holdJobSuitMove(Intent& intent);
};

}  // namespace vantrel::game
