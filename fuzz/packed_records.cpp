// Fuzz target: packed EntityMove and EntityVitals records.
// fuzz-links: vantrel_net
#include "core/net/packed_records.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view payload(reinterpret_cast<const char*>(data), size);
  auto move = vantrel::net::decodePackedMove(payload);
  auto vitals = vantrel::net::decodePackedVitals(payload);
  // Both texts are objects when produced.
  if (move && (move->front() != '{' || move->back() != '}')) __builtin_trap();
  if (vitals && (vitals->front() != '{' || vitals->back() != '}')) __builtin_trap();
  return 0;
}
