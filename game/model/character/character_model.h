// The own character's sheet, and the stat request it makes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/intents/intent.h"
#include "game/model/character/time_service.h"

namespace vantrel::game {

class InventoryModel;

// The murderer (PK) state of the own character.
struct PvpStatus {
  int32_t state = 0;  // 2: murderer
  double murderPoints = 0;
  double pkGrade = 0;
  double dailyPk = 0;
  bool known = false;
};

class CharacterState {
 public:
  int32_t level = 1;
  int32_t strength = 0;
  int32_t intellect = 0;
  int32_t statPoints = 0;
  int32_t skillPoints = 0;
  double exp = 0;
  double skillExp = 0;
  double hp = 0;
  double mp = 0;
  double maxHp = 0;
  double maxMp = 0;
  PvpStatus pvp;
  double hwanGauge = 0;
  double hwanLevel = 0;
  double hwanEndsTick = 0;  // server tick at which an active berserk ends
  bool hwanActive = false;
  int64_t refCharId = 0;
  int32_t race = -1;
  int32_t modelId = 0;       // the body model; tells the gender of equipment
  int32_t masteryLimit = 0;  // the highest mastery level the character may reach; 0 unknown
  std::string notice;        // pending notice text
  // The time-limited services (premium time, boosters), in the server's order.
  std::vector<TimeService> timeServices;

  std::string takeNotice() {
    std::string out = std::move(notice);
    notice.clear();
    return out;
  }
  // AssignStatIntent for "strength" or "intellect".
  Intent assignStatIntent(const std::string& stat) const;
  // Folds the character fields of a world entry or a character record in:
  // level, points, skill experience, the PK fields, "hwan" and the time
  // services; absent members keep their values.
  void applyRecord(const net::Json& record);
  // Rebuilds timeServices from the record's "timeServices" array (an absent
  // or malformed list keeps them); every entry is stamped with wallNowMs.
  void applyTimeServices(const net::Json& record, double wallNowMs);
  void reset() { *this = CharacterState{}; }
};

// The code of the item at an equipment or bag slot, empty when none.
std::string equippedCode(const InventoryModel& inventory, int slot);

// Catalog type ids 3, 1, 7 with a fourth id of 1 to 3 (the suit's job).
inline bool isJobSuit(const std::array<uint8_t, 4>& t) {
  return t[0] == 3 && t[1] == 1 && t[2] == 7 && t[3] >= 1 && t[3] <= 3;
}

// What a skill-learn check needs to know of the character.
struct LearnState {
  int32_t level = 0;
  int32_t strength = 0;
  int32_t intellect = 0;
  int32_t skillPoints = 0;
  std::string learned;    // "id," per learned skill, ascending
  std::string masteries;  // "id=level," per mastery, ascending
};

}  // namespace vantrel::game
