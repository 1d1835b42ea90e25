// Fuzz target: cutting one binary WebSocket message into realtime frames and
// normalising their payloads, as the socket thread does.
// fuzz-links: vantrel_net
#include "core/net/frame.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::net;
  // Accept the session number the input's first frame carries, so that the
  // later checks and the payload decoders are reached.
  SequenceState state;
  if (size >= kFrameHeaderSize)
    state.sessionId =
        uint32_t(data[6]) | uint32_t(data[7]) << 8 | uint32_t(data[8]) << 16 | uint32_t(data[9]) << 24;
  std::mutex mutex;
  size_t delivered = 0;
  decodeServerMessage(state, mutex, data, size, [&](const FrameHeader& header, bool, std::string&&) {
    if (header.payloadLength > kMaxFramePayload) __builtin_trap();
    ++delivered;
  });
  if (delivered > size / kFrameHeaderSize) __builtin_trap();
  return 0;
}
