#include "core/net/ws_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/test_pki.h"
#include "tests/support/wss_server.h"

namespace vantrel::net {
namespace {

using namespace std::chrono_literals;
using test::LoopbackWssServer;

// Everything a socket reported, in order, with waits for the test thread.
class Events {
 public:
  WsCallbacks callbacks() {
    WsCallbacks cb;
    cb.onOpen = [this](const std::string& ext) { push([&] { opened = true; extensions = ext; }); };
    cb.onMessage = [this](const uint8_t* data, size_t size) {
      push([&] { messages.emplace_back(reinterpret_cast<const char*>(data), size); });
    };
    cb.onClose = [this](int code, const std::string& reason) {
      push([&] { closeCode = code; closeReason = reason; ++endings; });
    };
    cb.onError = [this](int status, const std::string& reason) {
      push([&] { errorStatus = status; errorReason = reason; ++endings; });
    };
    return cb;
  }
  bool waitOpen() { return wait([&] { return opened || endings > 0; }) && opened; }
  bool waitEnded() { return wait([&] { return endings > 0; }); }
  bool waitMessages(size_t n) { return wait([&] { return messages.size() >= n; }); }

  std::mutex mutex;
  std::condition_variable changed;
  bool opened = false;
  std::string extensions;
  std::vector<std::string> messages;
  std::optional<int> closeCode;
  std::string closeReason;
  std::optional<int> errorStatus;
  std::string errorReason;
  int endings = 0;

 private:
  template <class F>
  void push(F f) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      f();
    }
    changed.notify_all();
  }
  template <class P>
  bool wait(P p) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 5s, p);
  }
};

WsOptions optionsFor(const std::string& url) {
  WsOptions o;
  o.url = url;
  o.origin = "https://client.test";
  o.caBundle = test::trustedIdentity().caPem;
  o.handshakeTimeoutSecs = 3;
  return o;
}

TEST(WsSocket, OpensSendsAndReceivesBinaryAndDropsText) {
  LoopbackWssServer server;
  server.onMessage([](test::WsServerConnection& c, const test::WsServerMessage& m) { c.sendBinary("echo:" + m.data); });
  server.onConnect([](test::WsServerConnection& c) {
    c.sendText("text is not for the client");
    c.sendBinary(std::string());  // an empty binary message still arrives
    c.sendBinary(std::string("\x01\x00\xff", 3));
  });
  auto socket = makeWsSocket(optionsFor(server.url("/realtime?q=1")));
  Events ev;
  EXPECT_FALSE(socket->isOpen());
  EXPECT_FALSE(socket->send("too early"));
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitOpen());
  EXPECT_TRUE(socket->isOpen());
  EXPECT_TRUE(socket->send("ping"));
  ASSERT_TRUE(ev.waitMessages(3));

  auto conn = server.waitForConnection(0, 2s);
  ASSERT_TRUE(conn);
  EXPECT_EQ(conn->target(), "/realtime?q=1");
  EXPECT_EQ(conn->requestHeader("origin"), "https://client.test");
  ASSERT_TRUE(conn->waitForMessages(1, 2s));
  EXPECT_TRUE(conn->messages()[0].binary);
  EXPECT_EQ(conn->messages()[0].data, "ping");
  {
    std::lock_guard<std::mutex> lock(ev.mutex);
    EXPECT_EQ(ev.messages[0], "");
    EXPECT_EQ(ev.messages[1], std::string("\x01\x00\xff", 3));
    EXPECT_EQ(ev.messages[2], "echo:ping");
  }
  socket->stop();
  EXPECT_FALSE(socket->isOpen());
  EXPECT_EQ(socket->bufferedBytes(), 0u);
  ASSERT_TRUE(conn->waitClosed(2s));
  EXPECT_EQ(conn->closeCode(), 1000);
  EXPECT_EQ(conn->closeReason(), "Normal closure");
}

