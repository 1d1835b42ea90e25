// The HUD's view record: everything the HUD shows in one frame. The HUD bridge
// builds a fresh record every frame from its defaults, fills it and hands it to
// the UI system, which copies it whole, adds texts of its own and lets the HUD
// view draw from the copy. A plain copyable aggregate; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/src/integration/hud_sprites.h"

namespace vantrel::ui {

// One quick slot as the skill bar shows it.
struct HudSkillSlot {
  std::string label;   // shown instead of an icon: skill group, item code or "?"
  float cooldown = 0;  // part of the cool-down still to run, 0..1
  bool enabled = true;
  int32_t icon = -1;
  int32_t count = 0;       // items of that kind carried
  float cooldownLeft = 0;  // seconds
  bool lacksMp = false;
  int32_t itemRefId = 0;
  bool expiring = false;  // the skill's own buff ends within 10 s
  bool itemClassFlag = false;
  bool justPressed = false;
  int32_t skillId = 0;
  std::string name;  // display name, filled by the UI system
  std::string actionText;
  int32_t action = 0;
  bool occupied = false;
  std::string skin;  // skin picture path; no filler yet
};

struct HudWeaponSet {
  int32_t weaponIcon = -1;
  int32_t shieldIcon = -1;
  bool used = false;
  bool current = false;
};

// A minimap marker. Kinds: 0 NPC, 1 monster or extra map point, 2 special-rank
// monster, 3 marked NPC, 4 party member, 5 quest target point, 6 other player,
// 7 pet or transport, 8 destination.
struct HudMarker {
  double x = 0;  // map units
  double z = 0;
  uint8_t kind = 0;
  std::string label;
};

struct HudBuff {
  int32_t refId = -1;
  float secondsLeft = -1.0f;  // -1: no end
  bool isStatus = false;
  std::string code;
  std::string statusName;
  float fraction = -1.0f;  // part of the duration left, -1 unknown
  std::string name;
  bool premiumGold = false;
  std::string targetName;
  bool ownerCopy = false;
  int32_t linkKind = 0;  // 1 green frame, 2 red frame
  bool wallActive = false;
  double wallHp = 0;
  double wallMax = 0;
};

struct HudStatusEffect {
  std::string name;
  float secondsLeft = -1.0f;
  int32_t value1 = 0;
  int32_t value2 = 0;
  float fraction = -1.0f;
};

struct HudUnique {
  std::string name;
  uint8_t state = 0;     // 0 unknown, 1 alive, 2 dead
  double deadFor = -1;   // ms, -1 no time
  double aliveFor = -1;  // ms, -1 no time
  std::string killer;
  std::string statusText;
  int32_t colour = 0xA7A196;
};

// A dead unique's time text: the dead text for a negative or non-finite
// time, the now text under a minute, then "7m", "3h", "3h 5m", "2d", "2d 4h".
std::string uniqueDeadText(double msSinceDeath, const std::string& deadText, const std::string& nowText);

struct HudPartyMember {
  int32_t id = 0;
  std::string name;
  int32_t level = 0;
  float hpFraction = 0;
  float mpFraction = 0;
  bool dead = false;
  bool offline = false;
  bool inRange = true;
  bool isLeader = false;
  bool isTarget = false;
  std::vector<int32_t> buffRefIds;  // at most 4
  std::string portrait;
  bool secondModelSet = false;  // character model id above 14874
  uint8_t jobType = 0;
};

struct HudNotice {
  std::string text;
  int32_t colour = 0;  // 0xRRGGBB
  float age = 0;       // seconds
  float lifetime = 0;  // seconds
};

// One skill of the target's buff panel, filled by the UI system.
struct TargetBuffSkill {
  std::string key;
  int32_t skillId = 0;
  int32_t icon = -1;
  float cooldown = 0;
  bool lacksMana = false;
};

// One companion frame, filled by the UI system.
struct CompanionSlot {
  bool shown = false;
  int32_t icon = -1;
  float hpFraction = 1.0f;
  int32_t kind = 0;
};

struct HudData {
  std::string playerName;
  double serverTime = 0;  // seconds
  int32_t level = 1;
  float hp = 1.0f, maxHp = 1.0f, mp = 1.0f, maxMp = 1.0f;
  double exp = 0;
  double expToNext = 1.0;
  int32_t skillPoints = 0;
  float skillExpFraction = 0;
  bool targetShown = false;
  bool targetIsPlayer = false;
  bool targetHostile = false;
  int32_t targetLevelClass = -1;
  int32_t targetRank = 0;
  int32_t targetObjectKind = 0;
  bool targetPartyMonster = false;
  std::string targetPartyLabel;  // UI-filled
  std::string targetRankLine;    // UI-filled
  std::string castLabel;
  float castProgress = -1.0f;
  std::vector<std::string> targetPrompts;
  bool targetDead = false;
  bool targetInParty = false;
  std::vector<TargetBuffSkill> targetBuffSkills;  // UI-filled
  std::string targetName;
  int32_t targetLevel = 0;
  float targetHp = 1.0f, targetMaxHp = 1.0f;
  bool targetHasHp = true;
  std::string mapTitle;
  std::string channelLabel;
  int32_t botState = 0;
  int32_t regionX = 0, regionY = 0;  // UI-filled
  bool mapValid = false;
  double mapX = 0, mapZ = 0;
  bool inDungeon = false;
  std::string dungeonMapPath;
  int32_t dungeonFloorKey = 0;
  float heading = 0;  // own facing, radians
  std::vector<HudMarker> markers;
  int32_t markerRevision = 0;
  int32_t weaponClass = 0;
  int32_t slotPage = 1;
  int32_t slotPageCount = 5;
  bool imbueSlotShown = false;
  HudSkillSlot imbueSlot;
  bool weaponSwapShown = false;
  std::array<HudWeaponSet, 4> weaponSwap{};
  int32_t batteryLevel = -1;
  bool batteryCharging = false;
  bool linkKnown = false;
  int32_t pingMs = -1;
  bool linkDown = false;
  std::vector<HudBuff> selfBuffs;
  std::vector<HudStatusEffect> statusEffects;
  std::vector<HudBuff> targetBuffs;
  int32_t questId = 0;
  std::string questTitle;
  std::string questText;
  std::string questNote;
  int32_t questTimer = -1;
  bool uniquesShown = false;
  int32_t uniqueChannel = 1;
  bool battleRoyaleMatch = false;  // UI-filled
  bool outsideCircle = false;
  float cameraYaw = 0;  // degrees, [0, 360)
  std::vector<HudUnique> uniques;
  std::string uniqueHeader;  // UI-filled
  std::vector<std::string> contextActions;
  int32_t cargoCount = 0;
  int32_t cargoCapacity = 0;
  bool uniqueNearby = false;
  std::vector<HudPartyMember> party;
  std::vector<HudNotice> notices;
  std::vector<HudFloatingNumber> floatingNumbers;
  std::string portrait;
  int32_t berserkPips = 0;
  bool berserkReady = false;
  bool berserkActive = false;
  bool pkFlagged = false;
  std::string fortressStatus;
  std::string battleRankIcon;
  std::string battleRankText;
  bool statPointsAvailable = false;
  bool stickShown = false;
  int32_t stickMode = 0;
  int32_t freePvpTeam = 0;                        // UI-filled
  int32_t freePvpShownTeam = 0;                   // UI-filled
  bool masteryRaisable = false;                   // UI-filled
  bool freePvpPending = false;                    // UI-filled
  bool autoPotionOn = false;                      // UI-filled
  bool menuBadge = false;                         // UI-filled
  std::array<CompanionSlot, 2> companionSlots{};  // UI-filled
  float stickDirX = 0, stickDirY = 0;
  bool stickFloating = false;
  std::array<float, 2> stickOrigin{};  // dp
  int32_t slotsPerPage = 12;
  std::array<HudSkillSlot, 10> pageSlots{};
  HudSkillSlot extraSlot;
  std::array<HudSkillSlot, 10> extendedSlots{};
};

}  // namespace vantrel::ui
