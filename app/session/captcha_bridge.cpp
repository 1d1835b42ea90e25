#include "app/session/captcha_bridge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "core/log.h"
#include "core/platform.h"

namespace vantrel_app {
namespace {

constexpr const char* kTag = "VantrelCaptcha";
constexpr int64_t kNsPerSecond = 1'000'000'000;
constexpr int64_t kTabPollingNs = 2'499'999'999;  // a tab heard from this recently is polling
constexpr size_t kMaxTokenBytes = 4096;
constexpr size_t kMaxRequestBytes = 32768;

// The one open captcha step.
struct BridgeSession {
  bool open = false;
  bool handedOver = false;  // the page URL went to the browser or to a waiting tab
  int32_t version = 3;
  std::string nonce;
  std::string pageUrl;
  int64_t answerDeadline = 0;
  int64_t handOverAt = 0;
};

struct Bridge {
  std::mutex mutex;  // the bridge mutex: language, listenerKey, lastTabPoll, session
  std::string language;
  std::string listenerKey;
  int64_t lastTabPoll = 0;
  BridgeSession session;

  std::mutex startMutex;  // serialises listener starts and the shutdown
  std::atomic<uint16_t> port{0};
  std::thread thread;
  int wakeFd = -1;
  std::atomic<bool> stop{false};

  std::atomic<int> raiseRequests{0};

  std::mutex hooksMutex;
  CaptchaBridgeHooks hooks;
  std::function<int64_t()> clock;
  std::function<int()> waitFailure;

  ~Bridge() { stopListener(); }