TEST(WsSocket, DeflateOfferReachesOnOpenOnlyWhenTheServerTakesIt) {
  struct Case {
    bool clientOffers;
    bool serverTakes;
    bool expectExtension;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clientOffers) + std::to_string(c.serverTakes));
    LoopbackWssServer server({.offerDeflate = c.serverTakes});
    server.onMessage([](test::WsServerConnection& conn, const test::WsServerMessage& m) { conn.sendBinary(m.data); });
    WsOptions o = optionsFor(server.url());
    o.perMessageDeflate = c.clientOffers;
    auto socket = makeWsSocket(o);
    Events ev;
    socket->start(ev.callbacks());
    ASSERT_TRUE(ev.waitOpen());
    auto conn = server.waitForConnection(0, 2s);
    ASSERT_TRUE(conn);
    std::string offer = conn->requestHeader("sec-websocket-extensions");
    EXPECT_EQ(offer.find("permessage-deflate") != std::string::npos, c.clientOffers);
    if (c.clientOffers) EXPECT_NE(offer.find("client_no_context_takeover"), std::string::npos);
    {
      std::lock_guard<std::mutex> lock(ev.mutex);
      EXPECT_EQ(ev.extensions.find("permessage-deflate") != std::string::npos, c.expectExtension) << ev.extensions;
      EXPECT_EQ(ev.extensions, conn->extensions());
    }
    // A compressible message goes through whatever was agreed.
    std::string big(50000, 'a');
    EXPECT_TRUE(socket->send(big));
    ASSERT_TRUE(ev.waitMessages(1));
    std::lock_guard<std::mutex> lock(ev.mutex);
    EXPECT_EQ(ev.messages[0], big);
  }
}

TEST(WsSocket, RefusedUpgradeReportsTheHttpStatus) {
  LoopbackWssServer server({.refuseStatus = 403});
  auto socket = makeWsSocket(optionsFor(server.url()));
  Events ev;
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitEnded());
  std::lock_guard<std::mutex> lock(ev.mutex);
  EXPECT_FALSE(ev.opened);
  EXPECT_EQ(ev.errorStatus, 403);
  EXPECT_FALSE(ev.closeCode.has_value());
  EXPECT_FALSE(socket->isOpen());
  EXPECT_EQ(server.attemptCount(), 1u);

  // The refused connection is over: stop returns at once, not after a timer.
  auto start = std::chrono::steady_clock::now();
  socket->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(WsSocket, FailedConnectsReachOnErrorWithoutStatus) {
  LoopbackWssServer foreign({.foreignIdentity = true});
  uint16_t deadPort;
  {
    LoopbackWssServer gone;
    deadPort = gone.port();
  }
  struct Case {
    const char* name;
    std::string url;
  } cases[] = {
      {"foreign CA", foreign.url()},
      {"foreign CA by name", foreign.url("/realtime", "localhost")},
      {"refused port", "wss://127.0.0.1:" + std::to_string(deadPort) + "/realtime"},
      {"clear text to another machine", "ws://game.example.com/realtime"},
      {"not a WebSocket URL", "https://127.0.0.1/realtime"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto socket = makeWsSocket(optionsFor(c.url));
    Events ev;
    socket->start(ev.callbacks());
    ASSERT_TRUE(ev.waitEnded());
    std::lock_guard<std::mutex> lock(ev.mutex);
    EXPECT_FALSE(ev.opened);
    EXPECT_EQ(ev.errorStatus, 0);
    EXPECT_FALSE(ev.errorReason.empty());
  }
  EXPECT_EQ(foreign.attemptCount(), 0u);
}

TEST(WsSocket, HandshakeTimesOutAgainstASilentServer) {
  // A TLS server that never finishes the WebSocket handshake: a plain-TCP
  // WebSocket server spoken to with TLS never answers the ClientHello.
  LoopbackWssServer plain({.tls = false});
  WsOptions o = optionsFor("wss://127.0.0.1:" + std::to_string(plain.port()) + "/realtime");
  o.handshakeTimeoutSecs = 1;
  auto socket = makeWsSocket(o);
  Events ev;
  auto start = std::chrono::steady_clock::now();
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitEnded());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  std::lock_guard<std::mutex> lock(ev.mutex);
  EXPECT_EQ(ev.errorStatus, 0);
}

TEST(WsSocket, PlainWebSocketWorksOnLoopback) {
  LoopbackWssServer server({.tls = false});
  server.onMessage([](test::WsServerConnection& c, const test::WsServerMessage& m) { c.sendBinary(m.data); });
  auto socket = makeWsSocket(optionsFor(server.url("/realtime", "localhost")));
  Events ev;
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitOpen());
  socket->send("x");
  ASSERT_TRUE(ev.waitMessages(1));
}

