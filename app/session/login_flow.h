// The login flow: the client side of signing in through the gateway. The
// world scene owns one for the whole run; the start screens call its
// operations on the main thread and poll its state once per frame through
// `snapshot`. Every gateway exchange runs on a worker thread (one job at a
// time), a shard-list thread or a reachability-probe thread; results come back
// only as changes to the shared `Snapshot`, each visible change with a version
// step.
//
// What it does: password login (with the gateway's eviction wait and image
// challenge), registration (with its captcha attempts), the admission queue,
// the character roster with classes, starter builds and channels, character
// create/delete/restore, token refresh, the saved session and its resume, and
// the admitted token the game session asks for on every (re)connect.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/session/session_store.h"
#include "core/json.h"
#include "core/net/gateway.h"
#include "core/net/http_transport.h"

namespace vantrel_app {

class LoginFlow {
 public:
  // Shared with running jobs, so that a job outlives a reset of the flow.
  struct TokenState {
    // Held across a token refresh and the whole admission queue, so the two
    // never overlap.
    std::mutex mutex;
    // Wall-clock expiry of the access token in ms since 1970 UTC; 0 before the
    // first sign-in; kNeverExpires when the gateway gave no lifetime.
    int64_t expiresAtMs = 0;
    std::atomic<bool> authLost{false};       // a refresh was refused (400/401/403); never cleared
    std::atomic<bool> stopRequested{false};  // set by stop, cleared by configure
  };
  static constexpr int64_t kNeverExpires = 2305843009213693951;  // 2^61 - 1

  struct EquipEntry {
    int32_t slot = 0;
    std::string code;
  };

  // One character of the roster.
  struct Character {
    int64_t characterId = 0;
    std::string name;
    int32_t level = 1;
    int64_t refCharId = 0;
    bool deletePending = false;
    int64_t deleteAtMs = 0;
    int32_t charScale = -1;
    int64_t regionId = -1;
    std::vector<EquipEntry> equip;
    std::vector<EquipEntry> avatar;
    bool compatible = true;
    std::string compatibilityCode;
    std::string gameVersion;
    int32_t actualLevel = -1;
    int32_t maximumLevel = -1;
  };

  // A class that character creation offers.
  struct ClassOption {
    std::string id;
    int32_t race = 0;
    int32_t masteryId = 0;
    std::string nameKey;
    std::vector<std::string> weapons;
    std::vector<std::string> protectors;
  };

  struct StarterBuild {
    std::string id;
    std::string label;
    std::string weapon;
    std::string protector;
    int32_t race = 0;
    int32_t masteryId = 0;
  };

  struct Channel {
    int32_t channelId = 1;
    std::string load;
    std::string status;
  };

  enum State : int32_t { Idle = 0, Busy = 1, AwaitingAnswer = 2, Ready = 3, Failed = 4 };

  // The state the start screens read; copied whole by `snapshot`.
  struct Snapshot {
    int32_t state = Idle;
    int32_t version = 0;
    std::string errorCode;
    int32_t retryAfterSeconds = 0;
    int64_t expiresAtMs = 0;  // end of a ban or lock from the failure details
    std::string message;
    bool evictionWaiting = false;
    int32_t evictionSecondsRemaining = 0;
    bool evictionPaused = false;
    int32_t queuePosition = 0;
    std::string challengeImage;  // Base64 JPEG of the login image challenge
    bool challengeRetry = false;
    std::vector<Character> characters;
    std::vector<ClassOption> classes;
    std::vector<StarterBuild> starterBuilds;
    std::string mutationError;
    std::vector<Channel> channels;
    bool publicShardsFailed = false;
    std::string registerError;
    std::string captchaSiteKey;
    int32_t captchaVersion = 0;
    int32_t captchaRequest = 0;
    std::string role;
    bool resumed = false;
    int64_t resumeCharacterId = -1;
    bool resumeToSelect = false;
  };

  LoginFlow();
  ~LoginFlow();
  LoginFlow(const LoginFlow&) = delete;
  LoginFlow& operator=(const LoginFlow&) = delete;

