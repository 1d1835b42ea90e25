// Realtime frames: a 14-byte little-endian header (code, sequence, session
// number, payload length) followed by at most 64 KiB of payload. One binary
// WebSocket message carries one or more whole frames back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::net {

inline constexpr size_t kFrameHeaderSize = 14;
inline constexpr uint32_t kMaxFramePayload = 0x10000;

struct FrameHeader {
  uint16_t code = 0;
  uint32_t sequence = 0;
  uint32_t sessionId = 0;
  uint32_t payloadLength = 0;
};

// Numbering of one connection, shared by both directions and guarded by the
// client's socket mutex.
struct SequenceState {
  uint32_t outbound = 0;   // sequence of the last frame written
  uint32_t inbound = 0;    // sequence of the last frame accepted
  uint32_t sessionId = 0;  // written into, and required in, every frame
};

enum class FrameStatus { Ok, Truncated, BadLength, PayloadTooLarge, OutOfOrder };

const char* frameStatusName(FrameStatus status);

struct FrameLength {
  FrameStatus status;
  size_t total;
};

struct ReadFrameResult {
  FrameStatus status;
  FrameHeader header;
  bool sequenceRestarted;
};

// Size of the frame that starts at `offset`. Pure.
FrameLength frameLength(const uint8_t* data, size_t size, size_t offset);

// Checks one whole frame; when accepted, advances `inbound`.
ReadFrameResult readFrame(SequenceState& state, const uint8_t* frame, size_t size);

// Fills `out` with header and payload and advances `outbound`.
FrameStatus writeFrame(SequenceState& state, uint16_t code, std::string_view payload,
                       std::vector<uint8_t>& out);

// Turns a frame's payload into JSON text: packed move/vitals records and compact
// payloads are rewritten, anything else is passed on as text. False when a
// packed or compact payload is malformed.
bool payloadToJson(uint16_t code, std::string_view payload, std::string& json);

using FrameCallback =
    std::function<void(const FrameHeader& header, bool sequenceRestarted, std::string&& json)>;

// The inbound procedure for one binary WebSocket message: the message must cut
// into whole frames exactly; each frame is then checked in order (under
// `socketMutex`), its payload normalised to JSON text and handed to `deliver`.
// False when the message or one of its frames is invalid: the caller closes
// the connection with 4002 "Invalid server frame". Frames delivered before the
// failing one stay delivered.
bool decodeServerMessage(SequenceState& state, std::mutex& socketMutex, const uint8_t* data, size_t size,
                         const FrameCallback& deliver);

}  // namespace vantrel::net
