// Fuzz target: addresses the transports connect to (settings, server lists,
// redirects). A URL that parses, printed again from its parts, parses to the
// same parts; the clear-text rule refuses exactly the plain schemes towards a
// host that is not loopback.
// fuzz-links: vantrel_net
#include "core/net/transport_url.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::net;
  const std::string url(reinterpret_cast<const char*>(data), size);
  TransportUrl parts;
  const bool parsed = parseTransportUrl(url, parts);
  const std::string refusal = clearTextRefusal(url);
  const bool loopback = parsed && isLoopbackHost(parts.host);
  if (!parsed) {
    if (refusal.empty()) __builtin_trap();
    return 0;
  }
  if (parts.host.empty() || parts.port == 0 || parts.target.empty() || parts.target[0] != '/')
    __builtin_trap();
  if (parts.target.find('#') != std::string::npos) __builtin_trap();
  if (parts.secure != (parts.scheme == "https" || parts.scheme == "wss")) __builtin_trap();
  if (refusal.empty() != (parts.secure || loopback)) __builtin_trap();
  // IPv6 literals may be written with brackets too.
  if (parts.host.find(':') != std::string::npos && isLoopbackHost("[" + parts.host + "]") != loopback)
    __builtin_trap();

  const bool bracket = parts.host.find(':') != std::string::npos;
  const std::string again = parts.scheme + "://" + (bracket ? "[" + parts.host + "]" : parts.host) + ":" +
                            std::to_string(parts.port) + parts.target;
  TransportUrl back;
  if (!parseTransportUrl(again, back)) __builtin_trap();
  if (back.scheme != parts.scheme || back.host != parts.host || back.port != parts.port ||
      back.target != parts.target || back.secure != parts.secure)
    __builtin_trap();
  return 0;
}
