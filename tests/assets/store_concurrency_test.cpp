// Races of the store made deterministic: the test builds' hooks hold a worker
// at a chosen step while the test does the other half of the race.
#include <gtest/gtest.h>

#if VANTREL_TEST_HOOKS

#include <condition_variable>
#include <limits>

#include "assets/store/asset_store_impl.h"
#include "tests/assets/store_rig.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::bytesOf;
using fixture::StoreRig;
using fixture::waitFor;

// Callers of pass() wait until `openAt` of them have arrived or release() is
// called.
class Gate {
 public:
  explicit Gate(int openAt = std::numeric_limits<int>::max()) : openAt_(openAt) {}
  void pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (++arrived_ >= openAt_) open_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool waitArrived(int count = 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return arrived_ >= count; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const int openAt_;
  int arrived_ = 0;
  bool open_ = false;
};

test::ReleaseSpec tier0(std::vector<test::FileSpec> files, int64_t version = 1) {
  test::ReleaseSpec spec;
  spec.version = version;
  spec.chunkSize = 8192;
  test::GroupSpec group{"g", 0, "", false, std::nullopt, std::move(files), {}};
  spec.groups = {group};
  return spec;
}

TEST(StoreConcurrency, TwoJobsNeedingOneBlobMakeOneDownload) {
  StoreRig rig;
  const std::string shared = bytesOf(40, 5000);
  const test::BuiltRelease release =
      test::buildRelease(tier0({{"a/one.bin", shared, -1}, {"b/two.bin", shared, -1}}));
  rig.host.publish(release);
  ASSERT_EQ(release.blobs.size(), 1u);
  const std::string wire = release.blobs.begin()->first;

  Gate download;
  Gate waiting(1);
  Gate commits(2);  // both installs read the blob before either deletes it
  AssetStore store(rig.config());
  store.setTestHooks({[&](const std::string& step, const std::string&) {
                        if (step == "download") download.pass();
                        if (step == "await-download") waiting.pass();
                        if (step == "commit") commits.pass();
                      },
                      nullptr});
  ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  ASSERT_TRUE(download.waitArrived());
  ASSERT_TRUE(waiting.waitArrived());
  download.release();
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(0); }));
  EXPECT_EQ(rig.blobRequests(wire), 1u);
  EXPECT_EQ(fixture::readFile(rig.dir / "a/one.bin"), shared);
  EXPECT_EQ(fixture::readFile(rig.dir / "b/two.bin"), shared);
}

TEST(StoreConcurrency, AdoptionDuringAnInstallLeavesNoRecordOfStaleBytes) {
  StoreRig rig;
  const std::string before = bytesOf(41, 3000);
  const std::string after = bytesOf(42, 3500);
  rig.host.publish(test::buildRelease(tier0({{"p.bin", before, -1}})));
  Gate oldCommit;
  std::atomic<int> commits{0};
  AssetStore store(rig.config());
  store.setTestHooks({[&](const std::string& step, const std::string& path) {
                        if (step == "commit" && path == "p.bin" && commits.fetch_add(1) == 0)
                          oldCommit.pass();
                      },
                      nullptr});
  ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  ASSERT_TRUE(oldCommit.waitArrived());

  // A new release changes the file while the old install holds its verified copy.
  rig.host.publish(test::buildRelease(tier0({{"p.bin", after, -1}}, 2)));
  ASSERT_EQ(store.sync().outcome, Outcome::Ok);
  ASSERT_TRUE(waitFor([&] { return store.isInstalled("p.bin"); }));
  oldCommit.release();
  ASSERT_TRUE(waitFor([&] { return rig.logged("install failed: p.bin (cancelled)"); }));
  ASSERT_TRUE(waitFor([&] { return store.progress().activeTasks == 0; }));

  EXPECT_EQ(fixture::readFile(rig.dir / "p.bin"), after);
  EXPECT_TRUE(store.isInstalled("p.bin"));
  const std::string leased = store.leaseFile("p.bin");
  ASSERT_FALSE(leased.empty());
  EXPECT_EQ(fixture::readFile(leased), after);
  EXPECT_TRUE(rig.folderEmpty(".assets/tmp"));
  EXPECT_EQ(store.progress().failedFiles, 0) << "a cancelled install is no failure";
}

