#include "assets/remote_config_document.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/json.h"
#include "core/text.h"

namespace vantrel::assets {

namespace {

using net::Json;
using remoteconfig::Config;
using remoteconfig::ConfigValue;
using remoteconfig::ModuleRule;
using remoteconfig::TextMap;

constexpr size_t kMaxKeyIdBytes = 32;
constexpr size_t kMaxMapMembers = 256;
constexpr size_t kMaxTelemetryMembers = 64;
constexpr size_t kMaxLanguages = 24;
constexpr size_t kMaxLanguageKeyBytes = 8;
constexpr size_t kMaxLanguageTextBytes = 4000;
constexpr size_t kMaxValueTextBytes = 512;
constexpr size_t kMaxUrlBytes = 512;
constexpr size_t kMaxListEntries = 64;
constexpr size_t kMaxListEntryBytes = 96;
constexpr size_t kMaxWordListEntries = 3;
constexpr size_t kMaxFallbackHosts = 8;
constexpr size_t kMaxAnnouncements = 8;

// Document numbers stored as integers: integers as they are, reals truncated
// toward zero and held at the 64-bit limits.
int64_t toInt64(const Json& value) {
  if (value.type == Json::Type::Int) return value.intValue;
  return saturatingCast<int64_t>(value.doubleValue);
}

int32_t toInt32(const Json& value) {
  const int64_t wide = toInt64(value);
  return static_cast<int32_t>(
      std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool isString(const Json& value, size_t maxBytes) {
  return value.type == Json::Type::String && value.stringValue.size() <= maxBytes;
}

bool isObject(const Json& value) {
  return value.type == Json::Type::Object;
}

// An object of at most `maxMembers` members, for the maps of the document.
bool isMapObject(const Json& value, size_t maxMembers) {
  return isObject(value) && value.objectValue.size() <= maxMembers;
}

bool readTextMap(const Json& value, TextMap& out) {
  if (!isMapObject(value, kMaxLanguages)) return false;
  for (const auto& [language, text] : value.objectValue) {
    if (language.size() > kMaxLanguageKeyBytes || !isString(text, kMaxLanguageTextBytes)) return false;
    out.insert_or_assign(language, text.stringValue);  // a repeated language: the last one
  }
  return true;
}

bool readValue(const Json& value, ConfigValue& out) {
  switch (value.type) {
    case Json::Type::Bool:
      out.kind = ConfigValue::Kind::Bool;
      out.boolValue = value.boolValue;
      out.number = value.boolValue ? 1.0 : 0.0;
      return true;
    case Json::Type::Int:
    case Json::Type::Double:
      out.kind = ConfigValue::Kind::Number;
      out.number = value.asDouble();
      out.boolValue = out.number != 0.0;  // NaN too
      return true;
    case Json::Type::String:
      if (value.stringValue.size() > kMaxValueTextBytes) return false;
      out.kind = ConfigValue::Kind::String;
      out.text = value.stringValue;
      return true;
    default:
      return false;
  }
}

// An array of at most `maxEntries` strings of at most `maxBytes` bytes each.
bool readTextList(const Json& value, size_t maxEntries, size_t maxBytes, std::vector<std::string>& out) {
  if (value.type != Json::Type::Array || value.arrayValue.size() > maxEntries) return false;
  for (const Json& entry : value.arrayValue) {
    if (!isString(entry, maxBytes)) return false;
    out.push_back(entry.stringValue);
  }
  return true;
}

// An array of at most three words, each lower-cased and then one of `words`.
bool readWordList(const Json& value, std::initializer_list<std::string_view> words,
                  std::vector<std::string>& out) {
  if (value.type != Json::Type::Array || value.arrayValue.size() > kMaxWordListEntries) return false;
  for (const Json& entry : value.arrayValue) {
    if (entry.type != Json::Type::String) return false;
    std::string word = asciiLower(entry.stringValue);
    if (std::find(words.begin(), words.end(), word) == words.end()) return false;
    out.push_back(std::move(word));
  }
  return true;
}

bool readModuleRule(const Json& value, ModuleRule& rule) {
  if (!isObject(value)) return false;
  if (const Json* m = value.find("enabled")) {
    if (m->type != Json::Type::Bool) return false;
    rule.enabled = m->boolValue;
  }
  if (const Json* m = value.find("percent")) {
    if (!m->isNumber()) return false;
    const double percent = m->asDouble();
    if (!(percent >= 0.0 && percent <= 100.0)) return false;
    rule.percent = toInt32(*m);
  }
  if (const Json* m = value.find("minAppVersion")) {
    if (m->isNumber()) {
      rule.minAppVersionCode = toInt64(*m);
    } else if (isString(*m, 24)) {
      rule.minAppVersion = m->stringValue;
    } else {
      return false;
    }
  }
  if (const Json* m = value.find("minAppVersionCode")) {
    if (!m->isNumber()) return false;
    rule.minAppVersionCode = toInt64(*m);
  }
  if (const Json* m = value.find("deviceClass")) {
    if (!readWordList(*m, {"low", "mid", "high"}, rule.deviceClass)) return false;
  }
  const std::pair<const char*, std::vector<std::string>*> lists[] = {{"gpuDenyList", &rule.gpuDenyList},
                                                                     {"gpuOnly", &rule.gpuOnly},
                                                                     {"deviceDenyList", &rule.deviceDenyList},
                                                                     {"deviceOnly", &rule.deviceOnly}};
  for (const auto& [name, list] : lists) {
    if (const Json* m = value.find(name)) {
      if (!readTextList(*m, kMaxListEntries, kMaxListEntryBytes, *list)) return false;
    }
  }
  if (const Json* m = value.find("androidSdkMin")) {
    if (!m->isNumber()) return false;
    rule.androidSdkMin = toInt32(*m);
  }
  if (const Json* m = value.find("androidSdkMax")) {
    if (!m->isNumber()) return false;
    rule.androidSdkMax = toInt32(*m);
  }
  if (const Json* m = value.find("platform")) {
    if (!readWordList(*m, {"android", "desktop", "web"}, rule.platform)) return false;
  }
  return true;
}

// Key -> bool maps (kill switches, telemetry).
bool readSwitchMap(const Json& value, size_t maxMembers, std::map<std::string, bool, std::less<>>& out) {
  if (!isMapObject(value, maxMembers)) return false;
  for (const auto& [key, on] : value.objectValue) {
    if (!isConfigId(key) || on.type != Json::Type::Bool) return false;
    out.insert_or_assign(key, on.boolValue);
  }
  return true;
}

bool readValues(const Json& value, Config& config) {
  if (!isMapObject(value, kMaxMapMembers)) return false;
  for (const auto& [key, entry] : value.objectValue) {
    if (!isConfigId(key)) return false;
    std::map<std::string, ConfigValue, std::less<>> variants;
    if (isObject(entry)) {
      for (const auto& [variant, member] : entry.objectValue) {
        if (variant != "default" && variant != "low" && variant != "mid" && variant != "high") return false;
        ConfigValue parsed;
        if (!readValue(member, parsed)) return false;
        variants.insert_or_assign(variant, std::move(parsed));
      }
    } else {
      ConfigValue parsed;
      if (!readValue(entry, parsed)) return false;
      variants.emplace("default", std::move(parsed));
    }
    config.values.insert_or_assign(key, std::move(variants));
  }
  return true;
}

bool isFallbackHost(const Json& value) {
  if (!isString(value, kMaxListEntryBytes) || value.stringValue.empty()) return false;
  return value.stringValue.find_first_of("/:@ \t") == std::string::npos;
}

bool readAssets(const Json& value, remoteconfig::AssetsSection& assets) {
  if (!isObject(value)) return false;
  const std::pair<const char*, std::string*> urls[] = {{"textureBaseUrl", &assets.textureBaseUrl},
                                                       {"packBaseUrl", &assets.packBaseUrl}};
  for (const auto& [name, field] : urls) {
    if (const Json* m = value.find(name)) {
      if (!isString(*m, kMaxUrlBytes) || !isHttpsUrl(m->stringValue)) return false;
      *field = m->stringValue;
    }
  }
  if (const Json* m = value.find("packChannel"); m && isString(*m, 32)) assets.packChannel = m->stringValue;
  if (const Json* m = value.find("fallbackHosts")) {
    if (m->type != Json::Type::Array || m->arrayValue.size() > kMaxFallbackHosts) return false;
    for (const Json& host : m->arrayValue) {
      if (!isFallbackHost(host)) return false;
      assets.fallbackHosts.push_back(host.stringValue);
    }
  }
  return true;
}

bool readAnnouncement(const Json& value, remoteconfig::ConfigAnnouncement& out) {
  if (!isObject(value)) return false;
  const Json* id = value.find("id");
  if (!id || !isString(*id, 48) || id->stringValue.empty()) return false;
  out.id = id->stringValue;
  const Json* text = value.find("text");
  if (!text || !readTextMap(*text, out.text) || out.text.empty()) return false;
  if (const Json* m = value.find("severity"); m && isString(*m, 16)) out.severity = m->stringValue;
  if (const Json* m = value.find("start"); m && m->isNumber()) out.start = toInt64(*m);
  if (const Json* m = value.find("end"); m && m->isNumber()) out.end = toInt64(*m);
  if (const Json* m = value.find("dismissible")) {
    if (m->type != Json::Type::Bool) return false;
    out.dismissible = m->boolValue;
  }
  return true;
}

bool readMaintenance(const Json& value, remoteconfig::MaintenanceInfo& out) {
  if (!isObject(value)) return false;
  if (const Json* m = value.find("text")) {
    if (!readTextMap(*m, out.text)) return false;
  }
  if (const Json* m = value.find("active")) {
    if (m->type != Json::Type::Bool) return false;
    out.active = m->boolValue;
  }
  if (const Json* m = value.find("start"); m && m->isNumber()) out.start = toInt64(*m);
  if (const Json* m = value.find("end"); m && m->isNumber()) out.end = toInt64(*m);
  return true;
}

bool readLogging(const Json& value, Config& config) {
  if (!isObject(value)) return false;
  if (const Json* m = value.find("bugReportSamplePercent")) {
    if (!m->isNumber()) return false;
    const double percent = m->asDouble();
    if (!(percent >= 0.0 && percent <= 100.0)) return false;
    config.bugReportSamplePercent = percent;
  }
  if (const Json* m = value.find("telemetry")) {
    if (!readSwitchMap(*m, kMaxTelemetryMembers, config.telemetry)) return false;
  }
  return true;
}

bool contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool anyContained(const std::vector<std::string>& needles, std::string_view haystack) {
  return std::any_of(needles.begin(), needles.end(),
                     [&](const std::string& needle) { return containsIgnoreCase(haystack, needle); });
}

// The number of a version component starting at `i` (its leading digits, 0
// without any), moving `i` past the next '.'.
uint64_t versionComponent(std::string_view text, size_t& i) {
  uint64_t number = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    number = number > (std::numeric_limits<uint64_t>::max() - digit) / 10
                 ? std::numeric_limits<uint64_t>::max()
                 : number * 10 + digit;
    ++i;
  }
  while (i < text.size() && text[i] != '.') ++i;
  if (i < text.size()) ++i;
  return number;
}

}  // namespace

const char* fetchOutcomeWord(FetchOutcome outcome) {
  static constexpr const char* kWords[] = {"ok",          "offline",      "network",
                                           "notfound",    "badsignature", "unknownkey",
                                           "baddocument", "rollback",     "hostdenied"};
  const auto code = static_cast<int32_t>(outcome);
  if (code < 0 || code >= static_cast<int32_t>(std::size(kWords))) return "?";
  return kWords[code];
}

bool readConfigDocument(const Json& root, Config& out) {
  if (!isObject(root)) return false;
  if (const Json* m = root.find("keyId"); m && m->type == Json::Type::String) out.keyId = m->stringValue;

  const Json* format = root.find("format");
  if (!format || !format->isNumber() || toInt64(*format) != 1) return false;
  out.format = 1;
  const Json* revision = root.find("revision");
  if (!revision || !revision->isNumber() || toInt64(*revision) <= 0) return false;
  out.revision = toInt64(*revision);
  if (const Json* m = root.find("channel"); m && isString(*m, 32)) out.channel = m->stringValue;
  if (const Json* m = root.find("created"); m && isString(*m, 40)) out.created = m->stringValue;
  if (const Json* m = root.find("minAppVersionCode")) {
    if (!m->isNumber() || toInt64(*m) < 0) return false;
    out.minAppVersionCode = toInt64(*m);
  }
  if (const Json* m = root.find("minAppVersion")) {
    if (m->isNumber()) {
      out.minAppVersionCode = std::max(out.minAppVersionCode, toInt64(*m));
    } else if (isString(*m, 24)) {
      out.minAppVersion = m->stringValue;
    } else {
      return false;
    }
  }
  if (const Json* m = root.find("update")) {
    if (!isObject(*m)) return false;
    if (const Json* text = m->find("text")) {
      if (!readTextMap(*text, out.updateText)) return false;
    }
    if (const Json* url = m->find("url")) {
      if (!isString(*url, kMaxUrlBytes) || !isHttpsUrl(url->stringValue)) return false;
      out.updateUrl = url->stringValue;
    }
  }
  if (const Json* m = root.find("killSwitches")) {
    if (!readSwitchMap(*m, kMaxMapMembers, out.killSwitches)) return false;
  }
  if (const Json* m = root.find("modules")) {
    if (!isMapObject(*m, kMaxMapMembers)) return false;
    for (const auto& [key, value] : m->objectValue) {
      ModuleRule rule;
      if (!isConfigId(key) || !readModuleRule(value, rule)) return false;
      out.modules.insert_or_assign(key, std::move(rule));
    }
  }
  if (const Json* m = root.find("values")) {
    if (!readValues(*m, out)) return false;
  }
  if (const Json* m = root.find("assets")) {
    if (!readAssets(*m, out.assets)) return false;
  }
  if (const Json* m = root.find("announcements")) {
    if (m->type != Json::Type::Array || m->arrayValue.size() > kMaxAnnouncements) return false;
    for (const Json& entry : m->arrayValue) {
      remoteconfig::ConfigAnnouncement announcement;
      if (!readAnnouncement(entry, announcement)) return false;
      out.announcements.push_back(std::move(announcement));
    }
  }
  if (const Json* m = root.find("maintenance")) {
    if (!readMaintenance(*m, out.maintenance)) return false;
  }
  if (const Json* m = root.find("logging")) {
    if (!readLogging(*m, out)) return false;
  }
  return true;
}

FetchOutcome parseConfig(std::string_view document, std::string_view signature,
                         const std::vector<TrustedKey>& trustedKeys, Config& out) {
  // 1-2. Size before anything is parsed, then JSON with an object at the root.
  if (document.empty() || document.size() > kMaxConfigDocumentBytes) return FetchOutcome::BadDocument;
  const std::optional<Json> root = Json::parse(document);
  if (!root || root->type != Json::Type::Object) return FetchOutcome::BadDocument;
  // 3. The key id.
  const Json* keyId = root->find("keyId");
  if (!keyId || !isString(*keyId, kMaxKeyIdBytes)) return FetchOutcome::BadSignature;
  // 4-6. The trusted key and the signature over the bytes exactly as received.
  switch (verifyDocumentSignature(document, keyId->stringValue, signature, trustedKeys)) {
    case Outcome::Ok:
      break;
    case Outcome::UnknownKey:
      return FetchOutcome::UnknownKey;
    default:
      return FetchOutcome::BadSignature;
  }
  // 7-8. The members into a fresh record, handed out only when all are good.
  Config fresh;
  if (!readConfigDocument(*root, fresh)) return FetchOutcome::BadDocument;
  out = std::move(fresh);
  return FetchOutcome::Ok;
}

uint32_t rolloutBucket(std::string_view deviceId, std::string_view moduleName) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t h = 0x14650fb0739d0383ull;
  for (char c : deviceId) {
    h ^= static_cast<unsigned char>(c);
    h *= kPrime;
  }
  h *= kPrime;  // the zero byte between the two texts
  for (char c : moduleName) {
    h ^= static_cast<unsigned char>(c);
    h *= kPrime;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h % 100u);
}

bool ruleMatches(const ModuleRule& rule, const DeviceProfile& profile, std::string_view moduleName) {
  if (rule.percent < 100 &&
      static_cast<int64_t>(rolloutBucket(profile.deviceId, moduleName)) >= static_cast<int64_t>(rule.percent))
    return false;
  if (rule.minAppVersionCode > 0 && profile.appVersionCode < rule.minAppVersionCode) return false;
  if (!rule.minAppVersion.empty() && !profile.appVersion.empty() &&
      compareVersions(profile.appVersion, rule.minAppVersion) == -1)
    return false;
  if (!rule.deviceClass.empty() && !contains(rule.deviceClass, asciiLower(profile.deviceClass))) return false;
  if (anyContained(rule.gpuDenyList, profile.gpu)) return false;
  if (!rule.gpuOnly.empty() && !anyContained(rule.gpuOnly, profile.gpu)) return false;
  const std::string platform = asciiLower(profile.platform);
  if (!rule.platform.empty() && !contains(rule.platform, platform)) return false;
  if (profile.androidSdk > 0 || platform == "android") {
    const int32_t sdk = profile.androidSdk;
    if ((rule.androidSdkMin > 0 && sdk < rule.androidSdkMin) ||
        (rule.androidSdkMax > 0 && sdk > rule.androidSdkMax))
      return false;
  }
  if (anyContained(rule.deviceDenyList, profile.deviceModel)) return false;
  if (!rule.deviceOnly.empty() && !anyContained(rule.deviceOnly, profile.deviceModel)) return false;
  return true;
}

int compareVersions(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() || j < b.size()) {
    const uint64_t x = versionComponent(a, i);
    const uint64_t y = versionComponent(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool containsIgnoreCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty() || needle.size() > haystack.size()) return false;
  // Compared in place: rules are tested on every query of a module.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
    size_t i = 0;
    while (i < needle.size() && lower(haystack[at + i]) == lower(needle[i])) ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

bool isHttpsUrl(const std::string& url) {
  if (url.size() < 12 || url.size() > kMaxUrlBytes || url.compare(0, 8, "https://") != 0) return false;
  return std::all_of(url.begin(), url.end(), [](char c) { return c >= '!' && c <= '~'; });
}

bool isConfigId(const std::string& id) {
  if (id.empty() || id.size() > 48) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

std::string hostOfHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.substr(0, kScheme.size()) != kScheme) return {};
  std::string_view authority = url.substr(kScheme.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return {};
  return asciiLower(authority.substr(0, authority.find(':')));
}

}  // namespace vantrel::assets
