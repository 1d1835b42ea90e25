#include "tests/support/realtime_game_server.h"

#include <thread>

#include "core/json_writer.h"

namespace vantrel::test {
namespace {

constexpr uint16_t kClientHello = 0x0001;
constexpr uint16_t kEnterWorld = 0x0010;
constexpr uint16_t kPing = 0x00F0;
constexpr uint16_t kServerHello = 0x8001;
constexpr uint16_t kWorldEntered = 0x8010;
constexpr uint16_t kPong = 0x80F0;
constexpr size_t kHeader = 14;

uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The value of "clientTime" in a Ping text, as written (digits and sign).
std::string clientTimeOf(std::string_view ping) {
  const std::string_view key = "\"clientTime\":";
  const size_t at = ping.find(key);
  if (at == std::string_view::npos) return "0";
  size_t end = at + key.size();
  while (end < ping.size() && (ping[end] == '-' || (ping[end] >= '0' && ping[end] <= '9'))) ++end;
  return std::string(ping.substr(at + key.size(), end - at - key.size()));
}

// The Pong for a Ping text: "clientTime" echoed as written, the ping's
// "suspended" or "resumed" flag echoed, the server's wall clock and tick.
std::string pongFor(std::string_view ping) {
  std::string out = "{\"clientTime\":" + clientTimeOf(ping);
  if (ping.find("\"suspended\":true") != std::string_view::npos) out += ",\"suspended\":true";
  if (ping.find("\"resumed\":true") != std::string_view::npos) out += ",\"resumed\":true";
  const double wallMs = double(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
  const double tick = RealtimeGameServer::serverTickNow();
  const double whole = double(int64_t(tick));
  out += ",\"serverTimeMs\":";
  net::appendJsonNumber(out, wallMs);
  out += ",\"serverTick\":";
  net::appendJsonNumber(out, whole);
  out += ",\"tickAgeMs\":";
  net::appendJsonNumber(out, double(int64_t((tick - whole) * 50)));
  out += "}";
  return out;
}

void item(net::JsonWriter& w, double slot, const char* code, double refItemId) {
  w.beginObject();
  w.key("slot").number(slot).key("itemId").str("9000" + std::to_string(int(slot)));
  w.key("refItemId").number(refItemId).key("codeName").str(code);
  w.key("quantity").number(1).key("optLevel").number(0).key("maxStack").number(1);
  w.endObject();
}

}  // namespace

std::string worldEnteredText(const WorldEntryFixture& f) {
  std::string out;
  net::JsonWriter w(out);
  w.beginObject();
  w.key("gameVersion").beginObject();
  w.key("id").str("test-1").key("maximumCharacterLevel").number(140).key("maximumItemDegree").number(16);
  w.key("assetProfile").str("default").key("worldProfile").str("default").key("profileAudit").str("ok");
  w.key("npcServices").raw("{}");
  w.endObject();
  w.key("tickRate").number(f.tickRate);
  w.key("automationRestricted").boolean(false);
  w.key("channelId").number(f.channelId);
  w.key("resumed").boolean(f.resumed);
  if (f.carried) w.key("carried").boolean(true);
  w.key("climate").beginObject();
  w.key("climateId").number(1).key("weatherType").number(0).key("amount").number(0);
  w.endObject();
  w.key("level").number(12).key("exp").str("12345").key("skillExp").number(40);
  w.key("strength").number(31).key("intellect").number(20).key("gold").str("1000");
  w.key("skillPoints").number(3).key("statPoints").number(0).key("murderPoints").number(0);
  w.key("pkGrade").number(0).key("dailyPk").number(0);
  w.key("hp").number(420).key("mp").number(180).key("inventorySize").number(45);
  if (!f.carried) {
    w.key("inventory").beginArray();
    item(w, 6, "ITEM_CH_SWORD_01_A", 3601);
    item(w, 13, "ITEM_ETC_HP_POTION_01", 5001);
    w.endArray();
    w.key("learnedSkillIds").beginArray().number(1).number(2).number(40).endArray();
    w.key("quests").beginArray();
    w.beginObject().key("questId").number(11).key("status").str("active").key("step").number(1);
    w.key("count").number(0).endObject();
    w.endArray();
  }
  w.key("storage").beginObject();
  w.key("size").number(150).key("gold").str("0").key("items").beginArray().endArray();
  w.endObject();
  w.key("avatar").beginArray().endArray();
  w.key("masteries").raw("[{\"id\":257,\"level\":12}]");
  w.key("maxHp").number(420).key("maxMp").number(180);
  w.key("passives").beginObject();
  w.key("maxHp").number(420).key("hitRate").number(30).key("blockRate").number(5);
  w.endObject();
  w.key("questOffers").beginArray().number(12).endArray();
  w.key("timeServices").beginArray().endArray();
  w.key("skillCooldowns").beginArray().endArray();
  w.key("eventGuideMask").beginObject().key("maskLow").number(0).key("maskHigh").number(0).endObject();
  w.key("entityId").number(f.entityId).key("charName").str(f.name).key("refCharId").number(1907);
  w.key("charScale").number(30);
  w.key("equipment").beginArray();
  w.beginObject().key("slot").number(6).key("codeName").str("ITEM_CH_SWORD_01_A").key("optLevel").number(0);
  w.endObject().endArray();
  w.key("avatarEquipment").beginArray().endArray();
  w.key("resting").boolean(false);
  w.key("regionId").number(f.regionId).key("battleField").boolean(false);
  w.key("x").number(f.x).key("y").number(f.y).key("z").number(f.z).key("heading").number(1.5);
  w.key("movement").str("stand");
  w.key("moveSpeed").beginObject().key("walk").number(16).key("run").number(50).endObject();
  w.key("actorType").str("player").key("codeName").str("CHAR_CH_MAN_ADVENTURER");
  w.key("riding").boolean(false).key("inCombat").boolean(false);
  w.key("guildName").str("").key("pvpState").number(0);
  w.key("buffs").beginArray().endArray().key("statuses").beginArray().endArray();
  w.endObject();
  return out;
}

std::string errorText(const std::string& code, uint32_t requestSequence, const std::string& extraMembers) {
  std::string out;
  net::JsonWriter w(out);
  w.beginObject().key("code").str(code).key("message").str(code).key("requestSequence").uint(requestSequence);
  w.endObject();
  if (extraMembers.size() > 2) {  // "{...}" with members: splice them in before the closing brace
    out.pop_back();
    out += "," + extraMembers.substr(1);
  }
  return out;
}

double RealtimeGameServer::serverTickNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count() * 20.0;
}

std::string realtimeFrameBytes(uint16_t code, uint32_t sequence, uint32_t sessionId,
                               std::string_view payload) {
  std::string out;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(uint8_t(v >> (8 * i)));
  };
  put(code, 2);
  put(sequence, 4);
  put(sessionId, 4);
  put(uint32_t(payload.size()), 4);
  out.append(payload);
  return out;
}