TEST(StoreConcurrency, LeaseDuringEvictionGetsNothingOrKeepsTheFile) {
  StoreRig rig;
  AssetStore::Config config = rig.config();
  config.clock = [] { return int64_t{100000}; };
  config.cacheLimitBytes = 0;
  config.evictMinAgeSeconds = 0;  // only the lease keeps a file
  test::ReleaseSpec spec;
  spec.version = 1;
  test::GroupSpec cache{
      "cache", 0, "", true, std::nullopt, {{"c/first.bin", "first", -1}, {"c/second.bin", "second", -1}}, {}};
  spec.groups = {cache};
  const test::BuiltRelease release = test::buildRelease(spec);
  Gate evicting;
  AssetStore store(config);
  store.setTestHooks({[&](const std::string& step, const std::string& path) {
                        if (step == "evict" && path == "c/first.bin") evicting.pass();
                      },
                      nullptr});
  AssetStore::Impl& impl = store.impl();
  impl.adoptManifest(std::make_shared<Manifest>(fixture::manifestOf(release)), release.manifestSha256);
  for (const test::FileSpec& f : cache.files) {
    fixture::writeFile(rig.dir / f.path, f.content);
    impl.recordInstalled(*impl.currentManifest()->findFile(f.path), *impl.currentManifest(), 0);
  }

  // A lease taken first keeps its file.
  ASSERT_FALSE(store.leaseFile("c/second.bin").empty());
  // A lease asked for while the file is being evicted gets nothing.
  std::thread evictor([&] { impl.evict(0); });
  ASSERT_TRUE(evicting.waitArrived());
  EXPECT_EQ(store.leaseFile("c/first.bin"), "");
  evicting.release();
  evictor.join();
  EXPECT_FALSE(fs::exists(rig.dir / "c/first.bin"));
  EXPECT_EQ(store.leaseFile("c/first.bin"), "");
  EXPECT_EQ(fixture::readFile(rig.dir / "c/second.bin"), "second");
  EXPECT_TRUE(store.isInstalled("c/second.bin"));
}

TEST(StoreConcurrency, StopWaitsForRunningTasksAndQueuedOnesRunAfterTheNextOpen) {
  StoreRig rig;
  const test::ReleaseSpec spec =
      tier0({{"f/1", bytesOf(43, 100), -1}, {"f/2", bytesOf(44, 100), -1}, {"f/3", bytesOf(45, 100), -1}});
  rig.host.publish(test::buildRelease(spec));
  AssetStore::Config config = rig.config();
  config.workers = 1;
  Gate firstTask;
  std::atomic<int> tasks{0};
  std::mutex eventsMutex;
  std::vector<std::string> events;
  const auto note = [&](const std::string& event) {
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.push_back(event);
  };
  AssetStore store(config);
  store.setTestHooks({[&](const std::string& step, const std::string&) {
                        if (step != "task" || tasks.fetch_add(1) != 0) return;
                        firstTask.pass();
                        note("task released");
                      },
                      nullptr});
  ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  ASSERT_TRUE(firstTask.waitArrived());

  std::thread stopper([&] {
    store.stop();
    note("stop returned");
  });
  ASSERT_TRUE(waitFor([&] { return store.impl().isStopping(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  firstTask.release();
  stopper.join();
  {
    std::lock_guard<std::mutex> lock(eventsMutex);
    EXPECT_EQ(events, (std::vector<std::string>{"task released", "stop returned"}));
  }
  EXPECT_GE(store.progress().queuedForeground, 2);
  EXPECT_FALSE(store.isTierReady(0));

  EXPECT_EQ(store.open(), Outcome::Ok);
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(0); }));
  rig.expectInstalled(spec.groups[0]);
}

}  // namespace
}  // namespace vantrel::assets

#endif  // VANTREL_TEST_HOOKS
