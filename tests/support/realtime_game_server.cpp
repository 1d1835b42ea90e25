#include "tests/support/realtime_game_server.h"

#include <thread>

namespace vantrel::test {
namespace {

constexpr uint16_t kClientHello = 0x0001;
constexpr uint16_t kPing = 0x00F0;
constexpr uint16_t kServerHello = 0x8001;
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

}  // namespace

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

void RealtimeGameServer::handle(WsServerConnection& connection, const WsServerMessage& message) {
  if (!message.binary) return;
  std::vector<RealtimeFrame> frames;
  if (!parseRealtimeFrames(message.data, frames)) return;
  for (const auto& f : frames) {
    bool answerHello, answerPing;
    {
      std::lock_guard lock(mutex_);
      answerHello = options_.answerHello;
      answerPing = options_.answerPing;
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
      sendFrame(connection, kPong, "{\"clientTime\":" + clientTimeOf(f.payload) + "}");
    }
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

}  // namespace vantrel::test
