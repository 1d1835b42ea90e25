#include "app/boot/asset_boot.h"

#include <chrono>
#include <exception>
#include <system_error>

#include "app/boot/boot_steps.h"
#include "assets/trusted_keys.h"
#include "core/log.h"
#include "core/net/http_transport.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelAssets";
constexpr double kMiB = 1048576.0;

using vantrel::assets::AssetStore;
using vantrel::assets::Outcome;
using vantrel::assets::Priority;

void pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

AssetBoot::AssetBoot() = default;

AssetBoot::~AssetBoot() {
  stop();
  resolveChannel = nullptr;
  sharedFiles.reset();
  textures.reset();
  store.reset();
}

std::optional<uint64_t> AssetBoot::freeSpaceOf(const std::filesystem::path& folder) const {
  if (seams.freeSpace) return seams.freeSpace(folder);
  std::error_code ec;
  const std::filesystem::space_info info = std::filesystem::space(folder, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(info.available);
}

std::shared_ptr<vantrel::net::HttpTransport> AssetBoot::makeTransport(int connectSecs,
                                                                      int transferSecs) const {
  vantrel::net::HttpTransportOptions options;
  options.caBundle = config_.caBundle;
  options.verifyTls = true;
  options.connectTimeoutSecs = connectSecs;
  options.transferTimeoutSecs = transferSecs;
  options.compress = true;
  return vantrel::net::makeHttpTransport(options);
}

void AssetBoot::start(Config config) {
  stopRequested.store(true);
  if (storeThread.joinable()) storeThread.join();
  if (auditThread.joinable()) auditThread.join();
  stopTextures();
  if (store) store->stop();

  config_ = std::move(config);
  logBootStep("asset boot: texture streamer start");
  startTextures();
  logBootStep("asset boot: texture streamer started, store thread spawn");

  stopRequested.store(false);
  meteredAccepted.store(false);
  retryRequested.store(false);
  {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_ = Status{};
  }
  storeThread = std::thread([this] {
    // The guard logs what escapes the store thread and passes it on: an
    // exception here is a defect, and ending the program shows it.
    try {
      run();
    } catch (const std::exception& e) {
      logPrint(kLogError, kTag, "store thread: uncaught exception: %s", e.what());
      throw;
    }
  });
  logBootStep("asset boot: store thread spawned");
}

void AssetBoot::stop() {
  stopRequested.store(true);
  if (storeThread.joinable()) storeThread.join();
  if (auditThread.joinable()) auditThread.join();
  stopTextures();
  if (store) store->stop();
}

AssetBoot::Status AssetBoot::status() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return status_;
}

void AssetBoot::setPhase(int32_t value) {
  phase.store(value);
  std::lock_guard<std::mutex> lock(statusMutex_);
  status_.phase = value;
}

bool AssetBoot::requestRetry() {
  return retryRequested.exchange(true);
}

bool AssetBoot::acceptMeteredDownload() {
  return meteredAccepted.exchange(true);
}

bool AssetBoot::backgroundAllowed(Priority priority) const {
  if (priority != Priority::Background) return true;
  if (powerSave.load() || !backgroundReady.load()) return false;
  const int32_t type = networkType.load();
  return wifiOnly.load() ? type == 1 : type != 0;
}

bool tierDownloadFailed(const AssetStore::Progress& progress) {
  return progress.failedFiles != 0 && progress.activeTasks == 0 && progress.queuedForeground == 0;
}

std::string resolveReleaseChannelAmong(const std::string& base, const std::string& configured,
                                       const std::vector<std::string>& fallbacks, const std::string& caBundle,
                                       const std::function<bool()>& stopped) {
  if (fallbacks.empty()) return base;
  std::vector<std::string> candidates{configured};
  candidates.insert(candidates.end(), fallbacks.begin(), fallbacks.end());
  vantrel::net::HttpTransportOptions options;
  options.caBundle = caBundle;
  options.connectTimeoutSecs = 6;
  options.transferTimeoutSecs = 10;
  options.compress = true;
  const std::shared_ptr<vantrel::net::HttpTransport> transport = vantrel::net::makeHttpTransport(options);
  for (const std::string& candidate : candidates) {
    if ((stopped && stopped()) || !transport) break;
    vantrel::net::HttpRequest request;
    request.method = "GET";
    request.url = candidate + "latest.json";
    const vantrel::net::HttpResponse answer = transport->send(request);
    if (answer.status == 200 && !answer.body.empty() && answer.body[0] == '{') {
      if (candidate != base)
        logPrint(kLogInfo, kTag, "release channel: %s did not answer, using %s", base.c_str(),
                 candidate.c_str());
      return candidate;
    }
    logPrint(kLogInfo, kTag, "release channel %s: status %d %s", candidate.c_str(), answer.status,
             answer.error.c_str());
  }
  return base;
}

