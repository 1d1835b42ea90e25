// Typed records of the realtime messages that the world entry, the entity
// stream and the movement acknowledgement decode into.
//
// Each record is declared once, as a member list: F(kind, type, key). The list
// generates the struct (members named after their JSON keys, in the order the
// reader visits them) and, in records.cpp, the record's reader. `kind` is
// `plain` for values read by their type, `raw` for members that keep the
// value's minified JSON text.
//
// Reading rules, for every record: a missing key leaves the member at its
// default; null is accepted only by optional members (which it disengages) and
// raw members; any other value of the wrong type fails the whole decode, never
// throws. Numbers are doubles throughout; large quantities (gold, experience,
// item ids) travel as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::net::proto {

using Num = double;
using Text = std::string;
using Flag = bool;
template <class T>
using Opt = std::optional<T>;
template <class T>
using List = std::vector<T>;

// ---- actor snapshot and its small records ----

#define VANTREL_PROTO_POINT3(F) F(plain, Num, x) F(plain, Num, y) F(plain, Num, z)
#define VANTREL_PROTO_MOVESPEEDS(F) F(plain, Num, walk) F(plain, Num, run)
#define VANTREL_PROTO_EQUIPMENTENTRY(F) \
  F(plain, Num, slot) F(plain, Text, codeName) F(plain, Num, optLevel)
#define VANTREL_PROTO_JOBIDENTITYRECORD(F)                                       \
  F(plain, Num, jobType) F(plain, Text, alias) F(plain, Num, grade)              \
  F(plain, Opt<Flag>, wanted)
#define VANTREL_PROTO_EMOTERECORD(F) F(plain, Num, animationType) F(plain, Num, elapsedMs)
#define VANTREL_PROTO_JOBSUITCHANGERECORD(F) \
  F(plain, Flag, equipping) F(plain, Num, elapsedMs) F(plain, Num, durationMs)
#define VANTREL_PROTO_CASTRECORD(F) F(plain, Text, skillCode) F(plain, Num, completeTick)
#define VANTREL_PROTO_FLIGHTRECORD(F) F(plain, Text, phase)
#define VANTREL_PROTO_MOVERECORD(F)                                                   \
  F(plain, Num, seq) F(plain, Num, tick) F(plain, Num, fromX) F(plain, Num, fromY)    \
  F(plain, Num, fromZ) F(plain, Num, speed) F(plain, Opt<Point3>, destination)        \
  F(plain, Opt<Flag>, warp) F(plain, Opt<Num>, warpTick) F(plain, Opt<Text>, movement) \
  F(plain, Opt<Num>, angle)
#define VANTREL_PROTO_MOUNTFLIGHT(F) \
  F(plain, Num, cruiseSpeed) F(plain, Num, liftSpeed) F(plain, Num, maxAltitude)
#define VANTREL_PROTO_MOUNTASSET(F)                                              \
  F(plain, Text, assetId) F(raw, Opt<std::string>, riderOffset) F(plain, Num, scale) \
  F(plain, Opt<Num>, targetHeight)
#define VANTREL_PROTO_MOUNTRECORD(F)                                                       \
  F(plain, Text, itemCodeName) F(plain, Text, codeName) F(plain, Flag, riding)             \
  F(plain, Num, level) F(plain, Num, hp) F(plain, Num, maxHp) F(plain, Num, hgp)           \
  F(plain, Num, maxHgp) F(plain, Num, physicalDefense) F(plain, Num, magicalDefense)       \
  F(plain, Num, evasionRate) F(plain, Num, regionId) F(plain, Num, x) F(plain, Num, y)     \
  F(plain, Num, z) F(plain, Num, heading) F(plain, Num, walkSpeed) F(plain, Num, runSpeed) \
  F(plain, Opt<Num>, transportEntityId) F(plain, Opt<MountFlight>, flight)                 \
  F(plain, Opt<MountAsset>, asset)

// ---- effect and presence records ----

