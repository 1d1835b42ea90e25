// The asset boot's main-thread upkeep after tier 0: the network and settings
// flags the world scene feeds every 2 s, background downloads of the rest of
// the game, files that failed asked for again, and region focus.
#include "app/boot/asset_boot.h"

namespace vantrel_app {

using vantrel::assets::Priority;

void AssetBoot::setNetworkState(int32_t type, bool saving) {
  networkType.exchange(type);
  powerSave.exchange(saving);
}

void AssetBoot::applyDownloadSettings(bool keep, bool wifi) {
  wifiOnly.store(wifi);
  const bool k = config_.bundled ? true : keep;
  if (keepData.exchange(k) != k) keepDataApplied = false;
}

void AssetBoot::tick(double nowSeconds) {
  if (!store || phase.load() != Ready) return;
  const bool keep = keepData.load();
  if (!keepDataApplied) {
    keepDataApplied = true;
    store->setUnboundedCache(keep);
    nextBackgroundCheck = 0.0;
  }
  const int32_t type = networkType.load();
  if (lastNetworkType == 0 && type != 0) {
    store->retryFailed(Priority::Interactive, false);
    nextBackgroundCheck = 0.0;
  }
  lastNetworkType = type;
  if (!keep || nowSeconds < nextBackgroundCheck) return;
  nextBackgroundCheck = nowSeconds + 30.0;
  if (!store->isTierReady(1)) {
    store->retryFailed(Priority::Background, true);
    store->requestTier(1, Priority::Background);
  }
}

void AssetBoot::prefetchAround(int regionX, int regionZ, int nearRadius) {
  if (phase.load() != Ready || !store) return;
  store->focusRegion(regionX, regionZ, nearRadius, 2);
}

}  // namespace vantrel_app
