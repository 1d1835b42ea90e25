// Token refresh, the admitted token handed to the game session and the web-API
// callers, the saved session and its resume after a restart.
#include <algorithm>
#include <array>

#include "app/session/login_flow.h"
#include "core/log.h"
#include "core/net/gateway.h"
#include "core/net/realtime_client.h"

namespace vantrel_app {

namespace {

using vantrel::net::GatewayClient;

constexpr const char* kTag = "VantrelLogin";
constexpr int64_t kSessionLifetimeMs = 604800000;  // 7 days
constexpr int64_t kConnectLeadMs = 10000;
constexpr std::array<std::string_view, 4> kResumeReasons = {"update", "restart", "webgl-lost",
                                                            "webgl-restored"};

}  // namespace

bool ensureFreshToken(const std::shared_ptr<GatewayClient>& client, LoginFlow::TokenState& tokens,
                      const SessionStore& store, int64_t leadMs) {
  int64_t due = 0;
  if (__builtin_sub_overflow(tokens.expiresAtMs, leadMs, &due)) due = INT64_MIN;
  if (due >= wallNowMs()) return true;
  if (!client) return false;
  auto refreshed = client->refresh();
  if (refreshed.ok) {
    tokens.expiresAtMs = tokenExpiryMs(wallNowMs(), refreshed.value.expiresIn);
    SessionPatch patch;
    patch.refreshToken = client->refreshToken();
    store.update(patch, wallNowMs());
    return true;
  }
  logPrint(kLogInfo, kTag, "token refresh failed: %s", refreshed.error.code.c_str());
  const int status = refreshed.error.status;
  if (status == 400 || status == 401 || status == 403) {
    store.clear();
    tokens.authLost.store(true);
  }
  return false;
}

std::string LoginFlow::admittedToken() {
  std::shared_ptr<GatewayClient> client = currentClient();
  if (!client) return {};
  std::shared_ptr<TokenState> state = tokens;
  const SessionStore saved = store;
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!ensureFreshToken(client, *state, saved, kConnectLeadMs)) return {};
  std::string code;
  if (pollAdmission(client, state->stopRequested, code, nullptr, nullptr, waitHook))
    return client->accessToken();
  logPrint(kLogInfo, kTag, "admission failed: %s", code.c_str());
  return {};
}

std::string LoginFlow::requireAdmittedToken() {
  std::string token = admittedToken();
  if (token.empty() && tokens->authLost.load()) throw vantrel::net::TerminalAuthError("sign-in lost");
  return token;
}

void LoginFlow::saveSession(GatewayClient& client, const std::string& userId) {
  // A sign-in that ends after a logout leaves nothing behind.
  if (store.folder().empty() || resetPending_.load()) return;
  SavedSession session;
  session.refreshToken = client.refreshToken();
  if (session.refreshToken.empty()) return;
  session.characterId = -1;
  session.userId = userId;
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    session.role = current_.role;
  }
  store.save(session, wallNowMs(), kSessionLifetimeMs);
}

void LoginFlow::rememberCharacter(int64_t characterId) {
  SessionPatch patch;
  patch.characterId = characterId;
  store.update(patch, wallNowMs());
  store.writeIntent("");
}

void LoginFlow::markReturnToSelect() {
  store.writeIntent("select");
}

void LoginFlow::tryResume() {
  if (!currentClient() || store.folder().empty()) return;
  const int64_t now = wallNowMs();
  std::optional<SavedSession> saved = store.load(now);
  if (!saved) return;
  // Consumed here, whatever follows.
  const std::string intent = store.takeIntent();
  if (resumeNeedsExitReason) {
    const std::string reason = store.takeExitReason(now);
    if (std::find(kResumeReasons.begin(), kResumeReasons.end(), reason) == kResumeReasons.end()) return;
  }
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    if (busy_.load()) return;
    current_.state = Busy;
    ++current_.version;
  }
  runJob([this, session = *saved, intent] { resumeJob(session, intent); });
}

void LoginFlow::resumeJob(const SavedSession& saved, const std::string& intent) {
  std::shared_ptr<GatewayClient> client = currentClient();
  if (!client) return;
  vantrel::net::AuthTokens start;
  start.refreshToken = saved.refreshToken;
  client->setTokens(start);
  auto refreshed = client->refresh();
  if (stopping_.load()) return;
  if (!refreshed.ok) {
    const std::string& code = refreshed.error.code;
    // The gateway refused the saved token: it is void. A gateway in trouble
    // (5xx, which the refresh also reports as "SESSION_EXPIRED") does not void
    // it, so the next start can still resume.
    const int status = refreshed.error.status;
    if (status == 401 || (code == "SESSION_EXPIRED" && status >= 400 && status < 500)) store.clear();
    logPrint(kLogInfo, kTag, "resume failed: %s", code.c_str());
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    current_.state = Idle;
    // Other failures leave the login screen silent.
    if (code == "ACCOUNT_ALREADY_CONNECTED") current_.errorCode = code;
    ++current_.version;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(tokens->mutex);
    tokens->expiresAtMs = tokenExpiryMs(wallNowMs(), refreshed.value.expiresIn);
  }
  SessionPatch patch;
  patch.refreshToken = client->refreshToken();
  patch.role = refreshed.value.role;
  store.update(patch, wallNowMs());
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    current_.role = refreshed.value.role;
    current_.resumed = true;
    current_.resumeCharacterId = saved.characterId;
    current_.resumeToSelect = intent == "select";
  }
  loadRoster();
}

}  // namespace vantrel_app
