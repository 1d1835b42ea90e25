// The game session's message handler: open, error and close events, the
// server's hello, the world entry and handoffs, pongs and the clock samples,
// server errors, the session event list and the reconnect notices.
#include <charconv>
#include <cmath>
#include <optional>

#include "app/session/game_session.h"
#include "app/session/session_codes.h"
#include "core/json.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/net/message_codes.h"
#include "core/text.h"
#include "game/state/game_state.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
constexpr double kRoundTripLimitMs = 5000;
constexpr int kMaxReentry = 1;

namespace code = session_code;
using vantrel::net::Json;
using vantrel::net::RealtimeEvent;

bool contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}

const Json* numberAt(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  return v != nullptr && v->isNumber() ? v : nullptr;
}

bool isTrue(const Json& o, std::string_view key) {
  const Json* v = o.find(key);
  return v != nullptr && v->type == Json::Type::Bool && v->boolValue;
}

// The number written right after the first `key` (which includes its quotes and
// colon) in the raw text; 0 when absent or not a number.
double rawNumberAfter(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return 0;
  size_t i = at + key.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  (void)end;
  return ec == std::errc() && std::isfinite(value) ? value : 0;
}

// The string written right after the first `key` (quotes and colon included):
// from its opening quote up to the next quote; empty when absent.
std::string_view rawStringAfter(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  size_t i = at + key.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i >= text.size() || text[i] != '"') return {};
  const size_t end = text.find('"', i + 1);
  if (end == std::string_view::npos) return {};
  return text.substr(i + 1, end - i - 1);
}

std::string decimal(int64_t value) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  return std::string(digits, end);
}

}  // namespace

// ---- events ----

void GameSession::handleEvent(const RealtimeEvent& event) {
  const double receivedAt = event.time > 0 ? event.time : steadyNowSeconds();
  switch (event.kind) {
    case RealtimeEvent::Opened: {
      {
        std::lock_guard<std::mutex> lock(mutex);
        status = "socket open, ClientHello sent";
        logPrint(kLogInfo, kTag, "stage: %s", status.c_str());
      }
      expectedOpenEchoes = suppressedOpens = 0;
      if (captchaGuard) captchaGuard->reset();
      break;
    }
    case RealtimeEvent::Error: {
      const std::string text = "error " + decimal(event.status) + " " + event.reason;
      setError(text);
      if (event.terminal) {
        std::lock_guard<std::mutex> lock(mutex);
        fatal = true;
        failureCode = text;
      }
      break;
    }
    case RealtimeEvent::Closed: {
      const std::string codeAndReason = decimal(event.status) + " " + event.reason;
      setStage("closed " + codeAndReason + (event.terminal ? " (fatal)" : ""));
      inWorld = helloSeen = false;
      ++reconnects;
      livenessDeadlineMs = 0;
      applyNotices(notices.connectionEvent(event.terminal ? vantrel::game::ReconnectNotifier::kLostForGood
                                                          : vantrel::game::ReconnectNotifier::kLostRetrying,
                                           steadyNowSeconds()));
      if (event.terminal) {
        std::lock_guard<std::mutex> lock(mutex);
        fatal = true;
        failureCode = codeAndReason;
      }
      break;
    }
    case RealtimeEvent::Message:
      handleMessage(event.code, event.payload, receivedAt, 0);
      break;
    default:
      break;
  }
}

