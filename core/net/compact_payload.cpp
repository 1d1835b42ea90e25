#include "core/net/compact_payload.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace vantrel::net {
namespace {

// The fixed dictionary of keys and frequent strings, numbered from 1.
constexpr std::string_view kKeyDictionary[kKeyDictionarySize] = {
    "entityId", "regionId", "x", "y", "z", "moveSpeed", "run", "walk", "heading",
    "actorType", "move", "movement", "stand", "codeName", "hp", "hitState", "maxHp",
    "statuses", "item", "loot", "optLevel", "ownerId", "quantity", "sourceId", "level",
    "active", "avatarEquipment", "buffs", "charName", "endsTick", "equipment",
    "flight", "helper", "hidden", "hwan", "imbue", "link", "mount", "transform",
    "wall", "freePvpTeam", "player", "pvpState", "ownerEntityId", "pet", "serverTick",
    "type", "groupId", "code", "movement-rejected", "kind", "count", "entity",
    "events", "move-speed", "runSpeed", "walkSpeed", "entities", "attackerId",
    "targetId", "battleField", "cause", "charScale", "eventZone", "fields",
    "gmInvisible", "guildCrest", "guildId", "guildName", "guildTitle", "jobIdentity",
    "refCharId", "riding", "siegeAuthority", "skinAssetId", "stallDecorationModel",
    "stallTitle", "streamer", "structState", "sync", "unionCrest", "wanted", "reason",
    "attack-rejected", "attackerPosition", "targetPosition", "mob", "attackId",
    "skillCode", "blocked", "critical", "damage", "hitIndex", "miss", "result",
    "actionEndsTick", "hits", "impactTicks", "startedTick", "ids", "experience",
    "comboSequence", "value", "amount", "skillExperience", "exp", "experienceAwards",
    "experienceRecipientIds", "killerId", "layerId", "mobCodeName", "mobRarity",
    "questKillerId", "worldId", "inCombat", "rarity", "skillId", "startsTick",
    "ApplyCancel", "ApplyComplete", "BarricadeDelete", "BattleRankGrant",
    "BattleRecord", "BlessBuff", "BusinessInfo", "Conquer", "DefenderGuilds",
    "DungeonClosed", "DungeonCreate", "DungeonCreated", "DungeonEnter", "DungeonExit",
    "DungeonInfo", "FortressReturn", "GatePulley", "GpHistory", "IntroductionGet",
    "IntroductionSet", "LoginState", "NpcHire", "NpcHired", "NpcHiredInfo",
    "ObjectDismiss", "RequestPeriodEnd", "RequestPeriodStart", "Reserved09",
    "RewardMaster", "RewardMasterResult", "SealCancel", "SmithCancel", "SmithCollect",
    "SmithInfo", "SmithMake", "StructAllInfo", "StructBuild", "StructCooldownList",
    "StructRepair", "StructState", "StructUpgrade", "TaxInfo", "TaxLevy",
    "TaxPeriodEnd", "TaxPeriodStart", "TaxRatio", "TrainerCancel", "TrainerCollect",
    "TrainerInfo", "TrainerMake", "WarApply", "WarApplyCancel", "WarApplyInfo",
    "WarBeforeBegin", "WarBeforeEnd1", "WarBeforeEnd10", "WarBeforeEnd20",
    "WarBeforeEnd30", "WarBegin", "WarEnd", "absorbPhysical1", "academy", "academyId",
    "accept", "accepted", "acceptedCharacterIds", "acceptorGuildId",
    "acceptorGuildName", "accessToken", "accountGrade", "accountId", "action",
    "actionTimePercent", "activatedAt", "activities", "activity", "actor", "actors",
    "affected", "agentNetwork", "alias", "alive", "allianceId", "allies",
    "allowInvite", "altitude", "angle", "animationType", "announce", "appearedAt",
    "applicantCharacterId", "applicantEntityId", "applicantLevel", "applicantName",
    "applicants", "applied", "applyReqType", "appointLeaderEntityId", "approve",
    "area", "asset", "assetId", "assimilation", "assistantVacancies", "autoAttackType",
    "autoNotice", "autoPotion", "automatic", "automation", "automationRestricted",
    "availability", "available", "availablePresentations", "avatar", "avatarSlot",
    "avgMs", "awakenedAt", "awardItemCode", "awardQuantity", "awards", "badStatus",
    "badge", "balloonItemCodeName", "bannedUntil", "base", "battleActive",
    "battleRoyale", "battleStartsAt", "battleTimeUsedMs", "battleWindowMs", "betaGold",
    "betaGoldTopup", "blessId", "blink", "blockRatePhysical1", "blockedEventId",
    "bookmarked", "bot", "bots", "bounty", "boxes", "bufferedBytes", "built",
    "campaignActive", "candidate", "candidates", "capePvpDeath", "capsule",
    "capsuleCandidates", "capsuleMode", "capsules", "captcha", "cardCode", "cardSlot",
    "cargoBps", "carnival", "carried", "carrierEntityId", "carrierExpiresAt", "cast",
    "casterId", "casterName", "catalog", "category", "cave", "challengerGuildId",
    "challengerGuildName", "challengerName", "chancePercent", "changed", "channel",
    "channelId", "channelSwitchLock", "channels", "character", "characterGrade",
    "characterId", "characterName", "characterSettings", "checkpointBps",
    "checkpointCount", "checkpointIndex", "choice", "claim", "classKey",
    "classification", "clientBuild", "clientTick", "climate", "climateForced",
    "climateId", "collection", "combatStartsAt", "command", "commanderEntityId",
    "commissionPercent", "competitiveStatus", "completeCount", "completed",
    "completedAt", "completedTrackIds", "completions", "connectionEpoch", "container",
    "contribution", "contributors", "cooldownEndsTick", "cooldownKey", "cooltimes",
    "cosId", "cosSlot", "cosmeticTitleId", "cosmetics", "cost", "created", "createdAt",
    "createdCount", "credential", "creditedVesk", "crestRevision", "crests",
    "currency", "currentTeam", "dailyBattleTimeMs", "dailyPk", "dash",
    "dashDestination", "data", "day", "dayIndex", "dayOfWeek", "dead", "deadlineAt",
    "deathPoint", "deathType", "decision", "defense", "deferredUntilTick", "degree",
    "delta", "descriptionKey", "desiredRefItemId", "destination", "destinationCode",
    "destinationId", "destinationX", "destinationY", "destinationZ", "destinations",
    "destroyed", "detail", "difficulty", "digest", "direction", "directory",
    "distance", "doorsOpen", "draws", "dropRollPassed", "durabilityMax",
    "durabilityPenalty", "durationMs", "durationSeconds", "election", "electionId",
    "eligible", "eliminated", "elixirSlot", "emote", "enabled", "endReason", "endedAt",
    "endsAt", "enemies", "entitlement", "entries", "entryCount", "equipping",
    "errorCode", "euClass", "evaluationPoint", "evasionRate", "eventGuideMask",
    "eventId", "eventKind", "eventMasteries", "eventName", "exchangeId", "exchanges",
    "expBonusPercent", "expLoss", "expMode", "expectedGold", "expectedItemId",
    "expectedRevision", "expedition", "experiencePercent", "expired", "expiresAt",
    "expiresInMs", "expiresMs", "expiresTick", "explosionEffect", "extra", "extra1",
    "extra2", "extraSlots", "facts", "fadeMs", "failures", "fallback", "family",
    "fightAt", "fighterNames", "finished", "flag", "flagWorld", "flightMs",
    "forceableEvents", "forced", "formedAt", "fortressId", "fortresses",
    "foundationDate", "friendCharacterId", "friendStatus", "friends", "from",
    "fromChannelId", "fromName", "fromRefChar", "fromSlot", "fromX", "fromY", "fromZ",
    "gachaAward", "gameVersion", "gateState", "gates", "gatheredSp", "generatedAt",
    "globalCooldownEndsTick", "gm", "gms", "goals", "gold", "goldAmountPercent",
    "gpDonation", "grade", "graduateCount", "grantedTitleIds", "greeting", "group",
    "guide", "guideCharacterId", "guild", "guildLevel", "guildPoints", "guildSlot",
    "guilds", "hash", "held", "hgp", "hideLevel", "history", "hitRate", "honorBuff",
    "honorCost", "honorSkillCodeName", "host", "hostPartition", "hour", "hourly",
    "iceServers", "icon", "id", "implementation", "inRange", "inWorld",
    "incomingRequests", "ingredientSlots", "installAt", "installed", "instanceId",
    "instances", "instantKill", "intellect", "intervalMinutes", "introduction",
    "inventory", "inventorySize", "inventorySlot", "invite", "inviterEntityId",
    "inviterGuildId", "inviterGuildName", "inviterName", "isCarrier", "itemCode",
    "itemCodeName", "itemDropPercent", "itemId", "itemMode", "itemSlot", "itemSlots",
    "items", "itemsDelta", "itemsVersion", "job", "jobLevels", "jobSuitChange",
    "jobType", "joinDate", "joinRequest", "joinedLevel", "key", "keyMonsters",
    "keyMonstersLeft", "keyMonstersTotal", "keys", "killedAt", "killer", "kills",
    "knockBack", "knockDown", "label", "language", "lastMs", "lastSeenAt", "layers",
    "leaderClass", "leaderEntityId", "leaderGuildId", "leaderName", "learnedSkillIds",
    "leave", "lethal", "levelGroup", "levelMax", "levelMin", "limit", "lines", "links",
    "listedAt", "listing", "listingId", "listings", "lodgedGold", "lootEntityId",
    "losses", "magicOptions", "magicalAttackMax", "magicalAttackMin", "magicalDefense",
    "mapObjectUid", "mapPoint", "maskHigh", "maskLow", "masterCharacterId",
    "masterComment", "masterCommentTitle", "masterName", "masteries", "masteryId",
    "match", "matchId", "matches", "matching", "maxHgp", "maxLevel", "maxMembers",
    "maxMp", "maxMs", "maxStack", "me", "member", "memberClass", "memberCount",
    "memberNames", "members", "memoId", "memos", "message", "messageArgs", "messageId",
    "messageKey", "migrationOperationId", "minLevel", "minMs", "minPlayers", "minute",
    "mode", "modes", "modifiers", "month", "more", "moveOmitted", "mp", "murderPoints",
    "mutation", "myFortressId", "myRequest", "myVoteCharacterId", "name", "nameKey",
    "nameStrId", "nests", "networkWhitelist", "nextActionAt", "nextLevelExp",
    "nextRegistrationAt", "nextRequestBegin", "nextRequestEnd", "nextWar",
    "nextWarBegin", "nextWarEnd", "nickname", "no", "note", "npcCodeName",
    "npcCodeNames", "npcEntityId", "npcKind", "npcLooks", "o", "objectCodeName",
    "objectId", "objective", "objectiveId", "objectives", "observedTargetKeys",
    "offerChoices", "offerId", "offerIndex", "offline", "ok", "online", "onlineStatus",
    "opcode", "open", "openOnly", "openStorage", "opensAt", "operating", "operationId",
    "operationStopped", "optLevelReset", "option", "optionName", "options", "orb",
    "order", "origin", "outcome", "outputItemCode", "outputQuantity", "outputs",
    "overrideExpiresAt", "own", "ownContribution", "ownEntitlement", "ownListingId",
    "ownerCharacterId", "ownerCopy", "ownerGuildId", "ownerGuildName", "ownerName",
    "ownerTeam", "packageCode", "packageCodes", "page", "parryRate", "partial",
    "participants", "partition", "partyExperiencePercent", "partyId",
    "partySkillExperiencePercent", "passives", "paths", "paused", "payload",
    "peerEntityId", "peerName", "penalty", "penaltyGold", "penaltyUntil", "pending",
    "pendingRegistration", "percent", "permission", "personalId", "petHp", "petOption",
    "petSlot", "pharaohTomb", "pharaohTombRules", "phase", "phaseEndsAt", "phases",
    "physicalAttackMax", "physicalAttackMin", "physicalAttackPercent",
    "physicalAttackPower", "physicalDefense", "pickupPet", "pixels", "pkGrade",
    "planner", "playerPoints", "players", "playersInMatches", "pointGain", "points",
    "poles", "potionCooldowns", "powderSlot", "prepareMs", "presentation",
    "presentationId", "presentationMode", "previousDailyPk", "previousDayRemainingMs",
    "previousMurderPoints", "previousName", "previousOptLevel", "previousPkGrade",
    "previousSuitChangedAt", "previousSuitCooldownRemainingMs", "previousWar", "price",
    "principalType", "prisonUntil", "prize", "prizes", "probeIntervalMs", "proceeds",
    "profile", "progress", "progressBps", "protocolMajor", "protocolMinor",
    "provenance", "purification", "purpose", "pursuitTargetId", "quarantineReason",
    "query", "questDropPercent", "questId", "questOffers", "questOwnerName", "quests",
    "questsDelta", "questsVersion", "queue", "quiet", "quotation", "quotations",
    "race", "raid", "raidId", "rank", "rankType", "ranking", "rating", "ratingDelta",
    "ratings", "reachable", "read", "real", "recall", "recallId", "recallPoint",
    "recipient", "recipientEntityId", "recipientName", "reconnecting",
    "recruitAvailableAt", "reentryUntil", "refEventStructId", "refItemId", "refObjId",
    "references", "reflectProbability", "reflectRange", "region", "regionPath",
    "registered", "registeredAt", "registeredCount", "registration",
    "registrationOpen", "registrations", "rejoinAvailableAt", "relations",
    "remainPoints", "remainingMinutes", "remainingMs", "remainingSeconds", "removed",
    "removedStatuses", "rentEndTime", "rentEndsAt", "rentExtensionSeconds",
    "repairCost", "reportId", "reqType", "request", "requestCount", "requestFee",
    "requestId", "requestSequence", "requestWindowOpen", "requestedTeam",
    "requesterCharacterId", "requesterEntityId", "requesterName", "required",
    "requiredCount", "requiredExperience", "reset", "resource", "respawnAt",
    "respawnSeconds", "respondUntil", "resting", "resultEndsAt", "resumed", "revealed",
    "revision", "reviveAt", "reward", "rewardCoins", "rewardItemCodeName",
    "rewardSkillExperience", "rewards", "riderOffset", "role", "rolesCleared",
    "rondoCost", "rondoSlot", "route", "routeId", "routeMarks", "rows", "rules",
    "rulesetId", "runId", "same", "samples", "sanctions", "saveup", "scale",
    "schedule", "scheduledAt", "schemaVersion", "scope", "score", "scoreBps",
    "scoreLimit", "sdp", "sdpMLineIndex", "sdpMid", "season", "seasonId",
    "seasonalMode", "secondsRemaining", "section", "sections", "seed",
    "selectedCharacterIds", "selectionOperationId", "sendStalls", "senderCharacterId",
    "senderEntityId", "senderName", "sentAt", "seq", "sequence", "serverMaxScore",
    "serverNow", "serverRates", "serverTime", "serverTimeMs", "sessions", "setAt",
    "setBy", "settings", "settlementEndsAt", "shopTax", "siege", "veskGift", "veskOwn",
    "veskPoint", "siteKey", "size", "skillCooldowns", "skillExp",
    "skillExpBonusPercent", "skillExpLoss", "skillExperiencePercent", "skillGroup",
    "skillPoints", "skinRefCharId", "slot", "slotIndex", "slots", "slowOmitted",
    "soldValue", "sort", "source", "sourceEntityId", "sourceInstanceId", "sourceMix",
    "sourceProfile", "sourceReference", "sourceSkillCode", "sourceSlot", "sp",
    "spawnModel", "spectators", "speed", "squadId", "squads", "stage", "stageView",
    "stallSlot", "stance", "standing", "standings", "startedAt", "startsAt", "statKey",
    "statPoints", "state", "stateBits", "stateDelta", "stats", "status", "step",
    "stolenValue", "stoneSlot", "stopForSequence", "stopped", "storage", "storageSlot",
    "stores", "storyKey", "strength", "structures", "sub", "success", "suitChange",
    "suitChangedAt", "suitCooldownRemainingMs", "summary", "surface", "survivalArena",
    "survivalBps", "tabletSlot", "tack", "tags", "takeAt", "target", "targetAccount",
    "targetCharacterId", "targetDurationMs", "targetEntityId", "targetGuildName",
    "targetHeight", "targetLevel", "targetName", "targetObject", "targetPoint",
    "targetSlot", "tax", "taxPercent", "taxRatio", "team", "teleportAt", "teleportId",
    "tempOptEndsAt", "tempOptLevel", "templateCode", "text", "text2", "text3", "texts",
    "themes", "threshold", "tick", "tickRate", "tid4", "time", "timeBps",
    "timeServices", "timeZone", "title", "titleId", "titleProgress", "titles",
    "toMinuteInclusive", "toSlot", "token", "top", "townTracks", "tpp", "tppAt",
    "traceId", "traceSeconds", "tracks", "tradeBuyerAlias", "tradeGrade", "tradeScale",
    "tradeValue", "transferCarry", "transformRefObjId", "transforms",
    "transitionEndsTick", "transport", "transportCodeName", "transportEntityId",
    "trijob", "truncated", "ttlSeconds", "typeId3", "typeId4", "unanswered",
    "uninterruptible", "union", "unique", "uniqueTracker", "uniques", "unitPrice",
    "updatedAt", "updatedBy", "upgradeGold", "upgradeGuildPoints", "upgradeOption",
    "upgrades", "upserts", "urls", "username", "v2SiteKey", "value1", "value2",
    "value3", "variance", "version", "victoryPointIndex", "victoryPoints",
    "votedCharacterId", "votes", "war", "warEndAt", "warId", "warning", "warp",
    "warpTick", "waypoints", "weatherType", "win", "window", "winner",
    "winnerCharacterId", "winnerGuildId", "winnerName", "wins", "worldCodeName",
    "zone", "zoneId", "zoneName",
};

enum Tag : uint8_t {
  kNull = 0x00,
  kFalse = 0x01,
  kTrue = 0x02,
  kInteger = 0x03,
  kHundredths = 0x04,
  kDouble = 0x05,
  kString = 0x06,
  kArray = 0x07,
  kObject = 0x08,
  kSmallIntFirst = 0x80,
};

// At most nine varint bytes (63 bits) are read.
constexpr int kMaxVarintBytes = 9;
// String references from here on name strings defined earlier in the payload.
constexpr uint64_t kFirstDefinedReference = kKeyDictionarySize + 1;

class CompactReader {
 public:
  CompactReader(std::string_view payload, std::string& out)
      : data_(reinterpret_cast<const uint8_t*>(payload.data())), size_(payload.size()), out_(out) {}

