// The asset boot: brings the game's content to the point where the world can
// load (texture streaming, the asset store, the manifest sync and the tier-0
// download) on a store thread of its own. The world scene owns one for the
// whole run, reads its status every frame of the boot screen and stops it at
// shutdown.
//
// Until the boot sequence itself is in, `start` takes the parameters and
// resets the status without starting a thread. In bundled mode the release is
// on the device and the phase goes straight to ready; otherwise it stays where
// it is (idle), so the boot screen waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "assets/asset_store.h"
#include "assets/textures/shared_files.h"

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

  // The parameters `start` takes over.
  struct Config {
    std::string dataDir;
    std::string assetBaseUrl;  // ends in "/"
    std::vector<std::string> fallbackBaseUrls;
    int32_t appVersionCode = 1;
    std::string caBundle;  // PEM roots; empty: the system's store
    // Tier-0 size above which a metered network waits for the player's consent; 0 never waits.
    uint64_t meteredPromptBytes = 25165824;
    std::string textureBaseUrl;  // the build's texture tree
    uint64_t textureCacheBytes = 1610612736;
    std::string localTreeUrl;  // a local development tree of the shared files
    bool bundled = false;
    std::string auditMode;
  };

  struct Status {
    int32_t phase = Idle;
    bool offline = false;
    std::string error;  // failure reason while the phase is 5
    uint64_t bytesDone = 0;
    uint64_t bytesTotal = 0;
    uint64_t tier0Missing = 0;
  };

  AssetBoot();
  ~AssetBoot();
  AssetBoot(const AssetBoot&) = delete;
  AssetBoot& operator=(const AssetBoot&) = delete;

  // Stops earlier work, takes the parameters, clears the two player flags and
  // resets the status record.
  void start(Config config);
  // Sets the stop flag and joins the store and audit threads.
  void stop();
  // A copy of the status record.
  Status status() const;
  // Sets `phase`, then the status record's phase.
  void setPhase(int32_t value);
  // The boot screen's "retry" and "download" buttons: each raises its flag and
  // returns the previous value.
  bool requestRetry();
  bool acceptMeteredDownload();
  // The network type (0 none, 1 unmetered, 2 metered) and power saving.
  void setNetworkState(int32_t networkType, bool powerSave);
  // Once tier 0 is ready: the store focuses on the region groups around a region.
  void prefetchAround(int regionX, int regionZ, int radius);
  // The parameters of the last start.
  const Config& config() const { return config_; }

  // Null until the store thread opens the store; use it only once the phase is 4.
  std::unique_ptr<vantrel::assets::AssetStore> store;
  // The shared verified file cache; null until texture streaming starts.
  std::shared_ptr<vantrel::assets::SharedFiles> sharedFiles;
  std::atomic<int32_t> phase{Idle};
  std::atomic<int32_t> networkType{1};
  std::atomic<bool> powerSave{false};
  std::atomic<bool> retryRequested{false};
  std::atomic<bool> meteredAccepted{false};
  std::atomic<int32_t> groupsReady{0};

 private:
  Config config_;
  std::atomic<bool> stopRequested_{false};
  mutable std::mutex statusMutex_;
  Status status_;
};

}  // namespace vantrel_app
