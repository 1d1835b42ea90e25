// The game session: the client of the live world session on top of the
// realtime client. The world scene holds one for the whole run. The session
// makes a new realtime client for every connection, enters the world after the
// server's hello, drains received events into the game state within 8 ms a
// frame, sends the intents queued during the frame, probes the link after the
// app returns from the background, keeps an estimate of the server clock,
// turns the server's world messages into the queues the world scene takes, and
// answers a captcha demand by resending the refused intent with a token.
//
// Main thread only, except the development login's worker (which starts the
// client and then ends) and the realtime client's own threads, which reach the
// session only through the shared `alive` flag, the channel cell and a copy of
// the token provider. Texts, the session event list and the captcha give-ups
// are guarded by `mutex`.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/session/captcha_guard.h"
#include "app/session/world_feed.h"
#include "core/net/proto/records.h"
#include "core/net/realtime_client.h"
#include "game/model/social/delta_merge_cache.h"
#include "game/text/link_timing.h"
#include "game/world/entity_table.h"
#include "game/world/tick_clock.h"

namespace vantrel::game {
class GameState;
}
namespace vantrel::net::proto {
struct AttackIntent;
struct MoveIntent;
struct SkillIntent;
}  // namespace vantrel::net::proto

namespace vantrel_app {

// What the world scene gives `connect` when the player plays a character.
struct ConnectTarget {
  std::string realtimeUrl;
  std::function<std::string()> tokenProvider;  // a fresh access token per call
  uint64_t characterId = 0;
  int32_t channelId = 0;  // 0: none
  std::string language;   // two lower-case letters, else none is sent
};

// One entry of the session event list that the session flows take each frame.
struct SessionEvent {
  enum Kind : int32_t {
    kNotice = 0,           // text: the Notice's JSON
    kServerError = 1,      // text: the error's code, detail: its JSON
    kChannelSwitch = 2,    // text: status, detail: reason, value: channel, value2: remaining ms
    kPrison = 3,           // text: the PrisonState's JSON
    kEviction = 4,         // value: seconds remaining (-1 when absent), flag: paused
    kReconnectNotice = 5,  // text: the notice, value: its display time in ms
    kDisconnected = 6,
    kReconnected = 7,
    kGaveUp = 8,
    kHandoff = 9,
    kSameWorldReentry = 10,
  };
  int32_t kind = 0;
  std::string text;
  std::string detail;
  double value = 0;
  double value2 = 0;
  bool flag = false;
};

class GameSession {
 public:
  struct PendingMove {
    int32_t sequence = 0;
    std::string operationId;
  };

  static constexpr size_t kMaxPendingMoves = 32;
  static constexpr size_t kMaxEvents = 64;
  static constexpr size_t kMaxParseFailures = 8;
  // The development login's address when the given one is not on this computer.
  static constexpr const char* kDefaultDevAddress = "127.0.0.1:18084";

  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // ---- connection ----
  // Stops the current connection and starts one for the character.
  void connect(const ConnectTarget& target);
  // Development login on the worker: POST /auth/dev, GET /characters, then
  // ws://<address>/realtime. Only "127.0.0.1:<port>" or "localhost:<port>"
  // are taken; any other address becomes kDefaultDevAddress.
  void connectDevServer(const std::string& address);
  // The stop: joins the worker, retires the liveness flag, tears the client
  // down off the main thread and clears `started`.
  void joinWorker();
  // Drops the transport and starts a new client at once; nothing before the
  // session started or once it stopped for good.
  void reconnectNow();
  // After the reconnect notices gave up: starts their countdown again and
  // reconnects a client that was rejected.
  void retryReconnect();

  // ---- per frame ----
  // Drains received events (at least one, for at most 8 ms) and runs the timers.
  void pump();
  // Sends one message in the world; false without a client, outside the world,
  // on a veto and when the realtime client refuses it.
  bool send(uint16_t opcode, const std::string& json);
  // Sends the game state's pending intents.
  void flushIntents();
  void setSuspended(bool suspended);
  // The app came back: an open link gets a resumed ping and 3 s to answer.
  void resume();
  void selectTarget(int64_t entityId);
  bool sendAttack(const vantrel::net::proto::AttackIntent& intent);
  bool sendMove(const vantrel::net::proto::MoveIntent& intent);
  bool sendSkill(const vantrel::net::proto::SkillIntent& intent);
  bool sendResurrect(const std::string& choice);
  bool switchChannel(int channel);

