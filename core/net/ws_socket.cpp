#include "core/net/ws_socket.h"

#include <arpa/inet.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/net/transport_url.h"
#include "core/text.h"

namespace vantrel::net {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

constexpr const char* kTag = "VantrelNet";
constexpr size_t kCloseReasonMax = 123;  // what fits in a close frame

enum State : int { kIdle, kConnecting, kOpen, kClosing, kClosed };

bool isIpLiteral(const std::string& host) {
  in6_addr v6{};
  in_addr v4{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// Loads the trusted roots into the context: PEM text, a file path, or the
// system's store when empty.
bool loadTrust(ssl::context& ctx, const std::string& caBundle, std::string& why) {
  if (caBundle.empty()) {
    error_code ec;
    ctx.set_default_verify_paths(ec);
    return true;
  }
  if (caBundle.find("-----BEGIN") == std::string::npos) {
    error_code ec;
    ctx.load_verify_file(caBundle, ec);
    if (ec) why = "cannot read CA bundle file: " + ec.message();
    return !ec;
  }
  X509_STORE* store = SSL_CTX_get_cert_store(ctx.native_handle());
  BIO* bio = BIO_new_mem_buf(caBundle.data(), static_cast<int>(caBundle.size()));
  STACK_OF(X509_INFO)* infos = bio ? PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr) : nullptr;
  int added = 0;
  if (infos) {
    for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
      X509_INFO* info = sk_X509_INFO_value(infos, i);
      if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1) ++added;
    }
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
  }
  if (bio) BIO_free(bio);
  if (added == 0) why = "CA bundle holds no certificate";
  return added > 0;
}

// Everything the socket thread owns. The thread keeps it alive, so a socket
// released from inside a callback cannot pull the state from under it.
class Core : public std::enable_shared_from_this<Core> {
 public:
  Core(WsOptions options, TransportUrl url) : options_(std::move(options)), url_(std::move(url)), timer_(io_) {}
  virtual ~Core() = default;

  // Socket thread: connect, then serve until the connection is over.
  void run(WsCallbacks callbacks) {
    callbacks_ = std::move(callbacks);
    asio::post(io_, [self = shared_from_this()] { self->begin(); });
    serve();
    callbacks_ = {};  // drops whatever the callbacks held, on this thread
  }

  bool isOpen() const { return state_.load() == kOpen; }

  // Runs the loop until the connection is over. Replies usually follow a send
  // within a few tens of microseconds, so after any work the thread keeps
  // polling for a short while before it sleeps in the kernel: a send posted or
  // a frame arriving in that window is handled without a wake-up of the
  // thread, which on loaded or virtual machines costs more than the work.
  void serve() {
    using clock = std::chrono::steady_clock;
    constexpr auto kSpin = std::chrono::microseconds(200);
    auto lastWork = clock::now();
    while (!io_.stopped()) {
      if (io_.poll_one() > 0) {
        lastWork = clock::now();
        continue;
      }
      if (io_.stopped()) break;
      if (clock::now() - lastWork < kSpin) continue;
      if (io_.run_one() == 0) break;
      lastWork = clock::now();
    }
  }

