#include "game/skills/skill_model.h"

#include <algorithm>

#include "game/data/json_read.h"
#include "game/intents/builders.h"
#include "game/settings/number_text.h"

namespace vantrel::game {

using net::Json;

namespace {

namespace jr = json_read;

bool isObject(const Json& value) { return value.type == Json::Type::Object; }

bool validSlot(int slot) { return slot >= 0 && slot < kQuickSlotCount; }

}  // namespace

void SkillModel::readLearnedAndMasteries(const Json& message) {
  if (const Json* ids = jr::member(message, "learnedSkillIds"); ids && ids->type == Json::Type::Array) {
    learnedSkillIds.clear();
    for (const Json& id : ids->arrayValue) {
      if (!id.isNumber() || !(id.asDouble() >= 0)) continue;
      learnedSkillIds.insert(jr::integer<uint32_t>(&id));
    }
  }
  if (const Json* levels = jr::member(message, "masteries"); levels && isObject(*levels)) {
    masteries.clear();
    for (const auto& [key, value] : levels->objectValue) {
      if (value.isNumber()) masteries[leadingInt(key)] = jr::integer<int32_t>(&value);
    }
  }
}

void SkillModel::applyWorldEntry(const Json& message, double nowMs) {
  if (!isObject(message)) return;
  readLearnedAndMasteries(message);
  if (const Json* points = message.find("skillPoints"); points && points->isNumber()) {
    skillPoints = jr::integer<int32_t>(points);
  }
  cooldowns.clear();
  if (const Json* list = message.find("skillCooldowns"); list && list->type == Json::Type::Array) {
    for (const Json& entry : list->arrayValue) {
      const Json* group = jr::member(entry, "skillGroup");
      const Json* remaining = jr::member(entry, "remainingMs");
      if (!group || group->type != Json::Type::String || !remaining || !remaining->isNumber()) continue;
      const double ms = remaining->asDouble();
      if (!(ms > 0)) continue;
      cooldowns[group->stringValue] = SkillCooldown{nowMs + ms, ms};
    }
  }
  skillsStale = true;
  ++changeCounter;
}

void SkillModel::applySkillPoints(const Json& object) {
  const Json* points = jr::member(object, "skillPoints");
  if (!points || !points->isNumber()) return;
  const int32_t value = jr::integer<int32_t>(points);
  if (value == skillPoints) return;
  skillPoints = value;
  ++changeCounter;
}

bool SkillModel::applyProgress(const Json& message) {
  if (!isObject(message)) return false;
  if (const Json* text = message.find("result"); text && text->type == Json::Type::String) result = text->stringValue;
  readLearnedAndMasteries(message);
  if (const Json* points = message.find("skillPoints"); points && points->isNumber()) {
    skillPoints = jr::integer<int32_t>(points);
  }
  ++changeCounter;
  skillsStale = true;
  return true;
}

bool SkillModel::applyQuickSlots(const Json& message) {
  const Json* list = jr::member(message, "slots");
  if (!list || list->type != Json::Type::Array) return false;
  if (const Json* id = message.find("operationId")) {
    const bool own = (id->type == Json::Type::String && !id->stringValue.empty()) ||
                     (id->isNumber() && id->asDouble() != 0) || (id->type == Json::Type::Bool && id->boolValue);
    if (own) return false;
  }
  std::vector<QuickSlot> next(kQuickSlotCount);
  const size_t count = std::min<size_t>(list->arrayValue.size(), kQuickSlotCount);
  for (size_t i = 0; i < count; ++i) {
    const Json& element = list->arrayValue[i];
    if (!isObject(element)) continue;
    const Json* item = element.find("item");
    const Json* group = element.find("group");
    const Json* action = element.find("action");
    if (item && item->type == Json::Type::String && !item->stringValue.empty()) {
      next[i].item = item->stringValue;
    } else if (group && group->type == Json::Type::String && !group->stringValue.empty()) {
      next[i].group = group->stringValue;
    } else if (action && action->isNumber()) {
      const double value = action->asDouble();
      if (value >= 1 && value <= 999999 && value == static_cast<double>(static_cast<int32_t>(value))) {
        next[i].action = static_cast<int32_t>(value);
      }
    }
  }
  const auto isEmpty = [](const QuickSlot& slot) { return slot.empty(); };
  if (std::all_of(next.begin(), next.end(), isEmpty) && !std::all_of(slots.begin(), slots.end(), isEmpty)) {
    return false;
  }
  slots = std::move(next);
  ++changeCounter;
  return true;
}

void SkillModel::reset() {
  learnedSkillIds.clear();
  masteries.clear();
  result.clear();
  skillPoints = 0;
  cooldowns.clear();
  slots.assign(kQuickSlotCount, QuickSlot{});
  skillsStale = true;
  ++changeCounter;
}

void SkillModel::rebuildSkills() {
  skills.clear();
  skillsStale = false;
  if (!catalog) return;
  std::map<std::string_view, SkillEntry> byGroup;  // ordered by the group's bytes
  for (uint32_t id : learnedSkillIds) {
    std::optional<SkillEntry> entry = catalog->entry28ById(id);
    if (!entry) continue;
    auto [it, inserted] = byGroup.try_emplace(entry->group, *entry);
    if (!inserted && entry->level > it->second.level) it->second = *entry;
  }
  skills.reserve(byGroup.size());
  for (auto& [group, entry] : byGroup) skills.push_back(entry);
  std::stable_partition(skills.begin(), skills.end(), [](const SkillEntry& entry) { return entry.active; });
}

SkillModel::View SkillModel::quickSlots() {
  if (skillsStale) rebuildSkills();
  return View{skills, cooldowns, slots};
}

const SkillEntry* SkillModel::findSkill(std::string_view group) {
  if (skillsStale) rebuildSkills();
  for (const SkillEntry& entry : skills) {
    if (entry.group == group) return &entry;
  }
  return nullptr;
}

double SkillModel::cooldownRemaining(const std::string& group, double nowMs) const {
  auto it = cooldowns.find(group);
  if (it == cooldowns.end()) return 0;
  return std::max(0.0, it->second.endMs - nowMs);
}

float SkillModel::cooldownFraction(const std::string& group, double nowMs) const {
  auto it = cooldowns.find(group);
  if (it == cooldowns.end() || !(it->second.totalMs > 0)) return 0;
  return static_cast<float>(std::clamp((it->second.endMs - nowMs) / it->second.totalMs, 0.0, 1.0));
}

Intent SkillModel::slotsIntent() const { return intents::quickSlotUpdate(slots, ""); }

Intent SkillModel::setSlotItem(int slot, const std::string& itemCode) {
  if (validSlot(slot)) {
    slots[slot] = QuickSlot{itemCode, "", 0};
    ++changeCounter;
  }
  return slotsIntent();
}

Intent SkillModel::setSlotSkill(int slot, const std::string& group) {
  if (validSlot(slot)) {
    slots[slot] = QuickSlot{"", group, 0};
    ++changeCounter;
  }
  return slotsIntent();
}

Intent SkillModel::setSlotAction(int slot, int32_t action) {
  if (validSlot(slot) && action > 0) {
    slots[slot] = QuickSlot{"", "", action};
    ++changeCounter;
  }
  return slotsIntent();
}

Intent SkillModel::clearSlot(int slot) {
  if (validSlot(slot)) {
    slots[slot] = QuickSlot{};
    ++changeCounter;
  }
  return slotsIntent();
}

Intent SkillModel::swapSlots(int a, int b) {
  if (validSlot(a) && validSlot(b) && a != b) {
    std::swap(slots[a], slots[b]);
    ++changeCounter;
  }
  return slotsIntent();
}

Intent learnSkillIntent(const std::string& group) { return intents::learnSkill(group); }

}  // namespace vantrel::game
