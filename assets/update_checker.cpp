#include "assets/update_checker.h"

#include <algorithm>
#include <filesystem>

#include "assets/host_rules.h"
#include "assets/build_inputs.h"
#include "assets/file_io.h"
#include "assets/remote_config_files.h"
#include "assets/trusted_keys.h"
#include "assets/update_manifest.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/platform.h"

namespace vantrel::assets {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "VantrelUpdate";
constexpr const char* kSkippedFile = "apk_skipped";
constexpr const char* kAutoFailFile = "apk_autofail";

fs::path cacheDirOf(const std::string& dataDir) {
  return fs::path(dataDir) / ".assets";
}

int64_t readDecision(const std::string& dataDir, const char* name) {
  std::string text;
  if (!readFileText(cacheDirOf(dataDir) / name, text)) return 0;
  return decisionNumberFromText(text);
}

void writeDecision(const std::string& dataDir, const char* name, int64_t value) {
  // Failures leave the in-memory decision in force; nothing is reported.
  writeFileAtomic(cacheDirOf(dataDir) / name, std::to_string(value));
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Moves an "apk" address found under one of the candidate bases onto the
// answering base; without a match the address stays.
std::string rebaseApkUrl(const std::string& url, const std::vector<std::string>& bases,
                         const std::string& answering) {
  std::vector<std::string> candidates = bases;
  for (const std::string& builtIn : build::releaseBaseUrls()) {
    if (std::find(candidates.begin(), candidates.end(), builtIn) == candidates.end())
      candidates.push_back(builtIn);
  }
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    const std::string prefix = candidate + "apk/";
    if (url.size() > prefix.size() && startsWith(url, prefix)) {
      return answering + "apk/" + url.substr(prefix.size());
    }
  }
  return url;
}

}  // namespace

int64_t decisionNumberFromText(std::string_view text) {
  return revisionFromText(text);
}

UpdateChecker::~UpdateChecker() {
  stop();
}

void UpdateChecker::start(const UpdateCheckConfig& config) {
  stop();
  stop_.store(false);
  std::string dataDir;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    config_ = config;
    offer_ = UpdateOffer{};
    offer_.state = 1;
    dataDir = config_.dataDir;
  }
  const int64_t skipped = readDecision(dataDir, kSkippedFile);
  const int64_t autoFailed = readDecision(dataDir, kAutoFailFile);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    skippedVersionCode_ = skipped;
    autoInstallFailedVersionCode_ = autoFailed;
  }
  worker_ = std::thread([this] { runCheck(); });
}

void UpdateChecker::stop() {
  stop_.store(true);
  if (worker_.joinable()) worker_.join();
}

UpdateCheckConfig UpdateChecker::config() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_;
}

UpdateOffer UpdateChecker::offer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return offer_;
}

void UpdateChecker::setLanguage(const std::string& language) {
  std::lock_guard<std::mutex> lock(mutex_);
  language_ = language.empty() ? "en" : language;
}

std::string UpdateChecker::language() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return language_;
}

void UpdateChecker::dismiss() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (offer_.kind != static_cast<int32_t>(UpdateKind::Optional)) return;
  offer_.dismissed = true;
  dismissedVersionName_ = offer_.versionName;
}

void UpdateChecker::skip() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (offer_.kind != static_cast<int32_t>(UpdateKind::Optional)) return;
  skippedVersionCode_ = offer_.versionCode;
  offer_.dismissed = true;
  writeDecision(config_.dataDir, kSkippedFile, skippedVersionCode_);
}

void UpdateChecker::recordAutoInstallFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (offer_.kind != static_cast<int32_t>(UpdateKind::Optional) || offer_.versionCode <= 0) return;
  autoInstallFailedVersionCode_ = offer_.versionCode;
  writeDecision(config_.dataDir, kAutoFailFile, autoInstallFailedVersionCode_);
  logPrint(kLogInfo, kTag, "automatic install of %lld did not complete: no more automatic installs of it",
           static_cast<long long>(autoInstallFailedVersionCode_));
}

bool UpdateChecker::autoInstallFailedBefore() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return offer_.kind == static_cast<int32_t>(UpdateKind::Optional) && autoInstallFailedVersionCode_ > 0 &&
         autoInstallFailedVersionCode_ == offer_.versionCode;
}

void UpdateChecker::openOfferPage() {
  std::string url;
  std::string kind;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    url = offer_.url;
    kind = config_.kind;
  }
  if (url.size() < 8 || !startsWith(url, "https://")) return;
  if (kind != "apk" && !isAllowedHost(url)) return;
  openExternalUrl(url);
}

void UpdateChecker::runCheck() {
  UpdateCheckConfig config;
  int64_t skipped = 0;
  std::string language;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    config = config_;
    skipped = skippedVersionCode_;
    language = language_;
  }

  net::HttpTransportOptions options;
  options.caBundle = config.caBundle;
  options.verifyTls = true;
  options.connectTimeoutSecs = 8;
  options.transferTimeoutSecs = 15;
  options.compress = true;
  const std::shared_ptr<net::HttpTransport> transport = net::makeHttpTransport(options);

  UpdateQuery query;
  query.trustedKeys = trustedKeys();
  query.channel = config.channel;
  query.currentVersionCode = config.currentVersionCode;
  query.skippedVersionCode = skipped;
  query.cacheDir = cacheDirOf(config.dataDir);
  query.name = config.kind;

  std::vector<std::string> bases{config.baseUrl};
  for (const std::string& base : config.fallbackBaseUrls) {
    if (!base.empty() && base != config.baseUrl) bases.push_back(base);
  }

  UpdateResult result;
  std::string answering;
  for (const std::string& base : bases) {
    query.baseUrl = base;
    result = fetchUpdateManifest(*transport, query);
    answering = base;
    const Outcome o = result.outcome;
    if (o != Outcome::Offline && o != Outcome::Network && o != Outcome::NotFound) break;
  }

  UpdateKind kind = result.kind;
  std::string url = result.manifest.url;
  if (config.kind == "apk") {
    url = rebaseApkUrl(url, bases, answering);
  } else if (kind != UpdateKind::None && !isAllowedHost(url)) {
    logPrint(kLogInfo, kTag, "check: %s url %s is not on an allowed host: no update offered",
             config.kind.c_str(), url.c_str());
    kind = UpdateKind::None;
  }

  const bool haveManifest = result.outcome == Outcome::Ok || result.fromCache;
  logPrint(kLogInfo, kTag, "check: status=%s kind=%s cache=%d current=%lld latest=%lld",
           outcomeName(result.outcome), updateKindName(kind), result.fromCache ? 1 : 0,
           static_cast<long long>(config.currentVersionCode),
           static_cast<long long>(haveManifest ? result.manifest.latestVersionCode : 0));

  std::lock_guard<std::mutex> lock(mutex_);
  UpdateOffer published;
  published.state = 2;
  published.kind = static_cast<int32_t>(kind);
  published.fromCache = result.fromCache;
  published.failed = result.outcome != Outcome::Ok && result.outcome != Outcome::NotFound;
  if (kind != UpdateKind::None) {
    published.versionName = result.manifest.latestVersionName;
    published.versionCode = result.manifest.latestVersionCode;
    published.url = url;
    published.sha256 = result.manifest.sha256;
    published.size = result.manifest.size;
    published.notes = result.manifest.noteFor(language);
  }
  published.dismissed = kind == UpdateKind::Optional && !dismissedVersionName_.empty() &&
                        dismissedVersionName_ == published.versionName;
  offer_ = std::move(published);
}

}  // namespace vantrel::assets