bool parseRealtimeFrames(std::string_view message, std::vector<RealtimeFrame>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(message.data());
  size_t at = 0;
  while (at < message.size()) {
    if (message.size() - at < kHeader) return false;
    const uint32_t length = le32(p + at + 10);
    if (message.size() - at - kHeader < length) return false;
    RealtimeFrame f;
    f.code = uint16_t(p[at] | p[at + 1] << 8);
    f.sequence = le32(p + at + 2);
    f.sessionId = le32(p + at + 6);
    f.payload.assign(message.substr(at + kHeader, length));
    out.push_back(std::move(f));
    at += kHeader + length;
  }
  return !message.empty();
}

RealtimeGameServer::RealtimeGameServer() : RealtimeGameServer(Options{}) {}

RealtimeGameServer::RealtimeGameServer(Options options) : options_(options) {
  LoopbackWssServer::Options wssOptions;
  wssOptions.tls = options.tls;
  server_ = std::make_unique<LoopbackWssServer>(wssOptions);
  server_->onMessage([this](WsServerConnection& c, const WsServerMessage& m) { handle(c, m); });
}

RealtimeGameServer::~RealtimeGameServer() {
  server_->stop();
}

void RealtimeGameServer::setAnswerPing(bool answer) {
  std::lock_guard lock(mutex_);
  options_.answerPing = answer;
}

