#include "assets/build_inputs.h"

#include <cstdlib>

#include "assets/file_io.h"
#include "assets/remote_config_document.h"
#include "build_inputs_values.h"
#include "core/log.h"

namespace vantrel::build {

namespace {

constexpr const char* kTag = "VantrelAssets";
// Debian's bundle of the system's roots, used when an extra bundle must be
// combined with them.
constexpr const char* kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

std::string releaseBase(std::string_view host) {
  return "https://" + std::string(host) + "/native/release/";
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string_view gatewayUrl() {
  return values::kGatewayUrl;
}

std::vector<std::string> assetHosts() {
  return {values::kAssetHost, values::kGameHost, values::kAltReleaseHost};
}

std::string assetBaseUrl() {
  return releaseBase(values::kAssetHost);
}

std::vector<std::string> releaseBaseUrls() {
  return {releaseBase(values::kAssetHost), releaseBase(values::kAltReleaseHost)};
}

std::string_view versionName() {
  return values::kVersionName;
}
int64_t versionCode() {
  return values::kVersionCode;
}
std::string_view releaseChannel() {
  return values::kReleaseChannel;
}
std::string_view updateManifestName() {
  return values::kUpdateManifestName;
}
bool testOverridesEnabled() {
  return values::kTestOverrides;
}

std::string remoteConfigBaseUrl() {
  if (values::kTestOverrides) {
    std::string url = environment("VANTREL_TEST_CONFIG_URL");
    if (!url.empty()) return url;
  }
  return "https://" + std::string(values::kAssetHost) + "/native/config/";
}

std::vector<std::string> remoteConfigHosts() {
  std::vector<std::string> hosts = assetHosts();
  if (values::kTestOverrides) {
    const std::string host = assets::hostOfHttpsUrl(environment("VANTREL_TEST_CONFIG_URL"));
    if (!host.empty()) hosts.push_back(host);
  }
  return hosts;
}

std::vector<KeyInput> trustedKeyInputs() {
  std::vector<KeyInput> keys{{values::kTrustedKeyId, values::kTrustedKey}};
  if (!values::kTestOverrides) return keys;
  const std::string extra = environment("VANTREL_TEST_TRUSTED_KEY");
  if (extra.empty()) return keys;
  const size_t colon = extra.find(':');
  if (colon == 0 || colon == std::string::npos || colon + 1 == extra.size()) {
    logPrint(kLogWarn, kTag, "VANTREL_TEST_TRUSTED_KEY ignored: expected <key id>:<Base64 public key>");
    return keys;
  }
  keys.push_back({extra.substr(0, colon), extra.substr(colon + 1)});
  return keys;
}

std::string caBundle() {
  std::string bundle = values::kCaBundle;
  if (!values::kTestOverrides) return bundle;
  const std::string extraPath = environment("VANTREL_TEST_CA_BUNDLE");
  if (extraPath.empty()) return bundle;
  std::string extra;
  if (!assets::readFileBytes(extraPath, extra) ||
      extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    logPrint(kLogWarn, kTag, "VANTREL_TEST_CA_BUNDLE ignored: %s is not a readable PEM file",
             extraPath.c_str());
    return bundle;
  }
  if (bundle.empty() && !assets::readFileBytes(kSystemBundle, bundle)) bundle.clear();
  if (!bundle.empty() && bundle.back() != '\n') bundle.push_back('\n');
  return bundle + extra;
}

std::string_view serviceDomain() {
  return values::kServiceDomain;
}

std::string_view gameWebUrl() {
  return values::kGameWebUrl;
}

std::string_view cardKeeperName() {
  return values::kCardKeeperName;
}

std::string_view enchanterName() {
  return values::kEnchanterName;
}

std::string_view enchanterTown() {
  return values::kEnchanterTown;
}

std::string_view clientPackageUrl() {
  return values::kClientPackageUrl;
}

std::string textureBaseUrl() {
  return "https://" + std::string(values::kAssetHost) + "/game-assets/dediva/etc2/";
}

}  // namespace vantrel::build
