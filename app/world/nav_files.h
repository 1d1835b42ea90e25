// The navigation files of the world folder: the region census that selects
// streaming, the names of region and cave files, and the asset store group
// that delivers a missing one.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel_app {

struct NavCensus {
  uint32_t declared = 0;                     // the region count of the header
  std::vector<std::pair<int, int>> regions;  // the entries read
};

// Reads "nav_census.bin": false when it is shorter than 8 bytes. Entries are
// read while fewer than the declared count were read and two bytes remain.
bool parseNavCensus(const std::vector<uint8_t>& bytes, NavCensus& out);

// "region/<a>/<b>" for "nr_<a>_<b>.vnav", "dungeon/<n>" for "dn_<n>.vnav",
// empty for any other name.
std::string navFileGroup(const std::string& name);

// "dn_<caveId | 0x8000>.vnav".
std::string caveNavFileName(int caveId);

}  // namespace vantrel_app
