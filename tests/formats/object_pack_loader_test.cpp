// The object pack loader under a frame harness: `update` with chosen frame
// times, hooks that record their calls in order, and (in test builds) a gate
// that holds the worker at the start of an open, so that the races of a
// release, a restart or a shutdown during an open are staged deterministically.
#include "assets/formats/object_pack_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/formats/temp_folder.h"
#include "tests/support/object_pack_builder.h"

namespace {

using namespace std::chrono_literals;
using vantrel::test::ObjectPackBuilder;
using vantrel::test::TempFolder;
using vantrel::world::ObjectPackLoader;
using vantrel::world::ObjectPackState;

constexpr uint32_t kStamp = 0xC00C0001;

// Holds the worker at the start of an open until opened.
class Gate {
 public:
  void pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  bool waitEntered(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return entered_ >= n; });
  }
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  int entered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entered_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int entered_ = 0;
};

struct Harness {
  TempFolder dir;
  std::vector<std::string> names = {"o_0.vwop", "o_1.vwop", "o_2.vwop"};
  std::set<std::string> installed;
  std::vector<std::string> events;  // hook calls in order
  Gate gate;
  bool startWaited = false;
  std::unique_ptr<ObjectPackLoader> loader = std::make_unique<ObjectPackLoader>();

  explicit Harness(bool installedHook = true) {
    loader->setRequestHook([this](const std::string& name) { events.push_back("request " + name); });
    if (installedHook) {
      loader->setInstalledHook([this](const std::string& name) {
        events.push_back("installed? " + name);
        return installed.count(name) > 0;
      });
    }
    loader->setRefusedHook([this](const std::string& name) { events.push_back("refused " + name); });
    loader->setLogHook([this](const std::string& text) { events.push_back("log " + text); });
#if VANTREL_TEST_HOOKS
    loader->setTestSeam({.beforeOpen = [this](const std::string&) { gate.pass(); },
                         .startWaits =
                             [this] {
                               startWaited = true;
                               gate.open();
                             },
                         .stopping = [this] { gate.open(); }});
#endif
  }

  // Writes pack `index` (by rename) and marks it installed.
  void install(uint32_t index, uint32_t stamp = kStamp, int extraModels = 0) {
    ObjectPackBuilder b(index, stamp);
    for (int i = 0; i < extraModels; ++i) b.addModel(3);
    dir.write(names[index], b.build());
    installed.insert(names[index]);
  }
  void start() {
    loader->start(dir.path.string(), names, kStamp);
  }
  std::string path(uint32_t index) const {
    return dir.at(names[index]);
  }

  // Runs frames of no time until the entry leaves Loading (the worker's result
  // arrives); false after 10 s.
  bool settle(uint32_t index) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      loader->update(0);
      if (loader->state(index) != ObjectPackState::Loading) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  size_t count(const std::string& event) const {
    return size_t(std::count(events.begin(), events.end(), event));
  }
  std::string notice(uint32_t index) const {
    return "log object pack " + names[index] +
           " is not installed yet; its models are skipped until it arrives";
  }
};

TEST(ObjectPackLoader, UnloadsAtTheFourthUpdateAfterTheLastRelease) {
  Harness h;
  h.install(0);
  h.start();
  h.loader->acquire(0);
  h.loader->acquire(0);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Loading);
  EXPECT_EQ(h.loader->pendingCount(), 1u);
  ASSERT_TRUE(h.settle(0));
  ASSERT_EQ(h.loader->state(0), ObjectPackState::Loaded);
  ASSERT_NE(h.loader->pack(0), nullptr);
  EXPECT_EQ(h.loader->pack(0)->modelCount(), 2u);
  EXPECT_EQ(h.loader->mappedBytes(), std::filesystem::file_size(h.path(0)));
  EXPECT_EQ(h.loader->pendingCount(), 0u);
  EXPECT_EQ(h.events, (std::vector<std::string>{"request o_0.vwop", "installed? o_0.vwop"}));

  h.loader->release(0);
  for (int i = 0; i < 20; ++i) h.loader->update(0.5f);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Loaded);  // one user left
  h.loader->release(0);
  h.loader->release(0);  // no user left to release: ignored
  for (int i = 1; i <= 3; ++i) {
    h.loader->update(0.016f);
    EXPECT_EQ(h.loader->state(0), ObjectPackState::Loaded) << i;
  }
  h.loader->update(0.016f);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Idle);
  EXPECT_EQ(h.loader->pack(0), nullptr);
  EXPECT_EQ(h.loader->mappedBytes(), 0u);

  // An acquire before the fourth update cancels the unload.
  h.loader->acquire(0);
  ASSERT_TRUE(h.settle(0));
  h.loader->release(0);
  h.loader->update(0.016f);
  h.loader->update(0.016f);
  h.loader->acquire(0);
  for (int i = 0; i < 10; ++i) h.loader->update(0.016f);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Loaded);
  EXPECT_EQ(h.count("request o_0.vwop"), 2u);  // the pack was not opened again
}

