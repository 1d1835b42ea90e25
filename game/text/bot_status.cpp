#include "game/text/bot_status.h"

#include <string_view>

#include "core/text.h"
#include "game/model/action_kind.h"

namespace vantrel::game::bot {
namespace {

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words)
    if (contains(text, word)) return true;
  return false;
}

// Whether `head`, then any characters but a line feed or carriage return,
// then `tail` occur in the text (the search form of "head.*tail"). The
// earliest `head` of a line leaves the most room, so one look per line does.
bool containsSpan(std::string_view text, std::string_view head, std::string_view tail) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find_first_of("\n\r", start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const size_t at = line.find(head);
    if (at != std::string_view::npos && line.find(tail, at + head.size()) != std::string_view::npos)
      return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

// The four patterns of the rules, searched anywhere in the text by hand (a
// backtracking matcher recurses once per character of a long server text):
//   STUCK|PARTIAL_ROUTE|NO_PROGRESS
bool isStuckError(std::string_view text) {
  return containsAny(text, {"STUCK", "PARTIAL_ROUTE", "NO_PROGRESS"});
}
//   RETREAT|RETURN_TO_TOWN|SAFE_HAVEN|TRAVEL_.*_SHOP|APPROACH_.*_SHOP|MERCHANT_TO_SELL
bool isTownMove(std::string_view text) {
  return containsAny(text, {"RETREAT", "RETURN_TO_TOWN", "SAFE_HAVEN", "MERCHANT_TO_SELL"}) ||
         containsSpan(text, "TRAVEL_", "_SHOP") || containsSpan(text, "APPROACH_", "_SHOP");
}
//   APPROACH_(TARGET|MOB)|ENGAGE|CHASE
bool isTargetMove(std::string_view text) {
  return containsAny(text, {"APPROACH_TARGET", "APPROACH_MOB", "ENGAGE", "CHASE"});
}
//   NO_(TARGET|HUNT)|SEARCH|WAIT_FOR_(MOB|TARGET)
bool isSearching(std::string_view text) {
  return containsAny(text, {"NO_TARGET", "NO_HUNT", "SEARCH", "WAIT_FOR_MOB", "WAIT_FOR_TARGET"});
}

}  // namespace

const char* actionName(uint8_t kind) {
  static constexpr const char* kNames[] = {
      "idle",        "move",          "attack",      "skill", "pickup",        "use-item",     "resurrect",
      "stop",        "pet-summon",    "buy",         "sell",  "repair",        "equip",        "teleport",
      "assign-stat", "raise-mastery", "learn-skill", "quest", "party-respond", "party-invite", "chat",
  };
  return kind < sizeof kNames / sizeof kNames[0] ? kNames[kind] : "idle";
}

const char* statusName(uint8_t code) {
  static constexpr const char* kNames[] = {
      "DISCONNECTED",
      "CONNECTING",
      "AUTHENTICATING",
      "SELECTING_CHARACTER",
      "ENTERING_WORLD",
      "IDLE",
      "SEARCHING_TARGET",
      "MOVING_TO_TARGET",
      "ATTACKING",
      "LOOTING",
      "USING_CONSUMABLE",
      "RETURNING_TO_TOWN",
      "INTERACTING_WITH_NPC",
      "REPAIRING",
      "BUYING_SUPPLIES",
      "WALKING_TO_HUNTING_AREA",
      "DEAD",
      "RESURRECTING",
      "RECONNECTING",
      "STUCK",
      "STOPPED",
  };
  return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : "?";
}

uint8_t classifyStatus(const BotStatusInput& in) {
  if (!in.running) return kStopped;
  const std::string connection = asciiLower(in.connection);
  if (connection == "reconnecting") return kReconnecting;
  if (connection == "idle" || connection == "closed" || connection == "exhausted" ||
      connection == "disconnected" || connection == "rejected")
    return kDisconnected;
  if (connection == "connecting") return kConnecting;
  if (connection == "open" || connection == "negotiating") return kAuthenticating;
  if (connection == "selecting-character") return kSelectingCharacter;
  if (connection == "authenticated" || connection == "entering" || !in.inWorld) return kEnteringWorld;
  if ((in.linkReason == "quarantine" || in.linkReason == "timeout") && isStuckError(in.lastError))
    return kStuck;
  if (in.health && !(*in.health > 0)) return in.requestKind && *in.requestKind == 14 ? kResurrecting : kDead;

  const std::string_view activity = in.requestKind ? actionKindName(*in.requestKind)
                                    : in.action    ? actionName(in.action->kind)
                                                   : "";
  if (activity == "resurrect") return kResurrecting;
  if (activity == "repair") return kRepairing;
  if (activity == "buy") return kBuyingSupplies;
  if (activity == "sell" || activity == "quest") return kInteractingWithNpc;
  if (activity == "pickup") return kLooting;
  if (activity == "use-item") return kUsingConsumable;
  if (activity == "attack" || activity == "skill") return kAttacking;
  if (activity == "move") {
    const std::string_view detail = in.action ? std::string_view(in.action->detail) : std::string_view();
    if (isTownMove(detail)) return kReturningToTown;
    if (isTargetMove(detail)) return kMovingToTarget;
    return kWalkingToHuntingArea;
  }
  if (!in.action) return kSearchingTarget;
  if (in.action->kind == 0 && isSearching(in.action->detail)) return kSearchingTarget;
  return kIdle;
}

}  // namespace vantrel::game::bot
