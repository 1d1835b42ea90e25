// Requests from other players waiting for an answer (party invitations and
// the like), each with its requester and the time it lapses. The prompt window
// shows them; the world flows hold the inbox.
//
// FIXME: only adding, removing by kind and the list exist so far; expiry,
// answering and the other adders come with the world flows' social models.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::game {

struct InboxRequest {
  int kind = 0;  // 5: party invitation
  uint32_t requesterId = 0;
  std::string requesterName;
  double expiresAt = 0;  // ms of the inbox's clock
};

class RequestInbox {
 public:
  // Appends a request lapsing at `expiresAt`.
  void add(int kind, uint32_t requesterId, const std::string& requesterName, double expiresAt);
  // Removes every request of that kind.
  void removeKind(int kind);
  const std::vector<InboxRequest>& entries() const { return entries_; }
  // The inbox's clock (ms), which expiry times are counted on; the world
  // flows advance it every frame.
  double now() const { return now_; }
  void setNow(double ms) { now_ = ms; }

 private:
  std::vector<InboxRequest> entries_;
  double now_ = 0;
};

}  // namespace vantrel::game
