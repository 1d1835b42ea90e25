// The process-wide holder of the signed remote configuration: module switches
// and named values that the service side can set per device, the service's
// notices, and the worker that fetches, verifies and adopts new documents and
// keeps the last one in a cache folder for the next start. Until a document is
// adopted every query answers from the registries' defaults, the debug
// properties and its caller's default. Queries are cheap and never wait for the
// network.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "assets/remote_config_document.h"
#include "assets/service_notice.h"
#include "assets/signed_document.h"
#include "assets/textures/fetched.h"

namespace vantrel::assets {

// Everything the service is handed by the program; `start` takes it by value.
struct RemoteConfigOptions {
  // Folder of the document: "latest.json" and "latest.json.sig" are fetched below it.
  std::string baseUrl;
  // Hosts the base URL may name (compared without case; sub-domains are refused).
  std::vector<std::string> allowedHosts;
  // A fetched or cached document that names a channel must name this one.
  std::string channel = "release";
  // One HTTP GET with the given request headers; without it nothing is fetched.
  std::function<Fetched(const std::string& url, const std::map<std::string, std::string>& headers)> fetch;
  std::vector<TrustedKey> trustedKeys;
  // Folder of the cache files; empty: no cache file is read or written.
  std::filesystem::path cacheFolder;
  // Copied into the device profile.
  std::string deviceId;
  int64_t appVersionCode = 0;
  std::string appVersion;
  std::string deviceClass = "mid";
  std::string gpu;
  std::string deviceModel;
  int32_t androidSdk = 0;
  std::string locale = "en";
  std::string platform = "android";
  // Reads a debug property (empty when unset); without it no property overrides exist.
  std::function<std::string(const char* name)> propertyGetter;
  // Seconds since 1970 for the announcement and maintenance windows and the
  // worker's attempt times; without it the wall clock.
  std::function<int64_t()> clock;
  int32_t refreshSeconds = 900;  // wait after a cycle that ended ok, notfound or rollback
  int32_t retrySeconds = 60;     // wait after any other cycle
  // Receives the service's log lines.
  std::function<void(const std::string& line)> log;
  bool startWorker = true;
};

// A module switch the client knows: its default and the debug property that
// overrides it on a developer's machine (empty: none).
struct ModuleSpec {
  std::string_view key;
  std::string_view property;
  bool defaultOn;
  std::string_view description;
};

// A named value the client knows and the debug property that overrides it.
struct ValueSpec {
  std::string_view key;
  std::string_view property;
  std::string_view description;
};

// The registries: 21 module switches and 14 values.
std::span<const ModuleSpec> moduleSpecs();
std::span<const ValueSpec> valueSpecs();

// "1", "on", "true" and "web" are true; "0", "off" and "false" are false; any
// other text (upper case, blanks and the empty text included) is no bool word.
std::optional<bool> parseBoolWord(std::string_view text);

class RemoteConfigService {
 public:
  // The one service of the process, built on first use; it answers from the
  // defaults until `start`.
  static RemoteConfigService& instance();
  ~RemoteConfigService();
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // ---- Worker and cache (main thread) ----

  // Stops a running worker, installs the options and device profile, starts
  // from the empty document, reads the cache folder (adopting a valid cached
  // document before returning) and starts the worker.
  void start(RemoteConfigOptions options);
  // Stops and joins the worker; the adopted document stays.
  void stop();
  // The app left the foreground: timed refreshes pause until it comes back.
  void onBackground();
  // The app is back: refreshes at once when the last attempt is over 59 s old.
  void onForeground();
  // A refresh at once (also in the background).
  void refreshNow();
  bool active() const { return active_.load(); }

  // ---- Queries (main thread; never wait for the worker) ----

  // The adopted document, never null (the empty document before any adoption).
  std::shared_ptr<const remoteconfig::Config> current() const;
  // True while the adopted document came from the cache files.
  bool adoptedFromCache() const { return adoptedFromCache_.load(); }
  // Module switches: debug property, kill switch, matching rule, default; the
  // registry's default replaces the caller's.
  bool moduleEnabled(std::string_view key) const;
  bool moduleEnabled(std::string_view key, bool defaultOn) const;
  // Named values: the debug property, else this device's class variant of the
  // document, else its "default" variant.
  bool hasValue(std::string_view key) const;
  bool boolValue(std::string_view key, bool fallback) const;
  int64_t numberValue(std::string_view key, int64_t fallback) const;
  std::string stringValue(std::string_view key, const std::string& fallback) const;
  // The renderer's description, which module rules test.
  void setGpuName(const std::string& gpu);
  DeviceProfile deviceProfile() const;

  // ---- Notices (main thread) ----

  // At most one notice for the UI's language: update required (android only),
  // then maintenance, then the first announcement in its window that is not
  // dismissed.
  ServiceNotice noticeFor(const std::string& language) const;
  // Records that the player closed an announcement, across restarts.
  void dismissAnnouncement(const std::string& id);

  // Grows with every adopted document; callers compare it with a remembered value.
  std::atomic<uint64_t> adoptionCount{0};

  // What the worker did so far, for the status overlay and the tests.
  struct WorkerStatus {
    bool running = false;        // a worker thread exists
    uint64_t cyclesStarted = 0;  // fetch cycles begun since `start`
    uint64_t cyclesFinished = 0;
    FetchOutcome lastOutcome = FetchOutcome::Ok;
    int64_t nextWaitSeconds = 0;  // the wait chosen after the last cycle
    uint64_t waitsElapsed = 0;    // timed waits that ran their full length
    bool wakePending = false;
  };
  WorkerStatus workerStatus() const;

#ifdef VANTREL_TEST_HOOKS
  // Makes `document` the adopted one as if the worker had adopted it from the
  // network, without files or log lines; null returns to the empty document.
  void adoptForTesting(std::shared_ptr<const remoteconfig::Config> document);
#endif

 private:
  RemoteConfigService();

  struct Lookup;
  int64_t nowSeconds() const;
  std::string overrideText(std::string_view property) const;
  Lookup lookupValue(std::string_view key) const;

  void workerLoop();
  FetchOutcome fetchCycle();
  bool fetchToString(const std::string& url, size_t limit, std::string& out, FetchOutcome& failure) const;
  bool hostAllowed(const std::string& url) const;
  void adopt(std::shared_ptr<const remoteconfig::Config> document, const std::string& text,
             const std::string& signature, bool fromCache);
  bool loadFromCache();
  void writeCacheFile(const char* name, std::string_view text) const;
  void log(const std::string& line) const;

  RemoteConfigOptions options_;

  // Guards the device profile, the current document, the highest revision and
  // the dismissed set.
  mutable std::mutex stateMutex_;
  // Never changed in place: a change installs a new profile, so a query copies
  // only the pointer.
  std::shared_ptr<const DeviceProfile> profile_;
  std::shared_ptr<const remoteconfig::Config> current_;
  int64_t highestRevision_ = 0;
  std::set<std::string> dismissed_;
  std::atomic<bool> adoptedFromCache_{false};

  // The worker. workerMutex_ guards stop_, wake_ and status_.
  std::thread worker_;
  mutable std::mutex workerMutex_;
  std::condition_variable workerCv_;
  bool stop_ = false;
  bool wake_ = false;
  std::atomic<bool> active_{true};
  std::atomic<int64_t> lastAttempt_{0};
  WorkerStatus status_;
};

}  // namespace vantrel::assets
