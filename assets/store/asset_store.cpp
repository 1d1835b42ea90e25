// The asset store object: configuration, the public operations (most forward
// to the implementation's files by concern), the installed-file queries, drop,
// stop and progress.
#include <algorithm>
#include <system_error>

#include "assets/store/asset_store_impl.h"

namespace vantrel::assets {

namespace fs = std::filesystem;

namespace {

std::string withTrailingSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url.push_back('/');
  return url;
}

}  // namespace

// ---- PathLocks ----

PathLocks::Guard::Guard(PathLocks& locks, std::string path) : locks_(locks), path_(std::move(path)) {
  std::unique_lock<std::mutex> lock(locks_.mutex_);
  locks_.released_.wait(lock, [&] { return !locks_.held_.count(path_); });
  locks_.held_.insert(path_);
}

PathLocks::Guard::~Guard() {
  {
    std::lock_guard<std::mutex> lock(locks_.mutex_);
    locks_.held_.erase(path_);
  }
  locks_.released_.notify_all();
}

// ---- AssetStore: forwarding ----

AssetStore::AssetStore(Config config) : impl_(std::make_unique<Impl>(std::move(config))) {}

AssetStore::~AssetStore() {
  impl_->stop();
}

Outcome AssetStore::open() {
  return impl_->open();
}
AssetStore::SyncResult AssetStore::sync() {
  return impl_->sync();
}
void AssetStore::stop() {
  impl_->stop();
}
void AssetStore::setBaseUrl(const std::string& url) {
  impl_->setBaseUrl(url);
}
std::string AssetStore::baseUrl() const {
  return impl_->baseUrl();
}
void AssetStore::setUnboundedCache(bool unbounded) {
  impl_->unboundedCache.store(unbounded);
}
bool AssetStore::hasManifest() const {
  return impl_->currentManifest() != nullptr;
}
int64_t AssetStore::manifestVersion() const {
  const auto m = impl_->currentManifest();
  return m ? m->version : 0;
}
bool AssetStore::hasFile(const std::string& path) const {
  const auto m = impl_->currentManifest();
  return m && m->findFile(path);
}
bool AssetStore::hasGroup(const std::string& groupId) const {
  const auto m = impl_->currentManifest();
  return m && m->findGroup(groupId);
}
bool AssetStore::isInstalled(const std::string& path) const {
  return impl_->isInstalled(path);
}
bool AssetStore::isTierReady(int maxTier) const {
  return impl_->isTierReady(maxTier);
}
uint64_t AssetStore::missingBytes(const std::string& groupId) const {
  return impl_->missingBytes(groupId);
}
uint64_t AssetStore::missingBytesUpToTier(int maxTier) const {
  return impl_->missingBytesUpToTier(maxTier);
}
std::string AssetStore::leaseFile(const std::string& path) {
  return impl_->leaseFile(path);
}
bool AssetStore::requestFile(const std::string& path, Priority priority) {
  return impl_->requestFile(path, priority);
}
void AssetStore::requestGroup(const std::string& groupId, Priority priority) {
  impl_->requestGroup(groupId, priority);
}
void AssetStore::requestTier(int maxTier, Priority priority) {
  impl_->requestTier(maxTier, priority);
}
void AssetStore::focusRegion(int regionX, int regionZ, int nearRadius, int farRadius) {
  impl_->focusRegion(regionX, regionZ, nearRadius, farRadius);
}
void AssetStore::retryFailed(Priority priority, bool skipNotFound) {
  impl_->retryFailed(priority, skipNotFound);
}
void AssetStore::dropFile(const std::string& path) {
  impl_->dropFile(path);
}
AssetStore::Progress AssetStore::progress() const {
  return impl_->progress();
}
void AssetStore::saveState() {
  impl_->state.save(true, impl_->nowSeconds(), 2);
}
uint64_t AssetStore::installedBytes() const {
  return impl_->state.totalBytes();
}
std::vector<AuditItem> AssetStore::auditItems() const {
  return impl_->auditItems();
}

#if VANTREL_TEST_HOOKS
void AssetStore::setTestHooks(TestHooks hooks) {
  impl_->hooks = std::move(hooks);
}
#endif

// ---- Impl: object and helpers ----

AssetStore::Impl::Impl(Config c)
    : config(std::move(c)),
      state(config.rootDir),
      url(withTrailingSlash(config.baseUrl)),
      cacheLimit(config.cacheLimitBytes),
      nextBackgroundStart(std::chrono::steady_clock::now()) {
  config.baseUrl = url;
}

AssetStore::Impl::~Impl() {
  stop();
}

void AssetStore::Impl::setBaseUrl(const std::string& newUrl) {
  std::lock_guard<std::mutex> lock(urlMutex);
  url = withTrailingSlash(newUrl);
}

std::string AssetStore::Impl::baseUrl() const {
  std::lock_guard<std::mutex> lock(urlMutex);
  return url;
}

bool AssetStore::Impl::isStopping() const {
  std::lock_guard<std::mutex> lock(mutex);
  return stopping.load();
}

bool AssetStore::Impl::sleepFor(int64_t ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(ms, 0));
  std::unique_lock<std::mutex> lock(sleepMutex);
  wake.wait_until(lock, until, [&] { return stopping.load(); });
  return !stopping.load();
}

