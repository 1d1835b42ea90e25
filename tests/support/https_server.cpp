#include "tests/support/https_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cerrno>
#include <condition_variable>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/test_pki.h"
#include "core/text.h"

namespace vantrel::test {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

}  // namespace

std::string HttpExchange::header(const std::string& name) const {
  auto it = headers.find(vantrel::asciiLower(name));
  return it == headers.end() ? std::string() : it->second;
}

bool HttpExchange::hasHeader(const std::string& name) const { return headers.count(vantrel::asciiLower(name)) != 0; }

std::string gzipCompress(const std::string& data) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

struct LoopbackHttpsServer::Impl {
  Options options;
  asio::io_context io;
  ssl::context tls{ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  uint16_t port = 0;
  std::thread acceptThread;

  mutable std::mutex mutex;
  std::condition_variable wake;  // ends delays early on stop
  bool stopping = false;
  std::map<std::string, Handler> routes;
  uint16_t upgradePort = 0;
  std::vector<HttpExchange> log;
  std::vector<std::thread> connections;
  std::multiset<int> liveFds;  // one entry per open connection; fds get reused
  int active = 0;
  int maxActive = 0;

  explicit Impl(Options o) : options(o) {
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
    acceptThread = std::thread([this] { acceptLoop(); });
  }

  // Sleeps up to ms; false when the server is stopping.
  bool pause(int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
  }

  void acceptLoop() {
    while (true) {
      beast::error_code ec;
      tcp::socket socket(io);
      acceptor.accept(socket, ec);
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) return;
      if (ec) continue;
      int fd = socket.native_handle();
      liveFds.insert(fd);
      connections.emplace_back([this, s = std::move(socket), fd]() mutable {
        serveConnection(std::move(s));
        std::lock_guard<std::mutex> lk(mutex);
        auto it = liveFds.find(fd);
        if (it != liveFds.end()) liveFds.erase(it);
      });
    }
  }

  void serveConnection(tcp::socket accepted) {
    beast::error_code ec;
    // Each connection on an io_context of its own, so a TLS forward can run its
    // relay there without touching any other connection.
    asio::io_context local;
    tcp::socket socket(local);
    const int fd = accepted.release(ec);
    if (ec) return;
    socket.assign(tcp::v4(), fd, ec);
    if (ec) return;
    if (options.tls) {
      ssl::stream<tcp::socket> stream(std::move(socket), tls);
      stream.handshake(ssl::stream_base::server, ec);
      if (ec) return;
      exchangeLoop(stream, local);
      stream.shutdown(ec);
      stream.next_layer().close(ec);
    } else {
      exchangeLoop(socket, local);
      socket.close(ec);
    }
  }

