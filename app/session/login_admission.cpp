// The admission queue: the polling loop every admission goes through, and the
// roster's form of it with the queue position, the player's cancel and the
// token refresh while waiting.
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/session/login_flow.h"
#include "core/net/gateway.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

using vantrel::net::Json;

constexpr int kPollLimitWithoutProgress = 40;
constexpr double kDefaultRetryAfterMs = 1500;

void sleepSteady(int64_t ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // sleep_until sleeps again after an early wake-up.
  std::this_thread::sleep_until(until);
}

}  // namespace

bool pollAdmission(const std::shared_ptr<vantrel::net::GatewayClient>& client,
                   const std::atomic<bool>& cancel, std::string& errorCode, Json* details,
                   const std::function<bool(int32_t position)>& progress,
                   const std::function<void(int64_t ms)>& wait) {
  if (!client) {
    errorCode = "NETWORK";
    return false;
  }
  for (int polls = 0;; ++polls) {
    if (!progress && polls >= kPollLimitWithoutProgress) break;
    if (cancel.load()) break;

    auto reply = client->admission();
    if (!reply.ok) {
      errorCode = reply.error.code.empty() ? "NETWORK" : reply.error.code;
      if (details) *details = reply.error.body;
      if (reply.error.status == 403 && reply.error.body.type == Json::Type::Object) {
        const Json* reason = reply.error.body.find("reason");
        if (reason && reason->type == Json::Type::String) {
          if (reason->stringValue == "banned") errorCode = "ACCOUNT_BANNED";
          if (reason->stringValue == "maintenance") errorCode = "SERVER_MAINTENANCE";
        }
      }
      return false;
    }
    const Json& answer = reply.value;
    const std::string status = vantrel::net::jsonString(answer.find("status"));
    if (status == "admitted") return true;
    if (status == "denied") {
      errorCode = "SERVER_FULL";
      return false;
    }

    const int64_t retryAfterMs =
        vantrel::saturatingCast<int64_t>(Json::numberOr(answer.find("retryAfterMs"), kDefaultRetryAfterMs));
    int64_t waitMs = 0;
    if (progress) {
      const Json* position = answer.find("position");
      const int32_t shown = position && position->isNumber() ? jsonInt32(*position) : 1;
      if (!progress(std::max(shown, 1))) return false;
      waitMs = std::clamp<int64_t>(retryAfterMs, 1000, 5000);
    } else {
      waitMs = std::clamp<int64_t>(retryAfterMs, 500, 3000);
    }
    if (wait)
      wait(waitMs);
    else
      sleepSteady(waitMs);
  }
  if (errorCode.empty()) errorCode = "SERVER_FULL";
  return false;
}

bool LoginFlow::ensureAdmission(std::string& errorCode) {
  std::shared_ptr<vantrel::net::GatewayClient> client = currentClient();
  std::shared_ptr<TokenState> state = tokens;
  const SessionStore saved = store;
  auto onPosition = [&](int32_t position) {
    if (queueCancel_.load()) {
      errorCode = "LOGIN_QUEUE_CANCELLED";
      return false;
    }
    {
      std::lock_guard<std::mutex> lock(snapshotMutex_);
      if (current_.queuePosition != position || current_.state != Busy) {
        current_.queuePosition = position;
        current_.state = Busy;
        ++current_.version;
      }
    }
    // Released before the token lock: an admitted-token call may hold that
    // one for its own whole queue.
    std::lock_guard<std::mutex> lock(state->mutex);
    if (ensureFreshToken(client, *state, saved, 60000)) return true;
    errorCode = "SERVER_FULL";
    return false;
  };
  const bool admitted = pollAdmission(client, stopping_, errorCode, &lastDetails_, onPosition, waitHook);
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  current_.queuePosition = 0;
  return admitted;
}

}  // namespace vantrel_app
