// A loopback game server for realtime client tests: the WSS server of
// wss_server.h speaking the realtime frame format. It reads the client's frames
// (14-byte little-endian header, payload), answers ClientHello with a
// ServerHello and, when asked, Pings with Pongs echoing "clientTime"; tests
// send further crafted frames through it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/wss_server.h"

namespace vantrel::test {

struct RealtimeFrame {
  uint16_t code = 0;
  uint32_t sequence = 0;
  uint32_t sessionId = 0;
  std::string payload;
};

// One frame's bytes, written independently of the client's own frame code.
std::string realtimeFrameBytes(uint16_t code, uint32_t sequence, uint32_t sessionId,
                               std::string_view payload);
// Cuts a binary message into frames; false when it does not cut exactly.
bool parseRealtimeFrames(std::string_view message, std::vector<RealtimeFrame>& out);

class RealtimeGameServer {
 public:
  struct Options {
    bool tls = true;
    bool answerHello = true;
    bool answerPing = true;
  };

  RealtimeGameServer();
  explicit RealtimeGameServer(Options options);
  ~RealtimeGameServer();

  LoopbackWssServer& wss() { return *server_; }
  std::string url() const { return server_->url(); }
  void setAnswerPing(bool answer);

  // Every frame the client sent on a connection, in order.
  std::vector<RealtimeFrame> framesFrom(const WsServerConnection& connection) const;
  // Waits until the client has sent `count` frames on the connection.
  bool waitForFrames(const WsServerConnection& connection, size_t count,
                     std::chrono::milliseconds timeout) const;
  // The session number the client's hello carried (0 before it arrived).
  uint32_t sessionOf(const WsServerConnection& connection) const;
  // Sends one frame with the connection's next server sequence and its session.
  void sendFrame(WsServerConnection& connection, uint16_t code, std::string_view payload);
  // Sends raw bytes as one binary message.
  void sendRaw(WsServerConnection& connection, std::string bytes);

 private:
  struct PerConnection {
    uint32_t sessionId = 0;
    uint32_t nextSequence = 1;
  };
  void handle(WsServerConnection& connection, const WsServerMessage& message);

  Options options_;
  mutable std::mutex mutex_;
  std::map<const WsServerConnection*, PerConnection> connections_;
  std::unique_ptr<LoopbackWssServer> server_;
};

}  // namespace vantrel::test
