#include "tests/support/wss_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "tests/support/test_pki.h"
#include "core/text.h"

namespace vantrel::test {

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;
using Clock = std::chrono::steady_clock;

}  // namespace

struct WsServerConnection::Record {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<WsServerMessage> messages;
  bool closed = false;
  int closeCode = -1;
  std::string closeReason;
  std::string target;
  std::map<std::string, std::string> headers;
  std::string extensions;
  Clock::time_point acceptedAt;
};

std::vector<WsServerMessage> WsServerConnection::messages() const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  return record_->messages;
}

bool WsServerConnection::waitForMessages(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(record_->mutex);
  return record_->changed.wait_for(lock, timeout, [&] { return record_->messages.size() >= count; });
}

bool WsServerConnection::waitClosed(std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(record_->mutex);
  return record_->changed.wait_for(lock, timeout, [&] { return record_->closed; });
}

bool WsServerConnection::closed() const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  return record_->closed;
}

int WsServerConnection::closeCode() const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  return record_->closeCode;
}

std::string WsServerConnection::closeReason() const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  return record_->closeReason;
}

std::string WsServerConnection::target() const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  return record_->target;
}

std::string WsServerConnection::requestHeader(const std::string& name) const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  auto it = record_->headers.find(vantrel::asciiLower(name));
  return it == record_->headers.end() ? std::string() : it->second;
}

std::string WsServerConnection::extensions() const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  return record_->extensions;
}

Clock::time_point WsServerConnection::acceptedAt() const {
  std::lock_guard<std::mutex> lock(record_->mutex);
  return record_->acceptedAt;
}

struct LoopbackWssServer::Impl : std::enable_shared_from_this<LoopbackWssServer::Impl> {
  Options options;
  asio::io_context io;
  ssl::context tls{ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  uint16_t port = 0;
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  ConnectHook connectHook;
  MessageHook messageHook;
  int refuseStatus = 0;
  bool offerDeflate = true;
  std::vector<Clock::time_point> attempts;
  std::vector<std::shared_ptr<WsServerConnection>> accepted;
  std::vector<std::function<void()>> releasers;    // frees each connection's socket at stop
  std::vector<std::function<void()>> linkClosers;  // closes each connection's TCP link
  bool stopped = false;
  bool ioDone = false;

  explicit Impl(Options o) : options(o), refuseStatus(o.refuseStatus), offerDeflate(o.offerDeflate) {
    if (options.tls) {
      const TlsIdentity& id = options.foreignIdentity ? foreignIdentity() : trustedIdentity();
      tls.use_certificate_chain(asio::buffer(id.certPem));
      tls.use_private_key(asio::buffer(id.keyPem), ssl::context::pem);
    }
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(ep.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(ep);
    acceptor.listen();
    port = acceptor.local_endpoint().port();
  }

  void begin() {
    acceptNext();
    thread = std::thread([this] {
      io.run();
      {
        std::lock_guard<std::mutex> lock(mutex);
        ioDone = true;
      }
      changed.notify_all();
    });
  }

  void acceptNext();

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopped) return;
      stopped = true;
    }
    // Close everything on the server thread and let every pending operation
    // finish; the thread then runs out of work and ends.
    asio::post(io, [this] {
      error_code ec;
      acceptor.close(ec);
      std::vector<std::function<void()>> closers;
      {
        std::lock_guard<std::mutex> lock(mutex);
        closers = linkClosers;
      }
      for (auto& close : closers) close();
    });
    bool drained = false;
    {
      std::unique_lock<std::mutex> lock(mutex);
      drained = changed.wait_for(lock, std::chrono::seconds(10), [this] { return ioDone; });
    }
    if (!drained) io.stop();
    if (thread.joinable()) thread.join();
    std::vector<std::function<void()>> release;
    {
      std::lock_guard<std::mutex> lock(mutex);
      release.swap(releasers);
      linkClosers.clear();
    }
    // Sockets must go before the io_context; connections that tests still hold
    // keep only their records.
    if (drained)
      for (auto& r : release) r();
  }
};

namespace {

template <bool Tls>
class Connection final : public WsServerConnection, public std::enable_shared_from_this<Connection<Tls>> {
  using Next = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
  using Stream = websocket::stream<Next>;

  struct Op {
    enum Kind { Binary, Text, Close } kind;
    std::string data;
    uint16_t code = 0;
  };

