// The gateway's proofs that a person is there: the login image challenge (the
// picture goes to the snapshot, the typed answer comes back through
// submitChallengeAnswer) and the registration captcha (site key and version go
// to the snapshot, the browser's result comes back through completeCaptcha).
#include <chrono>

#include "app/session/login_flow.h"
#include "core/net/gateway.h"

namespace vantrel_app {

namespace {

using vantrel::net::GatewayClient;
using vantrel::net::Json;

constexpr int kMaxCaptchaAttempts = 6;
constexpr int kMaxVersion2Attempts = 3;

}  // namespace

std::optional<std::string> LoginFlow::challengePrompt(const Json& challenge, const Json& previous) {
  std::unique_lock<std::mutex> prompt(promptMutex_);
  // Only an answer typed while this picture shows counts.
  promptAnswer_.reset();
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    current_.state = AwaitingAnswer;
    const Json* image = challenge.type == Json::Type::Object ? challenge.find("imageBase64") : nullptr;
    current_.challengeImage = vantrel::net::jsonString(image);
    current_.challengeRetry = previous.type == Json::Type::Object;
    ++current_.version;
  }
  promptCv_.wait(prompt,
                 [this] { return promptAnswer_.has_value() || promptCancelled_ || stopping_.load(); });
  if (promptCancelled_ || stopping_.load() || !promptAnswer_) return std::nullopt;
  std::string answer = std::move(*promptAnswer_);
  promptAnswer_.reset();
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    current_.state = Busy;
    ++current_.version;
  }
  return answer;
}

void LoginFlow::submitChallengeAnswer(const std::string& answer) {
  {
    std::lock_guard<std::mutex> lock(promptMutex_);
    promptAnswer_ = answer;
  }
  promptCv_.notify_all();
}

void LoginFlow::cancelChallenge() {
  {
    std::lock_guard<std::mutex> lock(promptMutex_);
    promptCancelled_ = true;
  }
  promptCv_.notify_all();
}

bool LoginFlow::completeCaptcha(const std::string& token, int32_t version, const std::string& error) {
  {
    std::lock_guard<std::mutex> lock(captchaMutex_);
    if (!captchaWaiting_ || captchaAnswered_) return false;
    captchaToken_ = token;
    captchaError_ = error;
    captchaReportedVersion_ = version;
    captchaAnswered_ = true;
  }
  captchaCv_.notify_all();
  return true;
}

void LoginFlow::registrationJob(const std::string& userId, const std::string& password) {
  std::shared_ptr<GatewayClient> client = currentClient();
  if (!client) return;
  std::optional<Json> answer;
  int lastVersion = 0;
  int attempts = 0;
  int version2Attempts = 0;

  auto fail = [this](const std::string& code) {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    current_.state = Idle;
    current_.registerError = code;
    ++current_.version;
  };

  while (true) {
    auto result = client->registerAccount(userId, password, answer ? &*answer : nullptr);
    if (stopping_.load()) return;
    if (result.ok) {
      {
        std::lock_guard<std::mutex> lock(tokens->mutex);
        tokens->expiresAtMs = tokenExpiryMs(wallNowMs(), result.value.expiresIn);
      }
      {
        std::lock_guard<std::mutex> lock(snapshotMutex_);
        current_.role = result.value.role;
      }
      saveSession(*client, userId);
      loadRoster();
      return;
    }
    const std::string code = result.error.code;
    if (code != "CAPTCHA_REQUIRED" && code != "CAPTCHA_FAILED")
      return fail(code.empty() ? "REGISTRATION_UNAVAILABLE" : code);

    const Json* captcha =
        result.error.body.type == Json::Type::Object ? result.error.body.find("captcha") : nullptr;
    const bool captchaObject = captcha && captcha->type == Json::Type::Object;
    const std::string siteKey = captchaObject ? vantrel::net::jsonString(captcha->find("siteKey")) : "";
    const std::string v2SiteKey = captchaObject ? vantrel::net::jsonString(captcha->find("v2SiteKey")) : "";
    const Json* fallbackValue = captchaObject ? captcha->find("fallback") : nullptr;
    const bool fallback =
        fallbackValue && fallbackValue->type == Json::Type::Bool && fallbackValue->boolValue;

    // Version 3 first; version 2 once a version-3 captcha failed (only with
    // the gateway's fallback) and again after a failed version 2.
    const bool failedAfter3 = code == "CAPTCHA_FAILED" && lastVersion == 3;
    const bool failedAfter2 = code == "CAPTCHA_FAILED" && lastVersion == 2;
    int version = 0;
    if (!siteKey.empty() && !failedAfter3 && !failedAfter2)
      version = 3;
    else if (!v2SiteKey.empty())
      version = 2;
    lastVersion = version;
    if (version == 0 || attempts >= kMaxCaptchaAttempts || version2Attempts >= kMaxVersion2Attempts ||
        (failedAfter3 && !fallback))
      return fail("CAPTCHA_FAILED");

    {
      std::lock_guard<std::mutex> lock(captchaMutex_);
      captchaWaiting_ = true;
      captchaAnswered_ = false;
      captchaToken_.clear();
      captchaError_.clear();
    }
    {
      std::lock_guard<std::mutex> lock(snapshotMutex_);
      current_.captchaSiteKey = version == 3 ? siteKey : v2SiteKey;
      current_.captchaVersion = version;
      ++current_.captchaRequest;
      ++current_.version;
    }
    std::string token;
    std::string error;
    {
      std::unique_lock<std::mutex> lock(captchaMutex_);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(captchaWaitMs);
      captchaCv_.wait_until(lock, deadline, [this] { return captchaAnswered_ || stopping_.load(); });
      if (captchaAnswered_) {
        token = captchaToken_;
        error = captchaError_;
      } else {
        error = "timeout";
      }
      captchaWaiting_ = false;
    }
    {
      std::lock_guard<std::mutex> lock(snapshotMutex_);
      current_.captchaVersion = 0;
      current_.captchaSiteKey.clear();
      ++current_.version;
    }
    if (stopping_.load()) return;
    if (token.empty()) return fail(error == "cancelled" ? "CAPTCHA_CANCELLED" : "CAPTCHA_UNAVAILABLE");

    Json next = Json::object();
    next.set("token", token);
    next.set("action", "register");
    next.set("version", version);
    answer = std::move(next);
    ++attempts;
    if (version == 2) ++version2Attempts;
  }
}

}  // namespace vantrel_app