#define VANTREL_PROTO_BUFFLINK(F)                                             \
  F(plain, Num, group) F(plain, Num, maxDistance) F(plain, Num, maxStacks)    \
  F(plain, Flag, perCaster)
#define VANTREL_PROTO_BUFFRECORD(F)                                                     \
  F(plain, Text, skillCode) F(plain, Num, expiresTick) F(plain, Num, hitRate)           \
  F(plain, Num, magicalDefense) F(raw, Opt<std::string>, modifiers)                     \
  F(plain, Opt<Flag>, ownerCopy) F(plain, Opt<Text>, targetName) F(plain, Opt<Num>, targetId) \
  F(plain, Opt<BuffLink>, link) F(plain, Opt<Num>, casterId) F(plain, Opt<Flag>, operationStopped)
#define VANTREL_PROTO_STATUSRECORD(F)                                                \
  F(plain, Text, status) F(plain, Num, expiresTick) F(plain, Num, value)             \
  F(plain, Num, level) F(plain, Opt<Num>, sourceEntityId)                            \
  F(plain, Opt<Text>, sourceSkillCode) F(plain, Opt<Text>, skillCode)
#define VANTREL_PROTO_HWANRECORD(F)                                                 \
  F(plain, Flag, active) F(plain, Num, level) F(plain, Opt<Num>, gauge)             \
  F(plain, Num, endsTick) F(plain, Opt<Flag>, link)
#define VANTREL_PROTO_IMBUERECORD(F) F(plain, Text, skillCode) F(plain, Num, expiresTick)
#define VANTREL_PROTO_WALLRECORD(F)                                                      \
  F(plain, Text, skillCode) F(plain, Num, damageType) F(plain, Opt<Num>, hp)             \
  F(plain, Opt<Num>, maxHp) F(plain, Opt<Num>, flatDefense) F(plain, Opt<Num>, absorptionRatio)
#define VANTREL_PROTO_HELPERRECORD(F)                                                    \
  F(plain, Text, skillCode) F(plain, Num, expiresTick) F(plain, Num, damageType)         \
  F(plain, Num, intervalTicks) F(plain, Num, attackPower) F(plain, Num, nextAttackTick)  \
  F(plain, Opt<Num>, targetId) F(plain, Num, regionId) F(plain, Num, x) F(plain, Num, y) \
  F(plain, Num, z) F(plain, Num, heading) F(plain, Text, movement)                       \
  F(plain, Opt<Num>, physicalAttackPower) F(plain, Opt<Num>, magicalAttackPower)         \
  F(plain, Opt<Num>, ownerAttackTick)
#define VANTREL_PROTO_HITSTATERECORD(F)                                          \
  F(plain, Text, state) F(plain, Num, expiresTick) F(plain, Text, skillCode)     \
  F(plain, Num, level) F(plain, Opt<Flag>, consumed)
#define VANTREL_PROTO_HIDDENRECORD(F)                                           \
  F(plain, Text, skillCode) F(plain, Text, mode) F(plain, Num, level)           \
  F(plain, Num, expiresTick)
#define VANTREL_PROTO_TRANSFORMRECORD(F)                                        \
  F(plain, Text, skillCode) F(plain, Text, source) F(plain, Num, refObjId)      \
  F(plain, Num, expiresTick)
#define VANTREL_PROTO_LOOTRECORD(F)                                                   \
  F(plain, Num, ownerId) F(plain, Num, sourceId) F(plain, Num, quantity)              \
  F(plain, Opt<Num>, optLevel) F(plain, Opt<Text>, ownerName)                         \
  F(plain, Opt<Text>, questOwnerName) F(plain, Opt<Num>, transformRefObjId)
#define VANTREL_PROTO_EVENTZONERECORD(F)                                              \
  F(plain, Num, zoneId) F(plain, Text, zoneName) F(plain, Text, eventName)            \
  F(plain, Opt<Text>, objectCodeName) F(plain, Text, state) F(plain, Opt<Num>, mapObjectUid)

