// A loopback game server for realtime client and game session tests: the WSS
// server of wss_server.h speaking the realtime frame format. It reads the
// client's frames (14-byte little-endian header, payload) and keeps every one,
// answers ClientHello with a ServerHello, Pings with Pongs (echoing
// "clientTime" and a "suspended" or "resumed" flag, and carrying the server's
// clock and tick), EnterWorld with a WorldEntered when asked, and any client
// message with scripted answers; tests send further crafted frames through it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

// The values a WorldEntered fixture varies; everything else is fixed.
struct WorldEntryFixture {
  double entityId = 7001;
  double regionId = 24999;
  double x = 950.5;
  double y = 12.25;
  double z = 1320.75;
  double tickRate = 20;
  int channelId = 1;
  bool resumed = false;
  bool carried = false;
  std::string name = "Tester";
};
// A WorldEntered text with every key the world entry and the own actor
// snapshot readers know, each of the kind they expect.
std::string worldEnteredText(const WorldEntryFixture& fixture = {});
// An Error text naming a refused request: {"code":..,"message":..,"requestSequence":S}
// followed by the members of `extraMembers` (an object text, may be empty).
std::string errorText(const std::string& code, uint32_t requestSequence,
                      const std::string& extraMembers = "");

class RealtimeGameServer {
 public:
  struct Options {
    bool tls = true;
    bool answerHello = true;
    bool answerPing = true;
    bool answerEnterWorld = false;  // with worldEnteredText(world)
  };
  // Answers to one client frame: (code, payload) pairs sent in order.
  using Script = std::function<std::vector<std::pair<uint16_t, std::string>>(const RealtimeFrame&)>;

  RealtimeGameServer();
  explicit RealtimeGameServer(Options options);
  ~RealtimeGameServer();

  LoopbackWssServer& wss() { return *server_; }
  std::string url() const { return server_->url(); }
  void setAnswerPing(bool answer);
  void setAnswerEnterWorld(bool answer);
  void setWorld(const WorldEntryFixture& world);
  // Answers every later client frame with this code (replacing an earlier
  // script for it); an empty script removes it.
  void script(uint16_t clientCode, Script answer);
  // The server tick that Pongs carry: 20 ticks a second of the steady clock.
  static double serverTickNow();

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
  // Sends several frames in one binary message.
  void sendFrames(WsServerConnection& connection,
                  const std::vector<std::pair<uint16_t, std::string>>& frames);

 private:
  struct PerConnection {
    uint32_t sessionId = 0;
    uint32_t nextSequence = 1;
  };
  void handle(WsServerConnection& connection, const WsServerMessage& message);

  Options options_;
  WorldEntryFixture world_;
  std::map<uint16_t, Script> scripts_;
  mutable std::mutex mutex_;
  std::map<const WsServerConnection*, PerConnection> connections_;
  std::unique_ptr<LoopbackWssServer> server_;
};

}  // namespace vantrel::test
