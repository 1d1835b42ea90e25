#include "core/net/intent_gate.h"

#include <optional>

#include "core/json.h"
#include "core/net/message_codes.h"

namespace vantrel::net {
namespace {

const std::map<uint16_t, IntentPolicy>& policyTable() {
  static const std::map<uint16_t, IntentPolicy> table = [] {
    std::map<uint16_t, IntentPolicy> t;
    auto window = [](double ms, std::vector<std::string> ignored = {}) {
      IntentPolicy p;
      p.dedupeWindowMs = ms;
      p.ignoredKeys = std::move(ignored);
      return p;
    };
    t[opcode::MoveIntent] = window(100, {"clientTick"});
    t[opcode::MoveIntent].bypassKey = "stopForSequence";
    t[opcode::AttackIntent] = window(300, {"clientTick"});
    t[opcode::SkillIntent] = window(250, {"clientTick"});
    t[opcode::PickupIntent] = window(500, {"clientTick"});
    t[opcode::PickupIntent].inflightKey = "lootEntityId";
    t[opcode::PetPickupIntent] = window(500);
    t[opcode::PetPickupIntent].inflightKey = "lootEntityId";
    t[opcode::UseItemIntent] = window(150, {"clientTick", "operationId"});
    t[opcode::InventoryMoveIntent] = window(1000, {"operationId"});
    t[opcode::InventorySortIntent] = window(1000, {"operationId"});
    t[opcode::QuickSlotUpdateIntent].deferMs = 1000;
    t[opcode::RestStateIntent] = window(500);
    t[opcode::EmoteIntent] = window(800);
    t[opcode::MovementModeIntent] = window(500);
    t[opcode::WorldMapSubscribeIntent] = window(500);
    t[opcode::EventGuideUpdateIntent] = window(300);
    t[opcode::ChatIntent] = window(1000);
    t[opcode::NpcTalkIntent] = window(300, {"clientTick", "operationId"});
    return t;
  }();
  return table;
}

// The payload parsed once, on first need.
class LazyJson {
 public:
  explicit LazyJson(const std::string& text) : text_(text) {}
  const Json* object() {
    if (!parsed_) {
      parsed_ = true;
      value_ = Json::parse(text_);
    }
    return value_ && value_->type == Json::Type::Object ? &*value_ : nullptr;
  }

 private:
  const std::string& text_;
  bool parsed_ = false;
  std::optional<Json> value_;
};

}  // namespace

const IntentPolicy* intentPolicy(uint16_t code) {
  const auto& table = policyTable();
  auto it = table.find(code);
  return it == table.end() ? nullptr : &it->second;
}

bool IntentGate::send(uint16_t code, const std::string& payload, const SendFrame& sendFrame, double nowMs) {
  const IntentPolicy* policy = intentPolicy(code);
  if (policy == nullptr) return sendFrame(code, payload) != 0;

  LazyJson json(payload);
  if (!policy->bypassKey.empty()) {
    if (const Json* object = json.object()) {
      const Json* bypass = object->find(policy->bypassKey);
      if (bypass != nullptr && bypass->type != Json::Type::Null) return sendFrame(code, payload) != 0;
    }
  }

  if (policy->deferMs > 0) {
    deferred_[code] = Held{payload, nowMs + policy->deferMs};
    return true;
  }

  std::optional<std::string> compared;
  if (policy->dedupeWindowMs > 0) {
    compared = payload;
    if (!policy->ignoredKeys.empty()) {
      if (const Json* object = json.object()) {
        Json stripped = *object;
        for (const auto& key : policy->ignoredKeys) stripped.erase(key);
        compared = stripped.dump();
      }
    }
    auto it = recent_.find(code);
    if (it != recent_.end() && it->second.text == *compared &&
        nowMs - it->second.sentAtMs < policy->dedupeWindowMs)
      return true;  // a repeat within the window: dropped, and that is fine
  }

  std::optional<std::string> inflightKey;
  if (!policy->inflightKey.empty()) {
    const Json* object = json.object();
    const Json* member = object ? object->find(policy->inflightKey) : nullptr;
    inflightKey = std::to_string(code) + ":" + (member ? member->dump() : std::string("undefined"));
    auto it = inflight_.find(*inflightKey);
    if (it != inflight_.end() && nowMs - it->second.sentAtMs < it->second.timeoutMs) return false;
  }

  const uint32_t sequence = sendFrame(code, payload);
  if (sequence == 0) return false;
  if (compared) recent_[code] = Recent{std::move(*compared), nowMs};
  if (inflightKey) inflight_[*inflightKey] = Inflight{sequence, nowMs, policy->inflightMs};
  return true;
}

void IntentGate::flush(const SendFrame& sendFrame, const double* nowMs) {
  std::vector<uint16_t> due;
  for (const auto& [code, held] : deferred_)  // std::map: ascending order of code
    if (nowMs == nullptr || held.dueAtMs <= *nowMs) due.push_back(code);
  for (uint16_t code : due) {
    auto node = deferred_.extract(code);
    sendFrame(code, node.mapped().payload);
  }
}

void IntentGate::flushDue(double nowMs, const SendFrame& sendFrame) {
  flush(sendFrame, &nowMs);
}

void IntentGate::flushAll(const SendFrame& sendFrame) {
  flush(sendFrame, nullptr);
}

void IntentGate::resetOnOpen() {
  recent_.clear();
  inflight_.clear();
}

void IntentGate::acknowledge(uint32_t sequence) {
  std::erase_if(inflight_, [&](const auto& entry) { return entry.second.sequence == sequence; });
}

void IntentGate::forget(uint16_t code) {
  recent_.erase(code);
}

}  // namespace vantrel::net