std::shared_ptr<const Manifest> AssetStore::Impl::currentManifest() const {
  std::lock_guard<std::mutex> lock(mutex);
  return manifest;
}

int64_t AssetStore::Impl::nowSeconds() const {
  if (config.clock) return config.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t AssetStore::Impl::monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::optional<uint64_t> AssetStore::Impl::freeSpace() const {
#if VANTREL_TEST_HOOKS
  if (hooks.freeSpace) return hooks.freeSpace();
#endif
  std::error_code ec;
  const fs::space_info info = fs::space(config.rootDir, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(info.available);
}

void AssetStore::Impl::log(const std::string& line) const {
  if (config.log) config.log(line);
}

void AssetStore::Impl::testPoint([[maybe_unused]] const char* step,
                                 [[maybe_unused]] const std::string& subject) {
#if VANTREL_TEST_HOOKS
  if (hooks.pause) hooks.pause(step, subject);
#endif
}

std::string AssetStore::Impl::jobKey(const Manifest& m, const ManifestFile& file) {
  if (file.bundle < 0) return file.path;
  return "bundle|" + m.groups[static_cast<size_t>(file.group)].id + "|" + std::to_string(file.bundle);
}

std::string AssetStore::Impl::jobKey(const FileJob& job) {
  if (job.isBundleJob())
    return "bundle|" + job.manifest->groups[static_cast<size_t>(job.groupIndex)].id + "|" +
           std::to_string(job.bundleIndex);
  return job.manifest->files[static_cast<size_t>(job.fileIndex)].path;
}

// ---- Impl: installed-file queries ----

bool AssetStore::Impl::isInstalled(const std::string& path) const {
  const auto m = currentManifest();
  if (!m) return false;
  const ManifestFile* file = m->findFile(path);
  return file && state.hasDigest(file->path, file->sha256);
}

bool AssetStore::Impl::isTierReady(int maxTier) const {
  const auto m = currentManifest();
  if (!m) return false;
  for (const ManifestGroup& group : m->groups) {
    if (group.tier > maxTier) continue;
    for (int32_t index : group.files) {
      const ManifestFile& file = m->files[static_cast<size_t>(index)];
      if (!state.hasDigest(file.path, file.sha256)) return false;
    }
  }
  return true;
}

bool AssetStore::Impl::requestFile(const std::string& path, Priority priority) {
  const auto m = currentManifest();
  if (!m) return false;
  const ManifestFile* file = m->findFile(path);
  if (!file) return false;
  if (!state.hasDigest(file->path, file->sha256))
    requestGroup(m->groups[static_cast<size_t>(file->group)].id, priority);
  return true;
}

std::vector<AuditItem> AssetStore::Impl::auditItems() const {
  std::vector<AuditItem> items;
  const auto m = currentManifest();
  if (!m) return items;
  for (auto& [path, record] : state.records()) {
    const ManifestFile* file = m->findFile(path);
    if (!file || file->sha256 != record.sha256) continue;
    items.push_back(AuditItem{path, config.rootDir / path, file->size, file->sha256});
  }
  // Byte order: std::string compares as unsigned bytes.
  std::sort(items.begin(), items.end(),
            [](const AuditItem& a, const AuditItem& b) { return a.path < b.path; });
  return items;
}

// ---- Impl: drop, removal, stop, progress ----

std::optional<uint64_t> AssetStore::Impl::removeUnleased(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto lease = leases.find(path);
    if (lease != leases.end() && lease->second > 0) return std::nullopt;
    // Another removal of the path is under way; it does the work.
    if (!removing.insert(path).second) return 0;
  }
  uint64_t size = 0;
  {
    PathLocks::Guard guard(commitLocks, path);
    size = state.remove(path);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    removing.erase(path);
  }
  return size;
}

void AssetStore::Impl::dropFile(const std::string& path) {
  // The world scene names the path: never one that leads outside the data folder
  // or into the store's own folder.
  if (!isSafeAssetPath(path)) return;
  if (!removeUnleased(path)) return;
  state.save(false, nowSeconds(), 2);
}

void AssetStore::Impl::stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping.store(true);
    threads.swap(workerThreads);
  }
  work.notify_all();
  {
    std::lock_guard<std::mutex> lock(sleepMutex);
    wake.notify_all();
  }
  for (std::thread& t : threads) {
    if (t.joinable()) t.join();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    running = false;
  }
  state.save(true, nowSeconds(), 2);
}

AssetStore::Progress AssetStore::Impl::progress() const {
  Progress p;
  {
    std::lock_guard<std::mutex> lock(mutex);
    p.failedFiles = static_cast<int32_t>(failures.size());
    p.activeTasks = activeTasks;
    for (size_t q = 0; q < 2; ++q) {
      for (const FetchTask& task : queues[q]) {
        if (!task.job->cancelled.load()) ++p.queuedForeground;
      }
    }
  }
  p.bytesDone = bytesDone.load();
  p.bytesTotal = bytesTotal.load();
  p.filesDone = filesDone.load();
  p.filesTotal = filesTotal.load();
  p.offline = transportFailures.load() > 2;
  return p;
}

}  // namespace vantrel::assets