  // ---- lifecycle ----
  // Stops the flow, then builds the transport (10 s connect, 30 s transfer,
  // compressed answers, peers verified against the PEM roots of `caBundle`) and
  // the gateway client, and starts a fresh snapshot at version 1.
  void configure(const std::string& gatewayUrl, const std::string& caBundle);
  // Raises the stop flags, wakes every wait, joins the three threads and drops
  // the client. Requests still under way are cancelled by the transport within
  // about a second; later ones are refused at once.
  void stop();
  // A fresh signed-out state on a new gateway client (after the running job).
  void reset();
  // Clears the saved session, cancels the challenge prompt and resets the flow,
  // at once or, while a job runs, at the first `snapshot` after it ended.
  void logout();
  Snapshot snapshot();
  // A job runs on the worker: a login, registration or resume started now is
  // ignored, and a character change or roster refresh is dropped.
  bool isBusy() const { return busy_.load(); }

  // ---- jobs started from the screens ----
  void login(const std::string& userId, const std::string& password);
  void registerAccount(const std::string& userId, const std::string& password);
  // Leaves the admission queue; returns the previous request.
  bool cancelQueue();
  void submitChallengeAnswer(const std::string& answer);
  void cancelChallenge();
  // A captcha result for a waiting registration; false when none waits or it
  // was answered already (the result then belongs to the game session).
  bool completeCaptcha(const std::string& token, int32_t version, const std::string& error);
  void createCharacter(vantrel::net::Json fields);
  void deleteCharacter(int64_t characterId);
  void restoreCharacter(int64_t characterId);
  void refreshRoster();
  void refreshShards();

  // ---- tokens and the saved session ----
  void tryResume();
  void rememberCharacter(int64_t characterId);
  void markReturnToSelect();
  // A fresh access token of an admitted account, or "" (blocks: refresh and
  // the admission queue).
  std::string admittedToken();
  // The same, but throws net::TerminalAuthError instead of returning "" once
  // the sign-in is lost for good.
  std::string requireAdmittedToken();

  // ---- gateway ----
  // "http(s)://host/path/" as "ws(s)://host/path/realtime".
  std::string realtimeUrl() const;
  // The client's access token; "" without a client. No refresh, no admission.
  std::string accessToken() const;
  // One request to the gateway's web APIs on the caller's thread; with
  // `authenticated` the bearer comes from `admittedToken`, and when none can be
  // had `*authFailed` is set and nothing is sent.
  vantrel::net::HttpResponse gatewayRequest(const std::string& method, const std::string& path,
                                            const std::string& body, bool authenticated,
                                            bool* authFailed = nullptr);
  // -1 while unknown, 0 after a failed probe, 1 once one succeeded. A probe
  // (GET /auth/login) starts at most every 4 s of caller time until one
  // succeeds.
  int32_t gatewayReachable(double nowSeconds);

  // The saved-session files; set by the world scene right after `configure`.
  SessionStore store;
  // When set, `tryResume` resumes only after a recorded page exit.
  bool resumeNeedsExitReason = false;
  // Whether the UI runs in the desktop layout; set by the world scene with the
  // configuration.
  bool desktopLayout = false;
  std::shared_ptr<TokenState> tokens;

  // Every timed wait of the jobs (admission polls, the eviction countdown) goes
  // through this; by default it sleeps that many milliseconds on the steady
  // clock and wakes early when the flow stops. Tests replace it.
  std::function<void(int64_t ms)> waitHook;
  // How long the registration waits for each captcha result.
  int64_t captchaWaitMs = 180000;

 private:
  std::shared_ptr<vantrel::net::GatewayClient> currentClient() const;
  void runJob(std::function<void()> job);
  void reportFailure(const vantrel::net::GatewayError& error);
  void stopAwareWait(int64_t ms);

  bool ensureAdmission(std::string& errorCode);
  void loadRoster();
  // Starts a create, delete or restore job; `call` is its gateway operation.
  void startMutation(
      std::function<vantrel::net::GatewayResult<vantrel::net::Json>(vantrel::net::GatewayClient&)> call);
  void shardsJob(std::shared_ptr<vantrel::net::GatewayClient> client, bool isPublic);

  std::optional<std::string> challengePrompt(const vantrel::net::Json& challenge,
                                             const vantrel::net::Json& previous);
  void registrationJob(const std::string& userId, const std::string& password);
  void loginJob(const std::string& userId, const std::string& password);
  void onEviction(const vantrel::net::Json& eviction);
  void resumeJob(const SavedSession& saved, const std::string& intent);
  void saveSession(vantrel::net::GatewayClient& client, const std::string& userId);

