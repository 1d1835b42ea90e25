// URL facts the transports share: the parts of an address they connect to and
// the clear-text rule (http:// and ws:// only towards the local machine).
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::net {

struct TransportUrl {
  std::string scheme;   // lower case: "http", "https", "ws", "wss"
  std::string host;     // lower case; IPv6 literals without brackets
  uint16_t port = 0;    // explicit port, or the scheme's default
  std::string target;   // path and query, at least "/"; the fragment is dropped
  bool secure = false;  // https or wss
};

// Splits an absolute http(s) or ws(s) URL. False for any other scheme, a user
// part, an empty host, a host holding a bracket other than those around an
// IPv6 literal, or a port that is not a number from 1 to 65535.
bool parseTransportUrl(const std::string& url, TransportUrl& out);

// "localhost", any 127.x.y.z address and ::1.
bool isLoopbackHost(const std::string& host);

// Empty when the URL may be used; otherwise why it is refused. Clear-text
// schemes are allowed only towards a loopback host, so that passwords and
// tokens never cross a network in clear.
std::string clearTextRefusal(const std::string& url);

}  // namespace vantrel::net
