#include "core/net/transport_url.h"

#include <arpa/inet.h>

#include <charconv>

#include "core/text.h"

namespace vantrel::net {

bool parseTransportUrl(const std::string& url, TransportUrl& out) {
  size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return false;
  TransportUrl r;
  r.scheme = vantrel::asciiLower(url.substr(0, sep));
  uint16_t defaultPort = 0;
  if (r.scheme == "http" || r.scheme == "ws") {
    defaultPort = 80;
  } else if (r.scheme == "https" || r.scheme == "wss") {
    defaultPort = 443;
    r.secure = true;
  } else {
    return false;
  }
  size_t authStart = sep + 3;
  size_t authEnd = url.find_first_of("/?#", authStart);
  if (authEnd == std::string::npos) authEnd = url.size();
  std::string authority = url.substr(authStart, authEnd - authStart);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;

  std::string portText;
  if (authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    r.host = authority.substr(1, close - 1);
    std::string rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
    }
  } else {
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
      r.host = authority.substr(0, colon);
      portText = authority.substr(colon + 1);
    } else {
      r.host = authority;
    }
  }
  r.host = vantrel::asciiLower(r.host);
  // Brackets belong only around a whole IPv6 literal: a host holding one
  // would be read differently by the next parser that sees the URL.
  if (r.host.empty() || r.host.find_first_of("[]") != std::string::npos) return false;
  r.port = defaultPort;
  if (!portText.empty()) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    if (ec != std::errc() || ptr != portText.data() + portText.size() || value == 0 || value > 65535)
      return false;
    r.port = static_cast<uint16_t>(value);
  }
  std::string rest = url.substr(authEnd);
  size_t hash = rest.find('#');
  if (hash != std::string::npos) rest.resize(hash);
  if (rest.empty() || rest[0] != '/') rest = "/" + rest;
  r.target = rest;
  out = std::move(r);
  return true;
}

bool isLoopbackHost(const std::string& hostIn) {
  std::string host = vantrel::asciiLower(hostIn);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

std::string clearTextRefusal(const std::string& url) {
  TransportUrl u;
  if (!parseTransportUrl(url, u)) return "unsupported URL";
  if (!u.secure && !isLoopbackHost(u.host))
    return "clear-text " + u.scheme + ":// refused for non-loopback host " + u.host;
  return {};
}

}  // namespace vantrel::net
