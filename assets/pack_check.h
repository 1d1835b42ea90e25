// The pack check: watches the release host for a newer asset pack than the one
// this process loaded, and a folder for a pending native module, and forms the
// restart decision that the world scene's update guard polls. It also keeps the
// restart log that lets the guard refuse a restart loop, and restarts the
// program into the new pack.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantrel::assets {

struct PackCheckConfig {
  std::string dataDir;
  std::string modulesDir;  // folder of native modules; empty when the platform names none
  std::string baseUrl;     // release base ending in "/"
  std::string caBundle;    // PEM text of the trusted roots; empty: the system's
  std::string channel = "release";
  int64_t appVersionCode = 1;

  // Marks the exit as an update exit: the session store's page-exit record in
  // the data folder receives the reason and the time in milliseconds. The app
  // hands its writer over, since this library sits below the session store.
  std::function<void(const std::string& dataDir, const std::string& reason, int64_t timeMs)> writePageExit;
  // Clocks: steady seconds for the worker's schedule and seconds since 1970
  // for the restart log; the system's when unset. Tests drive them.
  std::function<double()> steadySeconds;
  std::function<int64_t()> wallSeconds;
  // Real time between the worker's ticks.
  double tickSeconds = 0.5;
};

struct PackDecision {
  bool packStale = false;
  bool modulePending = false;
  bool restartRequired = false;
  int64_t loadedPack = 0;
  int64_t latestPack = 0;
};

struct RestartEntry {
  int64_t time = 0;  // seconds since 1970
  std::string reason;
};

class PackCheck {
 public:
  PackCheck() = default;
  ~PackCheck();
  PackCheck(const PackCheck&) = delete;
  PackCheck& operator=(const PackCheck&) = delete;

  // Starts the worker once; a second start drops its configuration.
  void start(const PackCheckConfig& config);
  bool started() const { return started_.load(); }
  // The configuration of the start that ran the worker.
  const PackCheckConfig& config() const { return config_; }
  // Stops and joins the worker and clears the started flag.
  void stop();
  // The version of the pack this process loaded.
  void setLoadedPack(int64_t version);
  // Asks for a check at the worker's next tick when at least 60 s passed since
  // the last one (the app came back to the front).
  void requestCheck() { checkNow_.store(true); }
  bool checkRequested() const { return checkNow_.load(); }
  PackDecision decide();
  // At least two restarts in the last 599 s (entries in the future not counted).
  bool restartedRecently();
  // Records the restart, marks the exit as an update exit and relaunches.
  void restartNow(const std::string& reason);

  // Checks the worker has finished (ok or failed), for observers and tests.
  int64_t checksDone() const { return checksDone_.load(); }
  // Worker ticks completed.
  int64_t ticksDone() const { return ticksDone_.load(); }

 private:
  void workerLoop();
  bool fetchAndVerify();
  void scanPending();
  double steadyNow() const;
  int64_t wallNow() const;
  std::vector<RestartEntry> readRestartLogFile() const;

  PackCheckConfig config_;
  mutable std::mutex mutex_;
  bool packStale_ = false;
  bool modulePending_ = false;
  int64_t loadedPack_ = 0;
  int64_t latestPack_ = 0;
  double lastPendingScan_ = 0;
  std::vector<RestartEntry> restarts_;
  bool restartsRead_ = false;
  std::thread worker_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> checkNow_{false};
  std::atomic<bool> workerRunning_{false};
  std::atomic<int64_t> checksDone_{0};
  std::atomic<int64_t> ticksDone_{0};
};

// True when the property debug.vantrel.norestart begins with "1".
bool restartDisabled();

// The entries of a restart log: per line a time in seconds (leading blanks, an
// optional sign and digits, held at the 64-bit limits) and the rest of the line
// as the reason, one leading space removed. Lines without a number are skipped.
std::vector<RestartEntry> parseRestartLog(std::string_view text);
// The file form of the entries: "<time> <reason>\n" each.
std::string restartLogText(const std::vector<RestartEntry>& entries);

}  // namespace vantrel::assets
