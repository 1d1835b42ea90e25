#include "app/world/feedback/map_downloads.h"

#include <memory>

#include "core/file_bytes.h"
#include "core/file_write.h"
#include "core/log.h"
#include "core/net/http_transport.h"

namespace vantrel_app {

namespace {

constexpr const char* kCartographyTag = "VantrelMapCartography";
constexpr const char* kMapProjectTag = "VantrelMapProject";

std::shared_ptr<vantrel::net::HttpTransport> mapTransport(const std::string& caFile, uint64_t maxBody) {
  vantrel::net::HttpTransportOptions options;
  options.caBundle = caFile;
  options.verifyTls = true;
  options.connectTimeoutSecs = 10;
  options.transferTimeoutSecs = 30;
  options.compress = true;
  options.maxBodyBytes = maxBody;
  return vantrel::net::makeHttpTransport(options);
}

vantrel::net::HttpRequest mapGet(const std::string& url, const std::atomic<bool>& stopping) {
  vantrel::net::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.maxRedirects = 0;
  request.onProgress = [&stopping](uint64_t, uint64_t) { return !stopping.load(); };
  return request;
}

}  // namespace

// ---- cartography ----

CartographyFetch::~CartographyFetch() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  workReady.notify_all();
  if (worker.joinable()) worker.join();
}

void CartographyFetch::configure(const std::string& baseUrl, const std::string& caFileSetting) {
  std::lock_guard<std::mutex> lock(mutex);
  baseUrl_ = baseUrl;
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
  caFile = caFileSetting;
}

std::string CartographyFetch::baseUrl() const {
  std::lock_guard<std::mutex> lock(mutex);
  return baseUrl_;
}

void CartographyFetch::startWorkerLocked() {
  if (!worker.joinable()) worker = std::thread([this] { workerLoop(); });
}

void CartographyFetch::request() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (baseUrl_.empty() || manifestPending || stopping) return;
    manifestPending = true;
    requests.push_back(CartographyRequest{1, {}, {}, {}});
    startWorkerLocked();
  }
  workReady.notify_one();
}

void CartographyFetch::fetchTiles(const std::vector<TileWanted>& tiles) {
  if (tiles.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (baseUrl_.empty() || stopping) return;
    for (const TileWanted& tile : tiles)
      requests.push_back(CartographyRequest{0, tile.key, tile.url, tile.signature});
    startWorkerLocked();
  }
  workReady.notify_one();
}

std::vector<CartographyResult> CartographyFetch::takeResults() {
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<CartographyResult> out(std::make_move_iterator(results.begin()),
                                     std::make_move_iterator(results.end()));
  results.clear();
  return out;
}

std::string CartographyFetch::resolveUrl(const std::string& path) const {
  if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) return path;
  const std::string base = baseUrl();
  if (!path.empty() && path.front() == '/') return base + path;
  return base + "/" + path;
}

void CartographyFetch::workerLoop() {
  while (true) {
    CartographyRequest job;
    std::string base;
    std::string ca;
    {
      std::unique_lock<std::mutex> lock(mutex);
      workReady.wait(lock, [this] { return stopping || !requests.empty(); });
      if (stopping) return;
      job = std::move(requests.front());
      requests.pop_front();
      base = baseUrl_;
      ca = caFile;
    }
    if (job.kind == 1) {
      const auto transport = mapTransport(ca, kCartographyManifestMaxBytes);
      vantrel::net::HttpRequest get = mapGet(base + "/map-editor/cartography", stopping);
      get.headers["accept"] = "application/json";
      get.headers["cache-control"] = "no-store";
      const vantrel::net::HttpResponse response = transport->send(get);
      std::vector<CartographyTile> tiles;
      const bool parsed =
          response.status == 200 && vantrel::world::parseCartographyManifest(response.body, tiles);
      std::lock_guard<std::mutex> lock(mutex);
      manifestPending = false;
      if (stopping) return;
      if (parsed) {
        CartographyResult result;
        result.kind = 0;
        result.tiles = std::move(tiles);
        results.push_back(std::move(result));
      } else {
        logPrint(kLogInfo, kCartographyTag, "cartography manifest: HTTP %d (the tiles stay as they are)",
                 static_cast<int>(response.status));
      }
    } else {
      const auto transport = mapTransport(ca, kCartographyTileMaxBytes);
      const vantrel::net::HttpResponse response = transport->send(mapGet(resolveUrl(job.url), stopping));
      if (stopping) return;
      CartographyResult result;
      if (response.status == 200 && !response.body.empty()) {
        result.kind = 1;
        result.body = response.body;
      } else {
        logPrint(kLogInfo, kCartographyTag, "cartography %s: HTTP %d", job.key.c_str(),
                 static_cast<int>(response.status));
        result.kind = 2;
      }
      result.key = std::move(job.key);
      result.url = std::move(job.url);
      result.signature = std::move(job.signature);
      std::lock_guard<std::mutex> lock(mutex);
      results.push_back(std::move(result));
    }
  }
}

