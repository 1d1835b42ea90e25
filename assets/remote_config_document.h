// The signed remote configuration document ("latest.json" beside its detached
// Ed25519 signature "latest.json.sig"): the outcome codes of a fetch, the
// verified document as an immutable record, the module rules with the test that
// decides whether a rule applies to this device, and the small text checks the
// reader uses. Everything here is a pure function of its arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assets/signed_document.h"

namespace vantrel::net {
struct Json;
}

namespace vantrel::assets {

// Outcome of one fetch cycle or of reading a document pair. Values 1, 2, 3 and 8
// come from the transfer and the host check, 7 from the revision check, and the
// reader itself gives 0, 4, 5 and 6.
enum class FetchOutcome : int32_t {
  Ok = 0,
  Offline = 1,       // the transport reached no server (status 0)
  Network = 2,       // another status, an empty body or one over its limit
  NotFound = 3,      // HTTP 404
  BadSignature = 4,  // key id missing or malformed, signature text invalid or wrong
  UnknownKey = 5,    // no trusted key has the document's key id
  BadDocument = 6,   // size, JSON or a member not acceptable, or a foreign channel
  Rollback = 7,      // below the highest revision seen
  HostDenied = 8,    // the base URL's host is not allowed, or nothing can be fetched
};

// The word of the log lines: "ok", "offline", "network", "notfound",
// "badsignature", "unknownkey", "baddocument", "rollback", "hostdenied"; "?" for
// any other value.
const char* fetchOutcomeWord(FetchOutcome outcome);

// The device the rules are tested against.
struct DeviceProfile {
  std::string deviceId;
  int64_t appVersionCode = 0;
  std::string appVersion;           // dotted
  std::string deviceClass = "mid";  // "low", "mid" or "high"
  std::string gpu;                  // the renderer's description
  std::string deviceModel;
  int32_t androidSdk = 0;  // 0 where not applicable
  std::string locale = "en";
  std::string platform = "android";  // "android", "desktop" or "web"
};

namespace remoteconfig {

// A rule that switches a module for the devices it matches.
struct ModuleRule {
  bool enabled = true;
  int32_t percent = 100;
  int64_t minAppVersionCode = 0;
  std::string minAppVersion;
  std::vector<std::string> deviceClass;  // lower case, each "low", "mid" or "high"
  std::vector<std::string> gpuDenyList;
  std::vector<std::string> gpuOnly;
  int32_t androidSdkMin = 0;
  int32_t androidSdkMax = 0;
  std::vector<std::string> deviceDenyList;
  std::vector<std::string> deviceOnly;
  std::vector<std::string> platform;  // lower case, each "android", "desktop" or "web"
};

// One variant of a named value. A bool also holds 1.0 or 0.0 as its number; a
// number holds (number != 0) as its bool, NaN counting as true; a string holds
// false and 0.0.
struct ConfigValue {
  enum class Kind : uint8_t { Bool, Number, String };
  Kind kind = Kind::String;
  bool boolValue = false;
  double number = 0.0;
  std::string text;
};

// Language code ("en", "tr", ...) -> text.
using TextMap = std::map<std::string, std::string>;

struct ConfigAnnouncement {
  std::string id;
  std::string severity = "info";
  int64_t start = 0;  // seconds since 1970, 0 = no start
  int64_t end = 0;    // 0 = no end
  bool dismissible = true;
  TextMap text;
};

struct MaintenanceInfo {
  bool active = false;
  int64_t start = 0;  // seconds since 1970, 0 = none
  int64_t end = 0;
  TextMap text;
};

struct AssetsSection {
  std::string textureBaseUrl;
  std::string packBaseUrl;
  std::string packChannel;
  std::vector<std::string> fallbackHosts;
};

// A verified document. The defaults are those of the empty document the service
// holds before anything is adopted.
struct Config {
  int64_t format = 0;
  std::string channel;
  std::string keyId;
  int64_t revision = 0;
  std::string created;
  int64_t minAppVersionCode = 0;
  std::string minAppVersion;
  TextMap updateText;
  std::string updateUrl;
  // The maps look keys up by string_view without copying them.
  std::map<std::string, bool, std::less<>> killSwitches;
  std::map<std::string, ModuleRule, std::less<>> modules;
  // key -> variant ("default", "low", "mid", "high") -> value
  std::map<std::string, std::map<std::string, ConfigValue, std::less<>>, std::less<>> values;
  AssetsSection assets;
  std::vector<ConfigAnnouncement> announcements;  // document order
  MaintenanceInfo maintenance;
  double bugReportSamplePercent = 100.0;
  std::map<std::string, bool, std::less<>> telemetry;
};

}  // namespace remoteconfig

// The largest document and signature a fetch accepts.
inline constexpr size_t kMaxConfigDocumentBytes = 131072;
inline constexpr size_t kMaxConfigSignatureBytes = 1024;

// Verifies and reads a document pair: size (1 to 131072 bytes), JSON, key id (at
// most 32 bytes), trusted key (the last one with the id), the Base64 signature of
// 64 bytes over the document's bytes exactly as received, then every member.
// Gives Ok, BadSignature, UnknownKey or BadDocument; `out` is written only on Ok.
FetchOutcome parseConfig(std::string_view document, std::string_view signature,
                         const std::vector<TrustedKey>& trustedKeys, remoteconfig::Config& out);

// The member reader that runs once the signature has verified: reads `root`
// into `out` (key id included). False when the document is not acceptable;
// `out` may then hold part of it.
bool readConfigDocument(const net::Json& root, remoteconfig::Config& out);

// The rollout bucket of a device for a module, 0 to 99: FNV-1a over the device
// id, a zero byte and the module name, then a final mix. Stable across runs.
uint32_t rolloutBucket(std::string_view deviceId, std::string_view moduleName);

// Whether `rule` applies to `profile` for the module `moduleName`. The rule's
// enabled member plays no part: it is what a matching rule sets.
bool ruleMatches(const remoteconfig::ModuleRule& rule, const DeviceProfile& profile,
                 std::string_view moduleName);

// Dotted versions compared component by component by their leading digits
// ("1.2.10" > "1.2.9", "1.0" == "1", "2.0-beta" == "2.0"): -1, 0 or 1.
int compareVersions(std::string_view a, std::string_view b);

// Whether `needle` occurs in `haystack`, ASCII letters compared without case.
// False for an empty needle.
bool containsIgnoreCase(std::string_view haystack, std::string_view needle);

// 12 to 512 bytes, beginning with "https://", every byte from '!' to '~'.
bool isHttpsUrl(const std::string& url);

// 1 to 48 characters, each an ASCII letter, a digit, '_', '-' or '.'.
bool isConfigId(const std::string& id);

// The host of an https URL: the authority (after "https://", up to the first
// '/', '?' or '#') without its port, ASCII lower-cased. Empty for any other
// URL and for an authority that holds '@'.
std::string hostOfHttpsUrl(std::string_view url);

}  // namespace vantrel::assets
