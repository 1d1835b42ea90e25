#include "core/net/realtime_client.h"

#include <concurrentqueue.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/json.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/net/frame.h"
#include "core/net/http_transport.h"
#include "core/net/intent_gate.h"
#include "core/net/message_codes.h"
#include "core/net/ws_socket.h"
#include "core/text.h"

namespace vantrel::net {
namespace {

constexpr const char* kTag = "VantrelRealtime";

// Close codes the client sends or acts on.
constexpr int kCloseProtocolError = 1002;
constexpr int kCloseAbnormal = 1006;
constexpr int kClosePolicy = 1008;
constexpr int kCloseOverload = 1011;
constexpr int kCloseRestart = 1012;
constexpr int kCloseHeartbeat = 4000;
constexpr int kCloseInvalidFrame = 4002;
constexpr int kCloseCannotAuthenticate = 4008;
constexpr int kCloseRejected4009 = 4009;
constexpr int kCloseRejected4011 = 4011;

constexpr const char* kInvalidFrameReason = "Invalid server frame";
constexpr const char* kCannotAuthenticateReason = "Cannot authenticate";

constexpr int kStrikeLimit = 3;
constexpr size_t kBacklogRestartsTimeout = 2000;
constexpr size_t kHeartbeatReasonMax = 119;
constexpr int kMinorWithSpawnModel = 94;
constexpr double kRttSampleLimitMs = 5000;

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t sinceOrMinusOne(int64_t now, int64_t stamp) {
  return stamp == 0 ? -1 : now - stamp;
}

}  // namespace

struct RealtimeClient::Shared {
  moodycamel::ConcurrentQueue<RealtimeEvent> events;

  // State mutex: connection flags, close code and reason, the ping record.
  std::mutex stateMutex;
  std::condition_variable wake;
  bool opened = false;
  bool closed = false;
  bool helloReceived = false;
  bool helloDone = false;
  bool worldEntered = false;
  int closeCode = kCloseAbnormal;
  std::string closeReason;
  int64_t pingSentAtMs = 0;
  bool pingOutstanding = false;

  std::atomic<int64_t> lastReceiveMs{0};
  std::atomic<int64_t> lastPongMs{0};
  std::atomic<int64_t> lastPollMs{0};

  // Socket mutex: numbering, current socket, intent gate. Never held together
  // with the state mutex.
  std::mutex socketMutex;
  SequenceState sequence;
  std::shared_ptr<WsSocket> socket;
  IntentGate gate;

  // The raw frame sender; call with the socket mutex held. Returns the frame's
  // sequence, or 0 when it could not be written or sent.
  uint32_t sendFrameLocked(uint16_t code, std::string_view payload) {
    if (!socket) return 0;
    std::vector<uint8_t> frame;
    if (writeFrame(sequence, code, payload, frame) != FrameStatus::Ok) return 0;
    if (!socket->send(std::string(frame.begin(), frame.end()))) return 0;
    return sequence.outbound;
  }

  IntentGate::SendFrame senderLocked() {
    return [this](uint16_t code, const std::string& payload) { return sendFrameLocked(code, payload); };
  }

