// Login, registration, refresh and the image challenge of GatewayClient.
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/net/gateway.h"
#include "core/text.h"

namespace vantrel::net {

namespace {

constexpr int kMaxChallengeAnswers = 3;
constexpr size_t kMaxAnswerBytes = 65535;

bool is2xx(int status) { return status >= 200 && status <= 299; }

const Json* member(const Json& body, std::string_view key) {
  return body.type == Json::Type::Object ? body.find(key) : nullptr;
}

std::string stringMember(const Json& body, std::string_view key) {
  const Json* v = member(body, key);
  return v && v->type == Json::Type::String ? v->stringValue : std::string();
}

// A number truncated toward zero; nullopt when absent or not a number.
std::optional<int64_t> wholeNumber(const Json* v) {
  if (!v || !v->isNumber()) return std::nullopt;
  return v->asInt64();
}

int32_t toInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::optional<AuthTokens> tokensFrom(const Json& body) {
  std::string access = stringMember(body, "accessToken");
  if (access.empty()) return std::nullopt;
  AuthTokens t;
  t.accessToken = std::move(access);
  t.refreshToken = stringMember(body, "refreshToken");
  if (auto e = wholeNumber(member(body, "expiresIn"))) t.expiresIn = toInt32(*e);
  t.role = stringMember(body, "role");
  return t;
}

GatewayError makeError(std::string code, int status, Json body = Json(), int retryAfter = 0) {
  return GatewayError{std::move(code), status, std::move(body), retryAfter};
}

void waitFor(const LoginOptions& options, int64_t ms) {
  if (options.sleep)
    options.sleep(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

bool isImageChallenge(const Json& body) {
  if (stringMember(body, "error") != "IBUV_REQUIRED") return false;
  const Json* c = member(body, "challenge");
  if (!c || c->type != Json::Type::Object) return false;
  const Json* id = c->find("challengeId");
  if (!id || id->type != Json::Type::String || id->stringValue.size() != 36) return false;
  if (jsonString(c->find("mimeType")) != "image/jpeg") return false;
  if (wholeNumber(c->find("width")) != 200 || wholeNumber(c->find("height")) != 64) return false;
  auto size = wholeNumber(c->find("stringSize"));
  if (!size || *size <= 0) return false;
  const Json* image = c->find("imageBase64");
  return image && image->type == Json::Type::String;
}

GatewayResult<AuthTokens> GatewayClient::login(const std::string& userId, const std::string& password,
                                               const LoginOptions* options) {
  Json body = Json::object();
  body.set("userId", userId);
  body.set("password", password);
  auto result = postAuth("/auth/login", body, options);
  if (result.ok) setTokens(result.value);
  return result;
}

GatewayResult<AuthTokens> GatewayClient::registerAccount(const std::string& userId, const std::string& password,
                                                         const Json* captcha) {
  Json body = Json::object();
  body.set("userId", userId);
  body.set("password", password);
  if (captcha) body.set("captcha", *captcha);
  auto result = postAuth("/auth/register", body, nullptr);
  if (result.ok) setTokens(result.value);
  return result;
}

GatewayResult<AuthTokens> GatewayClient::refresh() {
  std::lock_guard<std::mutex> serial(refreshMutex_);
  Json body = Json::object();
  body.set("refreshToken", refreshToken());
  auto result = postAuth("/auth/refresh", body, nullptr);
  if (result.ok) setTokens(result.value);
  return result;
}

GatewayResult<AuthTokens> GatewayClient::postAuth(const std::string& path, const Json& body,
                                                  const LoginOptions* options) {
  using Result = GatewayResult<AuthTokens>;
  const bool isLogin = path == "/auth/login";
  const bool isRegister = path == "/auth/register";
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(options ? options->evictionWaitMs : 0);

  HttpResponse res;
  Json answer;
  while (true) {
    res = request("POST", path, &body, false);
    answer = parseGatewayBody(res.body);
    if (!isLogin || !options || res.status != 409) break;
    if (stringMember(answer, "error") != "ACCOUNT_ALREADY_CONNECTED") break;
    const Json* eviction = member(answer, "eviction");
    if (!eviction || eviction->type != Json::Type::Object) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    double seconds = Json::numberOr(eviction->find("secondsRemaining"), 5.0);
    int64_t wait = std::clamp<int64_t>(saturatingCast<int64_t>(seconds + 1.0), 2, 10);
    if (options->onEviction) options->onEviction(*eviction);
    waitFor(*options, wait * 1000);
  }

  if (res.status == 0) return Result::failure(makeError("GATEWAY_UNAVAILABLE", 0));
  if (isLogin && res.status == 428 && isImageChallenge(answer))
    return solveImageChallenge(std::move(answer), options ? *options : LoginOptions{});
  if (is2xx(res.status))
    if (auto tokens = tokensFrom(answer)) return Result::success(std::move(*tokens));
  if (isLogin && res.status == 429)
    return Result::failure(makeError("LOGIN_RATE_LIMITED", 429, std::move(answer), retryAfterSeconds(res, 30)));
  if (isRegister) {
    std::string code = stringMember(answer, "error");
    return Result::failure(
        makeError(code.empty() ? "REGISTRATION_UNAVAILABLE" : code, res.status, std::move(answer)));
  }
  std::string code;
  if (res.status == 409 && stringMember(answer, "error") == "ACCOUNT_ALREADY_CONNECTED")
    code = "ACCOUNT_ALREADY_CONNECTED";
  else if (isLogin)
    code = res.status == 401 ? "INVALID_CREDENTIALS" : "GATEWAY_UNAVAILABLE";
  else
    code = res.status == 429 ? "GATEWAY_UNAVAILABLE" : "SESSION_EXPIRED";
  return Result::failure(makeError(code, res.status, std::move(answer)));
}

GatewayResult<AuthTokens> GatewayClient::solveImageChallenge(Json body, const LoginOptions& options) {
  using Result = GatewayResult<AuthTokens>;
  if (!options.solver) return Result::failure(makeError("IBUV_REQUIRED", 428, std::move(body)));
  for (int sent = 0; sent < kMaxChallengeAnswers;) {
    if (!isImageChallenge(body)) return Result::failure(makeError("IBUV_PROTOCOL_INVALID", 428, std::move(body)));
    const Json& challenge = *body.find("challenge");
    const Json* last = body.find("ibuvResult");
    std::optional<std::string> typed = options.solver(challenge, last ? *last : Json());
    if (!typed || typed->size() > kMaxAnswerBytes) return Result::failure(makeError("IBUV_ANSWER_INVALID", 0));

    Json reply = Json::object();
    reply.set("opcode", 25379);
    reply.set("challengeId", *challenge.find("challengeId"));
    reply.set("answer", *typed);
    HttpResponse res = request("POST", "/auth/ibuv", &reply, false);
    ++sent;
    body = parseGatewayBody(res.body);

    if (is2xx(res.status)) {
      auto tokens = tokensFrom(body);
      const Json* verdict = member(body, "ibuvResult");
      bool accepted = verdict && verdict->type == Json::Type::Object &&
                      wholeNumber(verdict->find("opcode")) == 41763 && wholeNumber(verdict->find("result")) == 1;
      if (tokens && accepted) return Result::success(std::move(*tokens));
    }
    if (res.status == 428) {
      if (sent < kMaxChallengeAnswers) continue;
      return Result::failure(makeError("IBUV_BLOCKED", 423, std::move(body)));
    }
    std::string code = stringMember(body, "error");
    if (res.status == 410 && code == "IBUV_CHALLENGE_UNKNOWN") code = "IBUV_CHALLENGE_EXPIRED";
    if (code.empty()) code = "GATEWAY_UNAVAILABLE";
    return Result::failure(makeError(code, res.status, std::move(body)));
  }
  return Result::failure(makeError("IBUV_BLOCKED", 423, std::move(body)));
}

}  // namespace vantrel::net