  // The details of the most recent admission error; null until then; read and
  // written only on the worker.
  vantrel::net::Json lastDetails_;
  mutable std::mutex snapshotMutex_;
  std::string gatewayUrl_;
  std::shared_ptr<vantrel::net::HttpTransport> transport_;
  std::shared_ptr<vantrel::net::GatewayClient> client_;
  mutable std::mutex clientMutex_;
  std::thread worker_;
  std::thread shardsThread_;
  std::atomic<bool> shardsRunning_{false};
  std::atomic<bool> busy_{false};
  std::atomic<bool> stopping_{false};
  // Shared with the transport wrapper, which refuses requests and cancels
  // transfers once it is set.
  std::shared_ptr<std::atomic<bool>> transportStop_;
  std::thread probeThread_;
  std::atomic<bool> probeRunning_{false};
  std::atomic<int32_t> probeResult_{-1};
  double probeNextTime_ = 0.0;
  std::atomic<bool> resetPending_{false};
  Snapshot current_;
  std::mutex promptMutex_;
  std::condition_variable promptCv_;
  std::optional<std::string> promptAnswer_;
  bool promptCancelled_ = false;
  std::mutex captchaMutex_;
  std::condition_variable captchaCv_;
  bool captchaWaiting_ = false;
  bool captchaAnswered_ = false;
  std::string captchaToken_;
  std::string captchaError_;
  int32_t captchaReportedVersion_ = 0;
  std::atomic<bool> queueCancel_{false};
  std::mutex waitMutex_;
  std::condition_variable waitCv_;
};

// ---- readers and steps shared by the flow, its tests and its fuzz targets ----

// Wall-clock milliseconds since 1970 UTC.
int64_t wallNowMs();
// A JSON number truncated toward zero and saturated to 32 bits; 0 for a value
// that is not a number.
inline int32_t jsonInt32(const vantrel::net::Json& number) {
  const int64_t v = number.asInt64();
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
// "YYYY-MM-DDTHH:MM:SS[.mmm]..." as UTC milliseconds since 1970; 0 for a text
// shorter than 19 characters or without the six numbers. A zone suffix is
// ignored; the first three digits of a fraction count (".5" is 500 ms).
int64_t parseIsoTimeMs(std::string_view text);
// A failure into the snapshot: state Failed; the error's code (else "UNKNOWN"
// with an HTTP status, "NETWORK" without); its retry hint; eviction wait over;
// `message` and `expiresAtMs` from the details ("message", then the inner
// "details" object's "message" and "expiresAt", then the outer "expiresAt").
// No version step.
void applyFailure(LoginFlow::Snapshot& snapshot, const vantrel::net::GatewayError& error);
// The access token's expiry for a token reply's "expiresIn" read at `nowMs`.
int64_t tokenExpiryMs(int64_t nowMs, int32_t expiresInSeconds);
LoginFlow::Character parseCharacter(const vantrel::net::Json& object);
std::vector<LoginFlow::Channel> parseChannels(const vantrel::net::Json& array);
// A member as an integer: -1 when absent, not an object, or neither a number
// nor a whole decimal number text.
int32_t numberAsInt(const vantrel::net::Json& object, std::string_view key);

// The admission polling loop: true when admitted. On false `errorCode` holds
// the reason. `details` receives the details of an error reply. `progress` is
// told the queue position before each wait and ends the loop by returning
// false; without it the loop gives up after 40 polls. `wait` performs the
// waits (by default a sleep on the steady clock).
bool pollAdmission(const std::shared_ptr<vantrel::net::GatewayClient>& client,
                   const std::atomic<bool>& cancel, std::string& errorCode, vantrel::net::Json* details,
                   const std::function<bool(int32_t position)>& progress,
                   const std::function<void(int64_t ms)>& wait = {});

// Refreshes the access token when it expires within `leadMs`; true when it is
// fresh afterwards. A refusal with HTTP 400, 401 or 403 clears the saved
// session and marks the sign-in lost. The caller holds `tokens.mutex`.
bool ensureFreshToken(const std::shared_ptr<vantrel::net::GatewayClient>& client,
                      LoginFlow::TokenState& tokens, const SessionStore& store, int64_t leadMs);

}  // namespace vantrel_app