// The actor members, split around hp and maxHp: the world entry holds those
// two as plain numbers and shares the rest with the snapshot.
#define VANTREL_PROTO_ACTOR_HEAD(F)                                                         \
  F(plain, Num, entityId) F(plain, Opt<Flag>, slowOmitted) F(plain, Opt<Num>, o)            \
  F(plain, Opt<Text>, charName) F(plain, Opt<Flag>, wanted) F(plain, Opt<Text>, streamer)   \
  F(plain, Opt<JobIdentityRecord>, jobIdentity) F(plain, Opt<Num>, refCharId)               \
  F(plain, Opt<Num>, charScale) F(plain, Opt<List<EquipmentEntry>>, equipment)              \
  F(plain, Opt<List<EquipmentEntry>>, avatarEquipment) F(plain, Opt<Flag>, resting)         \
  F(plain, Opt<EmoteRecord>, emote) F(plain, Opt<JobSuitChangeRecord>, jobSuitChange)       \
  F(plain, Opt<CastRecord>, cast) F(plain, Num, regionId) F(plain, Opt<Flag>, battleField)  \
  F(plain, Num, x) F(plain, Num, y) F(plain, Num, z) F(plain, Num, heading)                 \
  F(plain, Opt<Text>, movement) F(plain, Opt<MoveSpeeds>, moveSpeed)                        \
  F(plain, Opt<MoveRecord>, move) F(plain, Opt<Flag>, moveOmitted)                          \
  F(plain, Opt<Text>, actorType) F(plain, Opt<Text>, codeName) F(plain, Opt<MountRecord>, mount) \
  F(plain, Opt<Flag>, riding) F(plain, Opt<FlightRecord>, flight)                           \
  F(plain, Opt<Text>, skinAssetId) F(plain, Opt<Num>, ownerEntityId) F(plain, Opt<Num>, rarity) \
  F(plain, Opt<Flag>, inCombat)
#define VANTREL_PROTO_ACTOR_TAIL(F)                                                         \
  F(plain, Opt<Text>, stallTitle) F(plain, Opt<Text>, stallDecorationModel)                 \
  F(plain, Opt<Text>, guildName) F(plain, Opt<Num>, guildId) F(plain, Opt<Text>, guildCrest) \
  F(plain, Opt<Text>, unionCrest) F(plain, Opt<Text>, guildTitle)                           \
  F(plain, Opt<Num>, siegeAuthority) F(plain, Opt<Num>, structState)                        \
  F(plain, Opt<Num>, pvpState) F(plain, Opt<Num>, freePvpTeam) F(plain, Opt<Flag>, capePvpDeath) \
  F(plain, Opt<HwanRecord>, hwan) F(plain, Opt<List<BuffRecord>>, buffs)                    \
  F(plain, Opt<List<StatusRecord>>, statuses) F(plain, Opt<ImbueRecord>, imbue)             \
  F(plain, Opt<WallRecord>, wall) F(plain, Opt<HelperRecord>, helper)                       \
  F(plain, Opt<HitStateRecord>, hitState) F(plain, Opt<HiddenRecord>, hidden)               \
  F(plain, Opt<Flag>, gmInvisible) F(plain, Opt<TransformRecord>, transform)                \
  F(plain, Opt<LootRecord>, loot) F(plain, Opt<EventZoneRecord>, eventZone)
#define VANTREL_PROTO_ACTORSNAPSHOT(F) \
  VANTREL_PROTO_ACTOR_HEAD(F) F(plain, Opt<Num>, hp) F(plain, Opt<Num>, maxHp) VANTREL_PROTO_ACTOR_TAIL(F)

// ---- entity stream and movement acknowledgement ----

#define VANTREL_PROTO_ENTITYSPAWN(F) F(plain, Num, serverTick) F(plain, ActorSnapshot, entity)
#define VANTREL_PROTO_ENTITYDESPAWN(F) \
  F(plain, Num, serverTick) F(plain, Num, entityId) F(plain, Opt<Text>, cause)