void GameSession::handleMessage(uint16_t opcode, const std::string& text, double receivedAt, int depth) {
  // Deltas of the friends and quest lists are handled as the whole lists they make.
  if (depth < kMaxReentry && (opcode == code::QuestChanged || opcode == code::CommunityChanged)) {
    std::optional<std::string> merged =
        opcode == code::QuestChanged ? socialDelta.mergeQuests(text) : socialDelta.mergeCommunity(text);
    if (merged) {
      handleMessage(opcode, *merged, receivedAt, depth + 1);
      return;
    }
  }
  ++messagesHandled;
  if (opcode == code::InventoryChanged || opcode == code::Error) resolvePendingMove(opcode, text);
  if (opcode == code::NpcTalkChanged && contains(text, "\"open\":true")) {
    if (expectedOpenEchoes > 0) {
      --expectedOpenEchoes;
      return;
    }
    if (suppressedOpens > 0) {
      --suppressedOpens;
      if (steadyNowMs() <= suppressDeadlineMs) return;
    }
  }
  if (messageObserver) messageObserver(opcode, text);
  if (gameState) gameState->onServerEvent(opcode, text, steadyNowMs());

  if (opcode == code::ServerHello) {
    onServerHello(text);
    return;
  }
  if (opcode == code::WorldEntered) {
    onWorldEntered(text, receivedAt);
    return;
  }
  if (entities.onServerMessage(opcode, text, receivedAt)) {
    entityMessagesSeen = true;
    queueSpawnModelEvents(receivedAt);
    return;
  }
  if (feedWorldMessage(opcode, text, receivedAt)) return;

  switch (opcode) {
    case code::Notice:
    case code::PrisonState: {
      SessionEvent e;
      e.kind = opcode == code::Notice ? SessionEvent::kNotice : SessionEvent::kPrison;
      e.text = text;
      pushEvent(std::move(e));
      return;
    }
    case code::SessionEvictionState: {
      SessionEvent e;
      e.kind = SessionEvent::kEviction;
      e.value = -1;
      if (std::optional<Json> parsed = Json::parse(text)) {
        e.value = Json::numberOr(numberAt(*parsed, "secondsRemaining"), -1);
        e.flag = isTrue(*parsed, "paused");
      }
      pushEvent(std::move(e));
      return;
    }
    case code::ChannelSwitchState: {
      SessionEvent e;
      e.kind = SessionEvent::kChannelSwitch;
      if (std::optional<Json> parsed = Json::parse(text)) {
        e.text = vantrel::net::jsonString(parsed->find("status"));
        e.detail = vantrel::net::jsonString(parsed->find("reason"));
        e.value = Json::numberOr(numberAt(*parsed, "channelId"), 0);
        e.value2 = Json::numberOr(numberAt(*parsed, "remainingMs"), 0);
      }
      pushEvent(std::move(e));
      return;
    }
    case code::Pong:
      onPong(text, receivedAt);
      return;
    case code::Error:
      onServerError(text);
      return;
    default:
      logUnhandled(opcode, text);
      return;
  }
}

void GameSession::logUnhandled(uint16_t opcode, const std::string& text) {
  if (!loggedOpcodes.insert(opcode).second) return;
  const std::string name(vantrel::net::opcodeName(opcode));
  logPrint(kLogInfo, kTag, "frame opcode=0x%04x (%s) %.160s", opcode, name.c_str(), text.c_str());
}

void GameSession::resolvePendingMove(uint16_t opcode, std::string_view text) {
  vantrel::net::RealtimeClient* c = liveClient();
  if (c == nullptr || pendingMoves.empty()) return;
  const double sequence = opcode == code::Error ? rawNumberAfter(text, "\"requestSequence\":") : 0;
  const std::string_view operationId =
      opcode == code::InventoryChanged ? rawStringAfter(text, "\"operationId\":") : std::string_view();
  for (auto it = pendingMoves.begin(); it != pendingMoves.end(); ++it) {
    if ((!operationId.empty() && it->operationId == operationId) ||
        (sequence != 0 && static_cast<double>(it->sequence) == sequence)) {
      pendingMoves.erase(it);
      c->resetInventoryMoveDedupe();
      return;
    }
  }
}

// ---- hello and world entry ----

void GameSession::onServerHello(const std::string& text) {
  ++serverHellos;
  if (inWorld) {
    // A handoff to another server: everything tied to the old server's ticks goes.
    inWorld = false;
    clearFeedAtHandoff();
    clearItemDeltaCaches();
    entities.clearForHandoff();
    latestSnapshotTick = 0;
    handoffPending = true;
    if (gameState) gameState->party.reset();
    SessionEvent e;
    e.kind = SessionEvent::kHandoff;
    pushEvent(std::move(e));
    logPrint(kLogInfo, kTag, "ServerHello inside the world: handoff");
    if (handoffHook) handoffHook();
  }
  if (std::optional<Json> parsed = Json::parse(text)) {
    if (const Json* minor = numberAt(*parsed, "protocolMinor"))
      serverProtocolMinor = vantrel::saturatingCast<int32_t>(minor->asDouble());
  }
  helloSeen = true;
  setStage("ServerHello, entering world");
  if (vantrel::net::RealtimeClient* c = liveClient()) {
    std::string payload;
    vantrel::net::JsonWriter w(payload);
    w.beginObject().key("characterId").sint(enterCharacterId);
    if (language.size() == 2 && language[0] >= 'a' && language[0] <= 'z' && language[1] >= 'a' &&
        language[1] <= 'z')
      w.key("language").str(language);
    w.endObject();
    c->send(code::EnterWorld, payload);
  }
}

