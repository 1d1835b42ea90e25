// The process-wide holder of the signed remote configuration: module switches
// and named values that the service side can set per device. Until a document
// is fetched and adopted every query answers its caller's default, so callers
// behave as on a device the service never configured. Queries are cheap and
// never wait for the network.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::assets {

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

  // Grows with every adopted document; callers compare it with a remembered value.
  std::atomic<uint64_t> adoptionCount{0};

 private:
  RemoteConfigService() = default;
  std::atomic<bool> active_{true};
};

}  // namespace vantrel::assets
