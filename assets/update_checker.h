// The update check: asks the release hosts whether a newer build is offered
// and publishes the offer (forced, optional or none). One instance lives in the
// world scene; each check runs on a worker thread of its own and the offer
// stays readable until the next check. It also keeps the player's decisions
// about offers: dismissed for now, skipped for good, and a version whose
// automatic install did not complete.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantrel::assets {

struct UpdateCheckConfig {
  std::string baseUrl;  // primary release base ending in "/"
  std::vector<std::string> fallbackBaseUrls;
  std::string caBundle;  // PEM text of the trusted roots; empty: the system's
  std::string dataDir;
  int64_t currentVersionCode = 0;
  std::string channel = "release";
  // Names the manifest file ("<kind>.json"); the Linux client sets "linux-x86_64".
  std::string kind = "apk";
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
  UpdateChecker() = default;
  ~UpdateChecker();
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  // Waits for a previous check, resets the offer to "checking", reads the
  // decision files and runs one check on a worker thread.
  void start(const UpdateCheckConfig& config);
  // Waits for a running check (it is not interrupted).
  void stop();
  // The parameters of the last start.
  UpdateCheckConfig config() const;
  // A copy of the published offer.
  UpdateOffer offer() const;
  // The language of the release notes; empty is stored as "en". Takes effect at
  // the next check.
  void setLanguage(const std::string& language);
  std::string language() const;

  // Optional offers only: postpones the offer (in memory) until a check offers
  // another version name.
  void dismiss();
  // Optional offers only: no longer offers this version as optional
  // (".assets/apk_skipped").
  void skip();
  // Optional offers of a version above 0 only: remembers that its automatic
  // install did not complete (".assets/apk_autofail").
  void recordAutoInstallFailure();
  bool autoInstallFailedBefore() const;
  // Opens the offer's https address in the browser when the kind is "apk" or
  // its host is allowed.
  void openOfferPage();

 private:
  void runCheck();

  mutable std::mutex mutex_;
  UpdateCheckConfig config_;
  UpdateOffer offer_;
  std::string language_ = "en";
  int64_t skippedVersionCode_ = 0;
  int64_t autoInstallFailedVersionCode_ = 0;
  std::string dismissedVersionName_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
};

// The number of a decision file ("apk_skipped", "apk_autofail") as its text
// reads: leading blanks, an optional sign and digits, held at the 64-bit limits;
// 0 for a text that is not a number.
int64_t decisionNumberFromText(std::string_view text);

}  // namespace vantrel::assets
