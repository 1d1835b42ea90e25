// Fuzz target: compact binary payloads from the game server.
// fuzz-links: vantrel_net
#include "core/net/compact_payload.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view payload(reinterpret_cast<const char*>(data), size);
  auto text = vantrel::net::decodeCompact(payload);
  // Hostile references must not expand a payload past the text bound.
  if (text && text->size() > vantrel::net::kCompactMaxTextBytes) __builtin_trap();
  return 0;
}