TEST(ObjectPackLoader, MissingPackIsAskedForEverySecondUntilItArrives) {
  Harness h;
  h.start();
  h.loader->acquire(1);
  EXPECT_EQ(h.loader->state(1), ObjectPackState::Missing);
  EXPECT_EQ(h.loader->pendingCount(), 1u);
  // Sixty frames of a quarter second; the pack arrives after 3.5 s.
  for (int frame = 1; frame <= 60; ++frame) {
    if (frame == 14) h.install(1);
    h.loader->update(0.25f);
    if (h.loader->state(1) == ObjectPackState::Loading) ASSERT_TRUE(h.settle(1));
  }
  EXPECT_EQ(h.loader->state(1), ObjectPackState::Loaded);
  std::vector<std::string> expected = {"request o_1.vwop", "installed? o_1.vwop", h.notice(1)};
  for (int second = 1; second <= 4; ++second) {
    expected.push_back("request o_1.vwop");
    expected.push_back("installed? o_1.vwop");
  }
  EXPECT_EQ(h.events, expected);

  // A new idle period logs the notice again.
  h.loader->release(1);
  for (int i = 0; i < 4; ++i) h.loader->update(0.25f);
  ASSERT_EQ(h.loader->state(1), ObjectPackState::Idle);
  h.installed.clear();
  h.loader->acquire(1);
  h.loader->update(1.0f);
  EXPECT_EQ(h.count(h.notice(1)), 2u);
  // Releasing a missing pack makes it idle at once.
  h.loader->release(1);
  EXPECT_EQ(h.loader->state(1), ObjectPackState::Idle);
  EXPECT_EQ(h.loader->pendingCount(), 0u);
}

TEST(ObjectPackLoader, StalePackIsRefusedAndRetriedWithGrowingWaits) {
  Harness h;
  h.install(0, kStamp + 1);
  h.start();
  h.loader->acquire(0);
  ASSERT_TRUE(h.settle(0));
  ASSERT_EQ(h.loader->state(0), ObjectPackState::Failed);
  const std::string failure =
      "log object pack load failed (retrying): object pack belongs to another cook (stale stamp): " +
      h.path(0);
  ASSERT_GE(h.events.size(), 2u);
  EXPECT_EQ(h.events[h.events.size() - 2], failure);
  EXPECT_EQ(h.events.back(), "refused o_0.vwop");
  EXPECT_EQ(h.loader->pendingCount(), 1u);

  // Seconds of frame time from each failure to the next request.
  auto nextWait = [&] {
    const size_t requests = h.count("request o_0.vwop");
    double waited = 0;
    while (h.count("request o_0.vwop") == requests && waited < 1000) {
      h.loader->update(0.5f);
      waited += 0.5;
    }
    EXPECT_TRUE(h.settle(0));
    return waited;
  };
  std::vector<double> waits;
  for (int i = 0; i < 7; ++i) waits.push_back(nextWait());
  EXPECT_EQ(waits, (std::vector<double>{3, 6, 12, 24, 48, 60, 60}));
  EXPECT_EQ(h.count(failure), 8u);
  EXPECT_EQ(h.count("refused o_0.vwop"), 8u);

  // A fresh file loads on the next retry, and success starts the waits over.
  h.install(0);
  EXPECT_EQ(nextWait(), 60);
  ASSERT_EQ(h.loader->state(0), ObjectPackState::Loaded);
  h.loader->release(0);
  for (int i = 0; i < 4; ++i) h.loader->update(0);
  ASSERT_EQ(h.loader->state(0), ObjectPackState::Idle);
  h.install(0, kStamp + 1);
  h.loader->acquire(0);
  ASSERT_TRUE(h.settle(0));
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Failed);
  EXPECT_EQ(nextWait(), 3);
  EXPECT_EQ(nextWait(), 6);
  // Going idle starts them over too.
  h.loader->release(0);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Idle);
  h.loader->acquire(0);
  ASSERT_TRUE(h.settle(0));
  EXPECT_EQ(nextWait(), 3);
}

