#include "app/session/login_flow.h"

namespace vantrel_app {

LoginFlow::~LoginFlow() {
  stop();
}

void LoginFlow::stop() {
  stopping_.store(true);
  tokens->stopRequested.store(true);
}

LoginFlow::Snapshot LoginFlow::snapshot() const {
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  return current_;
}

}  // namespace vantrel_app
