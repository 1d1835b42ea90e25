// The process-wide holder of the signed remote configuration: module switches
// and named values that the service side can set per device. Until a document
// is fetched and adopted every query answers its caller's default, so callers
// behave as on a device the service never configured. Queries are cheap and
// never wait for the network. The fetch worker comes with the configuration
// service; so far named text values are read from the adopted document.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::assets {

namespace remoteconfig {

// An adopted configuration document; immutable once adopted. Only the fields
// read so far are here.
struct Config {
  int64_t revision = 0;
  std::string channel;
  // Named values of this device as text ("graphicsDefaultPreset": "high").
  std::map<std::string, std::string> values;
  struct Assets {
    std::string textureBaseUrl;
    std::string packBaseUrl;  // replaces the built-in release channel when its host passes
    std::string packChannel;
    std::vector<std::string> fallbackHosts;  // at most 8 host names
  } assets;
};

}  // namespace remoteconfig

class RemoteConfigService {
 public:
  static RemoteConfigService& instance();

  // Stops the fetch worker; nothing runs until a worker is started.
  void stop();
  // The app left the foreground / came back to it. The worker rests in the
  // background and refreshes on return when its last fetch is old enough.
  void onBackground();
  void onForeground();
  bool active() const { return active_.load(); }

  // Module switches: default off, or the caller's default.
  bool moduleEnabled(std::string_view key) const;
  bool moduleEnabled(std::string_view key, bool defaultOn) const;
  // Named values for this device: whether one exists, and its value or the fallback.
  bool hasValue(std::string_view key) const;
  int64_t numberValue(std::string_view key, int64_t fallback) const;
  std::string stringValue(std::string_view key, const std::string& fallback) const;

  // The adopted document, null before the first adoption. Copied under the
  // service's mutex; the document itself never changes.
  std::shared_ptr<const remoteconfig::Config> current() const;
  // Makes a verified document the adopted one (the fetch worker's last step)
  // and counts the adoption; null forgets the adopted document.
  void adopt(std::shared_ptr<const remoteconfig::Config> document);
  // The renderer's description, matched by the rollout rules of the modules.
  void setGpuName(const std::string& gpu);
  std::string gpuName() const;

  // Grows with every adopted document; callers compare it with a remembered value.
  std::atomic<uint64_t> adoptionCount{0};

 private:
  RemoteConfigService() = default;
  std::atomic<bool> active_{true};
  mutable std::mutex mutex_;
  std::shared_ptr<const remoteconfig::Config> current_;
  std::string gpu_;
};

}  // namespace vantrel::assets
