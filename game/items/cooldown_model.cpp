#include "game/items/cooldown_model.h"

#include <algorithm>

namespace vantrel::game {

using net::Json;

namespace {

constexpr const char* kFamilyNames[CooldownModel::kPotionFamilies] = {"hp",     "mp",           "all",
                                                                       "pill",   "purification", "cos-hp",
                                                                       "cos-pill"};

const Json* numberMember(const Json& object, std::string_view key) {
  const Json* value = object.find(key);
  return value && value->isNumber() ? value : nullptr;
}

int familyIndex(std::string_view name) {
  for (int i = 0; i < CooldownModel::kPotionFamilies; ++i) {
    if (name == kFamilyNames[i]) return i;
  }
  return -1;
}

}  // namespace

int32_t potionKindOf(const uint8_t t[4]) {
  if (t[0] != 3 || t[1] != 3) return -1;
  if (t[2] == 1) {
    switch (t[3]) {
      case 1: return 0;
      case 2: return 1;
      case 3: return 2;
      case 4: return 5;
      default: return -1;
    }
  }
  if (t[2] == 2) {
    switch (t[3]) {
      case 6:
      case 8: return 3;
      case 1: return 4;
      case 7: return 6;
      default: return -1;
    }
  }
  return -1;
}

const char* potionKindName(const uint8_t typeIds[4]) {
  const int32_t kind = potionKindOf(typeIds);
  return kind < 0 ? nullptr : kFamilyNames[kind];
}

std::vector<std::string> itemCooldownKeys(uint32_t groupWord, int32_t itemId) {
  std::vector<std::string> keys;
  for (int i = 0; i < 4; ++i) {
    const uint32_t b = (groupWord >> (8 * i)) & 0xFF;
    if (b != 0) keys.push_back("g:" + std::to_string(b));
  }
  if (keys.empty()) keys.push_back("i:" + std::to_string(itemId));
  return keys;
}

void CooldownModel::applyCooltimes(const Json& payload, double nowMs) {
  if (payload.type != Json::Type::Object) return;
  if (const Json* reset = payload.find("reset"); reset && reset->type == Json::Type::Bool && reset->boolValue) {
    cooltimes.clear();
  }
  if (const Json* list = payload.find("cooltimes"); list && list->type == Json::Type::Array) {
    for (const Json& element : list->arrayValue) {
      const Json* key = element.find("key");
      const Json* ms = numberMember(element, "ms");
      if (!key || key->type != Json::Type::String || !ms) continue;
      if (ms->asDouble() > 0) {
        cooltimes[key->stringValue] = nowMs + ms->asDouble();
      } else {
        cooltimes.erase(key->stringValue);
      }
    }
  }
  ++revision;
}

void CooldownModel::applyPotionCooldowns(const Json& payload, double nowMs) {
  const Json* object = payload.find("potionCooldowns");
  if (!object || object->type != Json::Type::Object) return;
  for (int i = 0; i < kPotionFamilies; ++i) {
    const Json* value = numberMember(*object, kFamilyNames[i]);
    if (value && value->asDouble() > 0) potions[i] = {nowMs + value->asDouble(), value->asDouble()};
  }
  ++revision;
}

void CooldownModel::applyTrijob(const Json& payload, double nowMs) {
  const Json* trijob = payload.find("trijob");
  if (!trijob || trijob->type != Json::Type::Object) return;
  const Json* remaining = numberMember(*trijob, "suitCooldownRemainingMs");
  suitCooldownEndMs = remaining && remaining->asDouble() > 0 ? nowMs + remaining->asDouble() : 0;
  ++revision;
}

void CooldownModel::startPotionCooldown(std::string_view family, double lengthMs, double nowMs) {
  const int index = familyIndex(family);
  if (!(lengthMs > 0) || index < 0) return;
  potions[index] = {nowMs + lengthMs, lengthMs};
  ++revision;
}

void CooldownModel::reset() {
  cooltimes.clear();
  potions.fill({});
  ++revision;
  suitCooldownEndMs = 0;
}

double CooldownModel::remainingSeconds(const uint8_t typeIds[4], double nowMs) const {
  const int32_t k = potionKindOf(typeIds);
  if (k < 0 || !(potions[k].endMs > nowMs)) return 0;
  return (potions[k].endMs - nowMs) / 1000;
}

double CooldownModel::potionFraction(const uint8_t typeIds[4], double nowMs) const {
  const int32_t k = potionKindOf(typeIds);
  if (k < 0 || !(nowMs < potions[k].endMs) || !(potions[k].totalMs > 0)) return 0;
  return std::min((potions[k].endMs - nowMs) / potions[k].totalMs, 1.0);
}

double CooldownModel::itemSecondsLeft(uint32_t groupWord, int32_t itemId, double nowMs) const {
  double result = -1;
  for (const std::string& key : itemCooldownKeys(groupWord, itemId)) {
    auto it = cooltimes.find(key);
    if (it != cooltimes.end() && it->second > nowMs) result = std::max(result, (it->second - nowMs) / 1000);
  }
  return result;
}

}  // namespace vantrel::game
