// The legacy-format fixtures shared by the tests and the fuzz seed corpora:
// valid files, and files that differ from a valid one in one field or one cut,
// each with the failure text its reader gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

enum class LegacyReader { Resource, Palette, Effect, Mesh, Skeleton, Animation, Materials, Ddj };

struct LegacyFixture {
  LegacyReader reader;  // Palette: a resource file whose palette fails (paletteError)
  std::string name;
  std::vector<uint8_t> bytes;
  std::string message;  // empty for a valid file
};

// Valid files of every reader, then one per count and truncation text.
std::vector<LegacyFixture> legacyFixtures();

// The fuzz target that reads a reader's files ("formats_resource", ...).
std::string fuzzTargetOf(LegacyReader reader);

}  // namespace vantrel::test