#define VANTREL_PROTO_ENTITYGROUPBEGIN(F) \
  F(plain, Num, serverTick) F(plain, Num, groupId) F(plain, Num, kind) F(plain, Num, count)
#define VANTREL_PROTO_ENTITYGROUPEND(F) F(plain, Num, groupId)
#define VANTREL_PROTO_ENTITYGROUPDATA(F) \
  F(plain, Num, groupId) F(plain, Opt<List<ActorSnapshot>>, entities) F(plain, Opt<List<Num>>, ids)
#define VANTREL_PROTO_ROUTEPOINT(F) F(plain, Num, regionId) F(plain, Num, x) F(plain, Num, z)
#define VANTREL_PROTO_MOVEACCEPTED(F)                                                    \
  F(plain, Num, requestSequence) F(plain, Flag, accepted) F(plain, Num, serverTick)      \
  F(plain, Num, speed) F(plain, List<RoutePoint>, route) F(plain, Opt<Flag>, partial)    \
  F(plain, Opt<Num>, deferredUntilTick)
#define VANTREL_PROTO_ENTITYMOVE(F)                                                  \
  F(plain, Num, entityId) F(plain, MoveRecord, move) F(plain, Opt<Text>, movement)   \
  F(plain, Opt<Num>, regionId)
#define VANTREL_PROTO_ENTITYHEADING(F) F(plain, Num, entityId) F(plain, Num, heading)
#define VANTREL_PROTO_ENTITYSTATE(F) \
  F(plain, Num, entityId) F(plain, Text, kind) F(plain, Num, value) F(plain, Opt<Num>, extra)
#define VANTREL_PROTO_ENTITYVITALS(F)                                                  \
  F(plain, Num, entityId) F(plain, Text, cause) F(plain, Opt<Num>, hp) F(plain, Opt<Num>, mp) \
  F(plain, Opt<Num>, maxHp) F(plain, Opt<Num>, maxMp) F(plain, Opt<Num>, badStatus)
#define VANTREL_PROTO_ENTITYAPPEARANCE(F) F(plain, Num, entityId) F(raw, std::string, fields)
#define VANTREL_PROTO_ENTITYVIEWSYNCED(F) F(plain, Num, serverTick) F(plain, Text, reason)

// ---- items and storage ----

#define VANTREL_PROTO_MAGICOPTIONRECORD(F)                                       \
  F(plain, Num, id) F(plain, Text, name) F(plain, Text, opcode) F(plain, Num, level) \
  F(plain, Num, value)
#define VANTREL_PROTO_GACHAAWARDRECORD(F) \
  F(plain, Text, itemCode) F(plain, Num, quantity) F(plain, Flag, win)
#define VANTREL_PROTO_ITEMRECORD(F)                                                        \
  F(plain, Num, slot) F(plain, Text, itemId) F(plain, Num, refItemId) F(plain, Text, codeName) \
  F(plain, Num, quantity) F(plain, Num, optLevel) F(plain, Num, maxStack)                  \
  F(plain, Opt<Num>, data) F(plain, Opt<Num>, durabilityMax)                               \
  F(plain, Opt<GachaAwardRecord>, gachaAward) F(plain, Opt<Text>, variance)                \
  F(plain, Opt<List<MagicOptionRecord>>, magicOptions) F(plain, Opt<Text>, tradeBuyerAlias) \
  F(plain, Opt<Text>, awakenedAt) F(plain, Opt<Text>, rentEndsAt)                          \
  F(plain, Opt<Num>, rentExtensionSeconds) F(plain, Opt<Num>, tempOptLevel)                \
  F(plain, Opt<Text>, tempOptEndsAt) F(plain, Opt<Flag>, bound)                            \
  F(plain, Opt<Num>, useDurationSeconds)
