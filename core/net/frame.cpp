#include "core/net/frame.h"

#include "core/net/compact_payload.h"
#include "core/net/message_codes.h"
#include "core/net/packed_records.h"

namespace vantrel::net {
namespace {

uint16_t readU16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void writeU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void writeU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

FrameHeader parseHeader(const uint8_t* p) {
  return FrameHeader{readU16(p), readU32(p + 2), readU32(p + 6), readU32(p + 10)};
}

}  // namespace

const char* frameStatusName(FrameStatus status) {
  switch (status) {
    case FrameStatus::Ok:
      return "ok";
    case FrameStatus::Truncated:
      return "truncated";
    case FrameStatus::BadLength:
      return "bad length";
    case FrameStatus::PayloadTooLarge:
      return "payload too large";
    case FrameStatus::OutOfOrder:
      return "out of order";
  }
  return "?";
}

FrameLength frameLength(const uint8_t* data, size_t size, size_t offset) {
  if (offset > size || size - offset < kFrameHeaderSize) return {FrameStatus::Truncated, 0};
  const uint32_t length = readU32(data + offset + 10);
  if (length > kMaxFramePayload || size - offset - kFrameHeaderSize < length)
    return {FrameStatus::BadLength, 0};
  return {FrameStatus::Ok, kFrameHeaderSize + length};
}

ReadFrameResult readFrame(SequenceState& state, const uint8_t* frame, size_t size) {
  if (size < kFrameHeaderSize) return {FrameStatus::Truncated, {}, false};
  const FrameHeader header = parseHeader(frame);
  if (header.payloadLength > kMaxFramePayload || size != kFrameHeaderSize + header.payloadLength)
    return {FrameStatus::BadLength, header, false};
  bool restarted = false;
  // A new ServerHello restarts the server's numbering on the same connection.
  if (header.code == opcode::ServerHello && header.sequence == 1 && state.inbound != 0) {
    state.inbound = 0;
    restarted = true;
  }
  if (header.sessionId != state.sessionId || header.sequence != state.inbound + 1)
    return {FrameStatus::OutOfOrder, header, restarted};
  state.inbound = header.sequence;
  return {FrameStatus::Ok, header, restarted};
}

FrameStatus writeFrame(SequenceState& state, uint16_t code, std::string_view payload,
                       std::vector<uint8_t>& out) {
  if (payload.size() > kMaxFramePayload) return FrameStatus::PayloadTooLarge;
  out.resize(kFrameHeaderSize + payload.size());
  writeU16(out.data(), code);
  writeU32(out.data() + 2, state.outbound + 1);
  writeU32(out.data() + 6, state.sessionId);
  writeU32(out.data() + 10, uint32_t(payload.size()));
  if (!payload.empty()) std::copy(payload.begin(), payload.end(), out.begin() + kFrameHeaderSize);
  ++state.outbound;
  return FrameStatus::Ok;
}

bool payloadToJson(uint16_t code, std::string_view payload, std::string& json) {
  const uint8_t first = payload.empty() ? 0 : uint8_t(payload[0]);
  std::optional<std::string> decoded;
  if (first == kPackedMarker && code == opcode::EntityMove) {
    decoded = decodePackedMove(payload);
  } else if (first == kPackedMarker && code == opcode::EntityVitals) {
    decoded = decodePackedVitals(payload);
  } else if (first == kCompactMarker) {
    decoded = decodeCompact(payload);
  } else {
    json.assign(payload);
    return true;
  }
  if (!decoded) return false;
  json = std::move(*decoded);
  return true;
}

bool decodeServerMessage(SequenceState& state, std::mutex& socketMutex, const uint8_t* data, size_t size,
                         const FrameCallback& deliver) {
  // First pass: the message must cut into whole frames exactly. It runs at
  // least once, so an empty message fails.
  size_t offset = 0;
  do {
    const FrameLength length = frameLength(data, size, offset);
    if (length.status != FrameStatus::Ok) return false;
    offset += length.total;
  } while (offset < size);

  // Second pass: check, normalise and deliver frame by frame.
  offset = 0;
  while (offset < size) {
    const size_t total = frameLength(data, size, offset).total;
    ReadFrameResult result;
    {
      std::lock_guard lock(socketMutex);
      result = readFrame(state, data + offset, total);
    }
    if (result.status != FrameStatus::Ok) return false;
    std::string json;
    const std::string_view payload(reinterpret_cast<const char*>(data + offset + kFrameHeaderSize),
                                   total - kFrameHeaderSize);
    if (!payloadToJson(result.header.code, payload, json)) return false;
    deliver(result.header, result.sequenceRestarted, std::move(json));
    offset += total;
  }
  return true;
}

}  // namespace vantrel::net
