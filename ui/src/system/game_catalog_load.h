// The UI's game catalog ("catalog.vgc" of the UI game folder), read whole on a
// loader thread while the world data loads, so attaching the game windows
// later does not wait for the disk. The thread is joined before a new read and
// on destruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::ui {

class GameCatalogLoad {
 public:
  GameCatalogLoad() = default;
  ~GameCatalogLoad() { join(); }
  GameCatalogLoad(const GameCatalogLoad&) = delete;
  GameCatalogLoad& operator=(const GameCatalogLoad&) = delete;

  // Starts reading folder + "/catalog.vgc" (a read still running is waited for).
  // With a data folder, the same thread then loads the buff text table from it,
  // so the first buff tooltip on the main thread finds it ready.
  void start(const std::string& folder, const std::string& dataDir = {});
  // True when no read runs: none was started or the last one finished.
  bool ready() const { return !running_.load(std::memory_order_acquire); }
  // The last read found the catalog; valid once ready.
  bool found() const { return found_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

  // The entity-to-model hook the game windows use (the model reference of an
  // entity's code name, 0 when unknown).
  std::function<uint32_t(uint32_t)> entityModel;
  bool gameAttached = false;

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
  bool found_ = false;
  std::vector<uint8_t> bytes_;
};

}  // namespace vantrel::ui
