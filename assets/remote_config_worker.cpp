// The moving half of the remote configuration: start and stop, the worker
// thread that fetches the signed pair, verifies it, refuses rollbacks and
// foreign hosts and adopts it, and the cache files that let the next start use
// the last verified document before the network answers. No failure here throws
// or reaches the player: the client keeps what it has and tries again later.
#include <algorithm>
#include <chrono>
#include <system_error>

#include "assets/file_io.h"
#include "assets/remote_config_files.h"
#include "assets/remote_config_service.h"
#include "core/text.h"

namespace vantrel::assets {

namespace {

using remoteconfig::Config;

constexpr auto kBadSignatureRetryDelay = std::chrono::milliseconds(400);

// Whole file, false when it cannot be read or is empty.
bool readCacheFile(const std::filesystem::path& path, std::string& out) {
  std::string text;
  if (!readFileBytes(path, text) || text.empty()) return false;
  out = std::move(text);
  return true;
}

bool refreshesAfter(FetchOutcome outcome) {
  return outcome == FetchOutcome::Ok || outcome == FetchOutcome::NotFound ||
         outcome == FetchOutcome::Rollback;
}

}  // namespace

void RemoteConfigService::log(const std::string& line) const {
  if (options_.log) options_.log(line);
}

void RemoteConfigService::writeCacheFile(const char* name, std::string_view text) const {
  const std::filesystem::path path = options_.cacheFolder / name;
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  // A failed write leaves the old file; the document stays adopted in memory.
  (void)writeFileThrough(path, temporary, text.data(), text.size());
}

// ---- start and stop ----

void RemoteConfigService::start(RemoteConfigOptions options) {
  stop();
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    options_ = std::move(options);
    auto profile = std::make_shared<DeviceProfile>();
    profile->deviceId = options_.deviceId;
    profile->appVersionCode = options_.appVersionCode;
    profile->appVersion = options_.appVersion;
    profile->deviceClass = options_.deviceClass;
    profile->gpu = options_.gpu;
    profile->deviceModel = options_.deviceModel;
    profile->androidSdk = options_.androidSdk;
    profile->locale = options_.locale;
    profile->platform = options_.platform;
    profile_ = std::move(profile);
    current_ = std::make_shared<const Config>();
    highestRevision_ = 0;
    dismissed_.clear();
  }
  adoptedFromCache_.store(false);
  {
    std::lock_guard<std::mutex> lock(workerMutex_);
    stop_ = false;
    wake_ = false;
    status_ = WorkerStatus{};
  }
  if (!options_.cacheFolder.empty()) {
    std::string text;
    if (readCacheFile(options_.cacheFolder / kConfigRevisionFile, text)) {
      std::lock_guard<std::mutex> lock(stateMutex_);
      highestRevision_ = revisionFromText(text);
    }
    if (readCacheFile(options_.cacheFolder / kConfigDismissedFile, text)) {
      std::set<std::string> ids = dismissedIdsFromText(text);
      std::lock_guard<std::mutex> lock(stateMutex_);
      dismissed_ = std::move(ids);
    }
  }
  loadFromCache();
  if (options_.startWorker) {
    {
      std::lock_guard<std::mutex> lock(workerMutex_);
      status_.running = true;
    }
    worker_ = std::thread([this] { workerLoop(); });
  }
}

void RemoteConfigService::stop() {
  {
    std::lock_guard<std::mutex> lock(workerMutex_);
    stop_ = true;
  }
  workerCv_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> lock(workerMutex_);
  status_.running = false;
}

void RemoteConfigService::onBackground() {
  active_.store(false);
}

void RemoteConfigService::onForeground() {
  active_.store(true);
  if (nowSeconds() - lastAttempt_.load() > 59) refreshNow();
}

void RemoteConfigService::refreshNow() {
  {
    std::lock_guard<std::mutex> lock(workerMutex_);
    wake_ = true;
  }
  workerCv_.notify_all();
}

RemoteConfigService::WorkerStatus RemoteConfigService::workerStatus() const {
  std::lock_guard<std::mutex> lock(workerMutex_);
  WorkerStatus status = status_;
  status.wakePending = wake_;
  return status;
}

// ---- the worker ----

void RemoteConfigService::workerLoop() {
  std::unique_lock<std::mutex> lock(workerMutex_);
  int64_t interval = 0;  // the first cycle runs at once
  while (!stop_) {
    if (interval > 0) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(interval);
      const bool signalled = workerCv_.wait_until(lock, deadline, [this] { return stop_ || wake_; });
      if (stop_) break;
      if (!signalled) ++status_.waitsElapsed;
      // In the background a timed wait only leads to the next wait.
      if (!wake_ && !active_.load()) continue;
    }
    wake_ = false;
    ++status_.cyclesStarted;
    lock.unlock();
    const FetchOutcome outcome = fetchCycle();
    lock.lock();
    const int32_t seconds = refreshesAfter(outcome) ? options_.refreshSeconds : options_.retrySeconds;
    interval = std::max<int64_t>(seconds, 1);
    status_.lastOutcome = outcome;
    status_.nextWaitSeconds = interval;
    ++status_.cyclesFinished;
  }
}