  // Forwards an upgrade request and relays bytes both ways until either side
  // ends; false when the server behind does not answer.
  template <class Stream>
  bool relay(Stream& stream, beast::flat_buffer& buffer, const http::request<http::string_body>& req,
             uint16_t port, asio::io_context& local) {
    beast::error_code ec;
    tcp::socket backend(local);
    backend.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return false;
    std::ostringstream head;
    head << req;
    asio::write(backend, asio::buffer(head.str()), ec);
    if (!ec && buffer.size() > 0) asio::write(backend, buffer.data(), ec);
    buffer.consume(buffer.size());
    if (ec) return true;

    bool done = false;
    auto finish = [&] {
      if (done) return;
      done = true;
      beast::error_code ignored;
      backend.shutdown(tcp::socket::shutdown_both, ignored);
      backend.close(ignored);
      beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_both, ignored);
    };
    std::array<char, 16384> up{};
    std::array<char, 16384> down{};
    std::function<void()> clientToBackend = [&] {
      stream.async_read_some(asio::buffer(up), [&](beast::error_code e, size_t n) {
        if (e) return finish();
        asio::async_write(backend, asio::buffer(up.data(), n), [&](beast::error_code e2, size_t) {
          if (e2) return finish();
          clientToBackend();
        });
      });
    };
    std::function<void()> backendToClient = [&] {
      backend.async_read_some(asio::buffer(down), [&](beast::error_code e, size_t n) {
        if (e) return finish();
        asio::async_write(stream, asio::buffer(down.data(), n), [&](beast::error_code e2, size_t) {
          if (e2) return finish();
          backendToClient();
        });
      });
    };
    clientToBackend();
    backendToClient();
    local.restart();
    local.run();
    return true;
  }

  template <class Stream>
  void exchangeLoop(Stream& stream, asio::io_context& local) {
    beast::flat_buffer buffer;
    while (true) {
      beast::error_code ec;
      http::request_parser<http::string_body> parser;
      parser.body_limit(64u << 20);
      http::read(stream, buffer, parser, ec);
      if (ec) return;
      http::request<http::string_body> req = parser.release();

      HttpExchange ex;
      ex.method = std::string(req.method_string());
      ex.target = std::string(req.target());
      ex.path = ex.target.substr(0, ex.target.find('?'));
      for (const auto& field : req) ex.headers[vantrel::asciiLower(std::string(field.name_string()))] = std::string(field.value());
      ex.body = req.body();
      ex.receivedAt = std::chrono::steady_clock::now();

      Handler handler;
      uint16_t forwardTo = 0;
      {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(ex);
        auto it = routes.find(ex.path);
        if (it != routes.end()) handler = it->second;
        forwardTo = upgradePort;
        ++active;
        maxActive = std::max(maxActive, active);
      }
      if (forwardTo != 0 && beast::websocket::is_upgrade(req)) {
        bool relayed = true;
        if constexpr (std::is_same_v<Stream, tcp::socket>)
          forward(stream, req, buffer, forwardTo);
        else
          relayed = relay(stream, buffer, req, forwardTo, local);
        {
          std::lock_guard<std::mutex> lock(mutex);
          --active;
        }
        if (!relayed) answer(stream, req, HttpReply{502, {}, "no server behind the forward"});
        return;
      }
      HttpReply reply = handler ? handler(ex) : HttpReply{404, {}, "not found"};
      bool keep = answer(stream, req, reply);
      {
        std::lock_guard<std::mutex> lock(mutex);
        --active;
      }
      if (!keep) return;
    }
  }

  template <class Stream>
  bool answer(Stream& stream, const http::request<http::string_body>& req, const HttpReply& reply) {
    if (reply.delayMs > 0 && !pause(reply.delayMs)) return false;
    if (reply.dropConnection) {
      beast::error_code ec;
      beast::get_lowest_layer(stream).close(ec);
      return false;
    }
    http::response<http::string_body> res;
    res.version(req.version());
    res.result(static_cast<unsigned>(reply.status));
    for (const auto& [name, value] : reply.headers) res.set(name, value);
    res.body() = reply.gzip ? gzipCompress(reply.body) : reply.body;
    if (reply.gzip) res.set(http::field::content_encoding, "gzip");
    res.keep_alive(req.keep_alive());
    res.prepare_payload();
    if (req.method() == http::verb::head) res.body().clear();

    std::ostringstream os;
    os << res;
    std::string bytes = os.str();
    if (req.method() == http::verb::head) bytes.resize(bytes.find("\r\n\r\n") + 4);
    size_t piece = reply.chunkBytes ? reply.chunkBytes : bytes.size();
    for (size_t at = 0; at < bytes.size(); at += piece) {
      if (at > 0 && reply.chunkDelayMs > 0 && !pause(reply.chunkDelayMs)) return false;
      beast::error_code ec;
      asio::write(stream, asio::buffer(bytes.data() + at, std::min(piece, bytes.size() - at)), ec);
      if (ec) return false;
    }
    return req.keep_alive();
  }

  // Sends the upgrade request and whatever follows it on to the local port and
  // copies bytes both ways until either side closes or the server stops.
  void forward(tcp::socket& client, const http::request<http::string_body>& req, beast::flat_buffer& buffer,
               uint16_t port) {
    beast::error_code ec;
    tcp::socket upstream(io);
    upstream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return;
    const int up = upstream.native_handle();
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) return;
      liveFds.insert(up);
    }
    std::ostringstream os;
    os << req;
    std::string head = os.str();
    head.append(static_cast<const char*>(buffer.data().data()), buffer.size());
    buffer.consume(buffer.size());
    const int down = client.native_handle();
    auto sendAll = [](int fd, const char* data, size_t size) {
      while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
      }
      return true;
    };
    if (sendAll(up, head.data(), head.size())) {
      pollfd fds[2] = {{down, POLLIN, 0}, {up, POLLIN, 0}};
      char chunk[16384];
      bool open = true;
      while (open) {
        const int ready = ::poll(fds, 2, 250);
        if (ready < 0 && errno != EINTR) break;
        {
          std::lock_guard<std::mutex> lock(mutex);
          if (stopping) break;
        }
        for (int i = 0; i < 2 && open; ++i) {
          if (ready <= 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
          open = n > 0 && sendAll(fds[1 - i].fd, chunk, static_cast<size_t>(n));
        }
      }
    }
    ::shutdown(down, SHUT_RDWR);
    ::shutdown(up, SHUT_RDWR);
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = liveFds.find(up);
      if (it != liveFds.end()) liveFds.erase(it);
    }
    upstream.close(ec);
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) return;
      stopping = true;
      // Wakes blocked reads and the accept call.
      for (int fd : liveFds) ::shutdown(fd, SHUT_RDWR);
      ::shutdown(acceptor.native_handle(), SHUT_RDWR);
    }
    wake.notify_all();
    if (acceptThread.joinable()) acceptThread.join();
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex);
      threads.swap(connections);
    }
    for (auto& t : threads) t.join();
    beast::error_code ec;
    acceptor.close(ec);
  }
};

LoopbackHttpsServer::LoopbackHttpsServer() : LoopbackHttpsServer(Options{}) {}
LoopbackHttpsServer::LoopbackHttpsServer(Options options) : impl_(std::make_unique<Impl>(options)) {}
LoopbackHttpsServer::~LoopbackHttpsServer() { stop(); }

void LoopbackHttpsServer::route(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes[path] = std::move(handler);
}

void LoopbackHttpsServer::route(const std::string& path, HttpReply reply) {
  route(path, [reply](const HttpExchange&) { return reply; });
}

void LoopbackHttpsServer::forwardUpgrades(uint16_t port) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->upgradePort = port;
}

uint16_t LoopbackHttpsServer::port() const { return impl_->port; }

std::string LoopbackHttpsServer::url(const std::string& path, const std::string& host) const {
  return std::string(impl_->options.tls ? "https://" : "http://") + host + ":" + std::to_string(impl_->port) + path;
}

std::vector<HttpExchange> LoopbackHttpsServer::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log;
}

size_t LoopbackHttpsServer::requestCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log.size();
}

int LoopbackHttpsServer::maxConcurrent() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->maxActive;
}

void LoopbackHttpsServer::stop() { impl_->stop(); }

}  // namespace vantrel::test