  // The client's outbound sequence, 0 without a client.
  int outboundSequence() const;
  // The server's wall clock in ms, from the clock sample with the smallest round trip.
  double serverNowMs() const;
  bool hasClockSamples() const;
  // The last server tick of the world feed (0 before one) and the ticks per second.
  double serverTick() const { return latestSnapshotTick; }
  double ticksPerSecond() const { return tickRate; }
  // The realtime link's round trip in ms, -1 until measured or without a client.
  double roundTripMs() const;

  // Copies taken under the session mutex.
  std::string statusText() const;
  std::string transportState() const;  // "open", "connecting", "reconnecting", "rejected", "closed", "idle"
  // The connection is over for good: closed, or refused by the server.
  bool transportEnded() const {
    const std::string state = transportState();
    return state == "closed" || state == "rejected";
  }
  std::string errorCode() const;
  std::string errorDetail() const;
  // Under the mutex: the text and the log line "stage: <text>" / "error: <text>".
  void setStage(const std::string& text);
  void setError(const std::string& text);

  // ---- received messages ----
  // Every event the pump takes from the client goes here.
  void handleEvent(const vantrel::net::RealtimeEvent& event);
  std::vector<SessionEvent> takeEvents();
  void pushEvent(SessionEvent event);
  void applyNotices(const vantrel::game::ReconnectUpdate& update);

  // ---- captcha ----
  // A captcha page's result (one the login flow did not take).
  void submitCaptchaResult(const std::string& token, int32_t version, const std::string& error);
  std::vector<std::string> takeCaptchaGiveUps();
  // Called by a flow before it opens an NPC conversation itself: the next open
  // echo within 3 s stays off screen. Returns the deadline (steady ms).
  double suppressNpcOpenEcho();

  // ---- world feed ----
  std::vector<SnapshotMsg> takeSnapshots();
  std::vector<TransformBatch> takeTransformBatches();
  std::vector<CombatBatch> takeCombatBatches();
  std::vector<std::string> takeParseFailures();
  // While nothing is drawn: takes the queued snapshots and applies their
  // changes to the entity table merged at once.
  std::vector<SnapshotMsg> takeMergedSnapshots();

  // The options a new realtime client gets.
  vantrel::net::RealtimeOptions realtimeOptions() const;
  // The development login's address rule.
  static std::string devLoginAddress(const std::string& address);
  // "pingIntervalMs" of the remote configuration, clamped to 500..10000.
  static int pingIntervalFrom(int64_t remoteValue);

  // Clocks; tests may replace them (steady and wall clock in ms).
  std::function<double()> steadyClockMs;
  std::function<double()> wallClockMs;
  double steadyNowMs() const;
  double steadyNowSeconds() const { return steadyNowMs() / 1000.0; }
  double systemNowMs() const;

  // ---- members, in the order of the session's data model ----
  std::function<bool(uint16_t opcode)> sendVeto;                          // true blocks the message
  std::function<void(uint16_t opcode, std::string& json)> flushObserver;  // may rewrite the text
  std::function<void(uint16_t opcode, const std::string& json)> sendObserver;
  std::function<void(uint16_t opcode, const std::string& json)> messageObserver;
  std::function<void(uint16_t opcode, const std::string& json, uint32_t sequence)> sentObserver;
  std::function<void(const CaptchaGuard::Request&)> captchaRequestHandler;
  // Called (on the thread that pumps the session) when a ServerHello arrives
  // inside the world: the world moved to another server.
  std::function<void()> handoffHook;

