// The asset boot: brings the game's content to the point where the world can
// load. It starts texture streaming, then on a store thread of its own resolves
// the release channel, opens the asset store on its cached release, syncs it
// with the asset host and downloads tier 0 (asking first on a metered network
// and checking the disk), reporting failures on the boot screen until the
// player retries or the network returns. In bundled mode a complete release on
// disk is ready without the network; the thread then starts the integrity
// audit and looks for a newer release in the background. After tier 0 the
// main thread keeps background downloads going (`tick`).
//
// The world scene owns one for the whole run: it reads `status` every frame of
// the boot screen, feeds the network and settings flags every 2 s and stops it
// at shutdown.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assets/asset_store.h"
#include "assets/textures/shared_files.h"
#include "assets/textures/texture_stream_cache.h"

namespace vantrel::net {
class HttpTransport;
}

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

  // Seams of the machine around the boot. Empty members use the real thing;
  // tests set them before `start`.
  struct Seams {
    // Space available to the caller in a folder; nothing when the query fails.
    std::function<std::optional<uint64_t>(const std::filesystem::path&)> freeSpace;
    // Adjusts the store's configuration before the store is built (its clock,
    // its transports).
    std::function<void(vantrel::assets::AssetStore::Config&)> storeConfig;
    // Called with the new store before it opens.
    std::function<void(vantrel::assets::AssetStore&)> storeCreated;
  };

  AssetBoot();
  ~AssetBoot();
  AssetBoot(const AssetBoot&) = delete;
  AssetBoot& operator=(const AssetBoot&) = delete;

  // Stops earlier work, takes the parameters, starts texture streaming and the
  // store thread.
  void start(Config config);
  // Stop request; joins the store and audit threads, stops texture streaming and the store.
  void stop();
  // A copy of the status record.
  Status status() const;
  // Sets `phase`, then the status record's phase.
  void setPhase(int32_t value);
  // The boot screen's "retry" and "download" buttons: each raises its flag and
  // returns the previous value.
  bool requestRetry();
  bool acceptMeteredDownload();

  // The store thread's body.
  void run();
  // The base URL among the configured one and its fallbacks that answers for
  // "latest.json"; `base` when there is no fallback or none answers.
  std::string resolveReleaseChannel(const std::string& base);
  // Shows the failure and waits until the player retries, the network comes
  // back from type 0, or a stop is requested.
  void reportFailure(const std::string& reason);
  // The store's background gate.
  bool backgroundAllowed(vantrel::assets::Priority priority) const;

  // Texture streaming and the shared file cache.
  void startTextures();
  void stopTextures();

  // The integrity audit thread's body (bundled mode).
  void auditMain();
  // The bundled release's background check (store thread, bundled mode).
  void bundledBackground();

  // Main-thread upkeep: the network type (0 none, 1 unmetered, 2 metered) and
  // power saving; the player's two download settings; the background work
  // after tier 0; region focus.
  void setNetworkState(int32_t networkType, bool powerSave);
  void applyDownloadSettings(bool keepData, bool wifiOnly);
  void tick(double nowSeconds);
  void prefetchAround(int regionX, int regionZ, int nearRadius);

  // The parameters of the last start.
  const Config& config() const { return config_; }

  Seams seams;

  // Null until the store thread opens the store; use it only once the phase is 4.
  std::unique_ptr<vantrel::assets::AssetStore> store;
  std::unique_ptr<vantrel::texstream::TextureStreamCache> textures;
  // The shared verified file cache; null until texture streaming starts.
  std::shared_ptr<vantrel::texstream::SharedFiles> sharedFiles;
  std::thread storeThread;
  std::thread auditThread;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> meteredAccepted{false};
  std::atomic<bool> retryRequested{false};
  std::atomic<int32_t> phase{Idle};
  std::atomic<int32_t> networkType{1};
  std::atomic<bool> powerSave{false};
  std::atomic<bool> keepData{true};
  std::atomic<bool> wifiOnly{true};
  std::atomic<bool> backgroundReady{false};
  std::atomic<bool> bundledComplete{false};
  std::function<std::string(const std::string&)> resolveChannel;
  std::atomic<int32_t> groupsReady{0};
  int32_t lastNetworkType = 1;
  double nextBackgroundCheck = 0.0;
  bool keepDataApplied = false;

 private:
  std::optional<uint64_t> freeSpaceOf(const std::filesystem::path& folder) const;
  std::shared_ptr<vantrel::net::HttpTransport> makeTransport(int connectSecs, int transferSecs) const;

  Config config_;
  mutable std::mutex statusMutex_;
  Status status_;
};

// The tier-0 download has failed: files failed, no task runs and none waits in
// the foreground queues (a worker between two tasks is not the end).
bool tierDownloadFailed(const vantrel::assets::AssetStore::Progress& progress);

// The release channel resolution over a configured base URL and its fallbacks
// (probes with 6 s / 10 s time-outs through transports trusting `caBundle`);
// `stopped` ends it after the current request.
std::string resolveReleaseChannelAmong(const std::string& base, const std::string& configured,
                                       const std::vector<std::string>& fallbacks, const std::string& caBundle,
                                       const std::function<bool()>& stopped);

// The texture streamer's fetch hook: a GET through a transport of the calling
// thread, with "X-Vantrel-Module" set to `moduleVersion` (unless that is empty)
// in place of a caller's header of that name, following at most 3 redirects to
// `allowedHosts`.
vantrel::texstream::FetchHook makeTextureFetch(const std::string& caBundle,
                                               std::vector<std::string> allowedHosts,
                                               const std::string& moduleVersion);
// The request headers the texture fetch sends.
std::map<std::string, std::string> textureFetchHeaders(const std::map<std::string, std::string>& headers,
                                                       const std::string& moduleVersion);

// "127.0.0.1" or "localhost" when `url` is "http://" with that host, ":", a
// port of 1 to 5 digits, then "/" or its end; empty for anything else.
std::string localTreeHost(const std::string& url);

}  // namespace vantrel_app
