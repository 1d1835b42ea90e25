#include "game/model/social/crest_requests.h"

#include "game/intents/messages.h"

namespace vantrel::game {

Intent CrestRequestBatcher::poll(double nowMs) {
  if (queue_.empty()) return {};
  if (dueMs_ < 0) {
    dueMs_ = nowMs + kIntervalMs;
    return {};
  }
  if (nowMs < dueMs_) return {};
  net::proto::GuildCrestRequest record;
  while (!queue_.empty() && record.keys.size() < kKeysPerRequest) {
    record.keys.push_back(std::move(queue_.front()));
    queue_.pop_front();
  }
  dueMs_ = queue_.empty() ? -1 : nowMs + kIntervalMs;
  return intents::makeIntent<intents::code::GuildCrestRequest>(record);
}

}  // namespace vantrel::game
