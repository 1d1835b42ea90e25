#include "assets/update_checker.h"

namespace vantrel::assets {

void UpdateChecker::start(UpdateCheckConfig config) {
  stop();
  std::lock_guard<std::mutex> lock(mutex_);
  config_ = std::move(config);
  offer_ = UpdateOffer{};
  offer_.state = 1;
}

void UpdateChecker::stop() {}

UpdateCheckConfig UpdateChecker::config() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_;
}

UpdateOffer UpdateChecker::offer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return offer_;
}

void UpdateChecker::setLanguage(const std::string& language) {
  std::lock_guard<std::mutex> lock(mutex_);
  language_ = language.empty() ? "en" : language;
}

std::string UpdateChecker::language() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return language_;
}

}  // namespace vantrel::assets
