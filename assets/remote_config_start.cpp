#include "assets/remote_config_start.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>

#include "assets/build_inputs.h"
#include "assets/file_io.h"
#include "assets/remote_config_files.h"
#include "assets/remote_config_service.h"
#include "assets/trusted_keys.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/props.h"

namespace vantrel_app {

namespace {

using vantrel::assets::Fetched;

constexpr const char* kTag = "VantrelConfig";
constexpr int32_t kFetchTimeoutSecs = 3;

std::atomic<bool> gStarted{false};

// One HTTPS transport shared by every copy of the fetch function, made on the
// first request; requests through it never overlap.
struct SharedFetch {
  std::string caBundle;
  std::mutex mutex;
  std::shared_ptr<vantrel::net::HttpTransport> transport;
};

}  // namespace

std::function<Fetched(const std::string&, const std::map<std::string, std::string>&)> makeRemoteConfigFetch(
    std::string caBundle) {
  auto shared = std::make_shared<SharedFetch>();
  shared->caBundle = std::move(caBundle);
  return [shared](const std::string& url, const std::map<std::string, std::string>& headers) {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (!shared->transport) {
      vantrel::net::HttpTransportOptions options;
      options.caBundle = shared->caBundle;
      options.verifyTls = true;
      options.connectTimeoutSecs = kFetchTimeoutSecs;
      options.transferTimeoutSecs = kFetchTimeoutSecs;
      shared->transport = vantrel::net::makeHttpTransport(options);
    }
    vantrel::net::HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.headers = headers;
    vantrel::net::HttpResponse response = shared->transport->send(request);
    Fetched fetched;
    fetched.status = response.status;
    fetched.body = std::move(response.body);
    fetched.headers = std::move(response.headers);
    fetched.error = std::move(response.error);
    return fetched;
  };
}

namespace {

std::string readProperty(const char* name) {
  char value[vantrel::kPropertyValueBytes] = {};
  vantrel::systemPropertyGet(name, value);
  return value;
}

}  // namespace

std::string loadOrCreateDeviceId(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / vantrel::assets::kDeviceIdFile;
  std::string text;
  if (!folder.empty() && vantrel::assets::readFileBytes(file, text)) {
    if (std::optional<std::string> id = vantrel::assets::deviceIdFromText(text)) return *id;
  }
  std::random_device device;
  const uint64_t high = device();
  const uint64_t low = device();
  const auto ticks = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
  std::mt19937_64 generator(ticks ^ ((high & 0xffffffffu) << 32 | (low & 0xffffffffu)));
  const uint64_t a = generator();
  const uint64_t b = generator();
  char id[33];
  std::snprintf(id, sizeof id, "%016" PRIx64 "%016" PRIx64, b, a);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  // The folder is created on the way; a failed write keeps the id for this run.
  if (!folder.empty()) (void)vantrel::assets::writeFileThrough(file, temporary, id, 32);
  return id;
}

void remoteConfigStart(const RemoteConfigParams& params) {
  if (gStarted.exchange(true)) return;
  vantrel::assets::RemoteConfigOptions options;
  options.baseUrl = vantrel::build::remoteConfigBaseUrl();
  options.allowedHosts = vantrel::build::remoteConfigHosts();
  options.channel = std::string(vantrel::build::releaseChannel());
  options.trustedKeys = vantrel::assets::trustedKeys();
  // Without a data folder nothing is cached (rather than in the working folder).
  if (!params.dataFolder.empty())
    options.cacheFolder = std::filesystem::path(params.dataFolder) / "remoteconfig";
  options.deviceId = loadOrCreateDeviceId(options.cacheFolder);
  options.appVersionCode = params.appVersionCode;
  options.appVersion = params.appVersion;
  options.locale = params.locale;
  options.deviceClass = "high";
  options.platform = "desktop";
  options.propertyGetter = readProperty;
  options.fetch = makeRemoteConfigFetch(params.caBundle);
  options.log = [](const std::string& line) { logPrint(kLogInfo, kTag, "%s", line.c_str()); };
  vantrel::assets::RemoteConfigService::instance().start(std::move(options));
}

bool remoteConfigStop() {
  vantrel::assets::RemoteConfigService::instance().stop();
  return gStarted.exchange(false);
}

}  // namespace vantrel_app
