// The game session: the client of the live world session on top of the
// realtime client. The world scene holds one for the whole run, pumps it every
// frame and from its background tick, sends through it, suspends it while the
// window is in the background and stops it at shutdown.
//
// `connect` runs a realtime client for a character: the hello, the world entry
// after the server's hello, and the stages "socket open, ClientHello sent",
// "ServerHello, entering world" and "in world". Without a client, a started
// session stands for a session with a connected client: `send` hands the
// message to the observers and counts the outbound sequence the client would
// give it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vantrel::game {
class GameState;
}
namespace vantrel::net {
class RealtimeClient;
struct RealtimeEvent;
}  // namespace vantrel::net

namespace vantrel_app {

// What the world scene gives `connect` when the player plays a character.
struct ConnectTarget {
  std::string realtimeUrl;
  std::function<std::string()> tokenProvider;  // a fresh access token per call
  uint64_t characterId = 0;
  int32_t channelId = 0;  // 0: none asked for
  std::string language;   // two lower-case letters, else none is sent
};

class GameSession {
 public:
  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Stops the current connection and starts one for the character.
  void connect(const ConnectTarget& target);
  // Stops the session: retires the liveness flag and drops the client.
  void joinWorker();
  // Drops the transport and starts a new client at once; nothing once the
  // session stopped for good or before it started.
  void reconnectNow();
  // Once per frame: drains received events and runs the timers.
  void pump();
  // Sends one message in the world; false without a client, outside the world
  // and on a veto.
  bool send(uint16_t opcode, const std::string& json);
  // The client's outbound sequence, 0 without a client.
  uint32_t outboundSequence() const;
  // The app goes to or leaves the background.
  void setSuspended(bool suspended);
  // The app came back: an open connection gets a liveness probe of 3 s.
  void resume();

  // Copies taken under the session mutex.
  std::string statusText() const;
  std::string transportState() const;  // "open", "connecting", "reconnecting", "rejected", "closed", "idle"
  std::string errorCode() const;
  // Under the mutex: the status text, and the log line "stage: <text>".
  void setStage(const std::string& text);

  std::function<bool(uint16_t opcode)> sendVeto;  // true blocks the message
  std::function<void(uint16_t opcode, const std::string& json)> sendObserver;

  mutable std::mutex mutex;  // guards the texts below
  std::string status;
  std::string lastError;
  std::string transportName = "idle";
  std::string failureCode;
  std::string failureDetail;
  std::string disconnectNotice = "You have been disconnected from the server.";

  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  std::atomic<bool> started{false};
  bool inWorld = false;
  bool helloSeen = false;
  bool fatal = false;
  int32_t reconnects = 0;
  vantrel::game::GameState* gameState = nullptr;
  double livenessDeadlineMs = 0.0;
  // The connected client's state: its suspended mark and outbound sequence.
  bool clientSuspended = false;
  uint32_t clientOutbound = 0;

  // The connection target of the last `connect`.
  std::string realtimeUrl;
  std::function<std::string()> tokenProvider;
  uint64_t characterId = 0;
  int32_t channelId = 0;
  std::string language;
  std::unique_ptr<vantrel::net::RealtimeClient> client;

 private:
  void startClient();
  void handleEvent(const vantrel::net::RealtimeEvent& event);
};

}  // namespace vantrel_app
