#include "game/combat/combat_events.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/json.h"
#include "core/text.h"

namespace vantrel::game {

namespace {

using net::Json;

double num(const Json& o, std::string_view key, double fallback) {
  const Json* v = o.find(key);
  return v != nullptr && v->isNumber() ? v->asDouble() : fallback;
}

int32_t whole(const Json& o, std::string_view key, int32_t fallback) {
  const Json* v = o.find(key);
  return v != nullptr && v->isNumber() ? saturatingCast<int32_t>(v->asDouble()) : fallback;
}

std::string text(const Json& o, std::string_view key) {
  return net::jsonString(o.find(key));
}

bool flag(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  return v != nullptr && v->type == Json::Type::Bool && v->boolValue;
}

const Json* objectAt(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  return v != nullptr && v->type == Json::Type::Object ? v : nullptr;
}

const Json* arrayAt(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  return v != nullptr && v->type == Json::Type::Array ? v : nullptr;
}

bool isNumberAt(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  return v != nullptr && v->isNumber();
}

void readPosition(const Json& o, CombatEvt& e) {
  if (!isNumberAt(o, "regionId") || !isNumberAt(o, "x") || !isNumberAt(o, "z")) return;
  e.hasPosition = true;
  e.regionId = num(o, "regionId", 0);
  e.x = num(o, "x", 0);
  e.z = num(o, "z", 0);
  e.y = num(o, "y", 0);
  e.heading = num(o, "heading", -1e300);
}

void readVitals(const Json& o, CombatEvt& e) {
  e.hp = num(o, "hp", -1);
  e.mp = num(o, "mp", -1);
  e.maxHp = num(o, "maxHp", -1);
  e.maxMp = num(o, "maxMp", -1);
}

void readAttackIds(const Json& o, CombatEvt& e) {
  e.attackerId = num(o, "attackerId", 0);
  e.entityId = e.attackerId;
  e.targetId = num(o, "targetId", 0);
}

std::vector<EquipmentEntry> readEquipment(const Json& list) {
  std::vector<EquipmentEntry> out;
  for (const Json& item : list.arrayValue) {
    if (item.type != Json::Type::Object) continue;
    out.push_back({whole(item, "slot", 0), text(item, "codeName"), whole(item, "optLevel", 0)});
  }
  return out;
}

// The hit result's flags, for a result in 0..255.
void decodeHitResult(CombatEvt& e) {
  if (!(e.result >= 0 && e.result <= 255)) return;
  const int truncated = static_cast<int>(e.result);
  const int low = truncated & 0x7F;
  if (e.result == std::floor(e.result)) e.blocked = low == 2;
  e.lethal = (truncated & 0x80) != 0;
  e.result4 = low == 4;
  e.result5 = low == 5;
  e.result7 = low == 7;
  e.result8 = low == 8;
  e.result134 = truncated == 134;
}

bool oneOf(std::string_view t, std::initializer_list<std::string_view> texts) {
  for (std::string_view candidate : texts)
    if (t == candidate) return true;
  return false;
}

}  // namespace

CombatEvt parseCombatEvt(const Json& o) {
  CombatEvt e;
  e.typeText = text(o, "type");
  const std::string_view t = e.typeText;
  if (t == "hit") {
    e.type = combat_type::hit;
    e.attackerId = num(o, "attackerId", 0);
    e.targetId = num(o, "targetId", 0);
    e.entityId = e.targetId;
    e.amount = num(o, "damage", 0);
    e.critical = flag(o, "critical");
    e.miss = flag(o, "miss");
    e.blocked = flag(o, "blocked");
    e.hp = num(o, "hp", -1);
    e.skillCode = text(o, "skillCode");
    e.hitIndex = whole(o, "hitIndex", 0);
    e.flightMs = num(o, "flightMs", 0);
    e.recipientMount = text(o, "recipient") == "mount";
    e.attackId = num(o, "attackId", -1);
    e.result = num(o, "result", -1);
    decodeHitResult(e);
  } else if (t == "died") {
    e.type = combat_type::died;
    e.entityId = num(o, "entityId", 0);
    e.killerId = num(o, "killerId", 0);
    e.exp = num(o, "exp", 0);
    if (const Json* awards = arrayAt(o, "experienceAwards")) {
      for (const Json& a : awards->arrayValue) {
        if (a.type != Json::Type::Object) continue;
        e.experienceAwards.push_back(
            {num(a, "entityId", 0), num(a, "experience", 0), num(a, "skillExperience", 0)});
      }
    }
    readPosition(o, e);
  } else if (t == "drop") {
    e.type = combat_type::drop;
    e.lootEntityId = num(o, "lootEntityId", 0);
    e.ownerId = num(o, "ownerId", 0);
    e.sourceId = num(o, "sourceId", -1);
    e.codeName = text(o, "codeName");
    e.ownerName = text(o, "ownerName");
    e.questOwnerName = text(o, "questOwnerName");
    e.transformRefObjId = num(o, "transformRefObjId", 0);
    e.quantity = num(o, "quantity", 1);
    e.optLevel = num(o, "optLevel", 0);
    readPosition(o, e);
  } else if (t == "loot-removed") {
    e.type = combat_type::lootRemoved;
    e.lootEntityId = num(o, "lootEntityId", 0);
    e.killerId = num(o, "pickerId", 0);
  } else if (t == "loot-owner-released") {
    e.type = combat_type::lootOwnerReleased;
    e.lootEntityId = num(o, "lootEntityId", 0);
  } else if (t == "respawned") {
    e.type = combat_type::respawned;
    e.entityId = num(o, "entityId", 0);
    e.hp = num(o, "hp", -1);
    readPosition(o, e);
  } else if (t == "resurrected") {
    e.type = combat_type::resurrected;
    e.entityId = num(o, "entityId", 0);
    readVitals(o, e);
    readPosition(o, e);
    e.skillCode = text(o, "skillCode");
  } else if (t == "regenerated") {
    e.type = combat_type::regenerated;
    e.entityId = num(o, "entityId", 0);
    readVitals(o, e);
  } else if (t == "healed") {
    e.type = combat_type::healed;
    e.entityId = num(o, "entityId", 0);
    e.amount = num(o, "amount", 0);
    readVitals(o, e);
    e.skillCode = text(o, "skillCode");
  } else if (t == "skill-accepted") {
    e.type = combat_type::skillAccepted;
    readAttackIds(o, e);
    e.skillCode = text(o, "skillCode");
    e.skillGroup = text(o, "skillGroup");
    e.skillId = num(o, "skillId", -1);
    e.cooldownKey = text(o, "cooldownKey");
    e.cooldownEndsTick = num(o, "cooldownEndsTick", -1);
    e.globalCooldownEndsTick = num(o, "globalCooldownEndsTick", -1);
    readVitals(o, e);
  } else if (t == "attack-started") {
    e.type = combat_type::attackStarted;
    readAttackIds(o, e);
    e.skillCode = text(o, "skillCode");
    e.hits = whole(o, "hits", 1);
    e.comboSequence = whole(o, "comboSequence", -1);
    e.startedTick = num(o, "startedTick", -1);
    e.actionEndsTick = num(o, "actionEndsTick", -1);
    e.hasAttackId = o.contains("attackId");
    e.attackId = num(o, "attackId", -1);
    e.autoAttackType = num(o, "autoAttackType", -1);
    e.flightMs = num(o, "flightMs", 0);
    e.actionTimePercent = num(o, "actionTimePercent", -1);
    e.dash = flag(o, "dash");
    if (const Json* d = objectAt(o, "dashDestination")) {
      e.hasDashDestination = true;
      e.dashRegionId = num(*d, "regionId", 0);
      e.dashX = num(*d, "x", 0);
      e.dashY = num(*d, "y", 0);
      e.dashZ = num(*d, "z", 0);
    }
    readPosition(o, e);
    if (const Json* ticks = arrayAt(o, "impactTicks")) {
      for (const Json& tick : ticks->arrayValue)
        if (tick.isNumber()) e.impactTicks.push_back(tick.asDouble());
    }
  } else if (t == "attack-rejected") {
    e.type = combat_type::attackRejected;
    readAttackIds(o, e);
    e.reason = text(o, "reason");
    e.skillId = num(o, "skillId", -1);
    e.actionEndsTick = num(o, "actionEndsTick", -1);
    e.skillGroup = text(o, "skillGroup");
    e.cooldownKey = text(o, "cooldownKey");
    e.cooldownEndsTick = num(o, "cooldownEndsTick", -1);
    e.globalCooldownEndsTick = num(o, "globalCooldownEndsTick", -1);
    if (const Json* p = objectAt(o, "attackerPosition")) {
      e.hasAttackerPosition = true;
      e.attackerRegionId = num(*p, "regionId", 0);
      e.attackerX = num(*p, "x", 0);
      e.attackerZ = num(*p, "z", 0);
    }
    if (const Json* p = objectAt(o, "targetPosition")) {
      e.hasTargetPosition = true;
      e.targetRegionId = num(*p, "regionId", 0);
      e.targetX = num(*p, "x", 0);
      e.targetZ = num(*p, "z", 0);
    }
  } else if (t == "action-queued") {
    e.type = combat_type::actionQueued;
    e.attackerId = num(o, "attackerId", 0);
    e.entityId = e.attackerId;
    e.skillId = num(o, "skillId", -1);
    e.startsTick = num(o, "startsTick", -1);
  } else if (t == "action-released") {
    e.type = combat_type::actionReleased;
    readAttackIds(o, e);
    e.hasAttackId = o.contains("attackId");
    e.attackId = num(o, "attackId", -1);
    e.actionEndsTick = num(o, "actionEndsTick", -1);
  } else if (oneOf(t, {"buff-applied", "imbue-applied", "helper-applied", "wall-applied"})) {
    e.type = combat_type::buffApplied;
    e.entityId = num(o, "entityId", 0);
    e.skillCode = text(o, "skillCode");
    e.expiresTick = num(o, "expiresTick", -1);
    e.skillGroup = text(o, "skillGroup");
    e.targetLockCasterId = num(o, "targetLockCasterId", 0);
    e.sourceEntityId = num(o, "sourceEntityId", -1);
    e.cooldownEndsTick = num(o, "cooldownEndsTick", -1);
    readVitals(o, e);
  } else if (t == "wall-damaged") {
    e.type = combat_type::wallDamaged;
    e.entityId = num(o, "entityId", 0);
    e.skillCode = text(o, "skillCode");
    e.hp = num(o, "hp", -1);
  } else if (oneOf(t, {"buff-expired", "imbue-expired", "helper-expired", "wall-expired"})) {
    e.type = combat_type::buffExpired;
    e.entityId = num(o, "entityId", 0);
    e.skillCode = text(o, "skillCode");
  } else if (t == "status-applied") {
    e.type = combat_type::statusApplied;
    e.entityId = num(o, "entityId", 0);
    e.status = text(o, "status");
    e.skillCode = text(o, "skillCode");
    e.expiresTick = num(o, "expiresTick", -1);
    e.statusLevel = num(o, "level", 0);
    e.statusValue = num(o, "value", 0);
    e.sourceEntityId = num(o, "sourceEntityId", -1);
  } else if (t == "skill-teleport-started" || t == "skill-teleported") {
    e.type = t == "skill-teleported" ? combat_type::skillTeleported : combat_type::skillTeleportStarted;
    e.entityId = num(o, "entityId", 0);
    e.skillCode = text(o, "skillCode");
    e.castMs = num(o, "castMs", 0);
    e.blink = flag(o, "blink");
    readPosition(o, e);
  } else if (t == "trap-placed" || t == "trap-removed") {
    e.type = t == "trap-removed" ? combat_type::trapRemoved : combat_type::trapPlaced;
    e.entityId = num(o, "entityId", 0);
    e.skillCode = text(o, "skillCode");
    e.expiresTick = num(o, "expiresTick", -1);
    e.triggered = flag(o, "triggered");
    e.objectId = num(o, "objectId", -1);
    e.visible = flag(o, "visible");
    readPosition(o, e);
  } else if (t == "item-used") {
    e.type = combat_type::itemUsed;
    e.entityId = num(o, "entityId", 0);
    e.itemCode = text(o, "itemCode");
  } else if (t == "knock-back") {
    e.type = combat_type::knockBack;
    e.entityId = num(o, "entityId", 0);
    e.skillCode = text(o, "skillCode");
    e.distance = num(o, "distance", 0);
    readPosition(o, e);
  } else if (oneOf(t, {"hit-state-applied", "hit-state-consumed", "hit-state-expired"})) {
    e.type = combat_type::hitState;
    e.entityId = num(o, "entityId", 0);
    e.hitStateKind = t == "hit-state-applied" ? 0 : t == "hit-state-consumed" ? 1 : 2;
    e.skillCode = text(o, "skillCode");
    e.expiresTick = num(o, "expiresTick", -1);
    e.reason = text(o, "reason");
  } else if (t == "cleansed" || t == "pill-cleansed") {
    e.type = combat_type::cleansed;
    e.entityId = num(o, "entityId", 0);
    e.skillCode = text(o, "skillCode");
    if (const Json* removed = arrayAt(o, "removed")) {
      for (const Json& name : removed->arrayValue)
        if (name.type == Json::Type::String) e.removed.push_back(name.stringValue);
    }
  } else if (t == "equipment-changed") {
    e.type = combat_type::equipmentChanged;
    e.entityId = num(o, "entityId", 0);
    if (const Json* list = arrayAt(o, "equipment")) e.equipment = readEquipment(*list);
    if (const Json* list = arrayAt(o, "avatarEquipment")) {
      e.avatarEquipment = readEquipment(*list);
      e.hasAvatarEquipment = true;
    }
  } else if (t == "status-expired") {
    e.type = combat_type::statusExpired;
    e.entityId = num(o, "entityId", 0);
    e.status = text(o, "status");
    e.skillCode = text(o, "skillCode");
  } else if (t == "emote" || t == "pet-emote") {
    e.type = combat_type::emote;
    e.entityId = num(o, "entityId", 0);
    e.animationType = whole(o, "animationType", 0);
  } else if (t == "job-suit-change") {
    e.type = combat_type::jobSuitChange;
    e.entityId = num(o, "entityId", 0);
    e.status = text(o, "status");
    e.equipping = flag(o, "equipping");
    e.durationMs = num(o, "durationMs", 0);
  } else if (t == "pickup-performed") {
    e.type = combat_type::pickupPerformed;
    e.entityId = num(o, "entityId", 0);
  } else if (t == "event-zone") {
    e.type = combat_type::eventZone;
    e.regionId = num(o, "regionId", -1);
    e.mapObjectUid = num(o, "mapObjectUid", -1);
    e.status = text(o, "state");
  } else if (t == "status-damaged" || t == "murderer-town-damage") {
    e.type = t == "status-damaged" ? combat_type::statusDamaged : combat_type::murdererTownDamage;
    e.entityId = num(o, "entityId", 0);
    e.amount = num(o, "damage", 0);
    e.hp = num(o, "hp", -1);
  } else if (t == "damage-diverted") {
    e.type = combat_type::statusDamaged;
    e.entityId = num(o, "entityId", 0);
    e.amount = num(o, "amount", 0);
    e.hp = num(o, "hp", -1);
    e.skillCode = text(o, "skillCode");
  } else if (t == "move-speed") {
    e.type = combat_type::moveSpeed;
    e.entityId = num(o, "entityId", 0);
    e.walkSpeed = num(o, "walkSpeed", 0);
    e.runSpeed = num(o, "runSpeed", 0);
  } else if (t == "pet-exp") {
    e.type = combat_type::petExp;
    e.entityId = num(o, "entityId", 0);
    e.ownerEntityId = num(o, "ownerEntityId", 0);
    e.petExp = num(o, "amount", 0);
  } else if (t == "pet-level-up") {
    e.type = combat_type::petLevelUp;
    e.entityId = num(o, "entityId", 0);
    e.ownerEntityId = num(o, "ownerEntityId", 0);
    e.level = num(o, "level", 0);
  } else if (t == "pet-vitals") {
    e.type = combat_type::petVitals;
    e.entityId = num(o, "entityId", 0);
    e.ownerEntityId = num(o, "ownerEntityId", 0);
    e.hp = num(o, "hp", -1);
    e.hgp = num(o, "hgp", 0);
  } else if (t == "cos-teleported") {
    e.type = combat_type::cosTeleported;
    e.entityId = num(o, "entityId", 0);
    e.ownerEntityId = num(o, "ownerEntityId", 0);
    readPosition(o, e);
    if (const Json* from = objectAt(o, "from")) {
      if (isNumberAt(*from, "regionId") && isNumberAt(*from, "x") && isNumberAt(*from, "z")) {
        e.hasFromPosition = true;
        e.fromRegionId = num(*from, "regionId", 0);
        e.fromX = num(*from, "x", 0);
        e.fromY = num(*from, "y", 0);
        e.fromZ = num(*from, "z", 0);
      }
    }
  } else if (t == "death-penalty") {
    e.type = combat_type::deathPenalty;
    e.entityId = num(o, "entityId", 0);
    if (const Json* loss = o.find("expLoss")) {
      if (loss->type == Json::Type::String) {
        e.expText = loss->stringValue;
      } else if (loss->isNumber()) {
        char digits[24];
        const int64_t value =
            loss->type == Json::Type::Int ? loss->intValue : saturatingCast<int64_t>(loss->doubleValue);
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;
        e.expText.assign(digits, end);
      }
    }
  } else if (t == "leveled-up") {
    e.type = combat_type::leveledUp;
    e.entityId = num(o, "entityId", 0);
    e.level = num(o, "level", 0);
    e.expText = text(o, "exp");
    readVitals(o, e);
  }
  return e;
}

bool parseCombatBatch(std::string_view text, CombatBatch& out) {
  out.serverTick = 0;
  out.events.clear();
  std::optional<Json> root = Json::parse(text);
  if (!root || root->type != Json::Type::Object) return false;
  out.serverTick = num(*root, "serverTick", 0);
  const Json* events = arrayAt(*root, "events");
  if (events == nullptr) return false;
  out.events.reserve(events->arrayValue.size());
  for (const Json& element : events->arrayValue) {
    if (element.type != Json::Type::Object) continue;
    CombatEvt e = parseCombatEvt(element);
    if ((e.type == combat_type::hit || e.type == combat_type::attackStarted) && !e.skillCode.empty())
      e.skillCode = baseSkillCode(e.skillCode);
    out.events.push_back(std::move(e));
  }
  return true;
}

std::string baseSkillCode(const std::string& c) {
  if (c.size() < 8 || (c[0] != 'T' && c[0] != 'H') || c.compare(1, 6, "SKILL_") != 0) return c;
  const std::string_view rest = std::string_view(c).substr(7);
  const size_t last = rest.rfind('_');
  if (rest.empty() || last == std::string_view::npos || last + 1 == rest.size()) return c;
  for (size_t i = last + 1; i < rest.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return c;
  const std::string_view weapon = rest.substr(0, last);

  for (std::string_view w : {"SWORD", "SPEAR", "BOW"}) {
    if (weapon.size() > w.size() && weapon.starts_with(w)) {
      const std::string_view kind = weapon.substr(w.size());
      if (kind == "_PHYSICAL" || kind == "_MAGIC") return "SKILL_CH_" + std::string(w) + "_BASE_01";
    }
  }
  if (weapon.size() < 3 || !weapon.starts_with("EU_")) return c;
  const std::string_view tail = weapon.substr(3);
  for (std::string_view w : {"AXE", "CROSSBOW", "DAGGER", "SWORD", "TSWORD"})
    if (tail == w) return "SKILL_EU_" + std::string(w) + "_BASE_01";
  if (tail == "COLD" || tail == "EARTH" || tail == "FIRE" || tail == "LIGHTNING")
    return "SKILL_EU_STAFF_BASE_01";
  if (tail == "WARLOCK") return "SKILL_EU_WAND_WARLOCK_BASE_01";
  if (tail.size() > 2 && tail.ends_with("_A")) {
    const std::string_view base = tail.substr(0, tail.size() - 2);
    const size_t i = base.find('_');
    const size_t j = i == std::string_view::npos ? std::string_view::npos : base.find('_', i + 1);
    const bool twoUnderscores =
        j != std::string_view::npos && base.find('_', j + 1) == std::string_view::npos;
    bool letters = true;
    for (char ch : base)
      if (ch != '_' && !(ch >= 'A' && ch <= 'Z')) letters = false;
    if (twoUnderscores && i >= 1 && j >= i + 3 && j + 1 < base.size() && base[j - 1] == 'A' && letters)
      return "SKILL_EU_" + std::string(tail) + "_01";
  }
  return c;
}

}  // namespace vantrel::game