  std::shared_ptr<WsSocket> currentSocket() {
    std::lock_guard lock(socketMutex);
    return socket;
  }
};

const char* realtimeStateName(RealtimeState state) {
  switch (state) {
    case RealtimeState::Idle:
      return "idle";
    case RealtimeState::Connecting:
      return "connecting";
    case RealtimeState::Open:
      return "open";
    case RealtimeState::Reconnecting:
      return "reconnecting";
    case RealtimeState::Closed:
      return "closed";
    case RealtimeState::Rejected:
      return "rejected";
  }
  return "?";
}

std::string buildClientHello(const RealtimeOptions& o, const std::string& accessToken, int channel) {
  const int minor = o.protocolMinor < 0 ? 100 : o.protocolMinor;
  std::string out;
  JsonWriter w(out);
  w.beginObject();
  w.key("protocolMajor").sint(1);
  w.key("protocolMinor").sint(minor);
  w.key("clientBuild").str(o.clientBuild);
  w.key("accessToken").str(accessToken);
  if (channel >= 1 && channel <= 16) w.key("channelId").sint(channel);
  if (o.uniqueTracker) w.key("uniqueTracker").boolean(true);
  if (o.characterSettings) w.key("characterSettings").boolean(true);
  if (o.pharaohTombRules) w.key("pharaohTombRules").boolean(true);
  if (o.transferCarry) w.key("transferCarry").boolean(true);
  if (o.stateDelta) w.key("stateDelta").boolean(true);
  if (o.spawnModel && minor >= kMinorWithSpawnModel) w.key("spawnModel").boolean(true);
  w.endObject();
  return out;
}

std::string buildPing(int64_t clientTimeMs, bool suspended) {
  std::string out;
  JsonWriter w(out);
  w.beginObject().key("clientTime").sint(clientTimeMs);
  if (suspended) w.key("suspended").boolean(true);
  w.endObject();
  return out;
}

RealtimeClient::RealtimeClient(RealtimeOptions options)
    : options_(std::move(options)), shared_(std::make_unique<Shared>()) {
  if (options_.protocolMinor < 0) options_.protocolMinor = 100;
  static std::once_flag once;
  std::call_once(once, [] {
    initNetworkOnce();
    initSocketsOnce();
  });
}

RealtimeClient::~RealtimeClient() {
  stop();
}

void RealtimeClient::start() {
  if (thread_.joinable()) return;
  stopRequested_.store(false);
  thread_ = std::thread([this] { run(); });
}

void RealtimeClient::stop() {
  {
    std::lock_guard lock(shared_->stateMutex);
    stopRequested_.store(true);
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      throw std::logic_error("RealtimeClient::stop called from its own thread");
    thread_.join();
  }
  if (state_.load() != RealtimeState::Rejected) state_.store(RealtimeState::Closed);
}

void RealtimeClient::queue(RealtimeEvent&& event) {
  event.time = steadySeconds();
  shared_->events.enqueue(std::move(event));
}

void RealtimeClient::closeSocket(int code, const std::string& reason) {
  if (auto socket = shared_->currentSocket()) socket->close(code, reason);
}

// ---- the connection thread ----

void RealtimeClient::run() {
  int attempt = 0;  // back-off exponent
  int policyStrikes = 0;
  int overloadCount = 0;
  while (!stopRequested_.load()) {
    state_.store(attempt == 0 ? RealtimeState::Connecting : RealtimeState::Reconnecting);
    const int connection = connectionCounter_.fetch_add(1) + 1;
    const AttemptEnd end = runAttempt(connection);
    if (stopRequested_.load()) return;

    const int c = end.code;
    const std::string& r = end.reason;
    bool strikeRule = true;
    if (end.worldEntered) {
      policyStrikes = 0;
      overloadCount = 0;
    } else if (end.helloReceived && c == kCloseOverload) {
      ++overloadCount;
      policyStrikes = 0;
      strikeRule = false;
    }
    if (strikeRule) {
      if (c == kCloseProtocolError) {
        ++policyStrikes;
      } else if (c == kClosePolicy) {
        if (r.starts_with("Hello required") || r.starts_with("Hello timeout"))
          policyStrikes = 0;
        else
          ++policyStrikes;
      } else {
        policyStrikes = 0;
      }
    }

    const bool terminal = (c == kClosePolicy && r == "APK_UPDATE_REQUIRED") || c == kCloseRejected4009 ||
                          c == kCloseRejected4011 || policyStrikes >= kStrikeLimit || authRejected_.load();
    RealtimeEvent closedEvent;
    closedEvent.kind = RealtimeEvent::Closed;
    closedEvent.connection = connection;
    closedEvent.status = c;
    closedEvent.reason = r;
    closedEvent.terminal = terminal;
    queue(std::move(closedEvent));
    if (terminal) {
      logPrint('I', kTag, "connection %d closed for good: %d %s", connection, c, r.c_str());
      state_.store(RealtimeState::Rejected);
      return;
    }

    if (end.helloReceived) attempt = 0;
    const int64_t overloadDelay =
        overloadCount == 0 ? 0 : std::min<int64_t>(1000LL << std::min(overloadCount - 1, 4), 15000);
    int64_t delay;
    if (c == kCloseRestart) {
      delay = 250 + steadyMs() % 1250;  // spread 250..1,499 ms; the exponent stays
    } else {
      const int64_t backoff = std::min<int64_t>(int64_t(options_.reconnectBaseMs) << std::min(attempt, 5),
                                                options_.reconnectMaxMs);
      delay = std::max(overloadDelay, backoff);
      ++attempt;
    }
    logPrint('I', kTag, "connection %d closed: %d %s; next attempt in %lld ms", connection, c, r.c_str(),
             static_cast<long long>(delay));

    state_.store(RealtimeState::Reconnecting);
    std::unique_lock lock(shared_->stateMutex);
    shared_->wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopRequested_.load(); });
    if (stopRequested_.load()) return;
  }
}

