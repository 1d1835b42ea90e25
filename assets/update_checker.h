// The update check: asks the release hosts whether a newer build is offered
// and publishes the offer (forced, optional or none). One instance lives in the
// world scene; each check runs on a worker thread of its own and the offer
// stays readable until the next check.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel::assets {

struct UpdateCheckConfig {
  std::string baseUrl;  // release base ending in "/"
  std::vector<std::string> fallbackBaseUrls;
  std::string caBundle;
  std::string dataDir;
  int64_t currentVersionCode = 0;
  std::string channel = "release";
  std::string kind = "apk";  // names the manifest file; "windows" for the bundled desktop build
};

struct UpdateOffer {
  int32_t state = 0;  // 0 idle (no check started yet), 1 checking, 2 done
  int32_t kind = 0;   // 0 none, 1 optional, 2 forced
  bool fromCache = false;
  bool dismissed = false;
  bool failed = false;
  std::string versionName;
  int64_t versionCode = 0;
  std::string notes;
  std::string url;
  std::string sha256;
  int64_t size = 0;
};

class UpdateChecker {
 public:
  // Stops a running check, adopts the parameters, clears the offer and marks a
  // check as running. The check itself comes with the update check; until then
  // a started check stays at state 1 with no offer.
  void start(UpdateCheckConfig config);
  // Waits for a running check; nothing runs until a check is started.
  void stop();
  // The parameters of the last start.
  UpdateCheckConfig config() const;
  // A copy of the published offer.
  UpdateOffer offer() const;
  // The language of the release notes; empty is stored as "en".
  void setLanguage(const std::string& language);
  std::string language() const;

 private:
  mutable std::mutex mutex_;
  UpdateCheckConfig config_;
  UpdateOffer offer_;
  std::string language_ = "en";
};

}  // namespace vantrel::assets
