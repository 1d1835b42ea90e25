// Teleport tables and arrivals. The first byte chooses what the rest is:
// bit 1 set: a TeleportAccepted message (JSON) on tables with two points;
// else bit 0 set: teleport_gates.txt lines, clear: bot_catalog.txt P/L lines.
// Lookups stay in bounds, an accepted teleport gives one ready intent, and the
// text also goes through the server time reader.
// fuzz-links: vantrel_game
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json.h"
#include "game/text/formatting.h"
#include "game/travel/teleport_gates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::game;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  TeleportGates gates;
  if (data[0] & 2) {
    gates.parsePoints("P\t1\tGATE_A\t1\t0\t0\t0\t0\nP\t2\tGATE_B\t2\t0\t0\t0\t0\nL\t1\t2\t100\t0\t0\n");
    if (auto msg = vantrel::net::Json::parse(text)) {
      gates.applyTeleportAccepted(*msg);
      if (gates.readyPending) {
        if (gates.arrivalRegion < 0 || gates.arrivalRegion > 0xFFFF) std::abort();
        if (gates.destination.regionId != gates.arrivalRegion) std::abort();
        if (gates.takeArrivalReady().code == 0 || gates.readyPending) std::abort();
      }
      if (gates.takeArrivalReady().code != 0) std::abort();
      if (!gates.hasGold && gates.gold != 0) std::abort();
    }
  } else if (data[0] & 1) {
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
  volatile double ms = parseIsoTime(text);
  (void)ms;
  return 0;
}
