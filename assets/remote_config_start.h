// The desktop client's start of the remote configuration: the parameters the
// world scene hands over at start-up. The fetch worker and its cache come with
// the configuration service; until then a start only records that it happened
// and every query answers its caller's default.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel_app {

struct RemoteConfigParams {
  std::string dataFolder;
  std::string caBundle;  // PEM roots for the HTTPS fetches
  int64_t appVersionCode = 0;
  std::string appVersion;
  std::string locale = "en";
};

// Once per start: a second call before remoteConfigStop does nothing.
void remoteConfigStart(const RemoteConfigParams& params);
// Stops the service and allows a later start.
void remoteConfigStop();
// Whether a start is in effect.
bool remoteConfigStarted();

}  // namespace vantrel_app