  bool send(const std::string& data) {
    if (state_.load() != kOpen) return false;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      queue_.push_back(data);
      queuedBytes_ += data.size();
    }
    asio::post(io_, [self = shared_from_this()] { self->pumpWrites(); });
    return true;
  }

  // Any thread. Moves an open socket to closing at once so isOpen turns false.
  void close(int code, std::string reason) {
    int s = state_.load();
    while (s == kOpen && !state_.compare_exchange_weak(s, kClosing)) {
    }
    if (s == kIdle || s == kClosed) return;
    reason = std::string(utf8Cut(reason, kCloseReasonMax));
    asio::post(io_, [self = shared_from_this(), code, reason] { self->closeOnThread(code, reason); });
  }

  size_t bufferedBytes() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queuedBytes_;
  }

  void markConnecting() { state_.store(kConnecting); }

 protected:
  virtual void begin() = 0;
  virtual void closeOnThread(int code, const std::string& reason) = 0;
  virtual void pumpWrites() = 0;

  // Each connection reports exactly one ending: onError or onClose. Nothing of
  // the connection is useful after it, so the socket thread's loop ends at once
  // rather than waiting on timers the stream may still hold (after a refused
  // upgrade, its handshake timer would keep stop() waiting).
  void reportError(int status, const std::string& reason) {
    if (reported_) return;
    reported_ = true;
    state_.store(kClosed);
    clearQueue();
    if (callbacks_.onError) callbacks_.onError(status, reason);
    io_.stop();
  }
  void reportClose(int code, const std::string& reason) {
    if (reported_) return;
    reported_ = true;
    state_.store(kClosed);
    clearQueue();
    if (callbacks_.onClose) callbacks_.onClose(code, reason);
    io_.stop();
  }
  void clearQueue() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.clear();
    queuedBytes_ = 0;
  }

  WsOptions options_;
  TransportUrl url_;
  asio::io_context io_;
  asio::steady_timer timer_;
  WsCallbacks callbacks_;
  std::atomic<int> state_{kIdle};
  std::mutex queueMutex_;
  std::deque<std::string> queue_;
  size_t queuedBytes_ = 0;
  bool reported_ = false;
  bool timedOut_ = false;
  bool localClose_ = false;
  int localCode_ = 1000;
  std::string localReason_;
};

template <bool Tls>
class Session final : public Core {
  using Next = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

 public:
  Session(WsOptions options, TransportUrl url, std::shared_ptr<ssl::context> tls)
      : Core(std::move(options), std::move(url)), tls_(std::move(tls)), resolver_(io_), ws_(makeStream()) {}

 private:
  websocket::stream<Next> makeStream() {
    if constexpr (Tls)
      return websocket::stream<Next>(io_, *tls_);
    else
      return websocket::stream<Next>(io_);
  }

