// The world scene's release channel setup before the asset boot starts: the
// asset base URL and its fallback. A "debug.vantrel.assets" override wins as
// it is (with a "/" appended); otherwise the built-in release URL, replaced by
// the adopted remote configuration's pack base URL when that passes the pack
// host check, with the built-in URL then kept as the one fallback.
#pragma once

#include <string>

#include "app/boot/asset_boot.h"
#include "assets/remote_config_service.h"

namespace vantrel_app {

// With the document given (null: none adopted). Logs under VantrelWorld.
void chooseReleaseChannel(const std::string& assetsOverride,
                          const vantrel::assets::remoteconfig::Config* document, AssetBoot::Config& config);

// With the remote configuration's adopted document.
void configureReleaseChannel(const std::string& assetsOverride, AssetBoot::Config& config);

}  // namespace vantrel_app