RealtimeClient::AttemptEnd RealtimeClient::runAttempt(int connection) {
  Shared& sh = *shared_;
  WsOptions ws;
  ws.url = options_.url;
  ws.origin = options_.origin;
  ws.caBundle = options_.caBundle;
  ws.verifyTls = true;
  ws.perMessageDeflate = options_.perMessageDeflate;
  ws.handshakeTimeoutSecs = options_.handshakeTimeoutSecs;
  std::shared_ptr<WsSocket> socket = makeWsSocket(ws);
  rttMs_.store(-1);
  {
    std::lock_guard lock(sh.socketMutex);
    sh.sequence = SequenceState{0, 0, uint32_t(connection)};
    sh.socket = socket;
  }
  {
    std::lock_guard lock(sh.stateMutex);
    sh.opened = false;
    sh.closed = false;
    sh.helloReceived = false;
    sh.helloDone = !options_.sendHello;
    sh.worldEntered = false;
    sh.closeCode = kCloseAbnormal;
    sh.closeReason.clear();
    sh.pingOutstanding = false;
    sh.lastReceiveMs.store(0);
    sh.lastPongMs.store(0);
  }

  WsCallbacks callbacks;
  callbacks.onOpen = [this, connection](const std::string& ext) { onOpen(connection, ext); };
  callbacks.onMessage = [this, connection](const uint8_t* d, size_t n) { onMessage(connection, d, n); };
  callbacks.onClose = [this](int code, const std::string& reason) { onClose(code, reason); };
  callbacks.onError = [this, connection](int status, const std::string& reason) {
    onError(connection, status, reason);
  };
  socket->start(std::move(callbacks));

  supervise(connection);

  socket->stop();  // closes with 1000 and joins the socket thread
  AttemptEnd end;
  {
    std::lock_guard lock(sh.stateMutex);
    end = AttemptEnd{sh.closeCode, sh.closeReason, sh.helloReceived, sh.worldEntered};
    sh.opened = false;
  }
  {
    std::lock_guard lock(sh.socketMutex);
    sh.socket.reset();
  }
  return end;
}

