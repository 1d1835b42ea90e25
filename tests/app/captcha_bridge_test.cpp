#include "app/session/captcha_bridge.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/breadcrumbs.h"
#include "core/platform.h"

namespace {

using vantrel_app::CaptchaBridge;
namespace captcha = vantrel_app::captcha;
constexpr int64_t kSecond = 1'000'000'000;

TEST(CaptchaHelpers, FilterAndLanguage) {
  EXPECT_EQ(captcha::filterKeyChars("6Lc-ab_9 x.y/z", 100), "6Lc-ab_9xyz");
  EXPECT_EQ(captcha::filterKeyChars(std::string(150, 'k'), 100), std::string(100, 'k'));
  EXPECT_EQ(captcha::filterKeyChars("a.b.c.d", 2), "ab");
  EXPECT_EQ(captcha::filterKeyChars("\xc3\xa9t\xc3\xa9", 10), "t");
  struct Case {
    const char* in;
    const char* out;
  } languages[] = {{"zh", "zh-CN"}, {"zh-TW", "zh-CN"}, {"zh_Hant_TW", "zh-CN"},
                   {"zhx", "zh"},   {"pt", "pt-PT"},    {"pt_BR", "pt"},
                   {"pt-BR", "pt"}, {"english", "en"},  {"de", "de"},
                   {"e", "e"},      {"", ""},           {"z.h-TW", "zh-CN"}};
  for (const auto& c : languages) EXPECT_EQ(captcha::providerLanguage(c.in), c.out) << c.in;
}

TEST(CaptchaHelpers, QueryAndDecoding) {
  struct Case {
    const char* query;
    const char* name;
    const char* value;
  } cases[] = {
      {"s=abc&t=tok", "s", "abc"},
      {"s=abc&t=tok", "t", "tok"},
      {"ss=1&s=2", "s", "2"},  // names match exactly
      {"S=1", "s", ""},        // and case-sensitively
      {"s=1&s=2", "s", "1"},   // the first piece wins
      {"t=a%2Bb+c%2f%zz%4", "t", "a+b c/%zz%4"},
      {"e=load_timeout", "t", ""},
      {"", "s", ""},
      {"s", "s", ""},
      {"s=", "s", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(captcha::queryParam(c.query, c.name), c.value) << c.query;
  EXPECT_EQ(captcha::urlDecode("%41%6a%6A"), "Ajj");
}

TEST(CaptchaHelpers, RandomHex) {
  auto a = captcha::randomHex(16);
  auto b = captcha::randomHex(16);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(captcha::randomHex(40)->size(), 64u);
  EXPECT_EQ(captcha::randomHex(0)->size(), 0u);
}

struct Response {
  std::string status;  // the status line
  std::string head;    // the whole head
  std::string body;
};

Response httpRequest(uint16_t port, const std::string& request) {
  Response r;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return r;
  }
  size_t sent = 0;
  while (sent < request.size()) {
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  const size_t headEnd = text.find("\r\n\r\n");
  r.head = text.substr(0, headEnd);
  r.status = text.substr(0, text.find("\r\n"));
  if (headEnd != std::string::npos) r.body = text.substr(headEnd + 4);
  return r;
}

std::string listenerHost() {
  return "127.0.0.1:" + std::to_string(CaptchaBridge::port());
}

Response get(const std::string& target, const std::string& host = listenerHost()) {
  return httpRequest(CaptchaBridge::port(), "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
}

std::string fragmentValue(const std::string& url, const std::string& name) {
  const size_t hash = url.find('#');
  return hash == std::string::npos ? "" : captcha::queryParam(std::string_view(url).substr(hash + 1), name);
}

bool ringHas(const std::string& line) {
  for (const auto& l : vantrel_app::crash::breadcrumbLines())
    if (l == line) return true;
  return false;
}

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptchaBridge::shutdown();
    vantrel::BridgeEvent drop;
    while (vantrel::pollBridgeEvent(drop)) {
    }
    clock_ = 1000 * kSecond;
    CaptchaBridge::setClockForTesting([this] { return clock_.load(); });
    vantrel_app::CaptchaBridgeHooks hooks;
    hooks.openBrowser = [this](const std::string& url) {
      std::lock_guard lock(mutex_);
      opened_.push_back(url);
      return browserResult_.load();
    };
    CaptchaBridge::setHooks(hooks);
    CaptchaBridge::takeRaiseRequests();
    CaptchaBridge::setLanguage("");
  }
  void TearDown() override {
    CaptchaBridge::shutdown();
    CaptchaBridge::setHooks({});
    CaptchaBridge::setClockForTesting({});
    CaptchaBridge::setWaitFailureForTesting({});
  }

  // Raise requests left for the main loop since the last call.
  int raised() { return CaptchaBridge::takeRaiseRequests(); }

  std::vector<std::string> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  // Waits up to `ms` for the n-th browser opening.
  std::string waitOpened(size_t n, int ms = 2000) {
    for (int i = 0; i < ms / 10; ++i) {
      auto all = opened();
      if (all.size() >= n) return all[n - 1];
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  bool waitUntilTrue(const std::function<bool()>& done, int ms = 5000) {
    for (int i = 0; i < ms / 10; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  bool waitEvent(vantrel::BridgeEvent& e, int ms = 2000) {
    for (int i = 0; i < ms / 10; ++i) {
      if (vantrel::pollBridgeEvent(e)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Opens a step in the default browser and returns its page URL.
  std::string openStep(int version, const std::string& action = "login") {
    clock_ += 3 * kSecond;  // no tab has polled recently
    const size_t before = opened().size();
    CaptchaBridge::open("https://gw.example", "sitekey", action, version, "<html>");
    return waitOpened(before + 1);
  }

  std::atomic<int64_t> clock_{0};
  std::atomic<int> browserResult_{0};
  std::mutex mutex_;
  std::vector<std::string> opened_;
};

TEST_F(Bridge, UnusableRequestsAreRefusedAtOnce) {
  struct Case {
    const char* base;
    const char* key;
    const char* action;
  } cases[] = {{"ftp://gw.example", "k", "login"},
               {"HTTPS://gw.example", "k", "login"},
               {"", "k", "login"},
               {"https://gw.example", " ..", "login"},
               {"https://gw.example", "k", "!!"},
               {"gw.example", "k", "login"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    CaptchaBridge::open(c.base, c.key, c.action, 2, "");
    vantrel::BridgeEvent e;
    ASSERT_TRUE(vantrel::pollBridgeEvent(e));
    EXPECT_EQ(e.kind, vantrel::kBridgeCaptchaResult);
    EXPECT_EQ(e.value, 2);
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.error, "CAPTCHA_UNAVAILABLE");
  }
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(CaptchaBridge::port(), 0);
  EXPECT_TRUE(ringHas("VantrelCaptcha: captcha (, v2): no usable origin / key"));
}

TEST_F(Bridge, StepOpensTheGatewayPageAndTakesTheToken) {
  CaptchaBridge::setLanguage("zh_TW");
  clock_ += 3 * kSecond;
  CaptchaBridge::open("https://gw.example//", "6Lc site.key", "login", 3, "<html>");
  const std::string url = waitOpened(1);
  const uint16_t port = CaptchaBridge::port();
  ASSERT_NE(port, 0);
  const std::string nonce = fragmentValue(url, "s");
  ASSERT_EQ(nonce.size(), 32u);
  EXPECT_EQ(url, "https://gw.example/api/public/native/captcha#k=6Lcsitekey&a=login&v=3&p=" +
                     std::to_string(port) + "&s=" + nonce + "&hl=zh-CN");
  EXPECT_TRUE(ringHas("VantrelCaptcha: captcha (login, v3): default browser"));
  EXPECT_TRUE(ringHas("VantrelCaptcha: loopback listener on 127.0.0.1:" + std::to_string(port)));

  Response r = get("/captcha?s=" + nonce + "&t=03AF%2Bx+y");
  EXPECT_EQ(r.status, "HTTP/1.1 200 OK");
  EXPECT_EQ(
      r.head,
      "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
          std::to_string(r.body.size()) +
          "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nX-Content-Type-Options: nosniff\r\n"
          "Connection: close\r\nContent-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; "
          "style-src 'unsafe-inline'; connect-src 'self'; base-uri 'none'; form-action 'none'; "
          "frame-ancestors 'none'");
  EXPECT_EQ(r.body, captcha::resultPage(true, CaptchaBridge::listenerKeyForTesting()));
  EXPECT_NE(r.body.find("<div id=\"m\">&#10004;</div>"), std::string::npos);
  EXPECT_NE(r.body.find("fetch('/next?k=" + CaptchaBridge::listenerKeyForTesting() + "'"), std::string::npos);

  vantrel::BridgeEvent e;
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(e.value, 3);
  EXPECT_EQ(e.text, "03AF+x y");
  EXPECT_EQ(e.error, "");
  EXPECT_EQ(raised(), 1);
  EXPECT_TRUE(ringHas("VantrelCaptcha: captcha v3: token"));
  for (const auto& line : vantrel_app::crash::breadcrumbLines())
    EXPECT_EQ(line.find("03AF"), std::string::npos);

  // The same answer again: the step is closed. The page carries no key and
  // polls nothing; no result, no raise.
  clock_ += 3 * kSecond;  // the token's page polled longer ago than 2.5 s
  Response again = get("/captcha?s=" + nonce + "&t=03AF");
  EXPECT_EQ(again.status, "HTTP/1.1 200 OK");
  EXPECT_NE(again.head.find("Content-Security-Policy: "), std::string::npos);
  EXPECT_NE(again.body.find("&#10006;"), std::string::npos);
  EXPECT_EQ(again.body.find(CaptchaBridge::listenerKeyForTesting()), std::string::npos);
  EXPECT_EQ(again.body.find("/next"), std::string::npos);
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(raised(), 0);
  EXPECT_TRUE(ringHas("VantrelCaptcha: captcha answer for a step that is no longer open (ignored)"));
  // An ignored answer's page polls nothing: it does not count as a waiting tab.
  clock_ += 1 * kSecond;
  CaptchaBridge::open("https://gw.example", "sitekey", "trade", 3, "");
  EXPECT_EQ(fragmentValue(waitOpened(2), "a"), "trade");
  EXPECT_TRUE(ringHas("VantrelCaptcha: captcha (trade, v3): default browser"));
}

TEST_F(Bridge, AnswersWithoutAUsableToken) {
  struct Case {
    std::string query;  // after s=<nonce>
    std::string token;
    std::string error;
  } cases[] = {
      {"&t=" + std::string(4096, 'T'), std::string(4096, 'T'), ""},
      {"&t=" + std::string(4097, 'T'), "", "token_too_long"},
      {"", "", "CAPTCHA_UNAVAILABLE"},
      {"&e=load_timeout", "", "load_timeout"},
      {"&e=bad%20code%3C%3E", "", "badcode"},
      {"&t=" + std::string(4097, 'T') + "&e=net", "", "net"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string nonce = fragmentValue(openStep(2), "s");
    ASSERT_FALSE(nonce.empty());
    Response r = get("/captcha?s=" + nonce + c.query);
    EXPECT_EQ(r.status, "HTTP/1.1 200 OK");
    vantrel::BridgeEvent e;
    ASSERT_TRUE(vantrel::pollBridgeEvent(e));
    EXPECT_EQ(e.value, 2);
    EXPECT_EQ(e.text, c.token);
    EXPECT_EQ(e.error, c.error);
    EXPECT_NE(r.body.find(c.token.empty() ? "&#10006;" : "&#10004;"), std::string::npos);
    // A matched answer, success or failure: its page polls for the next step
    // and the window is asked to come to the front once.
    EXPECT_NE(r.body.find("/next?k=" + CaptchaBridge::listenerKeyForTesting()), std::string::npos);
    EXPECT_EQ(raised(), 1);
  }
}

TEST_F(Bridge, OtherRequests) {
  openStep(3);
  const std::string key = CaptchaBridge::listenerKeyForTesting();
  const std::string host = "Host: " + listenerHost() + "\r\n";
  // 32 KiB of head without its blank line (its Host line among the bytes
  // read): handled with what arrived.
  std::string longHead = "GET /next?k=" + key + " HTTP/1.1\r\n" + host + "X-Long: ";
  longHead.resize(40000, 'a');
  std::string longDone = "GET /done HTTP/1.1\r\n" + host + "X-Long: ";
  longDone.resize(40000, 'a');
  struct Case {
    std::string request;
    const char* status;
  } cases[] = {
      {"GET /captcha/ HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /done HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 Not Found"},
      {"POST /captcha?s=x HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"POST /captcha HTTP/1.1\r\nHost: evil.example\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"get /next HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"GET /next?k=wrong HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 204 No Content"},
      {"GET /next?k=" + key + " HTTP/1.1\r\n" + host + "\r\n",
       "HTTP/1.1 204 No Content"},  // went to the browser
      {"GET /next?k=" + key + " HTTP/1.1\r\nhOsT:\t" + listenerHost() + " \r\n\r\n",
       "HTTP/1.1 204 No Content"},
      {longHead, "HTTP/1.1 204 No Content"},
      {longDone, "HTTP/1.1 404 Not Found"},
  };
  for (const auto& c : cases) {
    Response r = httpRequest(CaptchaBridge::port(), c.request);
    EXPECT_EQ(r.status, c.status) << c.request.substr(0, 40);
  }
  Response r = get("/done");
  EXPECT_EQ(
      r.head,
      "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 0\r\nCache-Control: "
      "no-store\r\nReferrer-Policy: no-referrer\r\nX-Content-Type-Options: nosniff\r\nConnection: close");
  vantrel::BridgeEvent e;
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));
}

// A page of another origin, or a name rebound to 127.0.0.1, says another
// Host: it learns nothing and changes nothing.
TEST_F(Bridge, RequestsForAnotherHostHaveNoEffect) {
  const std::string first = openStep(3);
  get("/captcha?s=" + fragmentValue(first, "s") + "&t=tok");  // a tab now polls
  vantrel::BridgeEvent e;
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));
  raised();
  clock_ += 1 * kSecond;
  CaptchaBridge::open("https://gw.example", "sitekey", "buy", 3, "");  // offered to the tab
  const std::string key = CaptchaBridge::listenerKeyForTesting();
  const std::string port = std::to_string(CaptchaBridge::port());
  const std::string target = "/next?k=" + key;
  struct Case {
    const char* name;
    std::string head;  // the lines after the request line
  } cases[] = {
      {"no Host", ""},
      {"a rebound name", "Host: attacker.example:" + port + "\r\n"},
      {"localhost", "Host: localhost:" + port + "\r\n"},
      {"without the port", "Host: 127.0.0.1\r\n"},
      {"another port", "Host: 127.0.0.1:1\r\n"},
      {"two Host lines", "Host: 127.0.0.1:" + port + "\r\nHost: attacker.example\r\n"},
      {"a trailing dot", "Host: 127.0.0.1.:" + port + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : {target, "/captcha?s=" + fragmentValue(first, "s") + "&t=x"}) {
      Response r = httpRequest(CaptchaBridge::port(), "GET " + path + " HTTP/1.1\r\n" + c.head + "\r\n");
      EXPECT_EQ(r.status, "HTTP/1.1 404 Not Found");
      EXPECT_EQ(r.body, "");
    }
  }
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(raised(), 0);
  // The offered step is still there for the player's own tab.
  Response next = get(target);
  EXPECT_EQ(next.status, "HTTP/1.1 200 OK");
  EXPECT_EQ(fragmentValue(next.body, "a"), "buy");
}

// A browser that gives up before the answer must not end the process (no
// SIGPIPE), and the listener serves the next request.
TEST_F(Bridge, ClientThatClosesEarly) {
  const std::string url = openStep(3);
  for (int i = 0; i < 3; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(CaptchaBridge::port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Half a head, then a reset: the listener's read fails, and its answer
    // goes to a socket that is gone.
    const std::string request = "GET /captcha?s=stale HTTP/1.1\r\nHost: " + listenerHost() + "\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    linger reset{1, 0};  // close with a reset: the answer's send fails
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
  }
  Response r = get("/captcha?s=" + fragmentValue(url, "s") + "&t=tok");
  EXPECT_EQ(r.status, "HTTP/1.1 200 OK");
  vantrel::BridgeEvent e;
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(e.text, "tok");
}

TEST_F(Bridge, FailedWaitEndsTheListenerAndTheNextOpenStartsANewOne) {
  openStep(2);
  const uint16_t port = CaptchaBridge::port();
  const std::string key = CaptchaBridge::listenerKeyForTesting();
  // Interrupted waits are retried: the listener and the step live on.
  std::atomic<int> interrupts{5};
  CaptchaBridge::setWaitFailureForTesting([&] { return interrupts-- > 0 ? EINTR : 0; });
  ASSERT_TRUE(waitUntilTrue([&] { return interrupts.load() < 0; }));
  EXPECT_EQ(CaptchaBridge::port(), port);
  vantrel::BridgeEvent e;
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));

  // A real failure ends the listener; the open step ends with
  // "loopback_unavailable".
  CaptchaBridge::setWaitFailureForTesting([] { return EBADF; });
  ASSERT_TRUE(waitEvent(e));
  EXPECT_EQ(e.value, 2);
  EXPECT_EQ(e.error, "loopback_unavailable");
  EXPECT_EQ(CaptchaBridge::port(), 0);
  CaptchaBridge::setWaitFailureForTesting({});

  const std::string next = openStep(3);
  EXPECT_NE(CaptchaBridge::port(), 0);
  EXPECT_NE(CaptchaBridge::port(), port);
  EXPECT_NE(CaptchaBridge::listenerKeyForTesting(), key);
  EXPECT_EQ(fragmentValue(next, "p"), std::to_string(CaptchaBridge::port()));
  EXPECT_EQ(httpRequest(port, "GET /done HTTP/1.1\r\n\r\n").status, "");
  get("/captcha?s=" + fragmentValue(next, "s") + "&t=tok");
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(e.text, "tok");
}

TEST_F(Bridge, WaitingTabTakesTheNextStep) {
  const std::string first = openStep(3);
  get("/captcha?s=" + fragmentValue(first, "s") + "&t=tok");  // the result page starts polling
  vantrel::BridgeEvent e;
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));

  clock_ += 2 * kSecond;  // within 2.5 s of the last poll
  CaptchaBridge::open("https://gw.example", "sitekey", "attack", 3, "");
  EXPECT_TRUE(ringHas("VantrelCaptcha: captcha (attack, v3): handed to the waiting tab"));
  EXPECT_EQ(opened().size(), 1u);
  const std::string key = CaptchaBridge::listenerKeyForTesting();
  Response next = get("/next?k=" + key);
  EXPECT_EQ(next.status, "HTTP/1.1 200 OK");
  EXPECT_NE(next.head.find("Content-Type: text/plain; charset=utf-8"), std::string::npos);
  EXPECT_EQ(fragmentValue(next.body, "a"), "attack");
  EXPECT_EQ(get("/next?k=" + key).status, "HTTP/1.1 204 No Content");  // only once
  get("/captcha?s=" + fragmentValue(next.body, "s") + "&t=tok2");
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(e.text, "tok2");

  // Offered to a tab that does not poll: the listener opens the browser after 3 s.
  clock_ += 1 * kSecond;
  CaptchaBridge::open("https://gw.example", "sitekey", "pickup", 3, "");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(opened().size(), 1u);
  clock_ += 3 * kSecond;
  EXPECT_EQ(fragmentValue(waitOpened(2), "a"), "pickup");
}

TEST_F(Bridge, DeadlinesAndReplacedSteps) {
  struct Case {
    int requested;
    int stepVersion;
    int64_t deadline;
  } cases[] = {{2, 2, 180 * kSecond}, {3, 3, 90 * kSecond}, {1, 3, 90 * kSecond}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    const std::string url = openStep(c.requested);
    EXPECT_EQ(fragmentValue(url, "v"), std::to_string(c.stepVersion));
    EXPECT_TRUE(
        ringHas("VantrelCaptcha: captcha (login, v" + std::to_string(c.requested) + "): default browser"));
    clock_ += c.deadline - 1;
    vantrel::BridgeEvent e;
    EXPECT_FALSE(waitEvent(e, 400));
    clock_ += 1;
    ASSERT_TRUE(waitEvent(e));
    EXPECT_EQ(e.value, c.stepVersion);
    EXPECT_EQ(e.error, "timeout");
  }

  // A replaced step gets no result and its answer is ignored.
  const std::string old = openStep(3);
  const std::string current = openStep(2);
  get("/captcha?s=" + fragmentValue(old, "s") + "&t=stale");
  vantrel::BridgeEvent e;
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(raised(), 0);
  get("/captcha?s=" + fragmentValue(current, "s") + "&t=fresh");
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(e.text, "fresh");
  EXPECT_EQ(e.value, 2);
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));
}

TEST_F(Bridge, ShutdownStopsTheListenerAndTheNextOpenStartsANewOne) {
  openStep(3);
  const uint16_t port = CaptchaBridge::port();
  const std::string key = CaptchaBridge::listenerKeyForTesting();
  CaptchaBridge::shutdown();
  EXPECT_EQ(CaptchaBridge::port(), 0);
  EXPECT_EQ(httpRequest(port, "GET /done HTTP/1.1\r\n\r\n").status, "");  // nobody listens
  const std::string url = openStep(3);
  EXPECT_NE(CaptchaBridge::port(), 0);
  EXPECT_NE(CaptchaBridge::listenerKeyForTesting(), key);
  EXPECT_EQ(fragmentValue(url, "p"), std::to_string(CaptchaBridge::port()));
}

TEST_F(Bridge, BrowserFailureIsLoggedAndTheStepTimesOut) {
  browserResult_ = 2;
  openStep(3);
  EXPECT_TRUE(ringHas("VantrelCaptcha: the default browser could not be started (2)"));
  clock_ += 90 * kSecond;
  vantrel::BridgeEvent e;
  ASSERT_TRUE(waitEvent(e));
  EXPECT_EQ(e.error, "timeout");
}

TEST_F(Bridge, PlatformCaptchaCallsReachTheBridge) {
  CaptchaBridge::install();
  vantrel::setCaptchaLanguage("pt");
  clock_ += 3 * kSecond;
  vantrel::startCaptcha("http://127.0.0.1:8080/", "key", "register", 2);
  const std::string url = waitOpened(1);
  EXPECT_EQ(url.rfind("http://127.0.0.1:8080/api/public/native/captcha#k=key&a=register&v=2&p=", 0), 0u)
      << url;
  EXPECT_EQ(fragmentValue(url, "hl"), "pt-PT");
  vantrel::setCaptchaHooks({});
}

}  // namespace