void GameSession::onWorldEntered(const std::string& text, double receivedAt) {
  vantrel::net::proto::WorldEntered record{};
  if (!vantrel::net::proto::decode(text, record)) {
    setError("WorldEntered parse failed");
    return;
  }
  carried = contains(text, "\"carried\":true");
  if (record.refCharId) selectedModelId = *record.refCharId;
  if (carried) {
    // A carried entry leaves out what did not change.
    if (!contains(text, "\"learnedSkillIds\"")) {
      if (gameState) {
        std::vector<double> ids(gameState->skills.learnedSkillIds.begin(),
                                gameState->skills.learnedSkillIds.end());
        record.learnedSkillIds = std::move(ids);
      } else {
        record.learnedSkillIds = worldEntered.learnedSkillIds;
      }
    }
    if (!contains(text, "\"inventory\"")) record.inventory = worldEntered.inventory;
    if (!contains(text, "\"quests\"")) record.quests = worldEntered.quests;
  } else {
    socialDelta.reset();
  }
  worldEntered = std::move(record);
  const double announced = worldEntered.tickRate.value_or(NAN);
  tickRate = std::isfinite(announced) && announced > 0 && announced <= 100 ? announced : 20;
  tickClock.setRate(tickRate);

  clearItemDeltaCaches();
  // The queued snapshots of the old world go, their removals carried over.
  carryRemovals(snapshots);
  snapshots.clear();
  viewSynced = false;
  transformBatches.clear();

  const double entityId = worldEntered.entityId;
  sameWorldReentry = worldEntered.resumed.value_or(false) && enteredBefore && entityId == lastWorldEntity;
  if (!sameWorldReentry) latestSnapshotTick = 0;
  enteredBefore = true;
  lastWorldEntity = entityId;

  if (worldEntered.channelId) worldChannel = vantrel::saturatingCast<int32_t>(*worldEntered.channelId);
  if (worldChannel > 0) {
    channelId = worldChannel;
    channelCell->store(static_cast<uint32_t>(worldChannel));
  }
  firstAlreadyConnectedMs = -1;
  handoffPending = false;
  inWorld = true;
  ++worldEntries;
  if (sameWorldReentry) {
    SessionEvent e;
    e.kind = SessionEvent::kSameWorldReentry;
    pushEvent(std::move(e));
  }

  vantrel::net::proto::ActorSnapshot self{};
  if (vantrel::net::proto::decode(text, self)) {
    entities.setTickRate(tickRate);
    entities.enterSelf(std::move(self), sameWorldReentry, receivedAt);
  }
  lastTargetId = 0;
  applyNotices(notices.connectionEvent(vantrel::game::ReconnectNotifier::kOpen, steadyNowSeconds()));
  setStage("in world");
  tickClock.reset();
  clockBurstBaseMs = steadyNowMs();
  clockBurstCount = 1;
  if (vantrel::net::RealtimeClient* c = liveClient(); c != nullptr && !carried)
    c->send(code::FriendIntent, R"({"operationId":"community-sync","action":"sync"})");
  logPrint(kLogInfo, kTag,
           "WorldEntered entity=%.0f region=%.0f pos=(%.1f,%.1f,%.1f) tickRate=%.0f serial=%u",
           worldEntered.entityId, worldEntered.regionId, worldEntered.x, worldEntered.y, worldEntered.z,
           tickRate, worldEntries);
}

// ---- pong and errors ----

void GameSession::onPong(const std::string& text, double receivedAt) {
  livenessDeadlineMs = 0;
  ++pongs;
  std::optional<Json> pong = Json::parse(text);
  if (!pong || pong->type != Json::Type::Object) return;
  const Json* serverTick = numberAt(*pong, "serverTick");
  if (serverTick) entities.clock.addSample(serverTick->asDouble(), receivedAt);
  if (isTrue(*pong, "suspended") || isTrue(*pong, "resumed")) return;
  const Json* clientTime = numberAt(*pong, "clientTime");
  const Json* serverTime = numberAt(*pong, "serverTimeMs");
  if (clientTime == nullptr || serverTime == nullptr) return;
  const double now = steadyNowMs();
  const double roundTrip = now - clientTime->asDouble();
  if (roundTrip >= 0 && roundTrip < kRoundTripLimitMs)
    clockSamples.addSample(serverTime->asDouble(), roundTrip, systemNowMs());
  const Json* tickAge = numberAt(*pong, "tickAgeMs");
  if (roundTrip >= 0 && serverTick && tickAge)
    tickClock.addPongSample(serverTick->asDouble(), tickAge->asDouble(), roundTrip, now / 1000.0);
}

