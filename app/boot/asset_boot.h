// The asset boot: brings the game's content to the point where the world can
// load (texture streaming, the asset store, the manifest sync and the tier-0
// download) on a store thread of its own. The world scene owns one for the
// whole run, reads its status every frame of the boot screen and stops it at
// shutdown.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "assets/asset_store.h"

namespace vantrel_app {

class AssetBoot {
 public:
  // 0 idle, 1 syncing, 2 awaiting consent to a metered download, 3 downloading,
  // 4 ready (tier 0 on the device), 5 failed.
  enum Phase : int32_t {
    Idle = 0,
    Syncing = 1,
    AwaitingMeteredConsent = 2,
    Downloading = 3,
    Ready = 4,
    Failed = 5
  };

  struct Status {
    int32_t phase = Idle;
    bool offline = false;
    std::string error;  // failure reason while the phase is 5
    uint64_t bytesDone = 0;
    uint64_t bytesTotal = 0;
    uint64_t tier0Missing = 0;
  };

  AssetBoot() = default;
  ~AssetBoot();
  AssetBoot(const AssetBoot&) = delete;
  AssetBoot& operator=(const AssetBoot&) = delete;

  // Sets the stop flag and joins the store and audit threads.
  void stop();
  // A copy of the status record.
  Status status() const;

  // Null until the store thread opens the store; use it only once the phase is 4.
  std::unique_ptr<vantrel::assets::AssetStore> store;
  std::atomic<int32_t> phase{Idle};

 private:
  std::atomic<bool> stopRequested_{false};
  mutable std::mutex statusMutex_;
  Status status_;
};

}  // namespace vantrel_app
