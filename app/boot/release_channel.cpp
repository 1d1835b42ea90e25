#include "app/boot/release_channel.h"

#include "assets/build_inputs.h"
#include "assets/host_rules.h"
#include "core/log.h"

namespace vantrel_app {

namespace {
constexpr const char* kTag = "VantrelWorld";
}

void chooseReleaseChannel(const std::string& assetsOverride,
                          const vantrel::assets::remoteconfig::Config* document, AssetBoot::Config& config) {
  config.fallbackBaseUrls.clear();
  if (!assetsOverride.empty()) {
    config.assetBaseUrl = assetsOverride;
    if (config.assetBaseUrl.back() != '/') config.assetBaseUrl.push_back('/');
    logPrint(kLogInfo, kTag, "release channel %s (debug.vantrel.assets)", config.assetBaseUrl.c_str());
    return;
  }
  const std::string builtIn = vantrel::build::assetBaseUrl();
  config.assetBaseUrl = builtIn;
  if (document && !document->assets.packBaseUrl.empty()) {
    const std::string& pack = document->assets.packBaseUrl;
    if (vantrel::assets::isAllowedAssetBase(pack, document->assets.fallbackHosts))
      config.assetBaseUrl = pack;
    else
      logPrint(kLogInfo, kTag, "remote config packBaseUrl %s refused (host not allowed)", pack.c_str());
  }
  if (config.assetBaseUrl != builtIn) config.fallbackBaseUrls.push_back(builtIn);
  logPrint(kLogInfo, kTag, "release channel %s%s", config.assetBaseUrl.c_str(),
           config.fallbackBaseUrls.empty() ? "" : " (fallback: the asset mirror)");
}

void configureReleaseChannel(const std::string& assetsOverride, AssetBoot::Config& config) {
  const auto document = vantrel::assets::RemoteConfigService::instance().current();
  chooseReleaseChannel(assetsOverride, document.get(), config);
}

}  // namespace vantrel_app
