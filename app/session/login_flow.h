// The login flow: signing in through the gateway, the admission queue, the
// character roster and the token refresh, each exchange on a worker thread.
// The world scene owns one for the whole run and polls its state through
// `snapshot`.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

  // Raises the stop flags and joins the worker threads.
  void stop();
  Snapshot snapshot() const;

  std::shared_ptr<TokenState> tokens;

 private:
  std::atomic<bool> stopping_{false};
  mutable std::mutex snapshotMutex_;
  Snapshot current_;
};

}  // namespace vantrel_app
