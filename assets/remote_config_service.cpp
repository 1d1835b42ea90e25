#include "assets/remote_config_service.h"

namespace vantrel::assets {

RemoteConfigService& RemoteConfigService::instance() {
  static RemoteConfigService service;
  return service;
}

void RemoteConfigService::stop() {}

void RemoteConfigService::onBackground() {
  active_.store(false);
}

void RemoteConfigService::onForeground() {
  active_.store(true);
}

bool RemoteConfigService::moduleEnabled(std::string_view key) const {
  return moduleEnabled(key, false);
}

bool RemoteConfigService::moduleEnabled(std::string_view, bool defaultOn) const {
  return defaultOn;
}

bool RemoteConfigService::hasValue(std::string_view) const {
  return false;
}

int64_t RemoteConfigService::numberValue(std::string_view, int64_t fallback) const {
  return fallback;
}

std::string RemoteConfigService::stringValue(std::string_view, const std::string& fallback) const {
  return fallback;
}

std::shared_ptr<const remoteconfig::Config> RemoteConfigService::current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void RemoteConfigService::setGpuName(const std::string& gpu) {
  std::lock_guard<std::mutex> lock(mutex_);
  gpu_ = gpu;
}

std::string RemoteConfigService::gpuName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gpu_;
}

}  // namespace vantrel::assets
