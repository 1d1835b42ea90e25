// Downloads of the map editor's cartography (the minimap tile manifest and the
// tile images) and of its runtime map project, each on a worker thread of its
// own. The world scene holds both, configures them on the first entry into
// the world, posts requests and takes the results once a frame.
//
// Destroying either one stops its worker within about a second, even while a
// server holds an answer open: every exchange is cancelled once stopping is
// set, and a cancelled download delivers nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/world/map_documents.h"
#include "render/world/map_project.h"

namespace vantrel_app {

// Largest bodies kept, below the transport's own default.
inline constexpr uint64_t kCartographyManifestMaxBytes = uint64_t(32) << 20;
inline constexpr uint64_t kCartographyTileMaxBytes = uint64_t(16) << 20;
inline constexpr uint64_t kMapProjectMaxBytes = uint64_t(32) << 20;
// A cached project above this size is not read back.
inline constexpr uint64_t kMapProjectCacheMaxBytes = uint64_t(64) << 20;

using vantrel::world::CartographyTile;

struct CartographyRequest {
  uint8_t kind = 0;  // 1 = the manifest, 0 = a tile
  std::string key;   // a tile's "rx,ry"
  std::string url;
  std::string signature;
};

struct CartographyResult {
  int32_t kind = 0;                    // 0 = manifest parsed, 1 = tile image fetched, 2 = tile failed
  std::vector<CartographyTile> tiles;  // kind 0
  std::string key;
  std::string url;
  std::string signature;
  std::string body;  // kind 1: the image file's bytes
};

class CartographyFetch {
 public:
  struct TileWanted {
    std::string key;
    std::string url;
    std::string signature;
  };

  CartographyFetch() = default;
  ~CartographyFetch();
  CartographyFetch(const CartographyFetch&) = delete;
  CartographyFetch& operator=(const CartographyFetch&) = delete;

  // The service's scheme, host and port (a trailing '/' is cut) and the
  // transport's certificate setting (a PEM text or file; empty for the
  // system's store).
  void configure(const std::string& baseUrl, const std::string& caFile);
  // Posts a manifest request; dropped before `configure` and while one is
  // queued or in flight.
  void request();
  // Posts tile requests in order; dropped while no base URL is configured.
  void fetchTiles(const std::vector<TileWanted>& tiles);
  // Every finished result, in order.
  std::vector<CartographyResult> takeResults();

  // A tile or path URL as requested: absolute URLs as they are, others after
  // the base URL.
  std::string resolveUrl(const std::string& path) const;
  std::string baseUrl() const;
#if VANTREL_TEST_HOOKS
  // Queues a result as the worker would.
  void pushResultForTesting(CartographyResult result) {
    std::lock_guard<std::mutex> lock(mutex);
    results.push_back(std::move(result));
  }
#endif

 private:
  void startWorkerLocked();
  void workerLoop();

  mutable std::mutex mutex;
  std::condition_variable workReady;
  std::deque<CartographyRequest> requests;
  std::deque<CartographyResult> results;
  std::thread worker;
  std::atomic<bool> stopping{false};
  bool manifestPending = false;
  std::string baseUrl_;
  std::string caFile;
};

struct MapProjectConfig {
  std::string baseUrl;
  std::string caFile;
  std::string cachePath;
  // The bearer token for the project request; empty sends none.
  std::function<std::string()> tokenSource;
};

class MapProjectFetch {
 public:
  MapProjectFetch() = default;
  ~MapProjectFetch();
  MapProjectFetch(const MapProjectFetch&) = delete;
  MapProjectFetch& operator=(const MapProjectFetch&) = delete;

  void configure(MapProjectConfig config);
  MapProjectConfig config() const;
  // The project in the cache file, when there is one that reads.
  std::optional<vantrel::world::MapProject> loadCached() const;
  // Asks for a download; requests during a running download lead to exactly
  // one more download after it.
  void request();
  // The newest downloaded project, once, and only when its runtime revision
  // differs from `appliedRevision`.
  std::optional<vantrel::world::MapProject> poll();
  // A download run is active (repeats included).
  bool busy() const { return running.load(); }

  // The runtime revision the world scene applied last; -1 before any.
  int64_t appliedRevision = -1;

 private:
  void downloadLoop();
  void downloadOnce();

  std::string baseUrl;
  std::string caFile;
  std::string cachePath;
  std::function<std::string()> tokenSource;
  mutable std::mutex stateMutex;
  std::mutex startMutex;
  std::thread worker;
  std::atomic<bool> running{false};
  std::atomic<bool> again{false};
  std::atomic<bool> stopping{false};
  std::optional<vantrel::world::MapProject> fetched;
};

}  // namespace vantrel_app
