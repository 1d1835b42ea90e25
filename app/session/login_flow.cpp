// The login flow's core: configuration and teardown, the one-job worker,
// failure reporting, the realtime URL, the plain access token, the generic
// gateway request and the reachability probe.
#include "app/session/login_flow.h"

#include <charconv>
#include <chrono>
#include <system_error>

#include "core/log.h"
#include "core/net/gateway.h"
#include "core/text.h"
#include "game/text/formatting.h"

namespace vantrel_app {

namespace {

using vantrel::net::GatewayClient;
using vantrel::net::GatewayError;
using vantrel::net::HttpRequest;
using vantrel::net::HttpResponse;
using vantrel::net::HttpTransport;
using vantrel::net::Json;

constexpr const char* kTag = "VantrelLogin";

// The flow's transport: refuses every request once the flow stops, and cancels
// a transfer under way at the transport's next progress tick (curl calls it at
// least about once a second), so no job sits out a request at stop.
class StoppableTransport final : public HttpTransport {
 public:
  StoppableTransport(std::shared_ptr<HttpTransport> inner, std::shared_ptr<std::atomic<bool>> stop)
      : inner_(std::move(inner)), stop_(std::move(stop)) {}

  HttpResponse send(const HttpRequest& request) override {
    if (stop_->load()) {
      HttpResponse refused;
      refused.error = "login flow stopped";
      return refused;
    }
    HttpRequest copy = request;
    copy.onProgress = [stop = stop_, previous = request.onProgress](uint64_t received, uint64_t total) {
      if (stop->load()) return false;
      return previous ? previous(received, total) : true;
    };
    return inner_->send(copy);
  }

 private:
  std::shared_ptr<HttpTransport> inner_;
  std::shared_ptr<std::atomic<bool>> stop_;
};

// Reads a decimal integer the way "%d" does: blanks, an optional sign, digits.
bool scanInt(std::string_view text, size_t& at, int& out) {
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  size_t start = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == digits) return false;
  const char* first = text.data() + start + (text[start] == '+' ? 1 : 0);
  return std::from_chars(first, text.data() + at, out).ec == std::errc();
}

bool scanLiteral(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Days from 1970-01-01 to a proleptic Gregorian date; the month may lie
// outside 1..12 and the day outside the month (carried over, as timegm does).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  year += (month - 1) >= 0 ? (month - 1) / 12 : -((12 - month) / 12);
  month = ((month - 1) % 12 + 12) % 12 + 1;
  const int64_t y = year - (month <= 2);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = month + (month > 2 ? -3 : 9);
  const int64_t doy = (153 * mp + 2) / 5;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (day - 1);
}

}  // namespace

// ---- shared helpers ----

int64_t wallNowMs() {
  return vantrel::saturatingCast<int64_t>(vantrel::game::systemNowMs());
}

int64_t tokenExpiryMs(int64_t nowMs, int32_t expiresInSeconds) {
  if (expiresInSeconds < 1) return LoginFlow::kNeverExpires;
  return nowMs + int64_t(expiresInSeconds) * 1000;
}

