#include "core/net/gateway.h"

#include <charconv>
#include <cstdio>
#include <random>

#include "core/log.h"
#include "core/net/transport_url.h"

namespace vantrel::net {

namespace {
constexpr const char* kTag = "VantrelGateway";
}  // namespace

std::string gatewayHttpBase(std::string url) {
  if (url.rfind("ws://", 0) == 0)
    url = "http://" + url.substr(5);
  else if (url.rfind("wss://", 0) == 0)
    url = "https://" + url.substr(6);
  size_t sep = url.find("://");
  size_t authority = sep == std::string::npos ? 0 : sep + 3;
  size_t cut = url.find_first_of("/?#", authority);
  if (cut != std::string::npos) url.resize(cut);
  return url + "/";
}

Json parseGatewayBody(const std::string& text) {
  std::optional<Json> parsed = Json::parse(text);
  return parsed ? std::move(*parsed) : Json();
}

int retryAfterSeconds(const HttpResponse& response, int fallback) {
  auto it = response.headers.find("retry-after");
  if (it == response.headers.end() || it->second.empty()) return fallback;
  const std::string& text = it->second;
  for (char c : text)
    if (c < '0' || c > '9') return fallback;
  // Long digit strings overflow from_chars: they are far above the cap anyway.
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) return 3600;
  if (ec != std::errc() || value == 0) return fallback;
  return static_cast<int>(std::min<uint64_t>(value, 3600));
}

std::string newOperationId() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  uint64_t a = generator();
  uint64_t b = generator();
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>((a & 0x0FFF) | 0x4000),
                static_cast<unsigned>(((b >> 48) & 0x3FFF) | 0x8000),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

GatewayClient::GatewayClient(std::string gatewayUrl, std::shared_ptr<HttpTransport> transport)
    : baseUrl_(gatewayHttpBase(std::move(gatewayUrl))), transport_(std::move(transport)) {
  TransportUrl url;
  if (parseTransportUrl(baseUrl_, url) && !url.secure && !isLoopbackHost(url.host)) {
    refusal_ = "gateway " + baseUrl_ + " refused: passwords and tokens are sent only over https (or to loopback)";
    logPrint(kLogError, kTag, "%s", refusal_.c_str());
  }
}

std::string GatewayClient::accessToken() const {
  std::lock_guard<std::mutex> lock(tokenMutex_);
  return tokens_.accessToken;
}

std::string GatewayClient::refreshToken() const {
  std::lock_guard<std::mutex> lock(tokenMutex_);
  return tokens_.refreshToken;
}

void GatewayClient::setTokens(const AuthTokens& tokens) {
  std::lock_guard<std::mutex> lock(tokenMutex_);
  tokens_ = tokens;
}

HttpResponse GatewayClient::request(const std::string& method, const std::string& path, const Json* body,
                                    bool withAuth) {
  if (!refusal_.empty() || !transport_) {
    HttpResponse refused;
    refused.error = refusal_.empty() ? "no transport" : refusal_;
    return refused;
  }
  HttpRequest req;
  req.method = method;
  req.url = baseUrl_ + (path.rfind('/', 0) == 0 ? path.substr(1) : path);
  if (body) {
    req.headers["content-type"] = "application/json";
    req.body = body->dump();
  }
  if (withAuth) req.headers["authorization"] = "Bearer " + accessToken();
  return transport_->send(req);
}

}  // namespace vantrel::net