// ---- map project ----

MapProjectFetch::~MapProjectFetch() {
  stopping = true;
  if (worker.joinable()) worker.join();
}

void MapProjectFetch::configure(MapProjectConfig config) {
  std::lock_guard<std::mutex> lock(stateMutex);
  baseUrl = std::move(config.baseUrl);
  caFile = std::move(config.caFile);
  cachePath = std::move(config.cachePath);
  tokenSource = std::move(config.tokenSource);
}

MapProjectConfig MapProjectFetch::config() const {
  std::lock_guard<std::mutex> lock(stateMutex);
  return MapProjectConfig{baseUrl, caFile, cachePath, tokenSource};
}

std::optional<vantrel::world::MapProject> MapProjectFetch::loadCached() const {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    path = cachePath;
  }
  if (path.empty()) return std::nullopt;
  std::string text;
  if (vantrel::readWholeFile(path, kMapProjectCacheMaxBytes, text) != vantrel::FileReadStatus::ok) {
    return std::nullopt;
  }
  return vantrel::world::parseMapProject(text);
}

void MapProjectFetch::request() {
  std::lock_guard<std::mutex> lock(startMutex);
  if (running.exchange(true)) {
    again = true;
    return;
  }
  if (worker.joinable()) worker.join();
  worker = std::thread([this] { downloadLoop(); });
}

std::optional<vantrel::world::MapProject> MapProjectFetch::poll() {
  std::lock_guard<std::mutex> lock(stateMutex);
  if (!fetched) return std::nullopt;
  std::optional<vantrel::world::MapProject> out = std::move(fetched);
  fetched.reset();
  if (out->runtimeRevision == appliedRevision) return std::nullopt;
  return out;
}

void MapProjectFetch::downloadLoop() {
  while (true) {
    again = false;
    if (!stopping) downloadOnce();
    // The last look at `again` and the end of the run happen together, so a
    // request either still finds the run active or starts a new one.
    std::lock_guard<std::mutex> lock(startMutex);
    if (again && !stopping) continue;
    running = false;
    return;
  }
}

void MapProjectFetch::downloadOnce() {
  MapProjectConfig config = this->config();
  if (config.baseUrl.empty()) return;
  const auto transport = mapTransport(config.caFile, kMapProjectMaxBytes);
  vantrel::net::HttpRequest get =
      mapGet(config.baseUrl + vantrel::world::mapProjectPath(false, ""), stopping);
  get.headers["accept"] = "application/json";
  get.headers["cache-control"] = "no-store";
  if (config.tokenSource) {
    const std::string token = config.tokenSource();
    if (!token.empty()) get.headers["authorization"] = "Bearer " + token;
  }
  const vantrel::net::HttpResponse response = transport->send(get);
  if (stopping) return;  // cancelled: nothing delivered, nothing logged
  if (response.status != 200) {
    logPrint(kLogInfo, kMapProjectTag, "map project: HTTP %d (the original data stays)",
             static_cast<int>(response.status));
    return;
  }
  std::optional<vantrel::world::MapProject> project = vantrel::world::parseMapProject(response.body);
  if (!project) {
    logPrint(kLogInfo, kMapProjectTag, "map project: unreadable body (the original data stays)");
    return;
  }
  // The cache is the old body or the new one, never a part of either.
  if (!config.cachePath.empty()) vantrel::writeFileAtomic(config.cachePath, response.body);
  std::lock_guard<std::mutex> lock(stateMutex);
  fetched = std::move(project);
}

}  // namespace vantrel_app