std::string AssetBoot::resolveReleaseChannel(const std::string& base) {
  return resolveReleaseChannelAmong(base, config_.assetBaseUrl, config_.fallbackBaseUrls, config_.caBundle,
                                    [this] { return stopRequested.load(); });
}

void AssetBoot::reportFailure(const std::string& reason) {
  logPrint(kLogInfo, kTag, "failed: %s", reason.c_str());
  logBootStep(("asset store: failed: " + reason).c_str());
  {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.error = reason;
  }
  setPhase(Failed);
  retryRequested.store(false);
  int32_t previousType = networkType.load();
  while (!stopRequested.load()) {
    if (retryRequested.load()) break;
    const int32_t type = networkType.load();
    if (previousType == 0 && type != 0) break;
    previousType = type;
    pause(250);
  }
  retryRequested.store(false);
  std::lock_guard<std::mutex> lock(statusMutex_);
  status_.error.clear();
}

void AssetBoot::run() {
  logBootStep("asset store thread: running");
  AssetStore::Config sc;
  sc.baseUrl = config_.assetBaseUrl;
  sc.rootDir = std::filesystem::path(config_.dataDir);
  sc.trustedKeys = vantrel::assets::trustedKeys();
  sc.channel = "release";
  sc.appVersionCode = config_.appVersionCode;
  sc.workers = 6;
  sc.backgroundSlots = 1;
  sc.rangeBytes = 1048576;
  sc.attempts = 5;
  sc.backoffBaseMs = 400;
  sc.backgroundBytesPerSecond = 0;
  sc.cacheLimitBytes = config_.bundled ? 4611686018427387903ull : 1610612736ull;
  sc.diskReserveBytes = config_.bundled ? 67108864ull : 134217728ull;
  sc.evictMinAgeSeconds = 120;
  if (config_.bundled) keepData.store(true);

  sc.transportFactory = [this] { return makeTransport(10, 30); };
  resolveChannel = [this](const std::string& base) { return resolveReleaseChannel(base); };
  if (!config_.bundled) sc.baseUrl = resolveReleaseChannel(sc.baseUrl);
  logPrint(kLogInfo, kTag, "release channel %s%s", sc.baseUrl.c_str(),
           config_.bundled ? " (bundled: probed in the background)" : "");
  sc.backgroundGate = [this](Priority priority) { return backgroundAllowed(priority); };
  sc.log = [](const std::string& text) { logPrint(kLogInfo, kTag, "%s", text.c_str()); };
  sc.groupReady = [this](const std::string& group) {
    groupsReady.fetch_add(1);
    logPrint(kLogInfo, kTag, "group ready: %s", group.c_str());
  };
  if (seams.storeConfig) seams.storeConfig(sc);

  store = std::make_unique<AssetStore>(std::move(sc));
  store->setUnboundedCache(keepData.load());
  if (seams.storeCreated) seams.storeCreated(*store);

  logBootStep("asset store: open");
  const Outcome opened = store->open();
  logPrint(kLogInfo, kTag, "store start: %s, cached release %s", vantrel::assets::outcomeName(opened),
           store->hasManifest() ? "yes" : "no");
  Milestones::instance().mark("store_open");
  logBootStep("asset store: opened");

  if (config_.bundled) {
    if (store->hasManifest() && store->isTierReady(0)) {
      bundledComplete.store(true);
      logPrint(
          kLogInfo, kTag,
          "bundled: complete release v%lld on disk (tier 0 ready, tier 1 %s, %.1f MB installed): no network "
          "needed to start",
          static_cast<long long>(store->manifestVersion()),
          store->isTierReady(1) ? "ready" : "incomplete (fetched in the background)",
          static_cast<double>(store->installedBytes()) / kMiB);
      Milestones::instance().mark("manifest_synced");
      {
        std::lock_guard<std::mutex> lock(statusMutex_);
        status_.offline = false;
      }
      // The step and milestone go first: phase 4 lets the world scene load
      // its data and end the boot-step log at once.
      Milestones::instance().mark("tier0_ready");
      logBootStep("asset store: tier 0 ready (bundled)");
      setPhase(Ready);
      if (config_.auditMode != "0") {
        try {
          auditThread = std::thread([this] { auditMain(); });
        } catch (const std::system_error& e) {
          logPrint(kLogWarn, kTag, "integrity audit: thread could not start (%s)", e.what());
        }
      }
      bundledBackground();
      return;
    }
    logPrint(kLogInfo, kTag, "bundled: the release on disk is %s, falling back to the normal download flow",
             store->hasManifest() ? "incomplete" : "missing");
    const std::string current = store->baseUrl();
    const std::string resolved = resolveChannel(current);
    if (resolved != current) store->setBaseUrl(resolved);
  }

  while (!stopRequested.load()) {
    setPhase(Syncing);
    logBootStep("asset store: manifest sync");
    const AssetStore::SyncResult r = store->sync();
    logBootStep("asset store: manifest synced");
    logPrint(kLogInfo, kTag, "sync: %s updated=%d cache=%d version=%lld",
             vantrel::assets::outcomeName(r.outcome), r.updated ? 1 : 0, r.fromCache ? 1 : 0,
             static_cast<long long>(r.version));
    Milestones::instance().mark("manifest_synced");
    if (r.outcome == Outcome::AppTooOld) {
      reportFailure("app_too_old");
      continue;
    }
    if (!store->hasManifest()) {
      const char* reason = "other";
      if (r.outcome == Outcome::Offline || r.outcome == Outcome::Network || r.outcome == Outcome::NotFound)
        reason = "offline";
      else if (r.outcome == Outcome::BadSignature || r.outcome == Outcome::UnknownKey)
        reason = "signature";
      reportFailure(reason);
      continue;
    }
    if (store->isTierReady(0)) break;

    const uint64_t missing = store->missingBytesUpToTier(0);
    {
      std::lock_guard<std::mutex> lock(statusMutex_);
      status_.tier0Missing = missing;
    }
    const std::optional<uint64_t> available = freeSpaceOf(std::filesystem::path(config_.dataDir));
    if (available && *available < missing + 268435456ull) {
      reportFailure("disk");
      continue;
    }
    if (networkType.load() == 2 && config_.meteredPromptBytes != 0 && missing > config_.meteredPromptBytes &&
        !meteredAccepted.load()) {
      setPhase(AwaitingMeteredConsent);
      while (!stopRequested.load() && !meteredAccepted.load() && networkType.load() == 2) pause(100);
      if (stopRequested.load()) break;
    }

    setPhase(Downloading);
    logBootStep("asset store: tier 0 download start");
    store->requestTier(0, Priority::Critical);
    int lastStep = -1;
    bool failed = false;
    while (!stopRequested.load() && !store->isTierReady(0)) {
      const AssetStore::Progress p = store->progress();
      const int step =
          p.bytesTotal == 0 ? 0 : static_cast<int>(std::min<uint64_t>(10, p.bytesDone * 10 / p.bytesTotal));
      if (step > lastStep) {
        lastStep = step;
        const std::string name = "asset store: download " + std::to_string(step * 10) + "%";
        logBootStep(name.c_str());
        logPrint(kLogInfo, kTag, "download %d%%: %.1f / %.1f MB, files %d / %d", step * 10,
                 static_cast<double>(p.bytesDone) / kMiB, static_cast<double>(p.bytesTotal) / kMiB,
                 p.filesDone, p.filesTotal);
      }
      {
        std::lock_guard<std::mutex> lock(statusMutex_);
        status_.offline = p.offline;
        status_.bytesDone = p.bytesDone;
        status_.bytesTotal = p.bytesTotal;
      }
      if (tierDownloadFailed(p)) {
        failed = true;
        break;
      }
      pause(100);
    }
    if (stopRequested.load() || store->isTierReady(0)) break;
    if (failed) {
      reportFailure("failed");
      store->retryFailed(Priority::Interactive, false);
    }
  }

  if (stopRequested.load()) return;
  store->saveState();
  if (keepData.load()) store->requestTier(1, Priority::Background);
  {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.offline = false;
    status_.bytesDone = status_.bytesTotal;
  }
  // The lines go first: phase 4 lets the world scene load its data and end
  // the boot-step log at once.
  logPrint(kLogInfo, kTag, "tier 0 ready (release version %lld, installed %.1f MB)",
           static_cast<long long>(store->manifestVersion()),
           static_cast<double>(store->installedBytes()) / kMiB);
  Milestones::instance().mark("tier0_ready");
  logBootStep("asset store: tier 0 ready");
  setPhase(Ready);
}

}  // namespace vantrel_app
