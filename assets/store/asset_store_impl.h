// The asset store's implementation, shared by the files of assets/store/ that
// build it by concern: the object and its queries (asset_store.cpp), job
// scheduling (scheduling.cpp), blob planning and ranged fetch (fetch.cpp),
// installation (install.cpp), eviction (eviction.cpp), adoption and pruning
// (adoption.cpp), open and sync (sync.cpp). Not part of the store's interface;
// test builds reach it through AssetStore::impl().
//
// Locks nest in this order: the sleep mutex, the store mutex, the store state's
// own mutex. The per-path commit lock is taken with no store lock held, and may
// take the store mutex and the store state's inside it. Workers never hold the
// store mutex while they hash, write files or wait for the network.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/asset_store.h"
#include "assets/store/store_state.h"
#include "core/net/http_transport.h"

namespace vantrel::assets {

// The back-off before the next attempt of a blob download after `failures`
// failed attempts in a row: h = min(base * 2^min(failures, 5), 8000) / 2, plus
// `random` mod max(h, 1).
int64_t backoffDelayMs(int32_t baseMs, int32_t failures, uint32_t random);

// Paths that an install is moving into place (or a removal is deleting). A
// holder has the path to itself: two writers of one path run one after the
// other, and each checks under the lock that its work is still wanted.
class PathLocks {
 public:
  class Guard {
   public:
    Guard(PathLocks& locks, std::string path);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    PathLocks& locks_;
    std::string path_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::unordered_set<std::string> held_;
};

class AssetStore::Impl {
 public:
  struct FetchTask {
    std::shared_ptr<FileJob> job;
    int32_t blobIndex = -1;  // -1: the job's planning task; else one blob of the job
    Priority priority = Priority::Critical;
  };

  explicit Impl(Config config);
  ~Impl();

  // ---- object, queries, drop and stop (asset_store.cpp) ----
  void stop();
  void setBaseUrl(const std::string& url);
  std::string baseUrl() const;
  bool isInstalled(const std::string& path) const;
  bool isTierReady(int maxTier) const;
  bool requestFile(const std::string& path, Priority priority);
  void dropFile(const std::string& path);
  Progress progress() const;
  std::vector<AuditItem> auditItems() const;

  bool isStopping() const;
  // Waits until `ms` have passed or the store stops; true when it is not stopping.
  bool sleepFor(int64_t ms);
  std::shared_ptr<const Manifest> currentManifest() const;
  int64_t nowSeconds() const;
  static int64_t monotonicMs();
  // Free space of the root; nothing when the query fails.
  std::optional<uint64_t> freeSpace() const;
  void log(const std::string& line) const;
  // "<path>" for a file job, "bundle|<group id>|<bundle index>" for a bundle job.
  static std::string jobKey(const FileJob& job);
  static std::string jobKey(const Manifest& manifest, const ManifestFile& file);
  // Deletes an installed file and its record unless it is leased; while it is
  // being deleted no lease is handed out for it. Returns the recorded size, or
  // nothing when a lease kept it.
  std::optional<uint64_t> removeUnleased(const std::string& path);
  // Called at the named steps in test builds (see AssetStore::TestHooks).
  void testPoint(const char* step, const std::string& subject);

  // ---- scheduling (scheduling.cpp) ----
  void enqueueFile(const std::shared_ptr<const Manifest>& manifest, int32_t fileIndex, Priority priority);
  void raisePriority(const std::shared_ptr<FileJob>& job, Priority priority);
  void requestGroup(const std::string& groupId, Priority priority);
  void requestTier(int maxTier, Priority priority);
  void focusRegion(int x, int z, int nearRadius, int farRadius);
  void retryFailed(Priority priority, bool skipNotFound);
  void workerLoop();
  void jobSucceeded(const FetchTask& task, const std::string& groupName);
  void jobFailed(const FetchTask& task, Outcome outcome);
  // Drops a job for lack of cache space: no failure is recorded.
  void dropJob(const std::shared_ptr<FileJob>& job);
  // Appends a task to the queue of its priority (store mutex held).
  void pushTask(FetchTask task);
  // The job's current priority, which a more urgent request may raise at any time.
  Priority jobPriority(const FileJob& job) const;