TEST(ObjectPackLoader, IndicesPastTheListDoNothing) {
  Harness h;
  h.loader->acquire(0);  // before any start: an empty list
  h.loader->release(0);
  h.start();
  h.loader->acquire(3);
  h.loader->release(3);
  h.loader->acquire(0xFFFFFFFF);
  h.loader->update(1);
  EXPECT_EQ(h.loader->pack(3), nullptr);
  EXPECT_EQ(h.loader->state(3), ObjectPackState::Idle);
  EXPECT_EQ(h.loader->pendingCount(), 0u);
  EXPECT_TRUE(h.events.empty());
  EXPECT_EQ(h.loader->entryCount(), 3u);
}

TEST(ObjectPackLoader, WithoutTheHookAnyFileAtThePathCounts) {
  Harness h(/*installedHook=*/false);
  h.names = {"packs/o_0.vwop", "o_1.vwop", "o_2.vwop"};
  h.loader->start(h.dir.path.string() + "/", h.names, kStamp);  // a separator already at the end
  h.loader->acquire(0);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Missing);
  std::filesystem::create_directory(h.dir.path / "packs");
  h.install(0);
  h.loader->update(1.0f);
  ASSERT_TRUE(h.settle(0));
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Loaded);

  // A FIFO or a folder at the path exists, but is refused without blocking the worker.
  ASSERT_EQ(::mkfifo(h.path(1).c_str(), 0600), 0);
  std::filesystem::create_directory(h.path(2));
  for (uint32_t i : {1u, 2u}) {
    h.loader->acquire(i);
    ASSERT_TRUE(h.settle(i));
    EXPECT_EQ(h.loader->state(i), ObjectPackState::Failed);
    EXPECT_EQ(h.count("log object pack load failed (retrying): cannot open package: " + h.path(i)), 1u);
    EXPECT_EQ(h.count("refused " + h.names[i]), 1u);
  }
  EXPECT_EQ(h.loader->pendingCount(), 2u);
}

#if VANTREL_TEST_HOOKS

TEST(ObjectPackLoader, ReleaseWhileLoadingDropsThePack) {
  Harness h;
  h.install(0);
  h.start();
  h.gate.close();
  h.loader->acquire(0);
  ASSERT_TRUE(h.gate.waitEntered(1));
  h.loader->release(0);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Loading);
  EXPECT_EQ(h.loader->pendingCount(), 0u);
  h.gate.open();
  ASSERT_TRUE(h.settle(0));
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Idle);
  EXPECT_EQ(h.loader->pack(0), nullptr);
  EXPECT_EQ(h.loader->mappedBytes(), 0u);
  EXPECT_EQ(h.events, (std::vector<std::string>{"request o_0.vwop", "installed? o_0.vwop"}));
}

TEST(ObjectPackLoader, StartDuringAnOpenWaitsAndDiscardsItsResult) {
  Harness h;
  h.install(0);
  h.start();
  h.gate.close();
  h.loader->acquire(0);
  ASSERT_TRUE(h.gate.waitEntered(1));

  // The new list names a different file at index 0: three more models.
  TempFolder other;
  ObjectPackBuilder b(0, kStamp);
  for (int i = 0; i < 3; ++i) b.addModel(3);
  other.write("o_0.vwop", b.build());
  h.loader->start(other.path.string(), h.names, kStamp);  // opens the gate once it waits
  EXPECT_TRUE(h.startWaited);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(h.loader->state(i), ObjectPackState::Idle) << i;

  h.gate.close();
  h.loader->acquire(0);
  ASSERT_TRUE(h.gate.waitEntered(2));
  for (int i = 0; i < 5; ++i) h.loader->update(0.1f);
  EXPECT_EQ(h.loader->state(0), ObjectPackState::Loading);  // the old result was not applied
  EXPECT_EQ(h.loader->pack(0), nullptr);
  h.gate.open();
  ASSERT_TRUE(h.settle(0));
  ASSERT_EQ(h.loader->state(0), ObjectPackState::Loaded);
  EXPECT_EQ(h.loader->pack(0)->modelCount(), 5u);
  EXPECT_EQ(h.gate.entered(), 2);
}

TEST(ObjectPackLoader, DestructionWaitsForTheOpenInProgressAndDropsTheQueue) {
  Harness h;
  h.install(0);
  h.install(1);
  h.start();
  h.gate.close();
  h.loader->acquire(0);
  h.loader->acquire(1);  // queued behind the open that the gate holds
  ASSERT_TRUE(h.gate.waitEntered(1));
  h.loader.reset();  // the gate opens once the worker has been told to stop
  EXPECT_EQ(h.gate.entered(), 1);
}

#endif  // VANTREL_TEST_HOOKS

}  // namespace
