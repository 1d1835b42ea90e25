#include "assets/remote_config_start.h"

#include <atomic>

#include "assets/remote_config_service.h"

namespace vantrel_app {

namespace {
std::atomic<bool> gStarted{false};
}

void remoteConfigStart(const RemoteConfigParams&) {
  gStarted.exchange(true);
}

void remoteConfigStop() {
  vantrel::assets::RemoteConfigService::instance().stop();
  gStarted.store(false);
}

bool remoteConfigStarted() {
  return gStarted.load();
}

}  // namespace vantrel_app
