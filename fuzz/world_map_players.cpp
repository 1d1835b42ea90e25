// Fuzz target: the world-map player tracker over a sequence of WorldMapPlayers
// messages, one per line. The own entity (7) never reaches the published list.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/world/world_entry_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel_app::MapPlayerTracker tracker;
  size_t publishes = 0;
  tracker.publish = [&](const std::vector<vantrel_app::MapPlayerMarker>&) { ++publishes; };
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    tracker.onMessage(std::string(rest.substr(0, end)), 7, 1920.0);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    for (const vantrel_app::MapPlayerMarker& marker : tracker.published())
      if (marker.entityId == 7) std::abort();
    if (!tracker.haveFullList() && (publishes != 0 || !tracker.published().empty())) std::abort();
  }
  return 0;
}