int64_t parseIsoTimeMs(std::string_view text) {
  if (text.size() < 19) return 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  size_t at = 0;
  if (!scanInt(text, at, year) || !scanLiteral(text, at, '-') || !scanInt(text, at, month) ||
      !scanLiteral(text, at, '-') || !scanInt(text, at, day) || !scanLiteral(text, at, 'T') ||
      !scanInt(text, at, hour) || !scanLiteral(text, at, ':') || !scanInt(text, at, minute) ||
      !scanLiteral(text, at, ':') || !scanInt(text, at, second))
    return 0;
  // Every field fits an int, so the seconds fit 64 bits; the milliseconds may
  // not for absurd years and saturate.
  const int64_t seconds =
      daysFromCivil(year, month, day) * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
  int64_t ms = 0;
  if (__builtin_mul_overflow(seconds, int64_t(1000), &ms)) return seconds > 0 ? INT64_MAX : INT64_MIN;
  if (text.size() >= 21 && text[19] == '.') {
    // Up to three digits of a decimal fraction: ".5" is 500 ms, ".05" 50 ms.
    int64_t fraction = 0;
    int digits = 0;
    for (size_t i = 20; i < text.size() && digits < 3 && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
      fraction = fraction * 10 + (text[i] - '0');
    for (; digits > 0 && digits < 3; ++digits) fraction *= 10;
    if (__builtin_add_overflow(ms, fraction, &ms)) ms = INT64_MAX;
  }
  return ms;
}

// ---- the flow ----

LoginFlow::LoginFlow()
    : tokens(std::make_shared<TokenState>()), transportStop_(std::make_shared<std::atomic<bool>>(false)) {
  waitHook = [this](int64_t ms) { stopAwareWait(ms); };
}

LoginFlow::~LoginFlow() {
  stop();
}

void LoginFlow::configure(const std::string& gatewayUrl, const std::string& caBundle) {
  stop();
  stopping_.store(false);
  tokens->stopRequested.store(false);
  resetPending_.store(false);

  vantrel::net::HttpTransportOptions options;
  options.caBundle = caBundle;
  options.verifyTls = true;
  options.connectTimeoutSecs = 10;
  options.transferTimeoutSecs = 30;
  options.compress = true;
  auto stopFlag = std::make_shared<std::atomic<bool>>(false);
  auto transport = std::make_shared<StoppableTransport>(vantrel::net::makeHttpTransport(options), stopFlag);
  auto client = std::make_shared<GatewayClient>(gatewayUrl, transport);
  {
    std::lock_guard<std::mutex> lock(clientMutex_);
    gatewayUrl_ = gatewayUrl;
    transportStop_ = std::move(stopFlag);
    transport_ = std::move(transport);
    client_ = std::move(client);
  }
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  current_ = Snapshot{};
  current_.version = 1;
}

void LoginFlow::stop() {
  stopping_.store(true);
  tokens->stopRequested.store(true);
  {
    std::lock_guard<std::mutex> lock(clientMutex_);
    transportStop_->store(true);
  }
  {
    std::lock_guard<std::mutex> lock(promptMutex_);
    promptCancelled_ = true;
  }
  promptCv_.notify_all();
  { std::lock_guard<std::mutex> lock(captchaMutex_); }
  captchaCv_.notify_all();
  { std::lock_guard<std::mutex> lock(waitMutex_); }
  waitCv_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (shardsThread_.joinable()) shardsThread_.join();
  if (probeThread_.joinable()) probeThread_.join();
  std::lock_guard<std::mutex> lock(clientMutex_);
  client_.reset();
  transport_.reset();
}

void LoginFlow::reset() {
  if (worker_.joinable()) worker_.join();
  busy_.store(false);
  std::shared_ptr<HttpTransport> transport;
  std::string url;
  {
    std::lock_guard<std::mutex> lock(clientMutex_);
    transport = transport_;
    url = gatewayUrl_;
  }
  // After a stop there is no transport, and the flow stays inert.
  if (transport) {
    auto fresh = std::make_shared<GatewayClient>(url, transport);
    std::lock_guard<std::mutex> lock(clientMutex_);
    client_ = std::move(fresh);
  }
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  const int32_t version = current_.version;
  current_ = Snapshot{};
  current_.version = version + 1;
}

void LoginFlow::logout() {
  store.clear();
  {
    std::lock_guard<std::mutex> lock(promptMutex_);
    promptCancelled_ = true;
  }
  promptCv_.notify_all();
  if (busy_.load())
    resetPending_.store(true);
  else
    reset();
}

LoginFlow::Snapshot LoginFlow::snapshot() {
  if (resetPending_.load() && !busy_.load()) {
    bool expected = true;
    if (resetPending_.compare_exchange_strong(expected, false)) reset();
  }
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  return current_;
}

std::shared_ptr<GatewayClient> LoginFlow::currentClient() const {
  std::lock_guard<std::mutex> lock(clientMutex_);
  return client_;
}

void LoginFlow::runJob(std::function<void()> job) {
  if (busy_.exchange(true)) return;
  if (worker_.joinable()) worker_.join();
  try {
    worker_ = std::thread([this, job = std::move(job)] {
      job();
      busy_.store(false);
    });
  } catch (const std::system_error& e) {
    // Without a worker the operation cannot run: show it as a failure rather
    // than a flow that stays busy for ever.
    logPrint(kLogError, kTag, "no worker thread: %s", e.what());
    busy_.store(false);
    reportFailure(GatewayError{});
  }
}

void LoginFlow::stopAwareWait(int64_t ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock<std::mutex> lock(waitMutex_);
  waitCv_.wait_until(lock, deadline, [this] { return stopping_.load(); });
}

void applyFailure(LoginFlow::Snapshot& s, const GatewayError& error) {
  s.state = LoginFlow::Failed;
  if (!error.code.empty())
    s.errorCode = error.code;
  else
    s.errorCode = error.status != 0 ? "UNKNOWN" : "NETWORK";
  s.retryAfterSeconds = error.retryAfterSeconds;
  s.evictionWaiting = false;
  s.message.clear();
  s.expiresAtMs = 0;
  const Json& details = error.body;
  if (details.type != Json::Type::Object) return;
  const Json* message = details.find("message");
  if (message && message->type == Json::Type::String) s.message = message->stringValue;
  const Json* inner = details.find("details");
  if (inner && inner->type == Json::Type::Object) {
    if (s.message.empty()) s.message = vantrel::net::jsonString(inner->find("message"));
    s.expiresAtMs = parseIsoTimeMs(vantrel::net::jsonString(inner->find("expiresAt")));
  }
  if (s.expiresAtMs == 0) s.expiresAtMs = parseIsoTimeMs(vantrel::net::jsonString(details.find("expiresAt")));
}

void LoginFlow::reportFailure(const GatewayError& error) {
  std::string code;
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    applyFailure(current_, error);
    ++current_.version;
    code = current_.errorCode;
  }
  logPrint(kLogInfo, kTag, "failure: %s status=%d retry=%d", code.c_str(), error.status,
           error.retryAfterSeconds);
}

