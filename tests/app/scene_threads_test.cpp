#include "app/world/scene_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/log.h"

namespace vantrel_app {
namespace {

TEST(SceneThreads, WaitJoinsFinishedThreadsAndNamesTheOthers) {
  SceneThreads threads;
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> ran{0};
  threads.start("quick", [&] { ++ran; });
  threads.start("help request", [&] {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return release; });
    ++ran;
  });
  EXPECT_EQ(threads.waitAll(0.05), std::vector<std::string>{"help request"});
  EXPECT_EQ(threads.count(), 1u);
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  cv.notify_all();
  EXPECT_TRUE(threads.waitAll(10.0).empty());
  EXPECT_EQ(threads.count(), 0u);
  EXPECT_EQ(ran, 2);
}

TEST(SceneThreads, StartReapsFinishedThreads) {
  SceneThreads threads;
  std::atomic<int> ran{0};
  for (int i = 0; i < 20; ++i) {
    threads.start("request", [&] { ++ran; });
    EXPECT_TRUE(threads.waitAll(10.0).empty());
  }
  threads.start("request", [&] { ++ran; });
  EXPECT_LE(threads.count(), 1u);
  EXPECT_TRUE(threads.waitAll(10.0).empty());
  EXPECT_EQ(ran, 21);
}

TEST(SceneThreadsDeathTest, ThreadsLeftAfterTheBoundEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  endIfThreadsRemain({});  // nothing left: nothing happens
  EXPECT_EXIT(
      {
        closeLogForTesting();
        openLog(true, ::testing::TempDir() + "/scene-threads-log");
        endIfThreadsRemain({"changelog", "web request"});
      },
      ::testing::ExitedWithCode(0), "shutdown: changelog still runs after 3 s\n.*web request still runs");
}

}  // namespace
}  // namespace vantrel_app
