#include "app/world/web_requests.h"

#include <utility>

#include "core/json.h"
#include "core/net/gateway.h"
#include "core/net/http_transport.h"

namespace vantrel_app {

namespace {

std::shared_ptr<vantrel::net::HttpTransport> requestTransport(const std::string& caBundle) {
  vantrel::net::HttpTransportOptions options;
  options.caBundle = caBundle;
  options.verifyTls = true;
  options.connectTimeoutSecs = 10;
  options.transferTimeoutSecs = 30;
  return vantrel::net::makeHttpTransport(options);
}

vantrel::net::Json textOrNull(const std::string& text) {
  return text.empty() ? vantrel::net::Json() : vantrel::net::Json(text);
}

}  // namespace

bool isRequestPath(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

std::string webRequestBase(const std::string& gatewayUrl, const std::string& builtInBase) {
  const std::string& url = gatewayUrl.empty() ? builtInBase : gatewayUrl;
  if (url.empty()) return {};
  std::string base = vantrel::net::gatewayHttpBase(url);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string versionLabel(const ModuleInfo& info) {
  return "v" + info.appVersionName + " (" + std::to_string(info.appVersionCode) + ") \u00b7 " +
         info.gitCommit;
}

// ---- Help requests ----

HelpRequestSender::HelpRequestSender(SceneThreads& threads) : threads_(threads) {}

int HelpRequestSender::statusForError(const std::string& code) {
  if (code == "HELP_REQUEST_TOO_LARGE") return kTooLarge;
  if (code == "HELP_REQUEST_INVALID" || code == "HELP_REQUEST_OPERATION_CONFLICT") return kInvalid;
  if (code == "HELP_REQUEST_RATE_LIMITED") return kRateLimited;
  return kFailed;
}

bool HelpRequestSender::submit(const std::string& base, const std::string& caBundle,
                               const std::string& accessToken, const std::string& operationId,
                               const std::string& category, const std::string& targetUser,
                               const std::string& email, const std::string& content,
                               const std::string& characterId) {
  if (base.empty() || accessToken.empty()) return false;
  // One request at a time: a second one would share and reset the status the
  // form is still waiting on.
  bool idle = false;
  if (!state_->inFlight.compare_exchange_strong(idle, true)) return false;

  vantrel::net::Json body = vantrel::net::Json::object();
  body.set("operationId", operationId);
  body.set("category", category);
  body.set("targetUser", textOrNull(targetUser));
  body.set("email", email);
  body.set("content", content);
  body.set("characterId", textOrNull(characterId));
  state_->status.store(kSending);

  auto state = state_;
  const bool started =
      threads_.tryStart("help request", [state, base, caBundle, accessToken, body = std::move(body)] {
        vantrel::net::GatewayClient client(base, requestTransport(caBundle));
        vantrel::net::AuthTokens tokens;
        tokens.accessToken = accessToken;
        client.setTokens(tokens);
        const auto result = client.submitHelpRequest(body);
        state->status.store(result.ok ? kAccepted : statusForError(result.error.code));
        state->inFlight.store(false);
      });
  if (!started) {
    state_->status.store(kFailed);
    state_->inFlight.store(false);
  }
  return started;
}

// ---- Web requests ----

WebRequestQueue::WebRequestQueue(SceneThreads& threads) : threads_(threads) {}

int WebRequestQueue::start(const std::string& base, const std::string& caBundle,
                           const std::string& accessToken, const std::string& method, const std::string& path,
                           const std::string& body) {
  if (base.empty() || accessToken.empty() || !isRequestPath(path)) return 0;
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    id = ++shared_->counter;
    shared_->results[id] = WebRequestResult{};
  }
  vantrel::net::HttpRequest request;
  request.method = method;
  request.url = base + path;
  request.headers["authorization"] = "Bearer " + accessToken;
  if (!body.empty()) {
    request.headers["content-type"] = "application/json";
    request.body = body;
  }
  auto shared = shared_;
  const bool started = threads_.tryStart("web request", [shared, id, caBundle, request = std::move(request)] {
    const vantrel::net::HttpResponse response = requestTransport(caBundle)->send(request);
    std::lock_guard<std::mutex> lock(shared->mutex);
    WebRequestResult& entry = shared->results[id];
    entry.done = true;
    entry.status = response.status;
    entry.body = response.body;
  });
  if (!started) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->results[id].done = true;
  }
  return id;
}

bool WebRequestQueue::take(int id, int& status, std::string& body) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  auto it = shared_->results.find(id);
  if (it == shared_->results.end()) {
    status = 0;
    body.clear();
    return true;
  }
  if (!it->second.done) return false;
  status = it->second.status;
  body = std::move(it->second.body);
  shared_->results.erase(it);
  return true;
}

size_t WebRequestQueue::pending() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->results.size();
}

}  // namespace vantrel_app