  bool readTop() {
    pos_ = 1;  // past the marker
    return readValue(0) && pos_ == size_;
  }

 private:
  bool readVarint(uint64_t& value) {
    value = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
      if (pos_ >= size_) return false;
      const uint8_t byte = data_[pos_++];
      value |= uint64_t(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) return true;
    }
    return false;  // still continuing after nine bytes
  }

  bool readSignedVarint(int64_t& value) {
    uint64_t u = 0;
    if (!readVarint(u)) return false;
    // Zigzag; u has at most 63 bits, so neither form overflows.
    value = (u & 1) ? -int64_t((u + 1) / 2) : int64_t(u / 2);
    return true;
  }

  bool readStringRef() {
    uint64_t ref = 0;
    if (!readVarint(ref)) return false;
    if (ref == 0) {
      uint64_t length = 0;
      if (!readVarint(length) || length > size_ - pos_) return false;
      std::string_view text(reinterpret_cast<const char*>(data_ + pos_), size_t(length));
      pos_ += size_t(length);
      defined_.push_back(text);
      compact::appendQuoted(out_, text);
      return true;
    }
    if (ref < kFirstDefinedReference) {
      compact::appendQuoted(out_, kKeyDictionary[ref - 1]);
      return true;
    }
    const uint64_t index = ref - kFirstDefinedReference;
    if (index >= defined_.size()) return false;
    const std::string_view text = defined_[size_t(index)];
    // A defined string can be referenced many times for two bytes each.
    if (out_.size() + text.size() > kCompactMaxTextBytes) return false;
    compact::appendQuoted(out_, text);
    return out_.size() <= kCompactMaxTextBytes;
  }