  // Ends the listener thread (if any) and waits for it. Caller holds startMutex
  // or is the destructor.
  void stopListener() {
    if (thread.joinable()) {
      stop = true;
      if (wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
      }
      thread.join();
      stop = false;
    }
    if (wakeFd >= 0) {
      ::close(wakeFd);
      wakeFd = -1;
    }
    port = 0;
  }
};

Bridge& bridge() {
  static Bridge b;
  return b;
}

int64_t nowNs() {
  Bridge& b = bridge();
  std::function<int64_t()> clock;
  {
    std::lock_guard lock(b.hooksMutex);
    clock = b.clock;
  }
  if (clock) return clock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

CaptchaBridgeHooks hooks() {
  Bridge& b = bridge();
  std::lock_guard lock(b.hooksMutex);
  return b.hooks;
}

void openInBrowser(const std::string& url) {
  auto open = hooks().openBrowser;
  // The platform's opener starts xdg-open with the URL as its one argument,
  // never through a shell: the gateway base comes from the command line.
  const int result = open ? open(url) : vantrel::openExternalUrl(url);
  if (result != 0) logPrint(kLogError, kTag, "the default browser could not be started (%d)", result);
}

// The listener thread must not touch the window: it leaves a request that the
// shell's main loop takes.
void bringWindowToFront() {
  ++bridge().raiseRequests;
}

// poll(2) on the listening socket, or the failure a test asks for.
int waitForListener(pollfd* fds, nfds_t count, int timeoutMs) {
  std::function<int()> failure;
  {
    Bridge& b = bridge();
    std::lock_guard lock(b.hooksMutex);
    failure = b.waitFailure;
  }
  if (failure) {
    if (const int error = failure(); error != 0) {
      errno = error;
      return -1;
    }
  }
  return ::poll(fds, count, timeoutMs);
}

void closeStep(BridgeSession& session) {
  session = BridgeSession{};
}

void sendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

std::string httpResponse(const char* status, const char* contentType, const std::string& body,
                         bool withPolicy) {
  std::string text = std::string("HTTP/1.1 ") + status + "\r\n";
  text += std::string("Content-Type: ") + contentType + "\r\n";
  text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += "Cache-Control: no-store\r\n";
  text += "Referrer-Policy: no-referrer\r\n";
  text += "X-Content-Type-Options: nosniff\r\n";
  text += "Connection: close\r\n";
  if (withPolicy) {
    text +=
        "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
        "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n";
  }
  text += "\r\n";
  text += body;
  return text;
}

std::string answerCaptcha(std::string_view query) {
  Bridge& b = bridge();
  const std::string nonce = captcha::queryParam(query, "s");
  const std::string token = captcha::queryParam(query, "t");
  std::string error = captcha::filterKeyChars(captcha::queryParam(query, "e"), 64);

  // Only the page of a matched answer carries the listener key and polls for
  // the next step, so only a matched answer counts as a tab that polls: the
  // key must not reach whoever merely guesses the path.
  bool matched = false;
  int32_t version = 0;
  std::string key;
  {
    std::lock_guard lock(b.mutex);
    if (b.session.open && !nonce.empty() && nonce == b.session.nonce) {
      matched = true;
      version = b.session.version;
      closeStep(b.session);
      b.lastTabPoll = nowNs();
      key = b.listenerKey;
    }
  }

  bool success = false;
  if (matched) {
    if (!token.empty() && token.size() <= kMaxTokenBytes) {
      success = true;
      logPrint(kLogInfo, kTag, "captcha v%d: %s", version, "token");  // the token itself is never logged
      vantrel::postCaptchaResult(token, version, "");
    } else {
      if (error.empty()) error = token.empty() ? "CAPTCHA_UNAVAILABLE" : "token_too_long";
      logPrint(kLogWarn, kTag, "captcha v%d: %s", version, error.c_str());
      vantrel::postCaptchaResult("", version, error);
    }
    bringWindowToFront();
  } else {
    logPrint(kLogWarn, kTag, "captcha answer for a step that is no longer open (ignored)");
  }
  return httpResponse("200 OK", "text/html; charset=utf-8", captcha::resultPage(success, key), true);
}

std::string answerNext(std::string_view query) {
  Bridge& b = bridge();
  std::string url;
  {
    std::lock_guard lock(b.mutex);
    const std::string key = captcha::queryParam(query, "k");
    if (key == b.listenerKey) {
      b.lastTabPoll = nowNs();
      if (b.session.open && !b.session.handedOver) {
        b.session.handedOver = true;
        url = b.session.pageUrl;
      }
    }
  }
  if (!url.empty()) return httpResponse("200 OK", "text/plain; charset=utf-8", url, false);
  return httpResponse("204 No Content", "text/plain", "", false);
}

// One request per connection; the request body is never read.
void handleConnection(int fd) {
  timeval timeout{3, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

  std::string request;
  char piece[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
    const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
    if (n <= 0) break;
    request.append(piece, static_cast<size_t>(n));
  }
  sendAll(fd, captcha::answerRequest(request));
}

}  // namespace

namespace captcha {

std::optional<std::string> hostOf(std::string_view request) {
  std::optional<std::string> host;
  size_t start = request.find("\r\n");
  while (start != std::string_view::npos) {
    start += 2;
    const size_t end = request.find("\r\n", start);
    if (end == std::string_view::npos || end == start) break;  // an unfinished line, or the blank one
    const std::string_view line = request.substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon == 4) {
      std::string name(line.substr(0, 4));
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (name == "host") {
        if (host) return std::nullopt;  // two Host lines: none of them counts
        std::string_view value = line.substr(5);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        host = std::string(value);
      }
    }
    start = end;
  }
  return host;
}

std::string answerRequest(std::string_view request) {
  const size_t lineEnd = request.find("\r\n");
  const std::string_view line =
      std::string_view(request).substr(0, lineEnd == std::string::npos ? request.size() : lineEnd);
  if (line.substr(0, 4) != "GET ") return httpResponse("405 Method Not Allowed", "text/plain", "", false);
  // A page of another origin (or a name that was rebound to 127.0.0.1) says
  // another Host: it gets nothing, as if the path did not exist.
  const auto host = hostOf(request);
  if (!host || *host != "127.0.0.1:" + std::to_string(bridge().port.load()))
    return httpResponse("404 Not Found", "text/plain", "", false);
  std::string_view target = line.substr(4);
  target = target.substr(0, target.find(' '));
  const size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);

  if (path == "/captcha") return answerCaptcha(query);
  if (path == "/next") return answerNext(query);
  return httpResponse("404 Not Found", "text/plain", "", false);
}

}  // namespace captcha

namespace {

// Hands an offered step to the default browser after 3 s, and ends a step
// whose deadline has passed.
void watchDeadlines() {
  Bridge& b = bridge();
  std::string url;
  int32_t timedOut = 0;
  {
    std::lock_guard lock(b.mutex);
    const int64_t now = nowNs();
    if (b.session.open && !b.session.handedOver && now >= b.session.handOverAt) {
      b.session.handedOver = true;
      url = b.session.pageUrl;
    }
    if (b.session.open && now >= b.session.answerDeadline) {
      timedOut = b.session.version;
      closeStep(b.session);
    }
  }
  if (!url.empty()) openInBrowser(url);
  if (timedOut != 0) {
    logPrint(kLogWarn, kTag, "captcha v%d: no answer from the browser (timeout)", timedOut);
    vantrel::postCaptchaResult("", timedOut, "timeout");
  }
}

// The listener thread. It owns the listening socket.
void acceptLoop(int listenFd, int wakeFd) {
  Bridge& b = bridge();
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = waitForListener(fds, 2, 250);
    const int waitError = ready < 0 ? errno : 0;
    if (b.stop) break;
    // A wait interrupted by a signal is no failure of the listener.
    const bool failed = (ready < 0 && waitError != EINTR) ||
                        (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0);
    if (failed) {
      // The listener ends; the next open starts a new one.
      ::close(listenFd);
      b.port = 0;
      int32_t version = 0;
      {
        std::lock_guard lock(b.mutex);
        if (b.session.open) {
          version = b.session.version;
          closeStep(b.session);
        }
      }
      if (version != 0) vantrel::postCaptchaResult("", version, "loopback_unavailable");
      return;
    }
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        handleConnection(fd);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
      }
    }
    watchDeadlines();
  }
  ::close(listenFd);
}

