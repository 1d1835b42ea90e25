// Streams the world's object packs in and out. One entry per pack of the common
// package's list counts its users; wanted packs are opened, checked and their
// pages touched on the loader's own worker thread, handed to the main thread in
// `update`, unloaded a few frames after their last user left, and retried while
// they are not installed or fail to open. The loader never downloads anything:
// four hooks, all called on the main thread, connect it to the rest of the
// client. Times are counted in the frame times given to `update`.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/formats/object_pack.h"

namespace vantrel::world {

enum class ObjectPackState : int32_t {
  Idle = 0,     // not loaded, not requested
  Missing = 1,  // wanted but not installed; retried later
  Loading = 2,  // queued for or being opened by the worker
  Loaded = 3,
  Failed = 4,  // the last open failed; retried later
};

struct ObjectPackEntry {
  std::string name;  // relative to the root
  int32_t users = 0;
  ObjectPackState state = ObjectPackState::Idle;
  double retryAt = 0;         // loader clock time of the next request while Missing or Failed
  uint64_t evictAt = 0;       // frame from which a Loaded pack without users goes; 0 = not scheduled
  bool noticeLogged = false;  // "not installed yet" logged since the entry was last idle
  std::unique_ptr<ObjectPack> pack;
  // Failed opens in a row: each one doubles the wait before the next request,
  // so a pack that is broken on the host is not fetched again every few seconds.
  uint32_t failures = 0;
};

class ObjectPackLoader {
 public:
  using InstalledHook = std::function<bool(const std::string& name)>;
  using NameHook = std::function<void(const std::string& name)>;
  using LogHook = std::function<void(const std::string& text)>;

  // The longest wait between requests of a pack that keeps failing, in seconds of frame time.
  static constexpr double kMaxFailedWait = 60.0;

  // Starts the worker.
  ObjectPackLoader();
  // Stops the worker, waiting for an open in progress; queued requests are dropped.
  ~ObjectPackLoader();
  ObjectPackLoader(const ObjectPackLoader&) = delete;
  ObjectPackLoader& operator=(const ObjectPackLoader&) = delete;

  // (Re)starts on a new list of packs: waits for an open in flight, drops every
  // queued request and result of the previous list, and makes one idle entry
  // per name. Packs must carry `stamp`.
  void start(std::string root, std::vector<std::string> names, uint32_t stamp);
  // One user more or less; ignored for an index outside the list.
  void acquire(uint32_t index);
  void release(uint32_t index);
  // Once a frame: applies the finished opens, retries and unloads.
  void update(float dt);

  // The opened pack of a Loaded entry, else null.
  const ObjectPack* pack(uint32_t index) const;
  ObjectPackState state(uint32_t index) const;
  // Entries with users that are Missing, Loading or Failed.
  uint64_t pendingCount() const;
  // Sum of the file sizes of the Loaded packs.
  uint64_t mappedBytes() const;
  // The platform's memory hint for each Loaded pack; nothing to do on the desktop.
  void trimMemory();

  // Is the pack's file installed and current.
  void setInstalledHook(InstalledHook hook) { isInstalled_ = std::move(hook); }
  // The pack is wanted (ask for its download); called for every request.
  void setRequestHook(NameHook hook) { onRequest_ = std::move(hook); }
  // The installed file was refused (drop its record so that it is fetched again).
  void setRefusedHook(NameHook hook) { onRefused_ = std::move(hook); }
  void setLogHook(LogHook hook) { log_ = std::move(hook); }

  void setRetryDelay(float seconds) { retryDelay_ = seconds; }
  void setLingerFrames(uint32_t frames) { lingerFrames_ = frames; }
  size_t entryCount() const { return entries_.size(); }

#if VANTREL_TEST_HOOKS
  // Test builds only. `beforeOpen` runs on the worker at the start of every
  // open, with the request counted in flight and no lock held: a test blocks in
  // it to hold the worker. `startWaits` runs inside `start` when it is about to
  // wait for an open in flight, and `stopping` inside the destructor once the
  // worker has been told to end; both run with the loader's mutex held.
  struct TestSeam {
    std::function<void(const std::string& path)> beforeOpen;
    std::function<void()> startWaits;
    std::function<void()> stopping;
  };
  void setTestSeam(TestSeam seam);
#endif

 private:
  struct LoadRequest {
    uint32_t index = 0;
    std::string path;  // root + name
    uint64_t generation = 0;
  };
  struct LoadResult {
    uint64_t index = 0;
    uint64_t generation = 0;
    std::unique_ptr<ObjectPack> pack;  // null when the open failed
    std::string error;
  };
  // A request travels from `requests_` to `results_` as one list node, its
  // result filled in by the worker: nothing is allocated while the mutex is
  // held, and nothing on the worker outside the open itself.
  struct LoadJob {
    LoadRequest request;
    LoadResult result;
  };

  void request(uint32_t index);
  void apply(LoadResult& result);
  void becomeIdle(ObjectPackEntry& entry);
  double failedWait(uint32_t failures) const;
  void logLine(const std::string& text) const;
  void run();
  void openPack(LoadJob& job, uint32_t stamp);

  std::string root_;
  uint32_t stamp_ = 0;
  std::vector<ObjectPackEntry> entries_;
  InstalledHook isInstalled_;
  NameHook onRequest_;
  NameHook onRefused_;
  LogHook log_;
  float retryDelay_ = 1.0f;
  uint32_t lingerFrames_ = 4;
  double clock_ = 0;
  uint64_t frame_ = 1;

  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable idle_;
  std::list<LoadJob> requests_;  // first in, first out
  std::list<LoadJob> results_;
  uint64_t inFlight_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
#if VANTREL_TEST_HOOKS
  std::shared_ptr<const TestSeam> seam_;
#endif
  std::thread worker_;
};

}  // namespace vantrel::world