 public:
  Connection(LoopbackWssServer::Impl& server, tcp::socket socket)
      : WsServerConnection(std::make_shared<Record>()), server_(server) {
    if constexpr (Tls)
      ws_.emplace(std::move(socket), server.tls);
    else
      ws_.emplace(std::move(socket));
  }

  void start() {
    if constexpr (Tls) {
      ws_->next_layer().async_handshake(ssl::stream_base::server, [self = self()](const error_code& ec) {
        if (ec) return self->finish(1006, "");
        self->readUpgrade();
      });
    } else {
      readUpgrade();
    }
  }

  // Destroys the socket; called at stop, after the server thread has ended.
  void release() { ws_.reset(); }
  // Server thread: ends the link so that pending operations complete.
  void closeLink() {
    open_ = false;
    if (!ws_) return;
    beast::get_lowest_layer(*ws_).close();
  }

  void sendBinary(std::string data) override { enqueue({Op::Binary, std::move(data)}); }
  void sendText(std::string data) override { enqueue({Op::Text, std::move(data)}); }
  void close(uint16_t code, std::string reason) override { enqueue({Op::Close, std::move(reason), code}); }
  void dropTcp() override {
    asio::post(server_.io, [self = self()] {
      if (!self->ws_) return;
      beast::get_lowest_layer(*self->ws_).close();
    });
  }

 private:
  std::shared_ptr<Connection> self() { return this->shared_from_this(); }

  void readUpgrade() {
    http::async_read(ws_->next_layer(), buffer_, request_, [self = self()](const error_code& ec, size_t) {
      if (ec) return self->finish(1006, "");
      self->upgrade();
    });
  }

  void upgrade() {
    int refuse = 0;
    bool deflate = true;
    {
      std::lock_guard<std::mutex> lock(server_.mutex);
      server_.attempts.push_back(Clock::now());
      refuse = server_.refuseStatus;
      deflate = server_.offerDeflate;
    }
    server_.changed.notify_all();
    {
      std::lock_guard<std::mutex> lock(record_->mutex);
      record_->target = std::string(request_.target());
      for (const auto& f : request_) record_->headers[vantrel::asciiLower(std::string(f.name_string()))] = std::string(f.value());
    }
    if (refuse) {
      auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(refuse), 11);
      res->set(http::field::content_type, "text/plain");
      res->body() = "refused";
      res->keep_alive(false);
      res->prepare_payload();
      http::async_write(ws_->next_layer(), *res, [self = self(), res](const error_code&, size_t) {
        error_code ignored;
        beast::get_lowest_layer(*self->ws_).socket().close(ignored);
        self->finish(1006, "");
      });
      return;
    }
    websocket::permessage_deflate pmd;
    pmd.server_enable = deflate;
    ws_->set_option(pmd);
    ws_->read_message_max(server_.options.maxMessageBytes);
    ws_->auto_fragment(false);
    // No idle timer: a pending one would keep the server thread busy at stop.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(10);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_->set_option(timeouts);
    auto rec = record_;
    ws_->set_option(websocket::stream_base::decorator([rec](websocket::response_type& res) {
      auto it = res.find(http::field::sec_websocket_extensions);
      std::lock_guard<std::mutex> lock(rec->mutex);
      rec->extensions = it == res.end() ? std::string() : std::string(it->value());
    }));
    ws_->async_accept(request_, [self = self()](const error_code& ec) {
      if (ec) return self->finish(1006, "");
      self->accepted();
    });
  }

  void accepted() {
    {
      std::lock_guard<std::mutex> lock(record_->mutex);
      record_->acceptedAt = Clock::now();
    }
    LoopbackWssServer::ConnectHook hook;
    {
      std::lock_guard<std::mutex> lock(server_.mutex);
      server_.accepted.push_back(self());
      hook = server_.connectHook;
    }
    server_.changed.notify_all();
    open_ = true;
    if (hook) hook(*this);
    readNext();
    pump();
  }

  void readNext() {
    ws_->async_read(in_, [self = self()](const error_code& ec, size_t) { self->onRead(ec); });
  }

