// The records of the server's "CombatEvents" message (0x8030): one event with a
// member for every field any event type carries, one batch per message, and
// the two readers that turn the payload text into them. The game session
// parses every CombatEvents message and the spawn-model object events into
// batches; the combat controller, the projector, the effect and sound
// directors, the remote actors and the bot read them.
//
// A parsed event fills only the members its type reads and leaves the others
// at their defaults; a type text outside the table gives type 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::net {
struct Json;
}

namespace vantrel::game {

struct EquipmentEntry {
  int32_t slot = 0;
  std::string codeName;
  int32_t optLevel = 0;
};

struct ExperienceAward {
  double entityId = 0;
  double experience = 0;
  double skillExperience = 0;
};

// Event type numbers; consumers switch on them. Texts that share a number are
// told apart by CombatEvt::typeText.
namespace combat_type {
inline constexpr int32_t hit = 1;
inline constexpr int32_t died = 2;
inline constexpr int32_t respawned = 3;
inline constexpr int32_t resurrected = 4;
inline constexpr int32_t regenerated = 5;
inline constexpr int32_t skillAccepted = 6;
inline constexpr int32_t attackRejected = 7;
inline constexpr int32_t attackStarted = 8;
inline constexpr int32_t leveledUp = 9;
inline constexpr int32_t healed = 10;
inline constexpr int32_t buffApplied = 11;
inline constexpr int32_t buffExpired = 12;
inline constexpr int32_t statusApplied = 13;
inline constexpr int32_t statusExpired = 14;
inline constexpr int32_t drop = 15;
inline constexpr int32_t lootRemoved = 16;
inline constexpr int32_t lootOwnerReleased = 17;
inline constexpr int32_t emote = 18;
inline constexpr int32_t pickupPerformed = 19;
inline constexpr int32_t skillTeleportStarted = 20;
inline constexpr int32_t skillTeleported = 21;
inline constexpr int32_t knockBack = 22;
inline constexpr int32_t hitState = 23;
inline constexpr int32_t cleansed = 24;
inline constexpr int32_t equipmentChanged = 25;
inline constexpr int32_t actionQueued = 26;
inline constexpr int32_t actionReleased = 27;
inline constexpr int32_t moveSpeed = 28;
inline constexpr int32_t itemUsed = 29;
inline constexpr int32_t murdererTownDamage = 30;
inline constexpr int32_t statusDamaged = 31;  // also "damage-diverted"
inline constexpr int32_t petExp = 32;
inline constexpr int32_t petLevelUp = 33;
inline constexpr int32_t petVitals = 34;
inline constexpr int32_t eventZone = 35;
inline constexpr int32_t jobSuitChange = 36;
inline constexpr int32_t wallDamaged = 37;
inline constexpr int32_t trapPlaced = 38;
inline constexpr int32_t trapRemoved = 39;
inline constexpr int32_t deathPenalty = 40;
inline constexpr int32_t cosTeleported = 41;
}  // namespace combat_type

struct CombatEvt {
  int32_t type = 0;
  std::string typeText;
  double entityId = 0;
  double attackerId = 0;
  double targetId = 0;
  double killerId = 0;
  double amount = 0;
  bool critical = false;
  bool miss = false;
  bool blocked = false;
  bool lethal = false;
  bool result4 = false;
  bool result5 = false;
  bool result134 = false;
  bool result7 = false;
  bool result8 = false;
  double attackId = -1;
  bool recipientMount = false;
  double result = -1;
  double hp = -1;
  double mp = -1;
  double maxHp = -1;
  double maxMp = -1;
  std::string skillCode;
  std::string skillGroup;
  std::string cooldownKey;
  double sourceEntityId = -1;
  double cooldownEndsTick = -1;
  double globalCooldownEndsTick = -1;
  int32_t hits = 1;
  int32_t comboSequence = -1;
  double startedTick = -1;
  double actionEndsTick = -1;
  std::vector<double> impactTicks;
  int32_t hitIndex = 0;
  double flightMs = 0;
  std::string status;
  double expiresTick = -1;
  double targetLockCasterId = 0;
  double statusLevel = 0;
  double statusValue = 0;
  double distance = 0;
  double castMs = 0;
  bool blink = false;
  bool triggered = false;
  double objectId = -1;
  bool visible = false;
  int32_t hitStateKind = 0;  // 0 applied, 1 consumed, 2 expired
  std::vector<std::string> removed;
  std::vector<EquipmentEntry> equipment;
  std::vector<EquipmentEntry> avatarEquipment;
  bool hasAvatarEquipment = false;
  std::string reason;
  double skillId = -1;
  bool hasAttackerPosition = false;
  bool hasTargetPosition = false;
  double attackerRegionId = 0;
  double attackerX = 0;
  double attackerZ = 0;
  double targetRegionId = 0;
  double targetX = 0;
  double targetZ = 0;
  double startsTick = -1;
  bool hasAttackId = false;
  bool dash = false;
  double autoAttackType = -1;
  double actionTimePercent = -1;
  bool hasDashDestination = false;
  double dashRegionId = 0;
  double dashX = 0;
  double dashY = 0;
  double dashZ = 0;
  double walkSpeed = 0;
  double runSpeed = 0;
  double ownerEntityId = 0;
  double petExp = 0;
  double hgp = 0;
  double exp = 0;
  std::vector<ExperienceAward> experienceAwards;
  std::string itemCode;
  bool equipping = false;
  double durationMs = 0;
  int32_t animationType = 0;
  double level = 0;
  std::string expText;
  double lootEntityId = 0;
  double ownerId = 0;
  double sourceId = -1;
  std::string codeName;
  std::string ownerName;
  std::string questOwnerName;
  double transformRefObjId = 0;
  double quantity = 1;
  double optLevel = 0;
  bool hasPosition = false;
  double regionId = 0;
  double x = 0;
  double y = 0;
  double z = 0;
  double mapObjectUid = -1;
  double heading = -1e300;  // -1e300: none
  bool hasFromPosition = false;
  double fromRegionId = 0;
  double fromX = 0;
  double fromY = 0;
  double fromZ = 0;
};

// One CombatEvents message. The first two members are the message's; the game
// session stamps the other three when it queues the batch for the world scene.
struct CombatBatch {
  double serverTick = 0;
  std::vector<CombatEvt> events;
  double receivedAt = 0;     // steady seconds when received
  uint64_t serial = 0;       // shared with the session's snapshots
  int32_t serverHellos = 0;  // the session's hello count when it was queued
};

// Empties `out`, then reads the payload. False when the text is not a JSON
// object with an "events" array (a parsed object's "serverTick" is kept even
// then); array elements that are not objects are skipped.
bool parseCombatBatch(std::string_view text, CombatBatch& out);
// The name the HUD's event feed reads the same batch under.
using CombatEventList = CombatBatch;
// One event object.
CombatEvt parseCombatEvt(const net::Json& event);

// The base attack skill of an automatic weapon attack's code
// ("TSKILL_SWORD_PHYSICAL_03" -> "SKILL_CH_SWORD_BASE_01"); any other code
// comes back unchanged.
std::string baseSkillCode(const std::string& code);

}  // namespace vantrel::game
