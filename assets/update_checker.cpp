#include "assets/update_checker.h"

namespace vantrel::assets {

void UpdateChecker::stop() {}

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
