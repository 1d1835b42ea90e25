// The live connection to the game server. One WebSocket at a time through the
// WsSocket seam, framed as realtime frames. The client's own thread opens the
// socket, says hello, keeps a heartbeat, classifies every close and reconnects
// with back-off until stopped or rejected for good. Received frames are decoded
// to JSON text on the socket thread and queued, with connection events, for the
// main thread, which drains them with poll().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace vantrel::net {

// Thrown by a token provider when no token can ever be had: the client closes
// with 4008 "Cannot authenticate" and ends for good.
struct TerminalAuthError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RealtimeOptions {
  std::string url;
  std::string clientBuild = "native-dev";
  int protocolMinor = -1;  // negative: 100
  std::function<std::string()> tokenProvider;
  std::optional<int> channelId;
  std::function<int()> channelProvider;  // takes precedence over channelId
  bool uniqueTracker = true;
  bool pharaohTombRules = true;
  bool characterSettings = true;
  bool spawnModel = true;  // sent only from protocol minor 94 on
  bool stateDelta = true;
  bool transferCarry = true;
  bool perMessageDeflate = true;
  std::string origin;
  std::string caBundle;
  bool sendHello = true;
  int reconnectBaseMs = 500;
  int reconnectMaxMs = 10000;
  int pingIntervalMs = 5000;
  int heartbeatTimeoutMs = 30000;
  int handshakeTimeoutSecs = 10;
};

enum class RealtimeState : int {
  Idle = 0,
  Connecting = 1,
  Open = 2,
  Reconnecting = 3,
  Closed = 4,
  Rejected = 5
};

// "idle", "connecting", "open", "reconnecting", "closed", "rejected".
const char* realtimeStateName(RealtimeState state);

struct RealtimeEvent {
  enum Kind : int { Opened = 0, Message = 1, Closed = 2, Error = 3 };

  int kind = Opened;
  int connection = 0;  // connection number of the attempt (1 for the first)
  double time = 0;     // steady-clock seconds when queued
  std::string text;    // Opened: the server's Sec-WebSocket-Extensions answer
  uint16_t code = 0;   // Message
  uint32_t sequence = 0;
  uint32_t sessionId = 0;
  std::string payload;  // Message: JSON text
  bool sequenceRestarted = false;
  int status = 0;      // Closed: close code; Error: HTTP status (0 when none)
  std::string reason;  // Closed: close reason; Error: error text
  bool terminal = false;
};

// The ClientHello text for these options, token and channel (channels outside
// 1..16 are left out). Members in a fixed order; compact.
std::string buildClientHello(const RealtimeOptions& options, const std::string& accessToken, int channel);
// The Ping text: {"clientTime":N} and, while suspended, "suspended":true.
std::string buildPing(int64_t clientTimeMs, bool suspended);

class RealtimeClient {
 public:
  explicit RealtimeClient(RealtimeOptions options);
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  // Starts the connection thread; nothing when it already runs.
  void start();
  // Stops and joins the thread (its socket closes with 1000). Never call it
  // from the client's own callbacks.
  void stop();

  // Main thread: sends held intents that are due, then takes one event.
  bool poll(RealtimeEvent& out);
  // Any thread: through the intent gate. False when no socket is open, the
  // gate refused the request or the socket refused the frame.
  bool send(uint16_t code, std::string_view payload);
  // Bypasses the intent gate.
  bool sendDirect(uint16_t code, std::string_view payload);
  void flush_deferred();
  int outboundSequence();
  // Asks the current socket to close; nothing when there is none.
  void close(int code, const std::string& reason);

  void acknowledge(uint32_t sequence);
  void resetCombatDedupe();
  void resetUseItemDedupe();
  void resetInventoryMoveDedupe();

  RealtimeState state() const { return state_.load(); }
  // Smoothed round-trip time in milliseconds; -1 until measured.
  double rttMs() const { return rttMs_.load(); }
  void setSuspended(bool suspended) { suspended_.store(suspended); }
  bool suspended() const { return suspended_.load(); }

  struct Shared;

 private:
  void run();
  // One connection attempt from socket creation to its end; the close code
  // and reason, and whether a ServerHello / WorldEntered arrived.
  struct AttemptEnd {
    int code;
    std::string reason;
    bool helloReceived;
    bool worldEntered;
  };
  AttemptEnd runAttempt(int connection);
  void supervise(int connection);

  void onOpen(int connection, const std::string& extensions);
  void onMessage(int connection, const uint8_t* data, size_t size);
  void onClose(int code, const std::string& reason);
  void onError(int connection, int status, const std::string& reason);

  void closeSocket(int code, const std::string& reason);
  void updateRtt(const std::string& pongPayload);
  void queue(RealtimeEvent&& event);

  RealtimeOptions options_;
  std::unique_ptr<Shared> shared_;
  std::atomic<RealtimeState> state_{RealtimeState::Idle};
  std::atomic<int> connectionCounter_{0};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> authRejected_{false};
  std::atomic<double> rttMs_{-1};
  std::atomic<bool> suspended_{false};
  std::thread thread_;
};

}  // namespace vantrel::net
