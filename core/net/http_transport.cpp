#include "core/net/http_transport.h"

#include <curl/curl.h>

#include <csignal>
#include <cstring>
#include <mutex>

#include "core/log.h"
#include "core/net/redirect.h"
#include "core/net/transport_asset_counters.h"
#include "core/net/transport_url.h"
#include "core/text.h"

namespace vantrel::net {

namespace {

constexpr const char* kTag = "VantrelNet";

bool looksLikePem(const std::string& text) {
  return text.find("-----BEGIN") != std::string::npos;
}

// Collects one answer: the headers of the last status line (a 100 Continue or
// a proxy's answer start a new block) and the body up to the cap.
struct Exchange {
  HttpResponse* response = nullptr;
  uint64_t maxBody = 0;
  bool overCap = false;
  bool cancelled = false;
  const std::function<bool(uint64_t, uint64_t)>* onProgress = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  size_t n = size * count;
  if (ex->response->body.size() + n > ex->maxBody) {
    ex->overCap = true;
    return 0;  // makes curl fail the transfer with a write error
  }
  ex->response->body.append(data, n);
  return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  size_t n = size * count;
  takeAnswerHeaderLine(*ex->response, std::string_view(data, n));
  return n;
}

int onTransferInfo(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
  auto* ex = static_cast<Exchange*>(user);
  if (!ex->onProgress || !*ex->onProgress) return 0;
  uint64_t received = dlNow > 0 ? static_cast<uint64_t>(dlNow) : 0;
  uint64_t total = dlTotal > 0 ? static_cast<uint64_t>(dlTotal) : 0;
  if (!(*ex->onProgress)(received, total)) {
    ex->cancelled = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

}  // namespace

void takeAnswerHeaderLine(HttpResponse& response, std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.rfind("HTTP/", 0) == 0) {
    response.headers.clear();
    return;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return;
  std::string name = vantrel::asciiLower(line.substr(0, colon));
  size_t v = line.find_first_not_of(" \t", colon + 1);
  response.headers[name] = v == std::string_view::npos ? std::string() : std::string(line.substr(v));
}

namespace {

class CurlHttpTransport final : public HttpTransport {
 public:
  explicit CurlHttpTransport(const HttpTransportOptions& options) : options_(options) {
    initNetworkOnce();
#ifdef NDEBUG
    if (!options_.verifyTls) {
      logPrint(kLogWarn, kTag, "TLS verification cannot be turned off in this build; it stays on");
      options_.verifyTls = true;
    }
#endif
    curl_ = curl_easy_init();
  }
  ~CurlHttpTransport() override {
    if (curl_) curl_easy_cleanup(curl_);
  }
  CurlHttpTransport(const CurlHttpTransport&) = delete;
  CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

  HttpResponse send(const HttpRequest& request) override {
    if (isBlockedOffline(request.url)) {
      HttpResponse r;
      r.error = "assets offline";
      return r;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (request.maxRedirects < 1) return sendOnce(request);
    return followRedirects(request, [this](const HttpRequest& r) { return sendOnce(r); });
  }

 private:
  HttpResponse sendOnce(const HttpRequest& request) {
    HttpResponse response;
    std::string refusal = clearTextRefusal(request.url);
    if (!refusal.empty()) {
      logPrint(kLogError, kTag, "request refused: %s", refusal.c_str());
      response.error = refusal;
      recordAssetFetch(request.url, 0);
      return response;
    }
    if (!curl_) {
      response.error = "no response";
      return response;
    }
    curl_easy_reset(curl_);
    char errorText[CURL_ERROR_SIZE] = {0};
    Exchange ex;
    ex.response = &response;
    ex.maxBody = options_.maxBodyBytes;
    ex.onProgress = &request.onProgress;

    CURL* c = curl_;
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.connectTimeoutSecs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(options_.transferTimeoutSecs));
    if (options_.compress) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip");
    applyTls(c);

    const std::string& method = request.method.empty() ? std::string("GET") : request.method;
    if (method == "GET") {
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
      if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl_slist* headers = buildHeaders(request.headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &ex);
    if (request.onProgress) {
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, &ex);
    }

    CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    // The buffer lives on this stack frame: curl must not keep pointing at it.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);

    if (rc != CURLE_OK) {
      HttpResponse failed;
      if (ex.overCap)
        failed.error = "response body over the size cap";
      else if (ex.cancelled)
        failed.error = "cancelled";
      else if (errorText[0])
        failed.error = errorText;
      else if (const char* text = curl_easy_strerror(rc); text && *text)
        failed.error = text;
      else
        failed.error = "http error";
      recordAssetFetch(request.url, 0);
      return failed;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status <= 0) {
      HttpResponse failed;
      failed.error = "no response";
      recordAssetFetch(request.url, 0);
      return failed;
    }
    response.status = static_cast<int32_t>(status);
    recordAssetFetch(request.url, response.body.size());
    return response;
  }

  void applyTls(CURL* c) {
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, options_.verifyTls ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, options_.verifyTls ? 2L : 0L);
    if (options_.caBundle.empty()) return;  // curl's default: the system store
    // Only the given roots are trusted: drop the built-in file and folder.
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    if (looksLikePem(options_.caBundle)) {
      curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
      curl_blob blob{};
      blob.data = const_cast<char*>(options_.caBundle.data());
      blob.len = options_.caBundle.size();
      blob.flags = CURL_BLOB_COPY;
      curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    } else {
      curl_easy_setopt(c, CURLOPT_CAINFO, options_.caBundle.c_str());
    }
  }

  // Header names compare without regard to case: of two names that differ only
  // in case the later one in the map's order wins. "Expect:" stops curl from
  // waiting for a 100 Continue before larger bodies.
  static curl_slist* buildHeaders(const std::map<std::string, std::string>& in) {
    std::map<std::string, std::pair<std::string, std::string>> merged;
    for (const auto& [name, value] : in) merged[vantrel::asciiLower(name)] = {name, value};
    curl_slist* list = nullptr;
    bool haveExpect = false, haveType = false;
    for (const auto& [lower, nv] : merged) {
      if (lower == "expect") haveExpect = true;
      if (lower == "content-type") haveType = true;
      std::string line = nv.second.empty() ? nv.first + ";" : nv.first + ": " + nv.second;
      list = curl_slist_append(list, line.c_str());
    }
    if (!haveExpect) list = curl_slist_append(list, "Expect:");
    // curl would label every POST body as a form; only the caller's type goes out.
    if (!haveType) list = curl_slist_append(list, "Content-Type:");
    return list;
  }

  HttpTransportOptions options_;
  CURL* curl_ = nullptr;
  std::mutex mutex_;
};

}  // namespace

std::shared_ptr<HttpTransport> makeHttpTransport(const HttpTransportOptions& options) {
  return std::make_shared<CurlHttpTransport>(options);
}

int assetUrlKind(const std::string& url) {
  size_t sep = url.find("://");
  if (url.size() <= 2 || sep == std::string::npos) return 0;
  size_t slash = url.find('/', sep + 3);
  if (slash == std::string::npos) return 0;
  std::string_view path(url.c_str() + slash, url.size() - slash);
  if (path.rfind("/native/release/", 0) == 0) return 1;
  if (path.rfind("/game-assets/", 0) == 0 || path.rfind("/content/", 0) == 0) return 2;
  return 0;
}

bool isBlockedOffline(const std::string& url) {
  if (!assetStoreOffline() || assetUrlKind(url) == 0) return false;
  blockedAssetRequests.fetch_add(1);
  return true;
}

void initNetworkOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A peer that closes while we write must give an error, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

}  // namespace vantrel::net
