// Teleport tables: bot_catalog.txt P/L lines and teleport_gates.txt lines. The
// first byte's low bit chooses the file kind; lookups must stay in bounds.
// fuzz-links: vantrel_game
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/travel/teleport_gates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::game;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  TeleportGates gates;
  if (data[0] & 1) {
    gates.parsePoints("P\t1\tGATE_A\t1\t0\t0\t0\t0\nP\t2\tGATE_B\t2\t0\t0\t0\t0\n");
    gates.parseGates(text);
  } else {
    gates.parsePoints(text);
  }
  for (const TeleportPoint& point : gates.points) {
    const TeleportPoint* found = gates.find(point.id);
    if (!found || found->id != point.id) std::abort();
    for (const TeleportLink* link : gates.linksFrom(point)) {
      if (link->from != point.id) std::abort();
    }
  }
  return 0;
}
