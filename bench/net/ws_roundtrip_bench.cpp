// WebSocket round trips per second against the loopback WSS server: through
// WsSocket (queued sends, callbacks on its own thread) beside a bare Beast
// client doing the same synchronous write-then-read over the same TLS link.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <mutex>

#include "bench/support/ratios.h"
#include "core/net/ws_socket.h"
#include "tests/support/test_pki.h"
#include "tests/support/wss_server.h"

namespace {

using vantrel::test::LoopbackWssServer;

std::unique_ptr<LoopbackWssServer> echoServer() {
  auto server = std::make_unique<LoopbackWssServer>(LoopbackWssServer::Options{.offerDeflate = false});
  server->onMessage([](vantrel::test::WsServerConnection& c, const vantrel::test::WsServerMessage& m) {
    c.sendBinary(m.data);
  });
  return server;
}

void BM_WsSocketRoundTrip(benchmark::State& state) {
  auto server = echoServer();
  vantrel::net::WsOptions options;
  options.url = server->url();
  options.caBundle = vantrel::test::trustedIdentity().caPem;
  options.perMessageDeflate = false;
  auto socket = vantrel::net::makeWsSocket(options);
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  size_t received = 0;
  vantrel::net::WsCallbacks cb;
  cb.onOpen = [&](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    cv.notify_all();
  };
  cb.onMessage = [&](const uint8_t*, size_t) {
    std::lock_guard<std::mutex> lock(mutex);
    ++received;
    cv.notify_all();
  };
  socket->start(cb);
  {
    std::unique_lock<std::mutex> lock(mutex);
    if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return open; })) {
      state.SkipWithError("no connection");
      return;
    }
  }
  const std::string payload(static_cast<size_t>(state.range(0)), 'p');
  size_t expected = 0;
  for (auto _ : state) {
    socket->send(payload);
    ++expected;
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return received >= expected; });
  }
  state.SetItemsProcessed(state.iterations());
  socket->stop();
}
BENCHMARK(BM_WsSocketRoundTrip)->Arg(64)->Arg(4096)->UseRealTime();

void BM_BareBeastRoundTrip(benchmark::State& state) {
  namespace asio = boost::asio;
  namespace beast = boost::beast;
  namespace ssl = asio::ssl;
  auto server = echoServer();
  asio::io_context io;
  ssl::context ctx(ssl::context::tls_client);
  ctx.add_certificate_authority(asio::buffer(vantrel::test::trustedIdentity().caPem));
  ctx.set_verify_mode(ssl::verify_peer);
  beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(io, ctx);
  asio::ip::tcp::resolver resolver(io);
  beast::get_lowest_layer(ws).connect(resolver.resolve("127.0.0.1", std::to_string(server->port())));
  X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ws.next_layer().native_handle()), "127.0.0.1");
  ws.next_layer().handshake(ssl::stream_base::client);
  ws.handshake("127.0.0.1", "/realtime");
  ws.binary(true);
  const std::string payload(static_cast<size_t>(state.range(0)), 'p');
  beast::flat_buffer buffer;
  for (auto _ : state) {
    ws.write(asio::buffer(payload));
    ws.read(buffer);
    buffer.consume(buffer.size());
  }
  state.SetItemsProcessed(state.iterations());
  beast::error_code ec;
  ws.close(beast::websocket::close_code::normal, ec);
}
BENCHMARK(BM_BareBeastRoundTrip)->Arg(64)->Arg(4096)->UseRealTime();

}  // namespace
int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "ws",
                                       {{"BM_WsSocketRoundTrip/64", "BM_BareBeastRoundTrip/64"},
                                        {"BM_WsSocketRoundTrip/4096", "BM_BareBeastRoundTrip/4096"}});
}