FetchOutcome RemoteConfigService::fetchCycle() {
  // 1-2. The attempt's time, then whether anything may be fetched at all.
  lastAttempt_.store(nowSeconds());
  if (!options_.fetch || options_.baseUrl.empty() || !hostAllowed(options_.baseUrl))
    return FetchOutcome::HostDenied;
  // 3. The folder URL.
  std::string base = options_.baseUrl;
  if (base.back() != '/') base += '/';
  // 4. At most two attempts; a bad signature may be a document and signature
  // caught between two publications, so the pair is fetched again once.
  std::string document;
  std::string signature;
  auto fresh = std::make_shared<Config>();
  for (int attempt = 0;; ++attempt) {
    FetchOutcome failure = FetchOutcome::Ok;
    if (!fetchToString(base + "latest.json", kMaxConfigDocumentBytes, document, failure)) return failure;
    if (!fetchToString(base + "latest.json.sig", kMaxConfigSignatureBytes, signature, failure))
      return failure;
    signature = std::string(trimTrailingLineSpace(signature));
    const FetchOutcome outcome = parseConfig(document, signature, options_.trustedKeys, *fresh);
    if (outcome == FetchOutcome::Ok) break;
    if (outcome != FetchOutcome::BadSignature || attempt > 0) return outcome;
    document.clear();
    signature.clear();
    std::unique_lock<std::mutex> lock(workerMutex_);
    if (workerCv_.wait_for(lock, kBadSignatureRetryDelay, [this] { return stop_; })) return outcome;
  }
  // 5. A document of another channel.
  if (!fresh->channel.empty() && fresh->channel != options_.channel) return FetchOutcome::BadDocument;
  // 6-7. The rollback floor.
  int64_t highest = 0;
  int64_t currentRevision = 0;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    highest = highestRevision_;
    currentRevision = current_->revision;
  }
  if (fresh->revision < highest) {
    log("rollback rejected: revision " + std::to_string(fresh->revision) + " < " + std::to_string(highest));
    return FetchOutcome::Rollback;
  }
  // 8. A new revision, or the cached one now confirmed by the network.
  if (fresh->revision != currentRevision || adoptedFromCache_.load())
    adopt(std::move(fresh), document, signature, false);
  return FetchOutcome::Ok;
}

bool RemoteConfigService::fetchToString(const std::string& url, size_t limit, std::string& out,
                                        FetchOutcome& failure) const {
  const std::map<std::string, std::string> headers{{"Cache-Control", "no-cache"}};
  Fetched fetched = options_.fetch(url, headers);
  if (fetched.status == 0) {
    failure = FetchOutcome::Offline;
    return false;
  }
  if (fetched.status == 404) {
    failure = FetchOutcome::NotFound;
    return false;
  }
  if (fetched.status != 200 || fetched.body.empty() || fetched.body.size() > limit) {
    failure = FetchOutcome::Network;
    return false;
  }
  out = std::move(fetched.body);
  return true;
}

bool RemoteConfigService::hostAllowed(const std::string& url) const {
  const std::string host = hostOfHttpsUrl(url);
  if (host.empty()) return false;
  return std::any_of(options_.allowedHosts.begin(), options_.allowedHosts.end(),
                     [&](const std::string& allowed) { return asciiLower(allowed) == host; });
}

void RemoteConfigService::adopt(std::shared_ptr<const Config> document, const std::string& text,
                                const std::string& signature, bool fromCache) {
  const int64_t revision = document->revision;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    current_ = std::move(document);
    highestRevision_ = std::max(highestRevision_, revision);
  }
  adoptedFromCache_.store(fromCache);
  adoptionCount.fetch_add(1);
  if (!options_.cacheFolder.empty()) {
    if (!fromCache) {
      writeCacheFile(kConfigSignatureFile, signature);
      writeCacheFile(kConfigDocumentFile, text);
    }
    writeCacheFile(kConfigRevisionFile, std::to_string(revision));
  }
  log("config adopted: revision " + std::to_string(revision) + (fromCache ? " (cache)" : ""));
}

bool RemoteConfigService::loadFromCache() {
  if (options_.cacheFolder.empty()) return false;
  std::string text;
  std::string signature;
  if (!readCacheFile(options_.cacheFolder / kConfigDocumentFile, text) ||
      !readCacheFile(options_.cacheFolder / kConfigSignatureFile, signature))
    return false;
  signature = std::string(trimTrailingLineSpace(signature));
  auto document = std::make_shared<Config>();
  const FetchOutcome outcome = parseConfig(text, signature, options_.trustedKeys, *document);
  std::string word;
  if (outcome == FetchOutcome::Ok) {
    int64_t highest = 0;
    {
      std::lock_guard<std::mutex> lock(stateMutex_);
      highest = highestRevision_;
    }
    if ((!document->channel.empty() && document->channel != options_.channel) ||
        document->revision < highest) {
      word = "channel / revision";
    } else {
      adopt(std::move(document), text, signature, true);
      return true;
    }
  } else {
    word = fetchOutcomeWord(outcome);
  }
  log("cache rejected: " + word);
  return false;
}

}  // namespace vantrel::assets