#define VANTREL_PROTO_STORAGERECORD(F) \
  F(plain, Num, size) F(plain, Text, gold) F(plain, List<ItemRecord>, items)

// ---- own-character records of the world entry ----

#define VANTREL_PROTO_PASSIVESTATS(F)                                                       \
  F(plain, Num, maxHp) F(plain, Opt<Num>, maxMp) F(plain, Num, hitRate) F(plain, Num, blockRate) \
  F(plain, Opt<Num>, evasionRate) F(plain, Opt<Num>, physicalDefense)                       \
  F(plain, Opt<Num>, magicalDefense) F(plain, Opt<Num>, criticalRate)                       \
  F(plain, Opt<Num>, evadeCritical) F(plain, Opt<Num>, physicalAttackPercent)               \
  F(plain, Opt<Num>, magicalAttackPercent) F(plain, Opt<Num>, blockRatePhysical1)           \
  F(plain, Opt<Num>, blockRatePhysical2) F(plain, Opt<Num>, blockRateMagical1)              \
  F(plain, Opt<Num>, blockRateMagical2) F(plain, Opt<Num>, absorbPhysical1)                 \
  F(plain, Opt<Num>, absorbPhysical2) F(plain, Opt<Num>, absorbMagical1)                    \
  F(plain, Opt<Num>, absorbMagical2) F(plain, Opt<Num>, reflectProbability)                 \
  F(plain, Opt<Num>, reflectMagicalPercent) F(plain, Opt<Num>, reflectPhysicalPercent)      \
  F(plain, Opt<Num>, reflectRange) F(plain, Opt<Text>, reflectSkillGroup)
#define VANTREL_PROTO_QUESTRECORD(F)                                                 \
  F(plain, Num, questId) F(plain, Text, status) F(plain, Num, step) F(plain, Num, count) \
  F(plain, Opt<Num>, completions) F(plain, Opt<Text>, completedAt)
#define VANTREL_PROTO_SLOTRANGE(F) F(plain, Num, from) F(plain, Num, to)
#define VANTREL_PROTO_PICKUPPETRECORD(F)                                                    \
  F(plain, Num, cosId) F(plain, Num, ownerCharacterId) F(plain, Num, refCharId)             \
  F(plain, Text, codeName) F(plain, Text, itemId) F(plain, Text, itemCodeName)              \
  F(plain, Opt<Text>, name) F(plain, Num, level) F(plain, Num, hp) F(plain, Num, mp)        \
  F(plain, Num, hgp) F(plain, Num, petOption) F(plain, Flag, active) F(plain, Text, rentEndTime) \
  F(plain, Num, inventorySize) F(plain, List<ItemRecord>, items) F(plain, Opt<SlotRange>, itemSlots)
#define VANTREL_PROTO_TRANSPORTRECORD(F)                                                     \
  F(plain, Num, cosId) F(plain, Num, ownerCharacterId) F(plain, Num, refCharId)              \
  F(plain, Text, codeName) F(plain, Num, level) F(plain, Num, hp) F(plain, Num, mp)          \
  F(plain, Num, hgp) F(plain, Flag, active) F(plain, Opt<Flag>, riding)                      \
  F(plain, Num, inventorySize) F(plain, List<ItemRecord>, items) F(plain, Opt<Num>, tradeScale) \
  F(plain, Opt<Num>, tradeGrade) F(plain, Opt<Num>, tradeValue) F(plain, Opt<Num>, walkSpeed) \
  F(plain, Opt<Num>, runSpeed)
#define VANTREL_PROTO_GUILDMEMBERRECORD(F)                                                  \
  F(plain, Num, characterId) F(plain, Text, name) F(plain, Num, memberClass) F(plain, Num, level) \
  F(plain, Num, permission) F(plain, Opt<Num>, siegeAuthority) F(plain, Num, gpDonation)   \
  F(plain, Text, joinDate) F(plain, Opt<Text>, nickname) F(plain, Opt<Text>, title)        \
  F(plain, Flag, online) F(plain, Opt<Num>, channelId)
