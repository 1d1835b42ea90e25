// The game session's core: connection lifecycle, the per-frame pump, the send
// and flush paths, suspension and resumption, the liveness probe, the server
// clock offset and the status texts.
#include "app/session/game_session.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "app/session/session_codes.h"
#include "assets/build_inputs.h"
#include "assets/remote_config_service.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/text.h"
#include "game/intents/messages.h"
#include "game/state/game_state.h"
#include "game/state/server_events.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
constexpr auto kPumpBudget = std::chrono::nanoseconds(8'000'000);
constexpr double kBurstStepMs = 150;
constexpr int32_t kBurstPings = 5;
constexpr double kLivenessMs = 3000;
constexpr int kMinPingMs = 500;
constexpr int kMaxPingMs = 10000;

namespace code = session_code;
using vantrel::net::RealtimeClient;
using vantrel::net::RealtimeState;

// {"clientTime":N} with an optional flag member set to true.
std::string pingText(double nowMs, const char* flag) {
  std::string out;
  vantrel::net::JsonWriter w(out);
  w.beginObject().key("clientTime").sint(vantrel::saturatingCast<int64_t>(nowMs));
  if (flag != nullptr) w.key(flag).boolean(true);
  w.endObject();
  return out;
}

}  // namespace

GameSession::GameSession() = default;

GameSession::~GameSession() {
  joinWorker();
  std::vector<Teardown> remaining;
  {
    std::lock_guard<std::mutex> lock(teardownMutex_);
    remaining.swap(teardowns_);
  }
  for (Teardown& t : remaining)
    if (t.thread.joinable()) t.thread.join();
}

// ---- clocks ----

double GameSession::steadyNowMs() const {
  return steadyClockMs ? steadyClockMs() : vantrel::monotonicSeconds() * 1000.0;
}

double GameSession::systemNowMs() const {
  if (wallClockMs) return wallClockMs();
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// ---- options ----

int GameSession::pingIntervalFrom(int64_t remoteValue) {
  return static_cast<int>(std::clamp<int64_t>(remoteValue, kMinPingMs, kMaxPingMs));
}

vantrel::net::RealtimeOptions GameSession::realtimeOptions() const {
  vantrel::net::RealtimeOptions o;
  o.url = realtimeUrl;
  o.clientBuild = "native-desktop";
  o.protocolMinor = -1;
  if (channelId != 0) o.channelId = channelId;
  o.uniqueTracker = o.pharaohTombRules = o.characterSettings = true;
  o.spawnModel = o.stateDelta = o.transferCarry = o.perMessageDeflate = true;
  constexpr std::string_view kSecure = "wss://";
  if (realtimeUrl.starts_with(kSecure)) {
    const std::string_view rest = std::string_view(realtimeUrl).substr(kSecure.size());
    o.origin = "https://" + std::string(rest.substr(0, rest.find('/')));
  }
  o.caBundle = vantrel::build::caBundle();
  o.sendHello = true;
  o.reconnectBaseMs = 500;
  o.reconnectMaxMs = 10000;
  o.pingIntervalMs =
      pingIntervalFrom(vantrel::assets::RemoteConfigService::instance().numberValue("pingIntervalMs", 2000));
  o.heartbeatTimeoutMs = 30000;
  o.handshakeTimeoutSecs = 10;
  return o;
}

// ---- connection lifecycle ----

void GameSession::connect(const ConnectTarget& target) {
  joinWorker();
  resetState();
  realtimeUrl = target.realtimeUrl;
  tokenProvider = target.tokenProvider;
  characterId = target.characterId;
  channelId = target.channelId;
  language = target.language;
  devMode = false;
  enterCharacterId = static_cast<int64_t>(std::min<uint64_t>(target.characterId, INT64_MAX));
  {
    std::lock_guard<std::mutex> lock(mutex);
    status = "connecting";
    logPrint(kLogInfo, kTag, "stage: %s", status.c_str());
  }
  startClient();
}

void GameSession::startClient() {
  vantrel::net::RealtimeOptions options = realtimeOptions();
  if (tokenProvider) {
    options.tokenProvider = [flag = alive, provider = tokenProvider]() -> std::string {
      if (!flag->load()) throw std::runtime_error("session shut down");
      return provider();
    };
  }
  channelCell->store(static_cast<uint32_t>(channelId));
  options.channelProvider = [cell = channelCell] { return static_cast<int>(cell->load()); };
  // The assignment destroys a client still held here on this thread.
  client = std::make_unique<RealtimeClient>(std::move(options));
  ensureCaptchaGuard();
  client->start();
  started.store(true);
}

void GameSession::joinWorker() {
  if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
  alive->store(false);
  alive = std::make_shared<std::atomic<bool>>(true);
  tearDownClient();
  started.store(false);
}

void GameSession::tearDownClient() {
  if (!client) return;
  // Shared with the thread, which stops and destroys the client; when no
  // thread can be made both happen here.
  auto doomed = std::make_shared<std::unique_ptr<RealtimeClient>>(std::move(client));
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard<std::mutex> lock(teardownMutex_);
  // Threads that are done are joined here (they have ended or are about to).
  for (auto it = teardowns_.begin(); it != teardowns_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = teardowns_.erase(it);
    } else {
      ++it;
    }
  }
  try {
    std::thread thread([doomed, done] {
      (*doomed)->stop();
      doomed->reset();
      done->store(true);
    });
    teardowns_.push_back({std::move(thread), done});
  } catch (const std::system_error&) {
    (*doomed)->stop();
    doomed->reset();
  }
}

