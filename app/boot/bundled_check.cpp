// The bundled release's background check: a newer release on the asset host
// is adopted and fetched in the background while the shipped one stays in use,
// and shared files that changed since the shipped asset manifest are refreshed.
#include "app/boot/asset_boot.h"
#include "core/log.h"

namespace vantrel_app {

namespace {
constexpr const char* kTag = "VantrelAssets";
}

void AssetBoot::bundledBackground() {
  if (stopRequested.load() || !store) return;
  if (resolveChannel) {
    const std::string current = store->baseUrl();
    const std::string resolved = resolveChannel(current);
    if (stopRequested.load()) return;
    if (resolved != current) store->setBaseUrl(resolved);
  }
  const vantrel::assets::AssetStore::SyncResult r = store->sync();
  logPrint(kLogInfo, kTag, "bundled sync: %s updated=%d cache=%d version=%lld",
           vantrel::assets::outcomeName(r.outcome), r.updated ? 1 : 0, r.fromCache ? 1 : 0,
           static_cast<long long>(r.version));
  if (r.outcome == vantrel::assets::Outcome::AppTooOld)
    logPrint(kLogInfo, kTag,
             "bundled: the newest release needs a newer app; the bundled release stays in use");
  if (r.updated) {
    store->requestTier(0, vantrel::assets::Priority::Interactive);
    store->requestTier(1, vantrel::assets::Priority::Background);
  } else if (keepData.load() && !store->isTierReady(1)) {
    store->requestTier(1, vantrel::assets::Priority::Background);
  }
  const std::shared_ptr<vantrel::texstream::SharedFiles> shared = sharedFiles;
  if (shared && shared->hasManifest() && !stopRequested.load()) {
    vantrel::texstream::SharedFiles::FetchOptions options;
    options.maxBytes = 100663296;
    options.revalidate = true;
    options.pin = false;
    options.gzip = true;
    options.ensureOnly = true;
    options.store = true;
    std::string body;
    const int outcome = shared->fetch("game-assets/asset-manifest.json", body, options);
    const size_t changed = shared->staleCount();
    logPrint(kLogInfo, kTag, "bundled asset manifest check: %s, %zu changed files",
             outcome == 0   ? "changed"
             : outcome == 1 ? "unchanged/offline"
                            : "unavailable",
             changed);
    if (changed > 0) shared->refreshStale([this] { return stopRequested.load(); });
  }
}

}  // namespace vantrel_app