void RealtimeGameServer::setAnswerEnterWorld(bool answer) {
  std::lock_guard lock(mutex_);
  options_.answerEnterWorld = answer;
}

void RealtimeGameServer::setWorld(const WorldEntryFixture& world) {
  std::lock_guard lock(mutex_);
  world_ = world;
}

void RealtimeGameServer::script(uint16_t clientCode, Script answer) {
  std::lock_guard lock(mutex_);
  if (answer)
    scripts_[clientCode] = std::move(answer);
  else
    scripts_.erase(clientCode);
}

void RealtimeGameServer::handle(WsServerConnection& connection, const WsServerMessage& message) {
  if (!message.binary) return;
  std::vector<RealtimeFrame> frames;
  if (!parseRealtimeFrames(message.data, frames)) return;
  for (const auto& f : frames) {
    bool answerHello, answerPing, answerEnterWorld;
    WorldEntryFixture world;
    Script scripted;
    {
      std::lock_guard lock(mutex_);
      answerHello = options_.answerHello;
      answerPing = options_.answerPing;
      answerEnterWorld = options_.answerEnterWorld;
      world = world_;
      auto it = scripts_.find(f.code);
      if (it != scripts_.end()) scripted = it->second;
      // A hello starts the server's numbering for the connection.
      if (f.code == kClientHello) connections_[&connection] = PerConnection{f.sessionId, 1};
    }
    if (f.code == kClientHello && answerHello)
      sendFrame(connection, kServerHello, "{\"protocolMajor\":1,\"protocolMinor\":100}");
    if (f.code == kPing && answerPing) {
      {
        std::lock_guard lock(mutex_);
        connections_[&connection].sessionId = f.sessionId;
      }
      sendFrame(connection, kPong, pongFor(f.payload));
    }
    if (f.code == kEnterWorld && answerEnterWorld)
      sendFrame(connection, kWorldEntered, worldEnteredText(world));
    if (scripted)
      for (const auto& [code, payload] : scripted(f)) sendFrame(connection, code, payload);
  }
}

std::vector<RealtimeFrame> RealtimeGameServer::framesFrom(const WsServerConnection& connection) const {
  std::vector<RealtimeFrame> frames;
  for (const auto& m : connection.messages())
    if (m.binary) parseRealtimeFrames(m.data, frames);
  return frames;
}

bool RealtimeGameServer::waitForFrames(const WsServerConnection& connection, size_t count,
                                       std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (framesFrom(connection).size() < count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

uint32_t RealtimeGameServer::sessionOf(const WsServerConnection& connection) const {
  std::lock_guard lock(mutex_);
  auto it = connections_.find(&connection);
  return it == connections_.end() ? 0 : it->second.sessionId;
}

void RealtimeGameServer::sendFrame(WsServerConnection& connection, uint16_t code, std::string_view payload) {
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    PerConnection& pc = connections_[&connection];
    bytes = realtimeFrameBytes(code, pc.nextSequence++, pc.sessionId, payload);
  }
  connection.sendBinary(std::move(bytes));
}

void RealtimeGameServer::sendRaw(WsServerConnection& connection, std::string bytes) {
  connection.sendBinary(std::move(bytes));
}

void RealtimeGameServer::sendFrames(WsServerConnection& connection,
                                    const std::vector<std::pair<uint16_t, std::string>>& frames) {
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    PerConnection& pc = connections_[&connection];
    for (const auto& [code, payload] : frames)
      bytes += realtimeFrameBytes(code, pc.nextSequence++, pc.sessionId, payload);
  }
  connection.sendBinary(std::move(bytes));
}

}  // namespace vantrel::test
