#include "app/boot/asset_boot.h"

namespace vantrel_app {

AssetBoot::~AssetBoot() {
  stop();
}

void AssetBoot::stop() {
  stopRequested_.store(true);
}

AssetBoot::Status AssetBoot::status() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return status_;
}

}  // namespace vantrel_app
