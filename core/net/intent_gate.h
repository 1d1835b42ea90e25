// The intent gate: per-message rules that keep the client from flooding the
// game server with repeats. It drops a request equal to the previous one of its
// kind within a short window, refuses a second pickup of the same loot while
// the first is unanswered, and holds quick-slot updates until they have been
// quiet for a second, sending only the last one.
//
// Not thread-safe by itself: the realtime client calls every operation under
// its socket mutex, and `sendFrame` runs inside the same hold.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::net {

struct IntentPolicy {
  double dedupeWindowMs = 0;             // 0: no de-duplication
  std::vector<std::string> ignoredKeys;  // removed before two requests are compared
  std::string inflightKey;               // empty: no in-flight rule
  double inflightMs = 1000;
  double deferMs = 0;     // above 0: hold, send only the last one this long after it
  std::string bypassKey;  // present and not null: every rule is skipped
};

// The policy of a message code, or nullptr for codes that go straight through.
const IntentPolicy* intentPolicy(uint16_t code);

class IntentGate {
 public:
  // Writes and sends one frame; returns its sequence, or 0 when not sent.
  using SendFrame = std::function<uint32_t(uint16_t code, const std::string& payload)>;

  // True when the request was sent, held, or dropped as a repeat; false when it
  // was refused (in flight) or the frame could not be sent.
  bool send(uint16_t code, const std::string& payload, const SendFrame& sendFrame, double nowMs);
  // Sends every held request that is due at `nowMs`, in ascending order of code.
  void flushDue(double nowMs, const SendFrame& sendFrame);
  // Sends every held request now.
  void flushAll(const SendFrame& sendFrame);
  // A new socket: forget what was sent on the old one; held requests stay.
  void resetOnOpen();
  // The server answered (or rejected) the request carried by `sequence`.
  void acknowledge(uint32_t sequence);
  // Forgets the last request sent with `code`, so that a repeat goes out.
  void forget(uint16_t code);

  size_t heldCount() const { return deferred_.size(); }

 private:
  struct Recent {
    std::string text;
    double sentAtMs;
  };
  struct Inflight {
    uint32_t sequence;
    double sentAtMs;
    double timeoutMs;
  };
  struct Held {
    std::string payload;
    double dueAtMs;
  };

  void flush(const SendFrame& sendFrame, const double* nowMs);

  std::map<uint16_t, Recent> recent_;
  std::map<std::string, Inflight> inflight_;
  std::map<uint16_t, Held> deferred_;
};

}  // namespace vantrel::net
