// Fuzz target: the fortress structures of the fortress view, read into build
// sites, and the manual sites in reach. Numbers saturate; every candidate is a
// site of the asked fortress and kind, in order of distance.
// fuzz-links: vantrel_game
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/model/social/siege_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<vantrel::net::Json> json = vantrel::net::Json::parse(text);
  if (!json) return 0;
  const vantrel::net::Json* structures = json->find("structures");
  const auto sites = vantrel::game::readPlacementSites(structures ? *structures : *json);
  for (const char* kind : {"ITEM_FORT_MANUAL_BATTLECAMP", "ITEM_FORT_MANUAL_BARRICADE"}) {
    for (double range : {0.0, 100.0}) {
      const auto candidates = vantrel::game::manualPlacementSites(kind, range, 1, 135000.0, 130000.0, sites);
      for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].fortressId != 1 || !(candidates[i].distance >= 0)) std::abort();
        if (range > 0 && candidates[i].distance > range - 5 + 1e-9) std::abort();
        if (i > 0 && candidates[i].distance < candidates[i - 1].distance) std::abort();
      }
    }
  }
  return 0;
}
