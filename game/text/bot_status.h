// The fixed words with which the bot describes what it does: the names of
// its action kinds, the 21 status names of the bot panel, and the rule that
// picks the status from the connection, the character and the current action.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantrel::game::bot {

enum Status : uint8_t {
  kDisconnected = 0,
  kConnecting = 1,
  kAuthenticating = 2,
  kSelectingCharacter = 3,
  kEnteringWorld = 4,
  kIdle = 5,
  kSearchingTarget = 6,
  kMovingToTarget = 7,
  kAttacking = 8,
  kLooting = 9,
  kUsingConsumable = 10,
  kReturningToTown = 11,
  kInteractingWithNpc = 12,
  kRepairing = 13,
  kBuyingSupplies = 14,
  kWalkingToHuntingArea = 15,
  kDead = 16,
  kResurrecting = 17,
  kReconnecting = 18,
  kStuck = 19,
  kStopped = 20,
};

struct BotAction {
  uint8_t kind = 0;
  std::string detail;
};

struct BotStatusInput {
  std::string connection;  // the connection state word
  bool running = false;
  bool inWorld = false;
  std::optional<double> health;        // 0 or less: dead
  std::optional<uint8_t> requestKind;  // named by actionKindName
  std::optional<BotAction> action;
  std::string linkReason;
  std::string lastError;
};

// 1 "move" ... 20 "chat" (the bot's own action kinds); "idle" for 0 and any
// other value.
const char* actionName(uint8_t kind);
// "DISCONNECTED" ... "STOPPED" for 0 to 20; "?" above.
const char* statusName(uint8_t code);
// The first of the status rules that applies.
uint8_t classifyStatus(const BotStatusInput& input);

}  // namespace vantrel::game::bot