  void abortLink() {
    error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

  // Reports the end of a connect phase that did not reach onOpen.
  void connectFailed(const error_code& ec, int httpStatus = 0) {
    timer_.cancel();
    abortLink();
    if (localClose_) return reportClose(localCode_, localReason_);
    if (timedOut_) return reportError(0, "handshake timed out");
    if (httpStatus) return reportError(httpStatus, "upgrade refused: HTTP " + std::to_string(httpStatus));
    reportError(0, ec.message());
  }

  void begin() override {
    if (localClose_) return reportClose(localCode_, localReason_);
    timer_.expires_after(std::chrono::seconds(std::max(1, options_.handshakeTimeoutSecs)));
    timer_.async_wait([self = self()](const error_code& ec) {
      if (ec || self->state_.load() != kConnecting) return;
      self->timedOut_ = true;
      self->resolver_.cancel();
      self->abortLink();
    });
    resolver_.async_resolve(url_.host, std::to_string(url_.port),
                            [self = self()](const error_code& ec, tcp::resolver::results_type results) {
                              if (ec || self->localClose_ || self->timedOut_) return self->connectFailed(ec);
                              self->connectTcp(results);
                            });
  }

  void connectTcp(const tcp::resolver::results_type& results) {
    beast::get_lowest_layer(ws_).async_connect(
        results, [self = self()](const error_code& ec, const tcp::endpoint&) {
          if (ec || self->localClose_ || self->timedOut_) return self->connectFailed(ec);
          self->afterTcp();
        });
  }

  void afterTcp() {
    // Realtime frames are small and latency-bound: no Nagle delay.
    error_code nodelay;
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), nodelay);
    if constexpr (Tls) {
      SSL* ssl = ws_.next_layer().native_handle();
      if (!isIpLiteral(url_.host)) SSL_set_tlsext_host_name(ssl, url_.host.c_str());
      if (options_.verifyTls) {
        if (isIpLiteral(url_.host))
          X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url_.host.c_str());
        else
          SSL_set1_host(ssl, url_.host.c_str());
      }
      ws_.next_layer().async_handshake(ssl::stream_base::client, [self = self()](const error_code& ec) {
        if (ec || self->localClose_ || self->timedOut_) return self->connectFailed(ec);
        self->upgrade();
      });
    } else {
      upgrade();
    }
  }

  void upgrade() {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(std::max(1, options_.handshakeTimeoutSecs));
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    std::string origin = options_.origin;
    ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& req) {
      req.set(beast::http::field::origin, origin);
      req.set(beast::http::field::user_agent, "VantrelNative");
    }));
    websocket::permessage_deflate pmd;
    pmd.client_enable = options_.perMessageDeflate;
    pmd.server_enable = false;
    pmd.client_max_window_bits = 15;
    pmd.server_max_window_bits = 15;
    pmd.client_no_context_takeover = true;
    pmd.server_no_context_takeover = false;
    ws_.set_option(pmd);
    // readNext enforces the cap itself; this is only a backstop.
    ws_.read_message_max(options_.maxMessageBytes + 1);
    ws_.auto_fragment(false);

    std::string hostHeader = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
    hostHeader += ":" + std::to_string(url_.port);
    ws_.async_handshake(response_, hostHeader, url_.target, [self = self()](const error_code& ec) {
      if (ec == websocket::error::upgrade_declined) return self->connectFailed(ec, self->response_.result_int());
      if (ec || self->localClose_ || self->timedOut_) return self->connectFailed(ec);
      self->opened();
    });
  }

  void opened() {
    timer_.cancel();
    int expected = kConnecting;
    if (!state_.compare_exchange_strong(expected, kOpen)) {
      // close() came in during the handshake; its posted handler closes the link.
    }
    std::string extensions;
    auto it = response_.find(beast::http::field::sec_websocket_extensions);
    if (it != response_.end()) extensions = std::string(it->value());
    if (callbacks_.onOpen) callbacks_.onOpen(extensions);
    readNext();
    pumpWrites();
  }

  // Reads in pieces so that a message over the cap is caught at its first
  // byte past the cap, before it is held in memory.
  void readNext() {
    size_t held = std::min(buffer_.size(), options_.maxMessageBytes);
    reading_ = true;
    ws_.async_read_some(buffer_, options_.maxMessageBytes + 1 - held,
                        [self = self()](const error_code& ec, size_t) { self->onRead(ec); });
  }

  void onRead(const error_code& ec) {
    reading_ = false;
    if (!ec) {
      if (buffer_.size() > options_.maxMessageBytes) {
        buffer_.consume(buffer_.size());
        logPrint(kLogWarn, kTag, "WebSocket message over %zu bytes: closing", options_.maxMessageBytes);
        // The close handshake drains the rest of the message; its completion reports.
        return closeOnThread(1009, "Message too big");
      }
      if (!ws_.is_message_done()) return readNext();
      if (ws_.got_binary() && callbacks_.onMessage) {
        auto data = buffer_.cdata();
        callbacks_.onMessage(static_cast<const uint8_t*>(data.data()), data.size());
      }
      buffer_.consume(buffer_.size());
      return readNext();
    }
    timer_.cancel();
    abortLink();
    if (localClose_) return reportClose(localCode_, localReason_);
    if (ec == websocket::error::closed) {
      const websocket::close_reason& why = ws_.reason();
      return reportClose(static_cast<int>(why.code), std::string(why.reason.c_str(), why.reason.size()));
    }
    if (ec == websocket::error::message_too_big) return reportClose(1009, "Message too big");
    reportClose(1006, "connection lost: " + ec.message());
  }

  void pumpWrites() override {
    if (writing_ || state_.load() != kOpen) return;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (queue_.empty()) return;
      current_ = std::move(queue_.front());
      queue_.pop_front();
    }
    writing_ = true;
    ws_.binary(true);
    ws_.async_write(asio::buffer(current_), [self = self()](const error_code& ec, size_t) {
      self->writing_ = false;
      {
        std::lock_guard<std::mutex> lock(self->queueMutex_);
        self->queuedBytes_ -= std::min(self->queuedBytes_, self->current_.size());
      }
      self->current_.clear();
      if (ec) return;  // the read side reports how the connection ended
      if (self->closePending_) return self->sendClose();
      self->pumpWrites();
    });
  }

  void closeOnThread(int code, const std::string& reason) override {
    if (reported_ || localClose_) return;
    localClose_ = true;
    localCode_ = code;
    localReason_ = reason;
    int s = state_.load();
    if (s == kConnecting) {
      // Not open yet: abandon the attempt; its pending step reports the close.
      resolver_.cancel();
      abortLink();
      return;
    }
    state_.store(kClosing);
    if (writing_) {
      closePending_ = true;  // Beast sends the close frame after the write in flight
      return;
    }
    sendClose();
  }

  void sendClose() {
    closePending_ = false;
    websocket::close_reason why(static_cast<websocket::close_code>(localCode_), localReason_);
    ws_.async_close(why, [self = self()](const error_code& ec) {
      if (ec) self->abortLink();
      // With a read pending, its completion reports; otherwise report here.
      if (!self->reading_) {
        self->abortLink();
        self->reportClose(self->localCode_, self->localReason_);
      }
    });
  }

  std::shared_ptr<Session> self() { return std::static_pointer_cast<Session>(shared_from_this()); }

  std::shared_ptr<ssl::context> tls_;
  tcp::resolver resolver_;
  websocket::stream<Next> ws_;
  websocket::response_type response_;
  beast::flat_buffer buffer_;
  std::string current_;
  bool writing_ = false;
  bool reading_ = false;
  bool closePending_ = false;
};