void GameSession::onServerError(const std::string& text) {
  std::optional<Json> parsed = Json::parse(text);
  const bool isObject = parsed && parsed->type == Json::Type::Object;
  if (vantrel::net::RealtimeClient* c = liveClient(); c != nullptr && isObject) {
    if (const Json* sequence = numberAt(*parsed, "requestSequence"))
      c->acknowledge(static_cast<uint32_t>(vantrel::saturatingCast<int64_t>(sequence->asDouble())));
  }
  if (captchaGuard && captchaGuard->onError(text)) return;

  std::string messageText;
  std::string errorCodeText;
  bool codeIsString = false;
  if (parsed) {
    const Json* message = parsed->find("message");
    const Json* codeValue = parsed->find("code");
    codeIsString = codeValue != nullptr && codeValue->type == Json::Type::String;
    if (codeIsString) errorCodeText = codeValue->stringValue;
    if (message != nullptr && message->type == Json::Type::String && !message->stringValue.empty())
      messageText = message->stringValue;
    else if (codeIsString)
      messageText = errorCodeText;
  }

  if (errorCodeText == "CLIENT_UPDATE_REQUIRED") {
    logPrint(kLogInfo, kTag, "server: client update required (protocol minor too old)");
    std::lock_guard<std::mutex> lock(mutex);
    fatal = true;
    failureCode = "CLIENT_UPDATE_REQUIRED";
    return;
  }
  if (errorCodeText == "ACCOUNT_ALREADY_CONNECTED") {
    SessionEvent e;
    e.kind = SessionEvent::kEviction;
    e.value = Json::numberOr(numberAt(*parsed, "secondsRemaining"), -1);
    e.flag = isTrue(*parsed, "paused");
    pushEvent(std::move(e));
    if (vantrel::game::accountConflictWindowElapsed(firstAlreadyConnectedMs, steadyNowMs())) {
      std::lock_guard<std::mutex> lock(mutex);
      fatal = true;
      failureCode = "ACCOUNT_ALREADY_CONNECTED";
    } else if (vantrel::net::RealtimeClient* c = liveClient()) {
      c->close(4001, "Account already connected");
    }
    return;
  }
  logPrint(kLogInfo, kTag, "server error: %.160s", text.c_str());
  if (!parsed || messageText.empty()) return;
  if (!enteredBefore && !inWorld && !errorCodeText.empty()) {
    std::lock_guard<std::mutex> lock(mutex);
    failureDetail = messageText;
    fatal = true;
    failureCode = errorCodeText;
    return;
  }
  SessionEvent e;
  e.kind = SessionEvent::kServerError;
  e.text = codeIsString ? errorCodeText : messageText;
  e.detail = text;
  pushEvent(std::move(e));
}

// ---- the session event list ----

void GameSession::pushEvent(SessionEvent event) {
  std::lock_guard<std::mutex> lock(mutex);
  events.push_back(std::move(event));
  if (events.size() > kMaxEvents) events.erase(events.begin());
}

std::vector<SessionEvent> GameSession::takeEvents() {
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<SessionEvent> out = std::move(events);
  events.clear();
  return out;
}

void GameSession::applyNotices(const vantrel::game::ReconnectUpdate& update) {
  for (const vantrel::game::TimedNotice& notice : update.notices) {
    SessionEvent e;
    e.kind = SessionEvent::kReconnectNotice;
    e.text = notice.text;
    e.value = notice.durationMs;
    pushEvent(std::move(e));
  }
  auto flag = [this](bool set, int32_t kind) {
    if (!set) return;
    SessionEvent e;
    e.kind = kind;
    pushEvent(std::move(e));
  };
  flag(update.started, SessionEvent::kDisconnected);
  flag(update.reconnected, SessionEvent::kReconnected);
  flag(update.stopped, SessionEvent::kGaveUp);
}

}  // namespace vantrel_app