void RealtimeClient::supervise(int connection) {
  Shared& sh = *shared_;
  std::unique_lock lock(sh.stateMutex);
  bool armed = false;
  int64_t deadline = 0;
  while (!sh.closed && !stopRequested_.load()) {
    const int64_t now = steadyMs();
    if (!armed && sh.opened && sh.helloDone) {
      armed = true;
      deadline = now + options_.pingIntervalMs;
      sh.pingOutstanding = false;
    }
    if (armed && now >= deadline) {
      std::shared_ptr<WsSocket> socket;
      lock.unlock();
      socket = sh.currentSocket();
      const size_t backlog = socket ? socket->bufferedBytes() : 0;
      lock.lock();
      bool timedOut = false;
      if (sh.pingOutstanding) {
        if (backlog > kBacklogRestartsTimeout) sh.pingSentAtMs = now;  // a long send queue is not silence
        timedOut = now - sh.pingSentAtMs > options_.heartbeatTimeoutMs;
      } else {
        sh.pingSentAtMs = now;
        sh.pingOutstanding = true;
      }
      if (timedOut) {
        char reason[kHeartbeatReasonMax + 1];
        std::snprintf(reason, sizeof reason, "Heartbeat timeout rx=%lld pong=%lld lag=%lld bl=%lld hid=%d",
                      static_cast<long long>(sinceOrMinusOne(now, sh.lastReceiveMs.load())),
                      static_cast<long long>(sinceOrMinusOne(now, sh.lastPongMs.load())),
                      static_cast<long long>(sinceOrMinusOne(now, sh.lastPollMs.load())),
                      static_cast<long long>(backlog), suspended_.load() ? 1 : 0);
        lock.unlock();
        logPrint('W', kTag, "connection %d: %s", connection, reason);
        if (socket) socket->close(kCloseHeartbeat, reason);
        lock.lock();
      } else {
        lock.unlock();
        send(opcode::Ping, buildPing(now, suspended_.load()));
        lock.lock();
      }
      deadline = now + options_.pingIntervalMs;
    }
    const int64_t waitMs = armed ? std::clamp<int64_t>(deadline - steadyMs(), 1, 250) : 100;
    sh.wake.wait_for(lock, std::chrono::milliseconds(waitMs));
  }
}

// ---- socket callbacks (socket thread) ----

void RealtimeClient::onOpen(int connection, const std::string& extensions) {
  Shared& sh = *shared_;
  {
    std::lock_guard lock(sh.stateMutex);
    sh.opened = true;
  }
  {
    std::lock_guard lock(sh.socketMutex);
    sh.gate.resetOnOpen();
  }
  state_.store(RealtimeState::Open);
  RealtimeEvent opened;
  opened.kind = RealtimeEvent::Opened;
  opened.connection = connection;
  opened.text = extensions;
  queue(std::move(opened));

  if (!options_.sendHello) {
    sh.wake.notify_all();
    return;
  }
  std::string hello;
  try {
    const std::string token = options_.tokenProvider ? options_.tokenProvider() : std::string();
    const int channel =
        options_.channelProvider ? options_.channelProvider() : options_.channelId.value_or(0);
    hello = buildClientHello(options_, token, channel);
  } catch (const TerminalAuthError&) {
    authRejected_.store(true);
    closeSocket(kCloseCannotAuthenticate, kCannotAuthenticateReason);
    return;
  } catch (...) {
    closeSocket(kCloseCannotAuthenticate, kCannotAuthenticateReason);
    return;
  }
  send(opcode::ClientHello, hello);
  {
    std::lock_guard lock(sh.stateMutex);
    sh.helloDone = true;
  }
  sh.wake.notify_all();
}

void RealtimeClient::onMessage(int connection, const uint8_t* data, size_t size) {
  Shared& sh = *shared_;
  const bool ok = decodeServerMessage(sh.sequence, sh.socketMutex, data, size,
                                      [&](const FrameHeader& header, bool restarted, std::string&& json) {
                                        const int64_t now = steadyMs();
                                        sh.lastReceiveMs.store(now);
                                        if (header.code == opcode::Pong) sh.lastPongMs.store(now);
                                        {
                                          std::lock_guard lock(sh.stateMutex);
                                          if (header.code == opcode::WorldEntered) sh.worldEntered = true;
                                          if (header.code == opcode::Pong) sh.pingOutstanding = false;
                                          if (header.code == opcode::ServerHello) sh.helloReceived = true;
                                        }
                                        if (header.code == opcode::Pong) updateRtt(json);
                                        RealtimeEvent event;
                                        event.kind = RealtimeEvent::Message;
                                        event.connection = connection;
                                        event.code = header.code;
                                        event.sequence = header.sequence;
                                        event.sessionId = header.sessionId;
                                        event.payload = std::move(json);
                                        event.sequenceRestarted = restarted;
                                        queue(std::move(event));
                                      });
  if (!ok) {
    logPrint('W', kTag, "connection %d: invalid server frame (%zu bytes)", connection, size);
    closeSocket(kCloseInvalidFrame, kInvalidFrameReason);
  }
}

