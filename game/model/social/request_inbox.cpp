#include "game/model/social/request_inbox.h"

#include <algorithm>

namespace vantrel::game {

void RequestInbox::add(int kind, uint32_t requesterId, const std::string& requesterName, double expiresAt) {
  entries_.push_back({kind, requesterId, requesterName, expiresAt});
}

void RequestInbox::removeKind(int kind) {
  std::erase_if(entries_, [kind](const InboxRequest& r) { return r.kind == kind; });
}

}  // namespace vantrel::game
