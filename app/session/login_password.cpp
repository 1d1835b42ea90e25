// The password login: the gateway call with the flow's callbacks (eviction
// countdown into the snapshot, image challenge, a wait that ends at stop), the
// token expiry, the saved session and the roster load that ends the sign-in.
#include "app/session/login_flow.h"
#include "core/net/gateway.h"

namespace vantrel_app {

namespace {

using vantrel::net::GatewayClient;
using vantrel::net::Json;

constexpr int64_t kEvictionWaitLimitMs = 45000;

}  // namespace

void LoginFlow::login(const std::string& userId, const std::string& password) {
  if (!currentClient()) return;
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    if (busy_.load()) return;
    current_.state = Busy;
    current_.errorCode.clear();
    current_.retryAfterSeconds = 0;
    ++current_.version;
  }
  queueCancel_.store(false);
  runJob([this, userId, password] { loginJob(userId, password); });
}

void LoginFlow::onEviction(const Json& eviction) {
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  current_.evictionWaiting = true;
  if (eviction.type == Json::Type::Object) {
    const Json* seconds = eviction.find("secondsRemaining");
    if (seconds && seconds->isNumber()) current_.evictionSecondsRemaining = jsonInt32(*seconds);
    const Json* paused = eviction.find("paused");
    if (paused && paused->type == Json::Type::Bool) current_.evictionPaused = paused->boolValue;
  }
  current_.state = Busy;
  ++current_.version;
}

void LoginFlow::loginJob(const std::string& userId, const std::string& password) {
  {
    // A cancel or an answer left from an earlier attempt must not reach this one.
    std::lock_guard<std::mutex> lock(promptMutex_);
    promptCancelled_ = false;
    promptAnswer_.reset();
  }
  std::shared_ptr<GatewayClient> client = currentClient();
  if (!client) return;

  vantrel::net::LoginOptions callbacks;
  callbacks.solver = [this](const Json& challenge, const Json& previous) {
    return challengePrompt(challenge, previous);
  };
  callbacks.onEviction = [this](const Json& eviction) { onEviction(eviction); };
  // The same countdown the gateway asks for, but over at once when the flow stops.
  callbacks.sleep = [this](int64_t ms) { waitHook(ms); };
  callbacks.evictionWaitMs = kEvictionWaitLimitMs;

  auto result = client->login(userId, password, &callbacks);
  if (stopping_.load()) return;
  if (!result.ok) {
    reportFailure(result.error);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(tokens->mutex);
    tokens->expiresAtMs = tokenExpiryMs(wallNowMs(), result.value.expiresIn);
  }
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    current_.role = result.value.role;
    current_.evictionWaiting = false;
  }
  saveSession(*client, userId);
  loadRoster();
}

}  // namespace vantrel_app
