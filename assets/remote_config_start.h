// The desktop client's start of the remote configuration: the one place that
// fills the service's options (address, channel, trusted keys, cache folder,
// device id and description, property reader, HTTPS fetch, program log) from
// the build inputs and what the world scene hands over at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "assets/textures/fetched.h"

namespace vantrel_app {

struct RemoteConfigParams {
  std::string dataFolder;  // the client's data folder; "remoteconfig" in it holds the cache
  std::string caBundle;    // PEM roots for the HTTPS fetches; empty: the system's
  int64_t appVersionCode = 0;
  std::string appVersion;
  std::string locale = "en";
};

// Starts the service once: a second call before remoteConfigStop does nothing.
// A valid cached document is adopted before it returns.
void remoteConfigStart(const RemoteConfigParams& params);

// Stops and joins the service's worker and allows a later start; true when a
// start was in effect.
bool remoteConfigStop();

// The service's fetch function: one HTTPS GET through a transport shared by
// every copy of the function and made on the first call (the CA bundle's roots,
// or the system's when empty; 3 s to connect, 3 s for the whole transfer);
// calls through it never overlap.
std::function<vantrel::assets::Fetched(const std::string& url,
                                       const std::map<std::string, std::string>& headers)>
makeRemoteConfigFetch(std::string caBundle);

// The stable id of this installation in `folder`'s "device_id": its first line
// when that has 16 or more characters, else a new id of 32 lower-case
// hexadecimal digits, written back (a failed write keeps the id for this run).
// An empty folder reads and writes nothing: every call makes a new id.
std::string loadOrCreateDeviceId(const std::filesystem::path& folder);

}  // namespace vantrel_app
