// A loopback WebSocket server (WSS, or plain WS) for tests. It can accept or
// refuse the upgrade, offer or withhold permessage-deflate, send crafted binary
// and text messages, close with a chosen code and reason or drop TCP, and it
// records what each connection received and how it ended. All socket work runs
// on one server thread; the methods below may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::test {

struct WsServerMessage {
  bool binary = true;
  std::string data;
};

class WsServerConnection {
 public:
  virtual ~WsServerConnection() = default;

  // Queued in order on the server thread.
  virtual void sendBinary(std::string data) = 0;
  virtual void sendText(std::string data) = 0;
  virtual void close(uint16_t code, std::string reason) = 0;
  // Closes the TCP connection without a close frame.
  virtual void dropTcp() = 0;

  std::vector<WsServerMessage> messages() const;
  // Waits until at least `count` messages have arrived; false on time-out.
  bool waitForMessages(size_t count, std::chrono::milliseconds timeout) const;

  // Waits until the connection has ended; false on time-out.
  bool waitClosed(std::chrono::milliseconds timeout) const;
  bool closed() const;
  // The close code and reason the client sent; 1006 when the link ended
  // without a close frame, -1 while open.
  int closeCode() const;
  std::string closeReason() const;

  // The upgrade request: its target and headers (names in lower case).
  std::string target() const;
  std::string requestHeader(const std::string& name) const;
  // The extensions the server answered with ("" when none).
  std::string extensions() const;
  std::chrono::steady_clock::time_point acceptedAt() const;

 protected:
  struct Record;
  explicit WsServerConnection(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  std::shared_ptr<Record> record_;
};

class LoopbackWssServer {
 public:
  struct Options {
    bool tls = true;
    bool foreignIdentity = false;   // serve a certificate from the foreign CA
    int refuseStatus = 0;           // answer the upgrade with this HTTP status instead
    bool offerDeflate = true;       // accept permessage-deflate when the client offers it
    size_t maxMessageBytes = 16u << 20;
  };
  using ConnectHook = std::function<void(WsServerConnection&)>;
  using MessageHook = std::function<void(WsServerConnection&, const WsServerMessage&)>;

  LoopbackWssServer();
  explicit LoopbackWssServer(Options options);
  ~LoopbackWssServer();
  LoopbackWssServer(const LoopbackWssServer&) = delete;
  LoopbackWssServer& operator=(const LoopbackWssServer&) = delete;

  // Both run on the server thread and must not block.
  void onConnect(ConnectHook hook);   // after an accepted upgrade
  void onMessage(MessageHook hook);   // after each recorded message

  // Changes apply to later upgrade requests.
  void setRefuseStatus(int status);
  void setOfferDeflate(bool offer);

  uint16_t port() const;
  // "wss://127.0.0.1:<port>" + path (ws:// without TLS).
  std::string url(const std::string& path = "/realtime", const std::string& host = "127.0.0.1") const;

  // Upgrade requests seen (accepted or refused), with their arrival times.
  size_t attemptCount() const;
  std::vector<std::chrono::steady_clock::time_point> attemptTimes() const;
  size_t connectionCount() const;
  // The index-th accepted connection, waiting for it up to `timeout`; null on time-out.
  std::shared_ptr<WsServerConnection> waitForConnection(size_t index, std::chrono::milliseconds timeout) const;

  void stop();

  struct Impl;  // the server thread's state; defined in the .cpp

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vantrel::test
