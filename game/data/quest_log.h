// The quest log: the game state's record of the player's quests as the server
// reports them (WORLD_ENTERED and QUEST_CHANGED), with the quest catalog the UI
// points it at. Together they answer the questions of the quest windows, the
// NPC menus, the HUD tracker, the world flows and the bot: is a quest
// available, which objective is current, what progress text to show, and
// whether a moving quest forbids teleporting. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/data/quest_catalog.h"

namespace vantrel::game {

struct QuestState {
  int32_t questId = 0;  // never 0 in the log
  uint8_t status = 0;   // 0 active, 1 ready, 2 completed
  // Sequential quests: index of the current objective. Parallel quests: bit i
  // set when objective i is done.
  int32_t step = 0;
  // Progress of the current objective; the seconds left of a ready
  // timed-item-mutation quest.
  int32_t count = 0;
  int32_t completions = 0;
  std::string completedAt;  // ISO-8601 time of the last completion; may be empty
};

// Text key and English text of the refusal shown when a teleport is cancelled
// because of a moving quest.
inline constexpr const char* kMovingQuestTeleportKey = "sess.moving_quest_teleport";
inline constexpr const char* kMovingQuestTeleportText =
    "You cannot teleport while on a moving quest. Finish or give up the quest first.";

class QuestLog {
 public:
  const QuestCatalog* catalog = nullptr;  // set by the UI when "/quests.json" loaded
  std::vector<QuestState> states;         // in the server's order
  std::vector<int32_t> offers;            // quests the server offers
  bool hasOffers = false;                 // from the first offer list on, availability follows it
  std::vector<int32_t> expired;           // from the latest message
  // Steady-clock time of the last teleport refusal; minus infinity before the first.
  double lastRefusalMs = -std::numeric_limits<double>::infinity();
  int32_t changeCounter = 0;
  int32_t trackedQuestId = 0;  // quest the player follows (0 none), set by the quest auto-walk
  int32_t trackCounter = 0;    // raised by the world flows whenever they set trackedQuestId
  int32_t errorCount = 0;      // Error messages seen; the NPC talk window compares it

  // Applies a message payload: "expired" always replaced, "quests" and
  // "questOffers" when present, the change counter always raised. A payload
  // that is not an object changes nothing.
  void apply(const net::Json& payload);
  // Leaving the world: states, offers and expired cleared, no tracked quest.
  void reset();

  QuestState* find(int32_t questId);
  const QuestState* find(int32_t questId) const;
  // The tracked quest while it is not completed, else the first that is not.
  const QuestState* trackedOrFirstActive() const;
  int activeCount() const;
  // Whether the player may take the quest now. Daily quests count only the
  // completions of the current local calendar day (year, month and day).
  bool isAvailable(const QuestDefinition& definition, int32_t characterLevel) const;
  bool isAvailable(const QuestDefinition& definition, int32_t characterLevel, double nowMs) const;
  // Whether the quest of that code has been completed at least once.
  bool prerequisiteDone(std::string_view questCode) const;
  // Whether a teleport at `nowMs` (steady clock) must be cancelled for a moving
  // quest: at most one refusal in 30000 ms, attempts in between are let through.
  bool refuseTeleport(double nowMs);
};

// The current objective: for a parallel quest the first whose bit is clear, for
// a sequential one the objective at `step`; null when there is none.
const QuestObjective* currentObjective(const QuestDefinition& definition, const QuestState* state);
// The progress text of the quest, such as "Hunt wolves (3/10) [1/2]".
std::string describeQuestProgress(const QuestDefinition& definition, const QuestState& state);
// "m:ss" (minutes not wrapped at 60); negative seconds count as 0.
std::string formatMinutesSeconds(int seconds);
// A running timed-item-mutation quest, or one of the twelve moving quests that
// is active with a "deliver" objective ahead.
bool isMovingQuest(const QuestDefinition& definition, const QuestState& state);

}  // namespace vantrel::game
