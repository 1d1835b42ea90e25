// The background read of the three item presentation tables of the actor
// folder, started by the staged world load so that stage 3 parses from
// memory. The thread writes only into its own record and stores `done` last
// (release); the scene reads `done` with acquire order before it touches the
// bytes. Freeing the record joins the thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace vantrel_app {

struct WorldTablesPrefetch {
  WorldTablesPrefetch() = default;
  ~WorldTablesPrefetch() {
    if (thread.joinable()) thread.join();
  }
  WorldTablesPrefetch(const WorldTablesPrefetch&) = delete;
  WorldTablesPrefetch& operator=(const WorldTablesPrefetch&) = delete;

  // Starts the reader over the actor folder; false when the thread could not
  // be started (the record then reads the files itself, on the caller).
  bool start(const std::string& actorDir);
  bool isDone() const { return done.load(std::memory_order_acquire); }

  std::thread thread;
  std::atomic<bool> done{false};
  std::string glowBytes;
  std::string equipBytes;
  std::string dropsBytes;
  bool glowRead = false;
  bool equipRead = false;
  bool dropsRead = false;

 private:
  void readAll(const std::string& actorDir);
};

}  // namespace vantrel_app