  mutable std::mutex mutex;
  std::string devAddress;
  std::string devToken;
  std::string status;
  std::string lastError;
  std::string transportName = "idle";
  std::string failureCode;
  std::string failureDetail;
  std::string realtimeUrl;
  std::function<std::string()> tokenProvider;
  uint64_t characterId = 0;
  int32_t channelId = 0;
  std::string language;
  // The character model id of the character in play, once a world entry told it.
  std::optional<double> selectedModelId;
  // The session's mode: 16 while the session plays a battle royale match.
  int32_t modeValue = 0;
  bool devMode = false;
  std::thread worker;
  std::unique_ptr<vantrel::net::RealtimeClient> client;
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<uint32_t>> channelCell = std::make_shared<std::atomic<uint32_t>>(0);
  std::atomic<bool> started{false};
  int64_t enterCharacterId = 0;
  bool inWorld = false;
  bool helloSeen = false;
  bool fatal = false;
  uint32_t worldEntries = 0;
  int32_t serverHellos = 0;
  vantrel::net::proto::WorldEntered worldEntered;
  double tickRate = 20.0;
  double latestSnapshotTick = 0;
  uint32_t viewSyncTotal = 0;
  int32_t messagesHandled = 0;
  int32_t reconnects = 0;
  vantrel::game::EntityTable entities;
  bool spawnModel = true;
  // The server tick clock the remote actors read.
  vantrel::game::ServerTickClock tickClock;
  vantrel::game::GameState* gameState = nullptr;  // not owned
  std::unique_ptr<CaptchaGuard> captchaGuard;
  std::deque<PendingMove> pendingMoves;
  vantrel::game::ClockOffsetEstimator clockSamples;
  vantrel::game::ReconnectNotifier notices;
  double firstAlreadyConnectedMs = -1;
  double livenessDeadlineMs = 0;  // 0: no probe running
  double clockBurstBaseMs = 0;
  int32_t clockBurstCount = 0;  // 0: no burst
  int32_t pongs = 0;

  // The message handler's state.
  int64_t lastTargetId = 0;
  std::vector<std::string> captchaGiveUps;  // under the mutex
  std::set<uint16_t> loggedOpcodes;
  int32_t expectedOpenEchoes = 0;
  int32_t suppressedOpens = 0;
  double suppressDeadlineMs = 0;
  std::vector<SessionEvent> events;  // under the mutex
  int32_t worldChannel = 1;
  int32_t serverProtocolMinor = 0;
  bool sameWorldReentry = false;
  bool enteredBefore = false;
  bool handoffPending = false;
  bool carried = false;
  vantrel::game::DeltaMergeCache socialDelta;
  double lastWorldEntity = 0;

  // The world feed's state.
  bool worldSnapshotNoted = false;
  std::vector<SnapshotMsg> snapshots;
  std::vector<EntityRemoval> carriedRemovals;
  bool carriedReset = false;
  bool entityMessagesSeen = false;
  bool viewSynced = false;
  std::vector<TransformBatch> transformBatches;
  std::vector<CombatBatch> combatBatches;
  uint64_t batchSerial = 0;
  std::vector<std::string> parseFailures;
  int32_t parseFailureCount = 0;

 private:
  void resetState();
  void startClient();
  // Steps shared by reconnectNow and retryReconnect: drop the client, announce
  // the loss and start a new one.
  void restartClient();
  void authAndConnect();
  // Takes the client out and stops it on a thread of its own.
  void tearDownClient();
  // The client while the session runs one, else null.
  vantrel::net::RealtimeClient* liveClient() const;
  void clearItemDeltaCaches();
  // Creates the captcha guard with its callbacks when there is none.
  void ensureCaptchaGuard();
  uint32_t guardSend(uint16_t opcode, const std::string& payload);

  void handleMessage(uint16_t opcode, const std::string& text, double receivedAt, int depth);
  void onServerHello(const std::string& text);
  void onWorldEntered(const std::string& text, double receivedAt);
  void onPong(const std::string& text, double receivedAt);
  void onServerError(const std::string& text);
  void resolvePendingMove(uint16_t opcode, std::string_view text);
  void logUnhandled(uint16_t opcode, const std::string& text);

  // The world feed: false when the message goes back to the handler as unhandled.
  bool feedWorldMessage(uint16_t opcode, const std::string& text, double receivedAt);
  void onCombatEvents(const std::string& text, double receivedAt);
  void onTeleportAccepted(const std::string& text, double receivedAt);
  void queueSpawnModelEvents(double receivedAt);
  void snapshotStep();
  void carryRemovals(const std::vector<SnapshotMsg>& dropped);
  void clearFeedAtHandoff();

  struct Teardown {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex teardownMutex_;
  std::vector<Teardown> teardowns_;
};

}  // namespace vantrel_app