RealtimeClient* GameSession::liveClient() const {
  return started.load() ? client.get() : nullptr;
}

void GameSession::clearItemDeltaCaches() {
  if (gameState) gameState->inventory.deltaCache = vantrel::game::ItemsDeltaCache{};
}

void GameSession::resetState() {
  std::lock_guard<std::mutex> lock(mutex);
  inWorld = helloSeen = fatal = false;
  failureCode.clear();
  lastError.clear();
  captchaGiveUps.clear();
  snapshots.clear();
  carriedRemovals.clear();
  carriedReset = false;
  viewSynced = false;
  transformBatches.clear();
  combatBatches.clear();
  parseFailures.clear();
  clearItemDeltaCaches();
  entities.reset();
  entities.log = [](const std::string& line) { logPrint(kLogInfo, kTag, "%s", line.c_str()); };
  worldSnapshotNoted = false;
  lastTargetId = 0;
  if (captchaGuard) captchaGuard->reset();
  events.clear();
  notices.reset();
  firstAlreadyConnectedMs = -1;
  clockSamples = vantrel::game::ClockOffsetEstimator{};
  carried = sameWorldReentry = enteredBefore = false;
  socialDelta.reset();
  livenessDeadlineMs = 0;
}

void GameSession::reconnectNow() {
  if (!started.load() || fatal) return;
  restartClient();
}

void GameSession::retryReconnect() {
  if (notices.mode != vantrel::game::ReconnectNotifier::kStopped) return;
  applyNotices(notices.retry(steadyNowSeconds()));
  RealtimeClient* c = liveClient();
  // A client still reconnecting by itself is left to do so.
  if (c != nullptr && c->state() == RealtimeState::Rejected && !fatal) restartClient();
}

void GameSession::restartClient() {
  logPrint(kLogInfo, kTag, "reconnect now");
  tearDownClient();
  applyNotices(notices.connectionEvent(vantrel::game::ReconnectNotifier::kLostRetrying, steadyNowSeconds()));
  inWorld = helloSeen = false;
  if (captchaGuard) captchaGuard->reset();
  ++reconnects;
  startClient();
}

// ---- per frame ----

void GameSession::pump() {
  if (!started.load() || !client) return;
  const auto start = std::chrono::steady_clock::now();
  vantrel::net::RealtimeEvent event;
  while (client && client->poll(event)) {
    handleEvent(event);
    if (std::chrono::steady_clock::now() - start >= kPumpBudget) break;
  }
  // A callback reached from the handler may have stopped the session.
  if (!started.load() || !client) return;

  if (spawnModel && inWorld) snapshotStep();
  applyNotices(notices.tick(steadyNowSeconds()));

  const double now = steadyNowMs();
  if (clockBurstCount > 0 && now >= clockBurstBaseMs + kBurstStepMs * clockBurstCount) {
    if (inWorld) client->send(code::Ping, pingText(now, nullptr));
    clockBurstCount = clockBurstCount < kBurstPings && inWorld ? clockBurstCount + 1 : 0;
  }
  if (livenessDeadlineMs > 0 && now >= livenessDeadlineMs) {
    livenessDeadlineMs = 0;
    logPrint(kLogInfo, kTag, "liveness probe: no Pong, dropping the transport");
    client->close(4000, "Liveness probe");
  }
  const char* name = vantrel::net::realtimeStateName(client->state());
  std::lock_guard<std::mutex> lock(mutex);
  transportName = name;
}

bool GameSession::send(uint16_t opcode, const std::string& json) {
  if (liveClient() == nullptr || !inWorld) return false;
  if (sendObserver) sendObserver(opcode, json);
  if (sendVeto && sendVeto(opcode)) return false;
  RealtimeClient* c = liveClient();  // the callbacks may have stopped the session
  if (c == nullptr) return false;
  const int before = c->outboundSequence();
  if (before == 0) pendingMoves.clear();
  if (!c->send(opcode, json)) return false;
  const int after = c->outboundSequence();
  if (opcode == code::InventoryMoveIntent && after != before) {
    std::string operationId;
    if (std::optional<vantrel::net::Json> parsed = vantrel::net::Json::parse(json))
      operationId = vantrel::net::jsonString(parsed->find("operationId"));
    pendingMoves.push_back({after, std::move(operationId)});
    if (pendingMoves.size() > kMaxPendingMoves) pendingMoves.pop_front();
  }
  if (captchaGuard) captchaGuard->remember(opcode, json, static_cast<uint32_t>(after), steadyNowSeconds());
  if (opcode == code::TeleportReadyIntent) entities.teleportPending = false;
  return true;
}

