// Fuzz target: the game session's message handler and world feed on a session
// without a client, fed any sequence of events. Input: records of
// [kind byte][u16 code, little-endian][u16 length][payload]; kind 0 open,
// 1 message, 2 closed, 3 error (bit 7: terminal). The queues the handler fills
// must stay within their bounds.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/session/game_session.h"
#include "core/net/realtime_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel_app::GameSession session;
  double now = 1000;
  session.steadyClockMs = [&now] { return now; };
  session.wallClockMs = [&now] { return 1.7e12 + now; };
  size_t at = 0;
  while (at + 5 <= size) {
    const uint8_t kind = data[at];
    const uint16_t code = uint16_t(data[at + 1] | data[at + 2] << 8);
    size_t length = size_t(data[at + 3] | data[at + 4] << 8);
    at += 5;
    if (length > size - at) length = size - at;
    vantrel::net::RealtimeEvent event;
    event.kind = kind & 3;
    event.code = code;
    event.status = code;
    event.terminal = (kind & 0x80) != 0;
    event.payload.assign(reinterpret_cast<const char*>(data + at), length);
    event.reason = event.payload.substr(0, 16);
    at += length;
    session.handleEvent(event);
    now += 700;
    if (kind & 0x40) session.takeMergedSnapshots();
  }
  if (session.takeEvents().size() > vantrel_app::GameSession::kMaxEvents) std::abort();
  if (session.takeParseFailures().size() > vantrel_app::GameSession::kMaxParseFailures) std::abort();
  if (!session.pendingMoves.empty() || session.started) std::abort();
  return 0;
}