bool LoginFlow::cancelQueue() {
  return queueCancel_.exchange(true);
}

void LoginFlow::registerAccount(const std::string& userId, const std::string& password) {
  if (!currentClient()) return;
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    if (busy_.load()) return;
    current_.state = Busy;
    current_.errorCode.clear();
    current_.registerError.clear();
    ++current_.version;
  }
  runJob([this, userId, password] { registrationJob(userId, password); });
}

std::string LoginFlow::realtimeUrl() const {
  std::string url;
  {
    std::lock_guard<std::mutex> lock(clientMutex_);
    url = gatewayUrl_;
  }
  if (url.rfind("https://", 0) == 0)
    url = "wss://" + url.substr(8);
  else if (url.rfind("http://", 0) == 0)
    url = "ws://" + url.substr(7);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/realtime";
}

std::string LoginFlow::accessToken() const {
  std::shared_ptr<GatewayClient> client = currentClient();
  return client ? client->accessToken() : std::string();
}

HttpResponse LoginFlow::gatewayRequest(const std::string& method, const std::string& path,
                                       const std::string& body, bool authenticated, bool* authFailed) {
  if (authFailed) *authFailed = false;
  std::shared_ptr<HttpTransport> transport;
  std::string base;
  {
    std::lock_guard<std::mutex> lock(clientMutex_);
    transport = transport_;
    base = gatewayUrl_;
  }
  // The path must not be able to change the host the bearer goes to
  // ("@other.host/...").
  if (!transport || base.empty() || path.empty() || path[0] != '/') return HttpResponse{};
  while (!base.empty() && base.back() == '/') base.pop_back();

  HttpRequest request;
  request.method = method;
  request.url = base + path;
  request.headers["accept"] = "application/json";
  if (authenticated) {
    const std::string token = admittedToken();
    if (token.empty()) {
      if (authFailed) *authFailed = true;
      return HttpResponse{};
    }
    request.headers["authorization"] = "Bearer " + token;
  }
  if (!body.empty()) {
    request.headers["content-type"] = "application/json";
    request.body = body;
  }
  return transport->send(request);
}

int32_t LoginFlow::gatewayReachable(double nowSeconds) {
  if (probeResult_.load() == 1 || probeRunning_.load() || nowSeconds < probeNextTime_)
    return probeResult_.load();
  std::shared_ptr<GatewayClient> client = currentClient();
  if (!client) return probeResult_.load();
  if (probeThread_.joinable()) probeThread_.join();
  probeNextTime_ = nowSeconds + 4.0;
  probeRunning_.store(true);
  try {
    probeThread_ = std::thread([this, client] {
      bool reachable = false;
      try {
        reachable = client->isReachable();
      } catch (...) {
        reachable = false;
      }
      probeResult_.store(reachable ? 1 : 0);
      probeRunning_.store(false);
    });
  } catch (const std::system_error&) {
    // No thread: the probe counts as not run and is tried again in 4 s.
    probeRunning_.store(false);
  }
  return probeResult_.load();
}

}  // namespace vantrel_app
