#include "app/boot/asset_boot.h"

#include "app/boot/boot_steps.h"
#include "core/log.h"

namespace vantrel_app {

AssetBoot::AssetBoot() = default;

AssetBoot::~AssetBoot() {
  stop();
}

void AssetBoot::start(Config config) {
  stop();
  config_ = std::move(config);
  stopRequested_.store(false);
  meteredAccepted.store(false);
  retryRequested.store(false);
  {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_ = Status{};
  }
  // A bundled release ships complete beside the program (the scene checked its
  // "bundle.json" before choosing bundled mode): tier 0 is on the device and no
  // request goes to the asset host. Without the store engine there is nothing
  // more to check on disk, so the boot goes from idle straight to ready.
  if (config_.bundled) {
    logPrint(kLogInfo, "VantrelBoot",
             "bundled: complete release on disk (tier 0 ready): no network needed to start");
    Milestones::instance().mark("manifest_synced");
    setPhase(Ready);
    Milestones::instance().mark("tier0_ready");
    logBootStep("asset store: tier 0 ready (bundled)");
  }
}

void AssetBoot::stop() {
  stopRequested_.store(true);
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

void AssetBoot::setNetworkState(int32_t type, bool saving) {
  networkType.store(type);
  powerSave.store(saving);
}

// The store's region focus comes with the store engine; a store without a
// manifest has no region groups to focus on.
void AssetBoot::prefetchAround(int, int, int) {}

}  // namespace vantrel_app
