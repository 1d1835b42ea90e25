// Threads the world scene starts for itself (downloads and requests whose
// results it polls). Each is tracked by name, so that shutdown can wait for
// all of them with a bound instead of leaving them running while the process
// ends.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel_app {

class SceneThreads {
 public:
  SceneThreads() = default;
  // Joins whatever still runs.
  ~SceneThreads();
  SceneThreads(const SceneThreads&) = delete;
  SceneThreads& operator=(const SceneThreads&) = delete;

  // Runs `body` on a new thread named `name`; threads that have finished are
  // joined first. A thread that cannot be created runs the body on the caller.
  void start(const std::string& name, std::function<void()> body);
  // Runs `body` on a new thread named `name`; false, with the body not run,
  // when no thread can be created (for work that must not block the caller).
  bool tryStart(const std::string& name, std::function<void()> body);
  // Waits until every thread has finished or `boundSeconds` passed, joins the
  // finished ones and returns the names of those still running.
  std::vector<std::string> waitAll(double boundSeconds);
  // Threads started and not yet joined.
  size_t count() const;

 private:
  struct Entry {
    std::string name;
    std::thread thread;
    std::shared_ptr<bool> done;  // written under `mutex_`
  };
  void joinFinishedLocked(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<Entry> entries_;
};

// Ends shutdown when scene threads outlived their bound: logs each one, and
// leaves the process without running static destructors (which they may still
// use). Does nothing for an empty list.
void endIfThreadsRemain(const std::vector<std::string>& stillRunning);

}  // namespace vantrel_app
