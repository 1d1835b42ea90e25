// Values built into the program when it is configured: CMake cache variables
// (VANTREL_GATEWAY_URL, VANTREL_ASSET_HOST, VANTREL_GAME_HOST,
// VANTREL_ALT_RELEASE_HOST, VANTREL_CA_BUNDLE_FILE, VANTREL_VERSION_NAME,
// VANTREL_VERSION_CODE, VANTREL_RELEASE_CHANNEL, VANTREL_UPDATE_MANIFEST_NAME,
// VANTREL_TRUSTED_KEY_ID, VANTREL_TRUSTED_KEY). Test builds (test hooks on, or any build type but
// Release) also read these environment variables at run time:
//   VANTREL_TEST_TRUSTED_KEY  "<key id>:<Base64 public key>", trusted after the
//                             built-in keys (the last key with an id wins, so it
//                             can stand in for "k1");
//   VANTREL_TEST_CA_BUNDLE    path of a PEM file whose roots are trusted besides
//                             the built-in bundle (or the system's roots);
//   VANTREL_TEST_CONFIG_URL   the remote configuration's base URL in place of the
//                             asset host's; its host joins the allowed hosts.
// Release builds ignore them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::build {

// Gateway base URL (an https URL of the game service).
std::string_view gatewayUrl();

// The allowed asset hosts, in order: the asset host, the game host, the
// alternative release host.
std::vector<std::string> assetHosts();
// "https://<asset host>/native/release/": the default release channel.
std::string assetBaseUrl();
// The two built-in release bases: the asset host's and the alternative release
// host's "/native/release/" folders over https.
std::vector<std::string> releaseBaseUrls();

std::string_view versionName();
int64_t versionCode();

// The release channel the client follows ("release"); the remote configuration
// accepts documents of this channel.
std::string_view releaseChannel();
// File name stem of the signed update manifest ("linux-x86_64").
std::string_view updateManifestName();

// ---- Remote configuration ----

// "https://<asset host>/native/config/": the folder of the signed configuration
// ("latest.json" and "latest.json.sig"); in test builds VANTREL_TEST_CONFIG_URL
// when set.
std::string remoteConfigBaseUrl();
// The hosts the configuration's base URL may name: the three asset hosts, and in
// test builds the host of VANTREL_TEST_CONFIG_URL.
std::vector<std::string> remoteConfigHosts();

// A trusted key as the build gives it: key id and Base64 public key.
struct KeyInput {
  std::string keyId;
  std::string publicKeyBase64;
};
// The built-in table (VANTREL_TRUSTED_KEY_ID, "k1", with VANTREL_TRUSTED_KEY,
// possibly empty),
// followed in test builds by the key of VANTREL_TEST_TRUSTED_KEY when it is set
// and has the form "<key id>:<Base64>". Checking the keys is assets::trustedKeys'.
std::vector<KeyInput> trustedKeyInputs();

// The trusted roots for TLS as PEM text: the built-in bundle, or empty for the
// system's roots. In test builds with VANTREL_TEST_CA_BUNDLE set, the roots of
// that file are added (to the system's bundle when nothing is built in).
std::string caBundle();

// True in builds that honour the run-time test overrides above.
bool testOverridesEnabled();

// The service's own domain (VANTREL_SERVICE_DOMAIN): it and its sub-domains
// pass the address checks of pages and downloads.
std::string_view serviceDomain();
// Web address of the game host (VANTREL_GAME_WEB_URL, https): the base of help
// and web requests when no gateway is configured.
std::string_view gameWebUrl();
// The client package's address (VANTREL_CLIENT_PACKAGE_URL), opened in the
// browser for a client that the server refused as too old.
std::string_view clientPackageUrl();
// Display names in the prize draw and avatar enchant notices
// (VANTREL_CARD_KEEPER_NAME, VANTREL_ENCHANTER_NAME, VANTREL_ENCHANTER_TOWN).
std::string_view cardKeeperName();
std::string_view enchanterName();
std::string_view enchanterTown();
// "https://<asset host>/game-assets/dediva/etc2/": the texture tree.
std::string textureBaseUrl();

}  // namespace vantrel::build