void GameSession::flushIntents() {
  if (gameState == nullptr || (gameState->pending.empty() && gameState->partyVoice.outbox.empty())) return;
  std::vector<vantrel::game::Intent> intents = gameState->takePendingIntents();
  for (vantrel::game::Intent& intent : intents) {
    if (flushObserver) flushObserver(intent.code, intent.json);
    if (!send(intent.code, intent.json)) continue;
    if (liveClient() == nullptr) continue;
    const int sequence = outboundSequence();
    vantrel::game::noteSentIntent(*gameState, intent.code, intent.json, sequence);
    if (sentObserver) sentObserver(intent.code, intent.json, static_cast<uint32_t>(sequence));
  }
}

void GameSession::setSuspended(bool suspended) {
  livenessDeadlineMs = 0;
  RealtimeClient* c = liveClient();
  if (c == nullptr) return;
  c->flush_deferred();
  c->setSuspended(suspended);
  if (suspended && c->state() == RealtimeState::Open)
    c->send(code::Ping, pingText(steadyNowMs(), "suspended"));
}

void GameSession::resume() {
  RealtimeClient* c = liveClient();
  if (c == nullptr) return;
  c->setSuspended(false);
  if (c->state() != RealtimeState::Open) return;
  const double now = steadyNowMs();
  livenessDeadlineMs = now + kLivenessMs;
  c->send(code::Ping, pingText(now, "resumed"));
}

void GameSession::selectTarget(int64_t entityId) {
  RealtimeClient* c = liveClient();
  if (!spawnModel || !inWorld || c == nullptr || entityId == lastTargetId) return;
  std::string payload;
  vantrel::net::JsonWriter w(payload);
  w.beginObject().key("entityId");
  if (entityId > 0)
    w.sint(entityId);
  else
    w.null();
  w.endObject();
  if (c->send(code::TargetSelectIntent, payload)) lastTargetId = entityId;
}

bool GameSession::sendAttack(const vantrel::net::proto::AttackIntent& intent) {
  namespace gi = vantrel::game::intents;
  return send(code::AttackIntent, gi::makeIntent<gi::code::AttackIntent>(intent).json);
}

bool GameSession::sendMove(const vantrel::net::proto::MoveIntent& intent) {
  namespace gi = vantrel::game::intents;
  return send(code::MoveIntent, gi::makeIntent<gi::code::MoveIntent>(intent).json);
}

bool GameSession::sendSkill(const vantrel::net::proto::SkillIntent& intent) {
  namespace gi = vantrel::game::intents;
  return send(code::SkillIntent, gi::makeIntent<gi::code::SkillIntent>(intent).json);
}

bool GameSession::sendResurrect(const std::string& choice) {
  namespace gi = vantrel::game::intents;
  vantrel::net::proto::ResurrectIntent record;
  record.choice = choice;
  return send(code::ResurrectIntent, gi::makeIntent<gi::code::ResurrectIntent>(record).json);
}

bool GameSession::switchChannel(int channel) {
  const vantrel::game::Intent intent = vantrel::game::channelSwitchIntent(channel);
  return send(intent.code, intent.json);
}

int GameSession::outboundSequence() const {
  RealtimeClient* c = liveClient();
  return c ? c->outboundSequence() : 0;
}

double GameSession::roundTripMs() const {
  const vantrel::net::RealtimeClient* c = liveClient();
  return c ? c->rttMs() : -1.0;
}

double GameSession::serverNowMs() const {
  return systemNowMs() + clockSamples.offset();
}

bool GameSession::hasClockSamples() const {
  return clockSamples.sampleCount() > 0;
}

// ---- texts ----

std::string GameSession::statusText() const {
  std::lock_guard<std::mutex> lock(mutex);
  return status;
}

std::string GameSession::transportState() const {
  std::lock_guard<std::mutex> lock(mutex);
  return transportName;
}

std::string GameSession::errorCode() const {
  std::lock_guard<std::mutex> lock(mutex);
  return failureCode;
}

std::string GameSession::errorDetail() const {
  std::lock_guard<std::mutex> lock(mutex);
  return failureDetail;
}

void GameSession::setStage(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  status = text;
  logPrint(kLogInfo, kTag, "stage: %s", text.c_str());
}

void GameSession::setError(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  lastError = text;
  logPrint(kLogInfo, kTag, "error: %s", text.c_str());
}

}  // namespace vantrel_app
