#include "app/session/captcha_guard.h"

#include <optional>
#include <utility>

#include "core/json.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

using vantrel::net::Json;

std::string stringAt(const Json& o, std::string_view key) {
  return vantrel::net::jsonString(o.find(key));
}

bool isString(const Json* v) {
  return v != nullptr && v->type == Json::Type::String;
}

}  // namespace

std::string attachCaptcha(const std::string& payload, const std::string& token, const std::string& action,
                          int32_t version) {
  std::optional<Json> value = Json::parse(payload);
  if (!value || value->type != Json::Type::Object) return payload;
  Json captcha = Json::object();
  captcha.set("token", Json(token));
  captcha.set("action", Json(action));
  captcha.set("version", Json(static_cast<int64_t>(version)));
  value->set("captcha", std::move(captcha));
  return value->dump();
}

void CaptchaGuard::remember(uint16_t opcode, const std::string& payload, uint32_t sequence,
                            double nowSeconds) {
  if (sequence == 0 || !isGuarded) return;
  std::optional<Json> value = Json::parse(payload);
  if (!value || !isGuarded(opcode, *value)) return;
  if (value->type == Json::Type::Object && value->contains("captcha")) return;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (pending_.size() > kMaxPending || nowSeconds - it->second.sentAt > kPendingSeconds)
      it = pending_.erase(it);
    else
      ++it;
  }
  pending_[sequence] = PendingRequest{opcode, payload, 0, 0, nowSeconds};
}

bool CaptchaGuard::onError(const std::string& text) {
  std::optional<Json> value = Json::parse(text);
  if (!value || value->type != Json::Type::Object) return false;
  const Json* code = value->find("code");
  const Json* requestSequence = value->find("requestSequence");
  if (!isString(code) || requestSequence == nullptr || !requestSequence->isNumber()) return false;
  const bool required = code->stringValue == "CAPTCHA_REQUIRED";
  if (!required && code->stringValue != "CAPTCHA_FAILED") return false;

  // Truncated toward zero, then compared as an unsigned 32-bit value.
  const uint32_t sequence =
      static_cast<uint32_t>(requestSequence->type == Json::Type::Int
                                ? requestSequence->intValue
                                : vantrel::saturatingCast<int64_t>(requestSequence->doubleValue));
  auto found = pending_.find(sequence);
  if (found == pending_.end()) return false;
  PendingRequest entry = std::move(found->second);
  pending_.erase(found);

  const Json* captcha = value->find("captcha");
  if (captcha == nullptr || captcha->type != Json::Type::Object || !isString(captcha->find("action")) ||
      !isString(captcha->find("siteKey")))
    return false;
  const std::string action = stringAt(*captcha, "action");
  const std::string siteKey = stringAt(*captcha, "siteKey");
  const std::string v2SiteKey = stringAt(*captcha, "v2SiteKey");
  const Json* fallbackValue = captcha->find("fallback");
  const bool fallback =
      fallbackValue != nullptr && fallbackValue->type == Json::Type::Bool && fallbackValue->boolValue;

  int32_t version = 0;
  std::string key;
  if (required && entry.captchaVersion == 0) {
    if (!siteKey.empty()) {
      version = 3;
      key = siteKey;
    } else if (!v2SiteKey.empty()) {
      version = 2;
      key = v2SiteKey;
    }
  } else if (!required && entry.captchaVersion == 1) {
    if (fallback && !v2SiteKey.empty()) {
      version = 2;
      key = v2SiteKey;
    }
  } else if (!required && entry.captchaVersion == 2 && entry.v2Attempts < kMaxV2Attempts) {
    if (!v2SiteKey.empty()) {
      version = 2;
      key = v2SiteKey;
    }
  }
  if (version == 0) return false;

  if (challengeOpen_) {
    if (challengeAction_ != action || challengeVersion_ != version) return false;
    waiting_.push_back(std::move(entry));
    return true;
  }
  challengeOpen_ = true;
  challengeSequence_ = sequence;
  challengeRequest_ = std::move(entry);
  challengeAction_ = action;
  challengeVersion_ = version;
  if (onChallenge) onChallenge(Request{key, action, version, sequence});
  return true;
}

void CaptchaGuard::complete(const std::string& token, int32_t, const std::string& error) {
  if (!challengeOpen_) return;
  PendingRequest entry = std::exchange(challengeRequest_, PendingRequest{});
  const std::string action = std::exchange(challengeAction_, std::string());
  const int32_t version = std::exchange(challengeVersion_, 3);
  std::vector<PendingRequest> waiting = std::exchange(waiting_, {});
  challengeOpen_ = false;
  challengeSequence_ = 0;

  if (token.empty()) {
    if (onFailure) onFailure(error == "cancelled" ? "CAPTCHA_CANCELLED" : "CAPTCHA_UNAVAILABLE", action);
    return;
  }
  // A pending record of one resend: the payload as first sent, the escalation
  // step reached and the time of the first send.
  auto resend = [&](PendingRequest& request) -> bool {
    const uint32_t sequence =
        send ? send(request.opcode, attachCaptcha(request.payload, token, action, version)) : 0;
    if (sequence == 0) return false;
    request.captchaVersion = version == 2 ? 2 : 1;
    if (version == 2) ++request.v2Attempts;
    pending_[sequence] = request;
    return true;
  };
  if (!resend(entry)) {
    if (onFailure) onFailure("CAPTCHA_FAILED", action);
    return;
  }
  for (PendingRequest& request : waiting) resend(request);
}

void CaptchaGuard::reset() {
  pending_.clear();
  challengeOpen_ = false;
  challengeSequence_ = 0;
  challengeRequest_ = PendingRequest{};
  challengeAction_.clear();
  challengeVersion_ = 3;
  waiting_.clear();
}

}  // namespace vantrel_app