#define VANTREL_PROTO_GUILDRECORD(F)                                                        \
  F(plain, Num, guildId) F(plain, Text, name) F(plain, Num, level) F(plain, Num, gatheredSp) \
  F(plain, Text, foundationDate) F(plain, Opt<Num>, allianceId)                             \
  F(plain, Opt<Text>, masterCommentTitle) F(plain, Opt<Text>, masterComment)                \
  F(plain, Text, gold) F(plain, List<GuildMemberRecord>, members) F(plain, Opt<Num>, crestRevision)
#define VANTREL_PROTO_TRIJOBRECORD(F)                                                       \
  F(plain, Num, jobType) F(plain, Flag, active) F(plain, Num, level) F(plain, Num, exp)     \
  F(plain, Text, contribution) F(plain, Num, reward) F(plain, Opt<Text>, nickname)          \
  F(plain, Opt<Text>, rejoinAvailableAt) F(plain, Opt<Text>, penaltyUntil)                  \
  F(plain, Opt<Num>, maxLevel) F(plain, Opt<Num>, nextLevelExp) F(plain, Opt<Text>, classKey) \
  F(plain, Opt<Text>, suitChangedAt) F(plain, Opt<Num>, suitCooldownRemainingMs)            \
  F(plain, Opt<Num>, tpp) F(plain, Opt<Text>, tppAt) F(plain, Opt<Num>, penaltyGold)        \
  F(raw, Opt<std::string>, jobLevels)
#define VANTREL_PROTO_TIMESERVICERECORD(F)                                                  \
  F(plain, Text, kind) F(plain, Text, itemCodeName) F(plain, Text, activatedAt)             \
  F(plain, Text, expiresAt) F(plain, Num, dailyBattleTimeMs) F(plain, Num, battleTimeUsedMs) \
  F(plain, Num, dayIndex) F(plain, Num, expBonusPercent) F(plain, Num, skillExpBonusPercent) \
  F(plain, Opt<Num>, previousDayRemainingMs) F(plain, Opt<Num>, battleWindowMs)
#define VANTREL_PROTO_SKILLCOOLDOWNRECORD(F)                                                \
  F(plain, Num, skillId) F(plain, Text, skillGroup) F(plain, Text, cooldownKey)             \
  F(plain, Num, remainingMs)

// ---- world entry ----

#define VANTREL_PROTO_GAMEVERSION(F)                                                        \
  F(plain, Text, id) F(plain, Num, maximumCharacterLevel) F(plain, Num, maximumItemDegree)  \
  F(plain, Opt<Text>, assetProfile) F(plain, Opt<Text>, worldProfile)                       \
  F(plain, Text, profileAudit) F(raw, std::string, npcServices)
#define VANTREL_PROTO_CLIMATERECORD(F) \
  F(plain, Opt<Num>, climateId) F(plain, Num, weatherType) F(plain, Num, amount)
