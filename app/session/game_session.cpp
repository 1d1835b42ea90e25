#include "app/session/game_session.h"

#include "core/clock.h"
#include "core/log.h"
#include "game/data/resurrection.h"

namespace vantrel_app {

namespace {
constexpr const char* kTag = "VantrelWorld";
}

GameSession::~GameSession() {
  joinWorker();
}

void GameSession::joinWorker() {
  alive->store(false);
  alive = std::make_shared<std::atomic<bool>>(true);
  started.store(false);
  clientSuspended = false;
  clientOutbound = 0;
}

void GameSession::connectDevServer(const std::string& address) {
  joinWorker();
  devServerAddress = address;
  setStage("connecting");
}

bool GameSession::sendResurrect(const std::string& choice) {
  const vantrel::game::Intent intent = vantrel::game::resurrectIntent(choice);
  return intent.code != 0 && send(intent.code, intent.json);
}

void GameSession::reconnectNow() {
  if (!started.load() || fatal) return;
  logPrint(kLogInfo, kTag, "reconnect now");
  inWorld = false;
  helloSeen = false;
  clientOutbound = 0;
  ++reconnects;
}

void GameSession::pump() {}

bool GameSession::send(uint16_t opcode, const std::string& json) {
  if (!started.load() || !inWorld) return false;
  if (sendObserver) sendObserver(opcode, json);
  if (sendVeto && sendVeto(opcode)) return false;
  ++clientOutbound;
  return true;
}

uint32_t GameSession::outboundSequence() const {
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
