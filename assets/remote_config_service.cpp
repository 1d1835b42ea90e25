#include "assets/remote_config_service.h"

#include <charconv>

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

bool RemoteConfigService::hasValue(std::string_view key) const {
  const auto document = current();
  return document && document->values.count(std::string(key)) != 0;
}

int64_t RemoteConfigService::numberValue(std::string_view key, int64_t fallback) const {
  const std::string text = stringValue(key, std::string());
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return text.empty() || ec != std::errc() || end != text.data() + text.size() ? fallback : value;
}

std::string RemoteConfigService::stringValue(std::string_view key, const std::string& fallback) const {
  const auto document = current();
  if (!document) return fallback;
  auto it = document->values.find(std::string(key));
  return it == document->values.end() ? fallback : it->second;
}

std::shared_ptr<const remoteconfig::Config> RemoteConfigService::current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void RemoteConfigService::adopt(std::shared_ptr<const remoteconfig::Config> document) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = std::move(document);
  }
  adoptionCount.fetch_add(1);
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