bool startListener() {
  Bridge& b = bridge();
  if (b.port != 0) return true;
  std::lock_guard start(b.startMutex);
  if (b.port != 0) return true;
  b.stopListener();  // a listener that ended on a failed wait is joined here

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    logPrint(kLogError, kTag, "loopback listener failed (%d)", errno);
    ::close(fd);
    return false;
  }
  const uint16_t port = ntohs(address.sin_port);

  b.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (b.wakeFd < 0) {
    ::close(fd);
    return false;
  }
  {
    std::lock_guard lock(b.mutex);
    auto key = captcha::randomHex(16);
    if (!key) {
      ::close(fd);
      return false;
    }
    b.listenerKey = *key;
    b.port = port;
  }
  try {
    b.thread = std::thread(acceptLoop, fd, b.wakeFd);
  } catch (const std::system_error&) {
    b.port = 0;
    ::close(fd);
    return false;
  }
  logPrint(kLogInfo, kTag, "loopback listener on 127.0.0.1:%d", port);
  return true;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

namespace captcha {

std::string filterKeyChars(std::string_view text, size_t limit) {
  std::string out;
  for (char c : text) {
    if (out.size() >= limit) break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      out.push_back(c);
  }
  return out;
}

std::string providerLanguage(std::string_view language) {
  const std::string code = filterKeyChars(language, 10);
  if (code == "zh" || code.rfind("zh_", 0) == 0 || code.rfind("zh-", 0) == 0) return "zh-CN";
  if (code == "pt") return "pt-PT";
  return code.substr(0, 2);
}

std::string urlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else if (text[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string queryParam(std::string_view query, std::string_view name) {
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view piece = query.substr(start, end - start);
    if (piece.size() > name.size() && piece.substr(0, name.size()) == name && piece[name.size()] == '=')
      return urlDecode(piece.substr(name.size() + 1));
    start = end + 1;
  }
  return "";
}

std::optional<std::string> randomHex(size_t n) {
  unsigned char bytes[32];
  const size_t count = n < sizeof bytes ? n : sizeof bytes;
  size_t got = 0;
  while (got < count) {
    const ssize_t r = ::getrandom(bytes + got, count - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<size_t>(r);
  }
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

std::string resultPage(bool success, const std::string& listenerKey) {
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
      "<title>reCAPTCHA</title><style>"
      "html,body{margin:0;height:100%;background:#14100c;color:#f1e6c8;font:14px system-ui,sans-serif}"
      "body{display:flex;align-items:center;justify-content:center}div{font-size:56px}"
      "</style></head><body><div id=\"m\">";
  page += success ? "&#10004;" : "&#10006;";
  page += "</div>";
  if (listenerKey.empty()) return page + "</body></html>";
  page += "<script>";
  page +=
      "try{history.replaceState(null,'','/done')}catch(e){}var n=0,t;function "
      "p(){if(++n>180){clearInterval(t);"
      "try{window.close()}catch(e){}return}fetch('/next?k=";
  page += listenerKey;
  page +=
      "',{cache:'no-store'}).then(function(r){return r.status===200?r.text():''}).then(function(u){if(u){"
      "clearInterval(t);document.getElementById('m').innerHTML='&#8230;';location.replace(u)}})"
      ".catch(function(){})}p();t=setInterval(p,500);";
  page += "</script></body></html>";
  return page;
}

}  // namespace captcha

void CaptchaBridge::install() {
  vantrel::CaptchaHooks platformHooks;
  platformHooks.setLanguage = [](const std::string& language) { CaptchaBridge::setLanguage(language); };
  platformHooks.start = [](const std::string& base, const std::string& key, const std::string& action,
                           int version) { CaptchaBridge::open(base, key, action, version, std::string()); };
  vantrel::setCaptchaHooks(std::move(platformHooks));
}

void CaptchaBridge::setHooks(CaptchaBridgeHooks newHooks) {
  Bridge& b = bridge();
  std::lock_guard lock(b.hooksMutex);
  b.hooks = std::move(newHooks);
}

void CaptchaBridge::setLanguage(const std::string& language) {
  Bridge& b = bridge();
  std::lock_guard lock(b.mutex);
  b.language = language;
}

void CaptchaBridge::open(const std::string& gatewayBase, const std::string& siteKey,
                         const std::string& action, int32_t version, const std::string& /*pageHtml*/) {
  Bridge& b = bridge();
  std::string base = gatewayBase;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string key = captcha::filterKeyChars(siteKey, 100);
  const std::string act = captcha::filterKeyChars(action, 40);

  const bool usableBase = base.rfind("https://", 0) == 0 || base.rfind("http://", 0) == 0;
  if (!usableBase || key.empty() || act.empty()) {
    logPrint(kLogError, kTag, "captcha (%s, v%d): no usable origin / key", act.c_str(), version);
    vantrel::postCaptchaResult("", version, "CAPTCHA_UNAVAILABLE");
    return;
  }
  if (!startListener()) {
    vantrel::postCaptchaResult("", version, "loopback_unavailable");
    return;
  }

  bool openNow = false;
  bool nonceFailed = false;
  std::string url;
  {
    std::lock_guard lock(b.mutex);
    const int64_t now = nowNs();
    BridgeSession step;
    step.open = true;
    step.version = version == 2 ? 2 : 3;
    auto nonce = captcha::randomHex(16);
    if (nonce) {
      step.nonce = *nonce;
      const std::string language = captcha::providerLanguage(b.language);
      step.pageUrl = base + "/api/public/native/captcha#k=" + key + "&a=" + act +
                     "&v=" + std::to_string(step.version) + "&p=" + std::to_string(b.port.load()) +
                     "&s=" + step.nonce;
      if (!language.empty()) step.pageUrl += "&hl=" + language;
      step.answerDeadline = now + (step.version == 2 ? 180 : 90) * kNsPerSecond;
      if (b.lastTabPoll != 0 && now - b.lastTabPoll <= kTabPollingNs) {
        step.handOverAt = now + 3 * kNsPerSecond;
        step.handedOver = false;
      } else {
        step.handOverAt = now;
        step.handedOver = true;
        openNow = true;
        url = step.pageUrl;
      }
      b.session = std::move(step);  // a replaced step gets no result
    }
    nonceFailed = !nonce;  // then nothing in the session changes
  }
  if (nonceFailed) {
    vantrel::postCaptchaResult("", version, "CAPTCHA_UNAVAILABLE");
    return;
  }
  logPrint(kLogInfo, kTag, "captcha (%s, v%d): %s", act.c_str(), version,
           openNow ? "default browser" : "handed to the waiting tab");
  if (openNow) openInBrowser(url);
}

void CaptchaBridge::shutdown() {
  Bridge& b = bridge();
  std::lock_guard start(b.startMutex);
  b.stopListener();
  std::lock_guard lock(b.mutex);
  closeStep(b.session);
  b.lastTabPoll = 0;
}

uint16_t CaptchaBridge::port() {
  return bridge().port;
}

void CaptchaBridge::setClockForTesting(std::function<int64_t()> clock) {
  Bridge& b = bridge();
  std::lock_guard lock(b.hooksMutex);
  b.clock = std::move(clock);
}

int CaptchaBridge::takeRaiseRequests() {
  return bridge().raiseRequests.exchange(0);
}

void CaptchaBridge::setWaitFailureForTesting(std::function<int()> errnoOfNextWait) {
  Bridge& b = bridge();
  std::lock_guard lock(b.hooksMutex);
  b.waitFailure = std::move(errnoOfNextWait);
}

std::string CaptchaBridge::listenerKeyForTesting() {
  Bridge& b = bridge();
  std::lock_guard lock(b.mutex);
  return b.listenerKey;
}

}  // namespace vantrel_app
