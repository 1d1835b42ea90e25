#include "game/text/link_timing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text.h"
#include "game/intents/messages.h"

namespace vantrel::game {
namespace {

constexpr int32_t kNoticeMs = 1250;
constexpr int32_t kReconnectedMs = 2000;
constexpr int32_t kSecondsBeforeAsking = 45;
constexpr size_t kMaxSamples = 8;
constexpr double kAccountConflictWindowMs = 30000;

}  // namespace

std::string disconnectNoticeText(std::string_view reason, int32_t seconds) {
  std::string_view text =
      reason.empty() ? std::string_view("You have been disconnected from the server.") : reason;
  const size_t end = text.find_last_not_of(" \t\n\v\f\r");
  text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  char digits[16];
  auto [last, ec] = std::to_chars(digits, digits + sizeof digits, std::max(seconds, 0));
  (void)ec;
  std::string out(text);
  out += " Reconnecting... (";
  out.append(digits, last);
  out += "s)";
  return out;
}

void ReconnectNotifier::reset() {
  linked = false;
  mode = kConnected;
  seconds = 0;
  reconnects = 0;
  nextTickAt = -1;
}

void ReconnectNotifier::addNotice(ReconnectUpdate& update) const {
  update.notices.push_back({disconnectNoticeText(reason, seconds), kNoticeMs});
}

ReconnectUpdate ReconnectNotifier::connectionEvent(int kind, double now) {
  ReconnectUpdate update;
  if (kind == kOpen) {
    const uint8_t old = mode;
    linked = true;
    mode = kConnected;
    nextTickAt = -1;
    seconds = 0;
    if (old != kConnected) {
      ++reconnects;
      update.notices.push_back({"Reconnected.", kReconnectedMs});
      update.reconnected = true;
    }
    return update;
  }
  if ((kind != kLostRetrying && kind != kLostForGood) || !linked || mode != kConnected) return update;
  update.started = true;
  if (kind == kLostForGood) {
    mode = kStopped;
    nextTickAt = -1;
    update.stopped = true;
    return update;
  }
  seconds = 0;
  mode = kReconnecting;
  addNotice(update);
  nextTickAt = now + 1;
  return update;
}

ReconnectUpdate ReconnectNotifier::retry(double now) {
  ReconnectUpdate update;
  if (mode != kStopped) return update;
  seconds = 0;
  mode = kReconnecting;
  addNotice(update);
  nextTickAt = now + 1;
  return update;
}

ReconnectUpdate ReconnectNotifier::tick(double now) {
  ReconnectUpdate update;
  if (mode != kReconnecting || nextTickAt < 0 || !(now >= nextTickAt)) return update;
  ++seconds;
  if (seconds < kSecondsBeforeAsking) {
    addNotice(update);
    nextTickAt = now + 1;
  } else {
    mode = kStopped;
    nextTickAt = -1;
    update.stopped = true;
  }
  return update;
}

bool ClockOffsetEstimator::addSample(double serverTimeMs, double replyDelayMs, double localTimeMs) {
  if (!std::isfinite(serverTimeMs) || !(serverTimeMs > 0) || !std::isfinite(replyDelayMs) ||
      !(replyDelayMs >= 0))
    return false;
  samples_.push_back({replyDelayMs, serverTimeMs + replyDelayMs / 2 - localTimeMs});
  if (samples_.size() > kMaxSamples) samples_.erase(samples_.begin());
  return true;
}

double ClockOffsetEstimator::offset() const {
  const Sample* best = nullptr;
  for (const Sample& s : samples_)
    if (!best || s.delay < best->delay) best = &s;
  return best ? best->offset : 0;
}

bool accountConflictWindowElapsed(double& start, double nowMs) {
  if (start < 0) start = nowMs;
  return nowMs - start > kAccountConflictWindowMs;
}

Intent channelSwitchIntent(int32_t channel) {
  net::proto::ChannelSwitchIntent record;
  record.channelId = channel;
  return intents::makeIntent<intents::code::ChannelSwitchIntent>(record);
}

}  // namespace vantrel::game
