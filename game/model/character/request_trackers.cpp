#include "game/model/character/request_trackers.h"

#include "game/text/formatting.h"

namespace vantrel::game {
namespace {

constexpr uint16_t kWorldEntered = 0x8010;
constexpr uint16_t kCharacterChanged = 0x803A;
constexpr uint16_t kSkillProgressChanged = 0x803E;
constexpr uint16_t kError = 0xFFFF;
constexpr double kStatSendLifetimeMs = 3000;

int requestSequenceOf(const net::Json& msg) {
  const net::Json* value = msg.find("requestSequence");
  return value && value->isNumber() ? static_cast<int>(value->asInt64()) : -1;
}

}  // namespace

bool StatPointRequests::canRequest(int freePoints) {
  double now = clock ? clock() : 0;
  while (!sends.empty() && now - sends.front() >= kStatSendLifetimeMs) sends.pop_front();
  return freePoints - static_cast<int>(sends.size()) > 0;
}

void StatPointRequests::observe(uint16_t code, const net::Json& msg) {
  if (sends.empty()) return;
  if (code == kWorldEntered) {
    sends.clear();
  } else if ((code == kCharacterChanged && msg.contains("statPoints")) ||
             (code == kError && net::jsonString(msg.find("code")) == "CANNOT_ASSIGN_STAT")) {
    sends.pop_front();
  }
}

bool RecentRequests::canLearn(const std::string& code) const { return !code.empty() && !pending.count(code); }

void RecentRequests::record(const std::string& code, const std::string& operationId) {
  pending[code] = Pending{operationId, -1};
  byOperationId[operationId] = code;
}

void RecentRequests::noteSequence(const std::string& operationId, int sequence) {
  for (auto& [code, request] : pending) {
    if (request.operationId == operationId) request.sequence = sequence;
  }
}

void RecentRequests::observe(uint16_t code, const net::Json& msg) {
  if (code == kWorldEntered) {
    clear();
  } else if (code == kSkillProgressChanged) {
    auto it = byOperationId.find(net::jsonString(msg.find("operationId")));
    if (it == byOperationId.end()) return;
    pending.erase(it->second);
    byOperationId.erase(it);
  } else if (code == kError) {
    int sequence = requestSequenceOf(msg);
    if (sequence < 0) return;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->second.sequence != sequence) continue;
      byOperationId.erase(it->second.operationId);
      pending.erase(it);
      return;
    }
  }
}

void RecentRequests::clear() {
  pending.clear();
  byOperationId.clear();
}

int PendingSkillRequests::raise(int masteryId, int levels, Done done) {
  int added = 0;
  for (; added < levels; ++added) {
    // The completion runs once, when the last planned level is settled.
    queue_.push_back(Planned{masteryId, added + 1 == levels ? done : Done{}});
  }
  if (inFlight_.empty()) sendNext();
  return added;
}

void PendingSkillRequests::sendNext() {
  while (!queue_.empty()) {
    Planned next = std::move(queue_.front());
    queue_.pop_front();
    std::string operationId = makeUuid();
    if (send && send(next.masteryId, operationId)) {
      inFlight_ = std::move(operationId);
      inFlightSequence_ = -1;
      inFlightDone_ = std::move(next.done);
      return;
    }
    if (next.done) next.done();
  }
}

void PendingSkillRequests::noteSequence(const std::string& operationId, int sequence) {
  if (!inFlight_.empty() && inFlight_ == operationId) inFlightSequence_ = sequence;
}

void PendingSkillRequests::observe(uint16_t code, const net::Json& msg) {
  if (code == kWorldEntered) {
    reset();
  } else if (code == kSkillProgressChanged && !inFlight_.empty() &&
             net::jsonString(msg.find("operationId")) == inFlight_) {
    Done done = std::move(inFlightDone_);
    inFlight_.clear();
    if (done) done();
    sendNext();
  } else if (code == kError && !inFlight_.empty() && inFlightSequence_ >= 0 &&
             requestSequenceOf(msg) == inFlightSequence_) {
    Done done = std::move(inFlightDone_);
    reset();
    if (done) done();
  }
}

void PendingSkillRequests::reset() {
  queue_.clear();
  inFlight_.clear();
  inFlightSequence_ = -1;
  inFlightDone_ = nullptr;
}

}  // namespace vantrel::game