// A connection that is refused before it starts (bad URL, clear text towards
// another machine, unusable trust store): start reports the reason.
class RefusedCore final : public Core {
 public:
  RefusedCore(WsOptions options, std::string why) : Core(std::move(options), {}), why_(std::move(why)) {}

 private:
  void begin() override { reportError(0, why_); }
  void closeOnThread(int, const std::string&) override {}
  void pumpWrites() override {}
  std::string why_;
};

class BeastWsSocket final : public WsSocket {
 public:
  explicit BeastWsSocket(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  ~BeastWsSocket() override { stop(); }

  void start(WsCallbacks callbacks) override {
    std::lock_guard<std::mutex> lock(startMutex_);
    if (started_) return;
    started_ = true;
    core_->markConnecting();
    thread_ = std::thread([core = core_, cb = std::move(callbacks)]() mutable { core->run(std::move(cb)); });
  }
  bool isOpen() const override { return core_->isOpen(); }
  bool send(const std::string& data) override { return core_->send(data); }
  void close(int code, const std::string& reason) override { core_->close(code, reason); }
  void stop() override {
    core_->close(1000, "Normal closure");
    std::lock_guard<std::mutex> lock(startMutex_);
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
      // Released from inside one of its own callbacks: the thread holds the
      // state alive and ends by itself once the close is done.
      thread_.detach();
      return;
    }
    thread_.join();
  }
  void poll() override {}
  size_t bufferedBytes() override { return core_->bufferedBytes(); }

 private:
  std::shared_ptr<Core> core_;
  std::mutex startMutex_;
  bool started_ = false;
  std::thread thread_;
};

std::shared_ptr<Core> makeCore(WsOptions options) {
  TransportUrl url;
  if (!parseTransportUrl(options.url, url) || (url.scheme != "ws" && url.scheme != "wss"))
    return std::make_shared<RefusedCore>(std::move(options), "unsupported WebSocket URL");
  std::string refusal = clearTextRefusal(options.url);
  if (!refusal.empty()) {
    logPrint(kLogError, kTag, "WebSocket refused: %s", refusal.c_str());
    return std::make_shared<RefusedCore>(std::move(options), refusal);
  }
  if (!url.secure) return std::make_shared<Session<false>>(std::move(options), std::move(url), nullptr);

#ifdef NDEBUG
  if (!options.verifyTls) {
    logPrint(kLogWarn, kTag, "TLS verification cannot be turned off in this build; it stays on");
    options.verifyTls = true;
  }
#endif
  auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
  ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                   ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  ctx->set_verify_mode(options.verifyTls ? ssl::verify_peer : ssl::verify_none);
  std::string why;
  if (!loadTrust(*ctx, options.caBundle, why)) return std::make_shared<RefusedCore>(std::move(options), why);
  return std::make_shared<Session<true>>(std::move(options), std::move(url), std::move(ctx));
}

}  // namespace

std::shared_ptr<WsSocket> makeWsSocket(const WsOptions& options) {
  initSocketsOnce();
  return std::make_shared<BeastWsSocket>(makeCore(options));
}

void initSocketsOnce() {
  // POSIX sockets need no start-up; the shared network init ignores SIGPIPE.
  initNetworkOnce();
}

}  // namespace vantrel::net