TEST(WsSocket, ServerCloseCodeAndReasonReachTheClient) {
  LoopbackWssServer server;
  server.onConnect([](test::WsServerConnection& c) { c.close(4009, "APK_UPDATE_REQUIRED"); });
  auto socket = makeWsSocket(optionsFor(server.url()));
  Events ev;
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitEnded());
  std::lock_guard<std::mutex> lock(ev.mutex);
  EXPECT_EQ(ev.closeCode, 4009);
  EXPECT_EQ(ev.closeReason, "APK_UPDATE_REQUIRED");
  EXPECT_EQ(ev.endings, 1);
}

TEST(WsSocket, LocalCloseReportsTheCodeItSent) {
  LoopbackWssServer server;
  auto socket = makeWsSocket(optionsFor(server.url()));
  Events ev;
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitOpen());
  socket->close(4002, "Invalid server frame");
  EXPECT_FALSE(socket->isOpen());
  EXPECT_FALSE(socket->send("after close"));
  ASSERT_TRUE(ev.waitEnded());
  {
    std::lock_guard<std::mutex> lock(ev.mutex);
    EXPECT_EQ(ev.closeCode, 4002);
    EXPECT_EQ(ev.closeReason, "Invalid server frame");
  }
  auto conn = server.waitForConnection(0, 2s);
  ASSERT_TRUE(conn && conn->waitClosed(2s));
  EXPECT_EQ(conn->closeCode(), 4002);
  EXPECT_EQ(conn->closeReason(), "Invalid server frame");
}

TEST(WsSocket, DroppedLinkReports1006) {
  LoopbackWssServer server;
  server.onConnect([](test::WsServerConnection& c) {
    c.sendBinary("last words");
    c.dropTcp();
  });
  auto socket = makeWsSocket(optionsFor(server.url()));
  Events ev;
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitEnded());
  std::lock_guard<std::mutex> lock(ev.mutex);
  EXPECT_EQ(ev.closeCode, 1006);
  EXPECT_FALSE(ev.errorStatus.has_value());
}

TEST(WsSocket, OversizedMessageClosesWith1009) {
  LoopbackWssServer server;
  server.onConnect([](test::WsServerConnection& c) {
    c.sendBinary(std::string(100, 's'));
    c.sendBinary(std::string(70000, 'L'));
  });
  WsOptions o = optionsFor(server.url());
  o.maxMessageBytes = 65536;
  auto socket = makeWsSocket(o);
  Events ev;
  socket->start(ev.callbacks());
  ASSERT_TRUE(ev.waitEnded());
  std::lock_guard<std::mutex> lock(ev.mutex);
  ASSERT_EQ(ev.messages.size(), 1u);
  EXPECT_EQ(ev.closeCode, 1009) << ev.closeReason;
  auto conn = server.waitForConnection(0, 2s);
  ASSERT_TRUE(conn && conn->waitClosed(2s));
  EXPECT_EQ(conn->closeCode(), 1009);
}

TEST(WsSocket, StopEndsEveryStateWithoutHanging) {
  // Never started: stop only closes.
  makeWsSocket(optionsFor("wss://127.0.0.1:1/realtime"))->stop();

  // Stopped while the handshake is pending against a server that never answers.
  LoopbackWssServer plain({.tls = false});
  WsOptions o = optionsFor("wss://127.0.0.1:" + std::to_string(plain.port()) + "/realtime");
  o.handshakeTimeoutSecs = 30;
  auto pending = makeWsSocket(o);
  Events ev;
  pending->start(ev.callbacks());
  std::this_thread::sleep_for(100ms);
  auto start = std::chrono::steady_clock::now();
  pending->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_FALSE(ev.opened);
  EXPECT_EQ(ev.endings, 1);

  // Many sends queued, then the socket destroyed: the destructor stops it.
  LoopbackWssServer server;
  {
    auto socket = makeWsSocket(optionsFor(server.url()));
    Events open;
    socket->start(open.callbacks());
    ASSERT_TRUE(open.waitOpen());
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(socket->send(std::string(10000, 'q')));
  }
  auto conn = server.waitForConnection(0, 2s);
  ASSERT_TRUE(conn && conn->waitClosed(5s));
  EXPECT_EQ(conn->closeCode(), 1000);
}

TEST(WsSocket, SecondStartDoesNothing) {
  LoopbackWssServer server;
  auto socket = makeWsSocket(optionsFor(server.url()));
  Events first, second;
  socket->start(first.callbacks());
  socket->start(second.callbacks());
  ASSERT_TRUE(first.waitOpen());
  socket->stop();
  EXPECT_EQ(server.attemptCount(), 1u);
  EXPECT_FALSE(second.opened);
}

}  // namespace
}  // namespace vantrel::net
