// The navigation files over arbitrary bytes: the census (never more entries
// than declared or than the bytes hold), the blob reader (never reads outside
// the bytes; a failed read leaves the world untouched), the blocked areas, and
// the file names (a group only for region and dungeon names).
// fuzz-links: vantrel_app vantrel_nav
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/world/nav_files.h"
#include "nav/nav_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  vantrel_app::NavCensus census;
  if (vantrel_app::parseNavCensus(bytes, census)) {
    if (census.regions.size() > census.declared || census.regions.size() * 2 + 8 > size) std::abort();
  } else if (size >= 8) {
    std::abort();
  }
  vantrel::nav::NavWorld world;
  world.originX = 123;
  std::string error;
  if (!vantrel::nav::NavWorld::loadBlob(bytes.data(), bytes.size(), world, error)) {
    if (error.empty() || world.originX != 123) std::abort();
  }
  std::vector<vantrel::nav::NavArea> areas;
  vantrel::nav::readBlockedAreaFile(bytes.data(), bytes.size(), areas);

  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string group = vantrel_app::navFileGroup(name);
  if (!group.empty() && name.rfind("nr_", 0) != 0 && name.rfind("dn_", 0) != 0) std::abort();
  if (!group.empty() && group.rfind("region/", 0) != 0 && group.rfind("dungeon/", 0) != 0) std::abort();
  return 0;
}