#define VANTREL_PROTO_EVENTGUIDEMASK(F) F(plain, Num, maskLow) F(plain, Num, maskHigh)
#define VANTREL_PROTO_WORLDENTERED(F)                                                       \
  F(plain, Opt<GameVersion>, gameVersion) F(plain, Opt<Num>, tickRate)                      \
  F(plain, Opt<Flag>, automationRestricted) F(plain, Opt<Text>, channelSwitchLock)          \
  F(plain, Opt<Num>, channelId) F(plain, Opt<Flag>, resumed) F(plain, Opt<Flag>, carried)   \
  F(plain, ClimateRecord, climate) F(plain, Num, level) F(plain, Text, exp)                 \
  F(plain, Num, skillExp) F(plain, Num, strength) F(plain, Num, intellect) F(plain, Text, gold) \
  F(plain, Num, skillPoints) F(plain, Num, statPoints) F(plain, Opt<Num>, murderPoints)     \
  F(plain, Opt<Num>, pkGrade) F(plain, Opt<Num>, dailyPk) F(plain, Num, hp) F(plain, Num, mp) \
  F(plain, Num, inventorySize) F(plain, Opt<List<ItemRecord>>, inventory)                   \
  F(plain, Opt<StorageRecord>, storage) F(plain, Opt<List<ItemRecord>>, avatar)             \
  F(plain, Opt<List<Num>>, learnedSkillIds) F(raw, Opt<std::string>, masteries)             \
  F(plain, Num, maxHp) F(plain, Num, maxMp) F(plain, Opt<PassiveStats>, passives)           \
  F(plain, Opt<List<QuestRecord>>, quests) F(plain, Opt<List<Num>>, questOffers)            \
  F(plain, Opt<PickupPetRecord>, pickupPet) F(plain, Opt<TransportRecord>, transport)       \
  F(plain, Opt<GuildRecord>, guild) F(plain, Opt<TrijobRecord>, trijob)                     \
  F(plain, Opt<List<TimeServiceRecord>>, timeServices)                                      \
  F(plain, Opt<List<SkillCooldownRecord>>, skillCooldowns)                                  \
  F(plain, Opt<EventGuideMask>, eventGuideMask)                                             \
  VANTREL_PROTO_ACTOR_HEAD(F) VANTREL_PROTO_ACTOR_TAIL(F)

// Every record, in dependency order: (Name, member list).
#define VANTREL_PROTO_RECORDS(R)                                                        \
  R(Point3, VANTREL_PROTO_POINT3) R(MoveSpeeds, VANTREL_PROTO_MOVESPEEDS)              \
  R(EquipmentEntry, VANTREL_PROTO_EQUIPMENTENTRY)                                       \
  R(JobIdentityRecord, VANTREL_PROTO_JOBIDENTITYRECORD)                                 \
  R(EmoteRecord, VANTREL_PROTO_EMOTERECORD)                                             \
  R(JobSuitChangeRecord, VANTREL_PROTO_JOBSUITCHANGERECORD)                             \
  R(CastRecord, VANTREL_PROTO_CASTRECORD) R(FlightRecord, VANTREL_PROTO_FLIGHTRECORD)  \
  R(MoveRecord, VANTREL_PROTO_MOVERECORD) R(MountFlight, VANTREL_PROTO_MOUNTFLIGHT)    \
  R(MountAsset, VANTREL_PROTO_MOUNTASSET) R(MountRecord, VANTREL_PROTO_MOUNTRECORD)    \
  R(BuffLink, VANTREL_PROTO_BUFFLINK) R(BuffRecord, VANTREL_PROTO_BUFFRECORD)          \
  R(StatusRecord, VANTREL_PROTO_STATUSRECORD) R(HwanRecord, VANTREL_PROTO_HWANRECORD)  \
  R(ImbueRecord, VANTREL_PROTO_IMBUERECORD) R(WallRecord, VANTREL_PROTO_WALLRECORD)    \
  R(HelperRecord, VANTREL_PROTO_HELPERRECORD)                                           \
  R(HitStateRecord, VANTREL_PROTO_HITSTATERECORD)                                       \
  R(HiddenRecord, VANTREL_PROTO_HIDDENRECORD)                                           \
  R(TransformRecord, VANTREL_PROTO_TRANSFORMRECORD) R(LootRecord, VANTREL_PROTO_LOOTRECORD) \
  R(EventZoneRecord, VANTREL_PROTO_EVENTZONERECORD)                                     \
  R(ActorSnapshot, VANTREL_PROTO_ACTORSNAPSHOT)                                         \
  R(EntitySpawn, VANTREL_PROTO_ENTITYSPAWN) R(EntityDespawn, VANTREL_PROTO_ENTITYDESPAWN) \
  R(EntityGroupBegin, VANTREL_PROTO_ENTITYGROUPBEGIN)                                   \
  R(EntityGroupEnd, VANTREL_PROTO_ENTITYGROUPEND)                                       \
  R(EntityGroupData, VANTREL_PROTO_ENTITYGROUPDATA)                                     \
  R(RoutePoint, VANTREL_PROTO_ROUTEPOINT) R(MoveAccepted, VANTREL_PROTO_MOVEACCEPTED)  \
  R(EntityMove, VANTREL_PROTO_ENTITYMOVE) R(EntityHeading, VANTREL_PROTO_ENTITYHEADING) \
  R(EntityState, VANTREL_PROTO_ENTITYSTATE) R(EntityVitals, VANTREL_PROTO_ENTITYVITALS) \
  R(EntityAppearance, VANTREL_PROTO_ENTITYAPPEARANCE)                                   \
  R(EntityViewSynced, VANTREL_PROTO_ENTITYVIEWSYNCED)                                   \
  R(MagicOptionRecord, VANTREL_PROTO_MAGICOPTIONRECORD)                                 \
  R(GachaAwardRecord, VANTREL_PROTO_GACHAAWARDRECORD)                                   \
  R(ItemRecord, VANTREL_PROTO_ITEMRECORD) R(StorageRecord, VANTREL_PROTO_STORAGERECORD) \
  R(PassiveStats, VANTREL_PROTO_PASSIVESTATS) R(QuestRecord, VANTREL_PROTO_QUESTRECORD) \
  R(SlotRange, VANTREL_PROTO_SLOTRANGE) R(PickupPetRecord, VANTREL_PROTO_PICKUPPETRECORD) \
  R(TransportRecord, VANTREL_PROTO_TRANSPORTRECORD)                                     \
  R(GuildMemberRecord, VANTREL_PROTO_GUILDMEMBERRECORD)                                 \
  R(GuildRecord, VANTREL_PROTO_GUILDRECORD) R(TrijobRecord, VANTREL_PROTO_TRIJOBRECORD) \
  R(TimeServiceRecord, VANTREL_PROTO_TIMESERVICERECORD)                                 \
  R(SkillCooldownRecord, VANTREL_PROTO_SKILLCOOLDOWNRECORD)                             \
  R(GameVersion, VANTREL_PROTO_GAMEVERSION) R(ClimateRecord, VANTREL_PROTO_CLIMATERECORD) \
  R(EventGuideMask, VANTREL_PROTO_EVENTGUIDEMASK) R(WorldEntered, VANTREL_PROTO_WORLDENTERED)