  void onRead(const error_code& ec) {
    if (ec) {
      if (ec == websocket::error::closed) {
        const auto& why = ws_->reason();
        return finish(why.code, std::string(why.reason.c_str(), why.reason.size()));
      }
      return finish(1006, "");
    }
    WsServerMessage msg{ws_->got_binary(), beast::buffers_to_string(in_.data())};
    in_.consume(in_.size());
    {
      std::lock_guard<std::mutex> lock(record_->mutex);
      record_->messages.push_back(msg);
    }
    record_->changed.notify_all();
    LoopbackWssServer::MessageHook hook;
    {
      std::lock_guard<std::mutex> lock(server_.mutex);
      hook = server_.messageHook;
    }
    if (hook) hook(*this, msg);
    readNext();
  }

  void enqueue(Op op) {
    asio::post(server_.io, [self = self(), op = std::move(op)]() mutable {
      self->ops_.push_back(std::move(op));
      self->pump();
    });
  }

  void pump() {
    if (busy_ || !open_ || ops_.empty() || !ws_) return;
    busy_ = true;
    current_ = std::move(ops_.front());
    ops_.pop_front();
    auto done = [self = self()](const error_code& ec, size_t = 0) {
      self->busy_ = false;
      if (ec) return;
      self->pump();
    };
    if (current_.kind == Op::Close) {
      open_ = false;
      ws_->async_close(websocket::close_reason(static_cast<websocket::close_code>(current_.code), current_.data), [done](const error_code& ec) { done(ec); });
      return;
    }
    ws_->binary(current_.kind == Op::Binary);
    ws_->async_write(asio::buffer(current_.data), done);
  }

  void finish(int code, const std::string& reason) {
    open_ = false;
    {
      std::lock_guard<std::mutex> lock(record_->mutex);
      if (record_->closed) return;
      record_->closed = true;
      record_->closeCode = code;
      record_->closeReason = reason;
    }
    record_->changed.notify_all();
  }

  LoopbackWssServer::Impl& server_;
  std::optional<Stream> ws_;
  beast::flat_buffer buffer_;
  beast::flat_buffer in_;
  http::request<http::string_body> request_;
  std::deque<Op> ops_;
  Op current_{Op::Binary, {}, 0};
  bool busy_ = false;
  bool open_ = false;
};

}  // namespace

void LoopbackWssServer::Impl::acceptNext() {
  acceptor.async_accept([this](const error_code& ec, tcp::socket socket) {
    if (ec) return;
    if (options.tls) {
      auto conn = std::make_shared<Connection<true>>(*this, std::move(socket));
      {
        std::lock_guard<std::mutex> lock(mutex);
        releasers.push_back([conn] { conn->release(); });
        linkClosers.push_back([conn] { conn->closeLink(); });
      }
      conn->start();
    } else {
      auto conn = std::make_shared<Connection<false>>(*this, std::move(socket));
      {
        std::lock_guard<std::mutex> lock(mutex);
        releasers.push_back([conn] { conn->release(); });
        linkClosers.push_back([conn] { conn->closeLink(); });
      }
      conn->start();
    }
    acceptNext();
  });
}

LoopbackWssServer::LoopbackWssServer() : LoopbackWssServer(Options{}) {}
LoopbackWssServer::LoopbackWssServer(Options options) : impl_(std::make_shared<Impl>(options)) { impl_->begin(); }
LoopbackWssServer::~LoopbackWssServer() { stop(); }

void LoopbackWssServer::onConnect(ConnectHook hook) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->connectHook = std::move(hook);
}

void LoopbackWssServer::onMessage(MessageHook hook) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->messageHook = std::move(hook);
}

void LoopbackWssServer::setRefuseStatus(int status) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->refuseStatus = status;
}

void LoopbackWssServer::setOfferDeflate(bool offer) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->offerDeflate = offer;
}

uint16_t LoopbackWssServer::port() const { return impl_->port; }

std::string LoopbackWssServer::url(const std::string& path, const std::string& host) const {
  return std::string(impl_->options.tls ? "wss://" : "ws://") + host + ":" + std::to_string(impl_->port) + path;
}

size_t LoopbackWssServer::attemptCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->attempts.size();
}

std::vector<Clock::time_point> LoopbackWssServer::attemptTimes() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->attempts;
}

size_t LoopbackWssServer::connectionCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->accepted.size();
}

std::shared_ptr<WsServerConnection> LoopbackWssServer::waitForConnection(size_t index,
                                                                         std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  if (!impl_->changed.wait_for(lock, timeout, [&] { return impl_->accepted.size() > index; })) return nullptr;
  return impl_->accepted[index];
}

void LoopbackWssServer::stop() { impl_->stop(); }

}  // namespace vantrel::test