  // A container's count can never exceed the payload's size: each element
  // takes at least one byte.
  bool readCount(uint64_t& count) { return readVarint(count) && count <= size_; }

  bool readValue(int depth) {
    if (depth > kCompactMaxDepth || pos_ >= size_) return false;
    const uint8_t tag = data_[pos_++];
    if (tag >= kSmallIntFirst) {
      appendUnsigned(tag - kSmallIntFirst);
      return true;
    }
    switch (tag) {
      case kNull: out_ += "null"; return true;
      case kFalse: out_ += "false"; return true;
      case kTrue: out_ += "true"; return true;
      case kInteger: {
        int64_t n = 0;
        if (!readSignedVarint(n)) return false;
        appendSigned(n);
        return true;
      }
      case kHundredths: {
        int64_t n = 0;
        if (!readSignedVarint(n)) return false;
        compact::appendHundredths(out_, n);
        return true;
      }
      case kDouble: {
        if (size_ - pos_ < 8) return false;
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[pos_ + size_t(i)];
        pos_ += 8;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        compact::appendDouble(out_, value);
        return true;
      }
      case kString: return readStringRef();
      case kArray: {
        uint64_t count = 0;
        if (!readCount(count)) return false;
        out_ += '[';
        for (uint64_t i = 0; i < count; ++i) {
          if (i) out_ += ',';
          if (!readValue(depth + 1)) return false;
        }
        out_ += ']';
        return true;
      }
      case kObject: {
        uint64_t count = 0;
        if (!readCount(count)) return false;
        out_ += '{';
        for (uint64_t i = 0; i < count; ++i) {
          if (i) out_ += ',';
          if (!readStringRef()) return false;
          out_ += ':';
          if (!readValue(depth + 1)) return false;
        }
        out_ += '}';
        return true;
      }
      default: return false;  // tags 0x09..0x7F are not defined
    }
  }

