#include "app/session/game_session.h"

#include <cstdio>
#include <stdexcept>

#include "assets/build_inputs.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "core/net/message_codes.h"
#include "core/net/proto/records.h"
#include "core/net/realtime_client.h"

namespace vantrel_app {

namespace {
constexpr const char* kTag = "VantrelWorld";
constexpr uint16_t kFriendIntent = 0x0097;

bool isLanguageCode(const std::string& text) {
  return text.size() == 2 && text[0] >= 'a' && text[0] <= 'z' && text[1] >= 'a' && text[1] <= 'z';
}

}  // namespace

GameSession::GameSession() = default;

GameSession::~GameSession() {
  joinWorker();
}

void GameSession::connect(const ConnectTarget& target) {
  joinWorker();
  {
    std::lock_guard<std::mutex> lock(mutex);
    failureCode.clear();
    lastError.clear();
  }
  inWorld = false;
  helloSeen = false;
  fatal = false;
  realtimeUrl = target.realtimeUrl;
  tokenProvider = target.tokenProvider;
  characterId = target.characterId;
  channelId = target.channelId;
  language = target.language;
  setStage("connecting");
  startClient();
}

void GameSession::startClient() {
  vantrel::net::RealtimeOptions options;
  options.url = realtimeUrl;
  options.clientBuild = "native-desktop";
  if (tokenProvider) {
    // A late token request of a stopped session fails instead of asking the
    // login flow.
    options.tokenProvider = [flag = alive, provider = tokenProvider]() -> std::string {
      if (!flag->load()) throw std::runtime_error("session shut down");
      return provider();
    };
  }
  if (channelId != 0) options.channelId = channelId;
  if (realtimeUrl.rfind("wss://", 0) == 0) {
    const std::string host = realtimeUrl.substr(6, realtimeUrl.find('/', 6) - 6);
    options.origin = "https://" + host;
  }
  options.caBundle = vantrel::build::caBundle();
  options.reconnectBaseMs = 500;
  options.reconnectMaxMs = 10000;
  options.pingIntervalMs = 2000;
  options.heartbeatTimeoutMs = 30000;
  options.handshakeTimeoutSecs = 10;
  client = std::make_unique<vantrel::net::RealtimeClient>(std::move(options));
  client->start();
  started.store(true);
}

void GameSession::handleEvent(const vantrel::net::RealtimeEvent& event) {
  using vantrel::net::RealtimeEvent;
  namespace opcode = vantrel::net::opcode;
  if (event.kind == RealtimeEvent::Opened) {
    setStage("socket open, ClientHello sent");
  } else if (event.kind == RealtimeEvent::Closed) {
    setStage("closed " + std::to_string(event.status) + " " + event.reason +
             (event.terminal ? " (fatal)" : ""));
    inWorld = false;
    helloSeen = false;
    ++reconnects;
    if (event.terminal) {
      std::lock_guard<std::mutex> lock(mutex);
      fatal = true;
      failureCode = std::to_string(event.status) + " " + event.reason;
    }
  } else if (event.kind == RealtimeEvent::Error) {
    std::lock_guard<std::mutex> lock(mutex);
    lastError = "error " + std::to_string(event.status) + " " + event.reason;
    logPrint(kLogInfo, kTag, "error: %s", lastError.c_str());
  } else if (event.code == opcode::ServerHello) {
    helloSeen = true;
    setStage("ServerHello, entering world");
    vantrel::net::Json enter = vantrel::net::Json::object();
    enter.set("characterId", characterId);
    if (isLanguageCode(language)) enter.set("language", language);
    client->send(opcode::EnterWorld, enter.dump());
  } else if (event.code == opcode::WorldEntered) {
    vantrel::net::proto::WorldEntered entered{};
    if (!vantrel::net::proto::decode(event.payload, entered)) {
      std::lock_guard<std::mutex> lock(mutex);
      lastError = "WorldEntered parse failed";
      logPrint(kLogInfo, kTag, "error: %s", lastError.c_str());
      return;
    }
    inWorld = true;
    setStage("in world");
    client->send(kFriendIntent, R"({"operationId":"community-sync","action":"sync"})");
    logPrint(kLogInfo, kTag, "WorldEntered entity=%.0f region=%.0f pos=(%.1f,%.1f,%.1f)",
             double(entered.entityId), double(entered.regionId), double(entered.x), double(entered.y),
             double(entered.z));
  }
}

void GameSession::joinWorker() {
  if (client) {
    client->stop();
    client.reset();
  }
  alive->store(false);
  alive = std::make_shared<std::atomic<bool>>(true);
  started.store(false);
  clientSuspended = false;
  clientOutbound = 0;
}

void GameSession::reconnectNow() {
  if (!started.load() || fatal) return;
  logPrint(kLogInfo, kTag, "reconnect now");
  inWorld = false;
  helloSeen = false;
  clientOutbound = 0;
  ++reconnects;
}

void GameSession::pump() {
  if (!started.load() || !client) return;
  const double start = vantrel::monotonicSeconds();
  vantrel::net::RealtimeEvent event;
  while (client->poll(event)) {
    handleEvent(event);
    if (!client || vantrel::monotonicSeconds() - start >= 0.008) break;
  }
  if (!client) return;
  std::lock_guard<std::mutex> lock(mutex);
  transportName = vantrel::net::realtimeStateName(client->state());
}

bool GameSession::send(uint16_t opcode, const std::string& json) {
  if (!started.load() || !inWorld) return false;
  if (sendObserver) sendObserver(opcode, json);
  if (sendVeto && sendVeto(opcode)) return false;
  if (client) return client->send(opcode, json);
  ++clientOutbound;
  return true;
}

uint32_t GameSession::outboundSequence() const {
  if (client) return static_cast<uint32_t>(client->outboundSequence());
  return started.load() ? clientOutbound : 0;
}

void GameSession::setSuspended(bool suspended) {
  livenessDeadlineMs = 0.0;
  if (started.load()) clientSuspended = suspended;
}

void GameSession::resume() {
  if (!started.load()) return;
  clientSuspended = false;
  if (transportState() == "open") livenessDeadlineMs = vantrel::monotonicSeconds() * 1000.0 + 3000.0;
}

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

void GameSession::setStage(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  status = text;
  logPrint(kLogInfo, kTag, "stage: %s", text.c_str());
}

}  // namespace vantrel_app
