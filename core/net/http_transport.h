// The one seam for HTTP and HTTPS: every request of the client goes through an
// HttpTransport made with makeHttpTransport. A transport serialises its
// exchanges, never retries, follows redirects only by the client's own rules
// and reports every failure by value (status 0 and an error text).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::net {

struct HttpRequest {
  std::string method;  // as sent: "GET", "POST", "HEAD", ...
  std::string url;     // absolute http:// or https:// URL
  std::map<std::string, std::string> headers;
  std::string body;
  // Redirects that may be followed; below 1 none (at most 3 are followed).
  int32_t maxRedirects = 0;
  // Host names a redirect may lead to.
  std::vector<std::string> redirectHosts;
  // Called on the sending thread with the body bytes received so far and the
  // expected total (0 when unknown). Returning false cancels the exchange.
  std::function<bool(uint64_t received, uint64_t total)> onProgress;
};

struct HttpResponse {
  int32_t status = 0;                          // 0 when no HTTP answer was obtained
  std::string body;                            // inflated when the server sent gzip
  std::map<std::string, std::string> headers;  // names in ASCII lower case
  std::string error;                           // empty when an answer of any status was obtained
};

struct HttpTransportOptions {
  // Trusted roots: the text of a PEM bundle, or a file path; empty means the
  // system's store.
  std::string caBundle;
  // Certificate chain and host name checks. Only a debug build may turn them
  // off; a release build keeps them on and logs that it did.
  bool verifyTls = true;
  int32_t connectTimeoutSecs = 10;
  int32_t transferTimeoutSecs = 30;
  // Send "Accept-Encoding: gzip" and inflate gzip bodies.
  bool compress = true;
  // Largest body kept in memory, after inflation; a larger one fails the
  // exchange with status 0.
  uint64_t maxBodyBytes = 256ull << 20;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Blocks until the exchange, redirect hops included, is over.
  virtual HttpResponse send(const HttpRequest& request) = 0;
};

std::shared_ptr<HttpTransport> makeHttpTransport(const HttpTransportOptions& options);

// One header line of an answer as the transport keeps it: a status line
// ("HTTP/...") starts a new block (a 100 Continue's or a proxy's headers are
// dropped); "name: value" stores the value, leading blanks cut, under the
// name in ASCII lower case; any other line is ignored.
void takeAnswerHeaderLine(HttpResponse& response, std::string_view line);

// 1 for a release URL (path under /native/release/), 2 for a shared asset URL
// (/game-assets/ or /content/), 0 for any other.
int assetUrlKind(const std::string& url);

// True when the assets-offline switch is on and the URL is an asset URL; a true
// result adds 1 to blockedAssetRequests.
bool isBlockedOffline(const std::string& url);

// Process-wide network start-up (curl's global state, SIGPIPE ignored); only
// the first call does anything. Transports and sockets call it themselves.
void initNetworkOnce();

}  // namespace vantrel::net