  void appendUnsigned(uint64_t n) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out_.append(buf, r.ptr);
  }
  void appendSigned(int64_t n) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out_.append(buf, r.ptr);
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string& out_;
  std::vector<std::string_view> defined_;
};

}  // namespace

std::string_view keyDictionaryEntry(size_t number) {
  if (number == 0 || number > kKeyDictionarySize) return {};
  return kKeyDictionary[number - 1];
}

std::optional<std::string> decodeCompact(std::string_view payload) {
  if (payload.empty() || uint8_t(payload[0]) != kCompactMarker) return std::nullopt;
  std::string out;
  out.reserve(payload.size() * 3);
  CompactReader reader(payload, out);
  if (!reader.readTop()) return std::nullopt;
  return out;
}

namespace compact {

void appendHundredths(std::string& out, int64_t hundredths) {
  // Work on the magnitude as unsigned so that INT64_MIN negates safely.
  uint64_t magnitude = uint64_t(hundredths);
  if (hundredths < 0) {
    out += '-';
    magnitude = 0 - magnitude;
  }
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude / 100);
  out.append(buf, r.ptr);
  const unsigned cents = unsigned(magnitude % 100);
  if (cents != 0) {
    out += '.';
    out += char('0' + cents / 10);
    if (cents % 10 != 0) out += char('0' + cents % 10);
  }
}

void appendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[40];
  char* end = buf;
  for (int precision = 1; precision <= 17; ++precision) {
    end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision).ptr;
    double back = 0;
    std::from_chars(buf, end, back);
    if (back == value) break;
  }
  out.append(buf, end);
}

void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto byte = uint8_t(c);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace compact
}  // namespace vantrel::net
