// The pack check: watches the release host for a newer asset pack than the one
// this process loaded, and a folder for a pending native module, and forms the
// restart decision that the world scene's update guard polls.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace vantrel::assets {

struct PackCheckConfig {
  std::string dataDir;
  std::string modulesDir;
  std::string baseUrl;
  std::string caBundle;
  std::string channel = "release";
  int64_t appVersionCode = 1;
};

class PackCheck {
 public:
  // On the first call only, adopts the parameters and starts the worker (the
  // check itself comes with the pack check; until then nothing runs).
  void start(PackCheckConfig config);
  bool started() const { return started_.load(); }
  const PackCheckConfig& config() const { return config_; }
  // Stops the worker and clears the started flag; nothing runs until started.
  void stop();
  // Asks for a check at the worker's next tick (the app came back to the front).
  void requestCheck() { checkNow_.store(true); }
  bool checkRequested() const { return checkNow_.load(); }

 private:
  PackCheckConfig config_;
  double lastPendingScan_ = -1e9;  // steady-clock seconds; never scanned
  std::atomic<bool> stop_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> checkNow_{false};
  std::atomic<bool> startCalled_{false};
};

}  // namespace vantrel::assets
