// The login flow: signing in through the gateway, the admission queue, the
// character roster and the token refresh, each exchange on a worker thread.
// The world scene owns one for the whole run and polls its state through
// `snapshot`.
//
// Built so far: the configuration (transport and gateway client from the
// gateway URL and the CA bundle), the gateway reachability probe and the
// access token of the client. The sign-in, roster and resume jobs come with
// the login flow itself; until then their starters do nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::net {
class GatewayClient;
class HttpTransport;
}  // namespace vantrel::net

namespace vantrel_app {

class LoginFlow {
 public:
  // Shared with running jobs, so that a job outlives a reset of the flow.
  struct TokenState {
    std::mutex mutex;
    int64_t expiresAtMs = 0;
    std::atomic<bool> authLost{false};
    std::atomic<bool> stopRequested{false};
  };

  // One character of the roster.
  struct Character {
    int64_t id = 0;
    std::string name;
  };

  // The state the start screens read; copied whole by `snapshot`.
  struct Snapshot {
    int32_t state = 0;  // 0 idle, 1 busy, 2 awaiting an answer, 3 ready, 4 failed
    int32_t version = 0;
    std::string errorCode;
    std::vector<Character> characters;
    std::string role;
    bool resumed = false;
    int64_t resumeCharacterId = -1;
    bool resumeToSelect = false;
  };

  LoginFlow() : tokens(std::make_shared<TokenState>()) {}
  ~LoginFlow();
  LoginFlow(const LoginFlow&) = delete;
  LoginFlow& operator=(const LoginFlow&) = delete;

  // Stops the flow, then builds the transport and the gateway client on the
  // gateway URL with the PEM roots of `caBundle` and starts a fresh snapshot.
  void configure(const std::string& gatewayUrl, const std::string& caBundle);
  // Raises the stop flags, joins the threads and drops the client.
  void stop();
  Snapshot snapshot() const;
  // Whether the gateway answers: -1 before the first probe ended, then 0 or 1.
  // While it is not known to answer and no probe runs, a probe (GET
  // "/auth/login", any status 1..499 counts) starts on a thread at most every
  // 4 s of caller time; the result shows on a later call. Without a client the
  // last result.
  int gatewayReachable(double nowSeconds);
  // Resumes the saved session when one is stored; nothing without a client.
  void tryResume();
  // The client's access token; empty without a client or before a sign-in.
  std::string accessToken() const;
  const std::string& gatewayUrl() const { return gatewayUrl_; }

  std::shared_ptr<TokenState> tokens;
  // Set by the world scene with the configuration: the data folder (the saved
  // session's home) and whether the UI runs in the desktop layout.
  std::string dataDir;
  bool desktopLayout = false;

 private:
  std::shared_ptr<vantrel::net::GatewayClient> client() const;

  std::atomic<bool> stopping_{false};
  mutable std::mutex snapshotMutex_;
  Snapshot current_;
  std::string gatewayUrl_;
  mutable std::mutex clientMutex_;
  std::shared_ptr<vantrel::net::HttpTransport> transport_;
  std::shared_ptr<vantrel::net::GatewayClient> client_;
  std::thread probeThread_;
  std::atomic<bool> probeRunning_{false};
  std::atomic<int32_t> probeResult_{-1};
  double probeNextTime_ = 0.0;
};

}  // namespace vantrel_app