  // ---- planning and fetch (fetch.cpp) ----
  void runFileJob(const FetchTask& task, net::HttpTransport* transport);
  void runBundleJob(const FetchTask& task, net::HttpTransport* transport);
  void runChunk(const FetchTask& task, net::HttpTransport* transport);
  Outcome fetchBlob(const BlobRef& blob, Priority priority, net::HttpTransport* transport);
  Outcome fetchRanges(const BlobRef& blob, Priority priority, net::HttpTransport* transport,
                      const std::filesystem::path& blobPath, const std::filesystem::path& partPath);
  bool getDocument(net::HttpTransport* transport, const std::string& relativePath, std::string& body,
                   Outcome& outcome);
  Outcome classifyFailure(const net::HttpResponse& response, int64_t& retryAfterMs);
  void recordInstalled(const ManifestFile& file, const Manifest& manifest, int64_t now);
  std::filesystem::path blobPath(const BlobRef& blob) const;
  std::filesystem::path partPath(const BlobRef& blob) const;

  // ---- installation (install.cpp) ----
  void installFile(const FetchTask& task, net::HttpTransport* transport);
  void installBundle(const FetchTask& task, net::HttpTransport* transport);
  bool hasBlob(const BlobRef& blob) const;
  // Whether `job`'s work may still be recorded: not cancelled, and its manifest
  // still the current one. Called under the path's commit lock.
  bool stillWanted(const FileJob& job) const;
  // The space check before an install of `bytes`; false when too little is free
  // even after eviction.
  bool haveDiskSpaceFor(uint64_t bytes);

  // ---- eviction (eviction.cpp) ----
  uint64_t evict(uint64_t budget);
  uint64_t evictableBytes() const;
  bool ensureSpace(uint64_t bytes);

  // ---- adoption and prune (adoption.cpp) ----
  void adoptManifest(std::shared_ptr<const Manifest> manifest, const std::string& sha256);
  uint64_t pruneAfterSync();
  std::string leaseFile(const std::string& path);
  uint64_t missingBytes(const std::string& groupId) const;
  uint64_t missingBytesUpToTier(int maxTier) const;

  // ---- open and sync (sync.cpp) ----
  Outcome open();
  Outcome loadCachedRelease();
  SyncResult sync();

  // ---- members ----
  Config config;
  StoreState state;

  mutable std::mutex urlMutex;
  std::string url;

  // The store mutex and the work condition.
  mutable std::mutex mutex;
  std::condition_variable work;
  std::shared_ptr<const Manifest> manifest;
  std::string manifestSha256;
  std::array<std::deque<FetchTask>, 3> queues;
  std::unordered_map<std::string, std::shared_ptr<FileJob>> jobs;
  std::map<std::string, Outcome> failures;
  std::map<std::string, Priority> requestedGroups;
  struct TierRequest {
    bool set = false;
    int maxTier = 0;
    Priority priority = Priority::Background;
  } tierRequest;
  struct Focus {
    bool set = false;
    int x = 0;
    int z = 0;
    int nearRadius = 0;
    int farRadius = 0;
  } focus;
  std::unordered_set<std::string> focusSet;
  std::unordered_map<std::string, int32_t> leases;
  std::unordered_set<std::string> inFlight;
  // Paths whose file is being deleted (eviction, prune, drop): no lease for them.
  std::unordered_set<std::string> removing;
  std::vector<std::thread> workerThreads;
  bool running = false;
  int32_t activeTasks = 0;
  int32_t activeBackground = 0;
  int32_t successesSinceEvict = 0;
  // Set under the store mutex; atomic so that the sleepers read it under theirs.
  std::atomic<bool> stopping{false};

  std::mutex sleepMutex;
  std::condition_variable wake;

  std::atomic<uint64_t> bytesDone{0};
  std::atomic<uint64_t> bytesTotal{0};
  std::atomic<int32_t> filesDone{0};
  std::atomic<int32_t> filesTotal{0};
  std::atomic<int32_t> partialRanges{0};
  std::atomic<int32_t> transportFailures{0};
  std::atomic<uint64_t> tempSequence{0};
  std::atomic<uint64_t> cacheLimit;
  std::atomic<int64_t> retryHoldMs{0};  // monotonic milliseconds
  std::atomic<bool> unboundedCache{false};

  std::mutex limiterMutex;
  std::chrono::steady_clock::time_point nextBackgroundStart;

  PathLocks commitLocks;

#if VANTREL_TEST_HOOKS
  TestHooks hooks;
#endif
};

}  // namespace vantrel::assets
