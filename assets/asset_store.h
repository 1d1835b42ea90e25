// The asset store: the verified copy of the current release on the device. It
// keeps the release's manifest, knows which of its files are installed under
// the data folder, and installs missing files on its own worker threads by
// priority, from content-addressed blobs fetched from the asset host in
// resumable ranges. The asset boot opens it on its store thread, syncs it and
// asks for whole tiers; the world scene asks for files, groups and regions and
// leases each file it opens.
//
// Every operation may be called from any thread. Failures are reported as
// `Outcome` values; nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/signed_document.h"
#include "assets/store/audit_state.h"
#include "assets/store/release.h"

namespace vantrel::net {
class HttpTransport;
}

namespace vantrel::assets {

class AssetStore {
 public:
  struct Config {
    // Base URL of the asset host; a "/" is added when it is not empty and lacks one.
    std::string baseUrl;
    // Data folder: the installed files and the ".assets" folder.
    std::filesystem::path rootDir;
    // Keys accepted for "latest.json".
    std::vector<TrustedKey> trustedKeys;
    // Release channel the store accepts.
    std::string channel = "release";
    // Version code of the running client, compared with the pointer's minApp.
    int32_t appVersionCode = 1;
    // Worker threads; at least one is started.
    int32_t workers = 4;
    // Most background tasks that may run at once.
    int32_t backgroundSlots = 1;
    // Largest byte range asked for in one request.
    uint32_t rangeBytes = 1048576;
    // Failed attempts after which one blob download gives up.
    int32_t attempts = 5;
    // Base of the exponential back-off between attempts.
    int32_t backoffBaseMs = 400;
    // Rate limit of background downloads; 0 for none.
    uint64_t backgroundBytesPerSecond = 0;
    // Budget for installed files of evictable groups.
    uint64_t cacheLimitBytes = 1610612736;
    // Free disk space the installers keep in reserve.
    uint64_t diskReserveBytes = 134217728;
    // Files used more recently than this are never evicted.
    uint64_t evictMinAgeSeconds = 120;
    // Makes one transport per worker and per sync request.
    std::function<std::shared_ptr<net::HttpTransport>()> transportFactory;
    // Asked before a background task starts; absent means always yes.
    std::function<bool(Priority)> backgroundGate;
    // Receives the store's text messages.
    std::function<void(const std::string&)> log;
    // Receives a group's id when a job completes the group.
    std::function<void(const std::string&)> groupReady;
    // Seconds since 1970; absent means the system clock.
    std::function<int64_t()> clock;
    // When not 0, the store stops itself after this many range writes that leave
    // a blob incomplete (to leave a resumable download behind).
    int32_t stopAfterPartialRanges = 0;
  };

  struct Progress {
    uint64_t bytesDone = 0;
    uint64_t bytesTotal = 0;
    int32_t filesDone = 0;    // jobs; a bundle counts once
    int32_t filesTotal = 0;   // jobs of the current batch
    int32_t failedFiles = 0;  // paths whose last job failed
    int32_t activeTasks = 0;
    // Live tasks waiting in the Critical and Interactive queues: work that no
    // worker has picked up yet, so a boot that sees no active task does not
    // mistake a worker between two tasks for the end of the work.
    int32_t queuedForeground = 0;
    bool offline = false;  // more than two transport failures in a row
  };

  struct SyncResult {
    Outcome outcome = Outcome::Ok;
    bool updated = false;    // a new manifest was adopted by this sync
    bool fromCache = false;  // a request failed and the manifest current before stays current
    int64_t version = 0;     // version of the manifest current after the sync, 0 without one
  };

  explicit AssetStore(Config config);
  // Stops the workers and saves the store state.
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  // Prepares the store folders, loads the install records, makes the release
  // adopted last current again (verified, without the network) and starts the
  // workers. "ok", or "io" when the store cannot be used at all.
  Outcome open();
  // Fetches and verifies the release pointer and adopts the manifest it names
  // when that differs from the current one. Blocks the calling thread.
  SyncResult sync();
  // Stops and joins the workers (after their running tasks end) and saves the
  // store state. Queued work stays; a later open starts it again.
  void stop();

  void setBaseUrl(const std::string& url);
  std::string baseUrl() const;
  // Keep-everything mode: eviction removes nothing and background jobs always fit.
  void setUnboundedCache(bool unbounded);

  bool hasManifest() const;
  // Version of the current manifest, 0 without one.
  int64_t manifestVersion() const;
  bool hasFile(const std::string& path) const;
  bool hasGroup(const std::string& groupId) const;
  // Listed by the current manifest and installed with its digest.
  bool isInstalled(const std::string& path) const;
  // Every file of every group up to `maxTier` installed; false without a manifest.
  bool isTierReady(int maxTier) const;
  // Bytes still to transfer for a group, or for every group up to a tier.
  uint64_t missingBytes(const std::string& groupId) const;
  uint64_t missingBytesUpToTier(int maxTier) const;
  // The local path of the installed, current file (and a lease on it that keeps
  // it from being evicted, pruned or dropped for the rest of the run), or empty.
  std::string leaseFile(const std::string& path);

  // False when no manifest lists the path; otherwise queues the file's group
  // when the file is not installed.
  bool requestFile(const std::string& path, Priority priority);
  void requestGroup(const std::string& groupId, Priority priority);
  void requestTier(int maxTier, Priority priority);
  // Loads region groups around the player: Chebyshev distance up to nearRadius
  // at Interactive, up to farRadius at Background; queued region work farther
  // away is cancelled.
  void focusRegion(int regionX, int regionZ, int nearRadius, int farRadius);
  // Queues the files whose last job failed again.
  void retryFailed(Priority priority, bool skipNotFound);
  // Unless the path is leased: forgets its install record and deletes the file.
  void dropFile(const std::string& path);

  Progress progress() const;
  void saveState();
  uint64_t installedBytes() const;
  // Installed files whose record matches the current manifest, sorted by path in
  // byte order.
  std::vector<AuditItem> auditItems() const;

  class Impl;

#if VANTREL_TEST_HOOKS
  // Test builds only: seams that let a test hold a worker at a chosen step and
  // stand in for the free-space query. Set them before `open`.
  struct TestHooks {
    // Called with no lock held at these steps, with their subject:
    // "task" (job key) when a worker starts a task; "download" (wire digest)
    // when a blob download begins; "await-download" (wire digest) when a worker
    // starts waiting for another worker's download of the same blob; "commit"
    // (path) when an install is about to move a verified file into place;
    // "evict" (path) when eviction has marked a file and is about to delete it.
    std::function<void(const std::string& step, const std::string& subject)> pause;
    // Free space of the data folder; nothing for a failed query.
    std::function<std::optional<uint64_t>()> freeSpace;
  };
  void setTestHooks(TestHooks hooks);
  Impl& impl() {
    return *impl_;
  }
#endif

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::assets
