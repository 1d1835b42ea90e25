#include "app/world/scene_threads.h"

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "core/log.h"

namespace vantrel_app {

namespace {
constexpr const char* kTag = "VantrelWorld";
}

SceneThreads::~SceneThreads() {
  std::vector<Entry> all;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    all = std::move(entries_);
  }
  for (Entry& e : all)
    if (e.thread.joinable()) e.thread.join();
}

void SceneThreads::joinFinishedLocked(std::unique_lock<std::mutex>& lock) {
  std::vector<Entry> finished;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (*it->done) {
      finished.push_back(std::move(*it));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  lock.unlock();
  for (Entry& e : finished)
    if (e.thread.joinable()) e.thread.join();
  lock.lock();
}

void SceneThreads::start(const std::string& name, std::function<void()> body) {
  std::unique_lock<std::mutex> lock(mutex_);
  joinFinishedLocked(lock);
  auto done = std::make_shared<bool>(false);
  auto task = std::make_shared<std::function<void()>>(std::move(body));
  try {
    std::thread thread([this, done, task] {
      (*task)();
      std::lock_guard<std::mutex> guard(mutex_);
      *done = true;
      finished_.notify_all();
    });
    entries_.push_back({name, std::move(thread), done});
  } catch (const std::system_error& e) {
    lock.unlock();
    logPrint(kLogWarn, kTag, "thread %s could not start (%s): running it here", name.c_str(), e.what());
    (*task)();
  }
}

bool SceneThreads::tryStart(const std::string& name, std::function<void()> body) {
  std::unique_lock<std::mutex> lock(mutex_);
  joinFinishedLocked(lock);
  auto done = std::make_shared<bool>(false);
  auto task = std::make_shared<std::function<void()>>(std::move(body));
  try {
    std::thread thread([this, done, task] {
      (*task)();
      std::lock_guard<std::mutex> guard(mutex_);
      *done = true;
      finished_.notify_all();
    });
    entries_.push_back({name, std::move(thread), done});
    return true;
  } catch (const std::system_error& e) {
    lock.unlock();
    logPrint(kLogWarn, kTag, "thread %s could not start (%s)", name.c_str(), e.what());
    return false;
  }
}

std::vector<std::string> SceneThreads::waitAll(double boundSeconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
  finished_.wait_until(lock, deadline, [this] {
    for (const Entry& e : entries_)
      if (!*e.done) return false;
    return true;
  });
  joinFinishedLocked(lock);
  std::vector<std::string> running;
  for (const Entry& e : entries_) running.push_back(e.name);
  return running;
}

size_t SceneThreads::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

void endIfThreadsRemain(const std::vector<std::string>& stillRunning) {
  if (stillRunning.empty()) return;
  for (const std::string& name : stillRunning)
    logPrint(kLogError, kTag, "shutdown: %s still runs after 3 s", name.c_str());
  logPrint(kLogError, kTag, "shutdown: ending the process without waiting any longer");
  std::quick_exit(0);
}

}  // namespace vantrel_app