void RealtimeClient::onClose(int code, const std::string& reason) {
  {
    std::lock_guard lock(shared_->stateMutex);
    shared_->closeCode = code;
    shared_->closeReason = reason;
    shared_->closed = true;
  }
  shared_->wake.notify_all();
}

void RealtimeClient::onError(int connection, int status, const std::string& reason) {
  RealtimeEvent error;
  error.kind = RealtimeEvent::Error;
  error.connection = connection;
  error.status = status;
  error.reason = reason;
  queue(std::move(error));
  // A failed connect ends the attempt; an error on an open socket waits for its
  // close, unless the socket has already stopped being open (no close follows).
  auto socket = shared_->currentSocket();
  const bool socketOpen = socket && socket->isOpen();
  {
    std::lock_guard lock(shared_->stateMutex);
    if (!shared_->opened || !socketOpen) shared_->closed = true;
  }
  shared_->wake.notify_all();
}

void RealtimeClient::updateRtt(const std::string& pongPayload) {
  const auto pong = Json::parse(pongPayload);
  if (!pong || pong->type != Json::Type::Object) return;
  const Json* clientTime = pong->find("clientTime");
  if (clientTime == nullptr || !clientTime->isNumber()) return;
  auto isTrue = [&](std::string_view key) {
    const Json* v = pong->find(key);
    return v != nullptr && v->type == Json::Type::Bool && v->boolValue;
  };
  if (isTrue("suspended") || isTrue("resumed")) return;
  const double sample = double(steadyMs()) - clientTime->asDouble();
  if (!(sample >= 0 && sample < kRttSampleLimitMs)) return;  // NaN fails too
  const double current = rttMs_.load();
  rttMs_.store(current < 0 ? sample : 0.75 * current + 0.25 * sample);
}

// ---- main-thread calls ----

bool RealtimeClient::poll(RealtimeEvent& out) {
  Shared& sh = *shared_;
  const int64_t now = steadyMs();
  sh.lastPollMs.store(now);
  {
    std::lock_guard lock(sh.socketMutex);
    if (sh.socket) {
      sh.socket->poll();
      if (sh.socket->isOpen()) sh.gate.flushDue(double(now), sh.senderLocked());
    }
  }
  return sh.events.try_dequeue(out);
}

bool RealtimeClient::send(uint16_t code, std::string_view payload) {
  Shared& sh = *shared_;
  std::lock_guard lock(sh.socketMutex);
  if (!sh.socket || !sh.socket->isOpen()) return false;
  return sh.gate.send(code, std::string(payload), sh.senderLocked(), double(steadyMs()));
}

bool RealtimeClient::sendDirect(uint16_t code, std::string_view payload) {
  Shared& sh = *shared_;
  std::lock_guard lock(sh.socketMutex);
  if (!sh.socket || !sh.socket->isOpen()) return false;
  return sh.sendFrameLocked(code, payload) != 0;
}

void RealtimeClient::flush_deferred() {
  Shared& sh = *shared_;
  std::lock_guard lock(sh.socketMutex);
  if (sh.socket && sh.socket->isOpen()) sh.gate.flushAll(sh.senderLocked());
}

int RealtimeClient::outboundSequence() {
  std::lock_guard lock(shared_->socketMutex);
  return int(shared_->sequence.outbound);
}

void RealtimeClient::close(int code, const std::string& reason) {
  closeSocket(code, reason);
}

void RealtimeClient::acknowledge(uint32_t sequence) {
  std::lock_guard lock(shared_->socketMutex);
  shared_->gate.acknowledge(sequence);
}

void RealtimeClient::resetCombatDedupe() {
  std::lock_guard lock(shared_->socketMutex);
  shared_->gate.forget(opcode::AttackIntent);
  shared_->gate.forget(opcode::SkillIntent);
}

void RealtimeClient::resetUseItemDedupe() {
  std::lock_guard lock(shared_->socketMutex);
  shared_->gate.forget(opcode::UseItemIntent);
}

void RealtimeClient::resetInventoryMoveDedupe() {
  std::lock_guard lock(shared_->socketMutex);
  shared_->gate.forget(opcode::InventoryMoveIntent);
}

}  // namespace vantrel::net