// Records that a whole message decodes into.
#define VANTREL_PROTO_MESSAGES(M)                                                          \
  M(WorldEntered) M(ActorSnapshot) M(EntitySpawn) M(EntityDespawn) M(EntityGroupBegin)     \
  M(EntityGroupEnd) M(EntityGroupData) M(MoveAccepted) M(EntityMove) M(EntityHeading)      \
  M(EntityState) M(EntityVitals) M(EntityAppearance) M(EntityViewSynced)

#define VANTREL_PROTO_DECLARE_MEMBER(kind, type, key) type key{};
#define VANTREL_PROTO_DECLARE_STRUCT(Name, LIST) \
  struct Name {                                  \
    LIST(VANTREL_PROTO_DECLARE_MEMBER)           \
  };
VANTREL_PROTO_RECORDS(VANTREL_PROTO_DECLARE_STRUCT)
#undef VANTREL_PROTO_DECLARE_STRUCT
#undef VANTREL_PROTO_DECLARE_MEMBER

// Parses `json` (a leading UTF-8 byte-order mark is skipped) and reads the
// record from its root. `out` must arrive value-initialised. False on a parse
// error or any member of the wrong kind; `out` is then partly filled and is to
// be discarded.
#define VANTREL_PROTO_DECLARE_DECODE(Name) bool decode(std::string_view json, Name& out);
VANTREL_PROTO_MESSAGES(VANTREL_PROTO_DECLARE_DECODE)
#undef VANTREL_PROTO_DECLARE_DECODE

}  // namespace vantrel::net::proto
