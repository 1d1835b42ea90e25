// Every count and truncation text of the legacy readers, each on a file that
// differs from a valid one in one field or one cut.

#include <gtest/gtest.h>

#include <set>

#include "assets/formats/dds.h"
#include "assets/formats/legacy_animation.h"
#include "assets/formats/legacy_effect.h"
#include "assets/formats/legacy_material.h"
#include "assets/formats/legacy_mesh.h"
#include "assets/formats/legacy_skeleton.h"
#include "assets/formats/resource_file.h"
#include "tests/support/legacy_fixtures.h"

namespace vantrel::legacy {
namespace {

using test::LegacyFixture;
using test::LegacyReader;

// The failure text of a read, or "" when it succeeded.
std::string failureOf(LegacyReader reader, const std::vector<uint8_t>& bytes) {
  std::string error;
  bool ok = false;
  switch (reader) {
    case LegacyReader::Resource:
      ok = readResourceFile(bytes, &error).ok;
      break;
    case LegacyReader::Palette: {
      ResourceFile file = readResourceFile(bytes, &error);
      if (!file.ok) return "resource file failed: " + error;
      return file.paletteError;
    }
    case LegacyReader::Effect:
      ok = readLegacyEffect(bytes, &error).ok;
      break;
    case LegacyReader::Mesh:
      ok = readLegacyMesh(bytes, &error).has_value();
      break;
    case LegacyReader::Skeleton:
      ok = readLegacySkeleton(bytes, &error).has_value();
      break;
    case LegacyReader::Animation:
      ok = readLegacyAnimation(bytes, &error).has_value();
      break;
    case LegacyReader::Materials:
      ok = readLegacyMaterials(bytes, &error).has_value();
      break;
    case LegacyReader::Ddj:
      ok = decodeDdj(bytes, &error).ok;
      break;
  }
  return ok ? "" : error;
}

TEST(LegacyRefusals, EveryCountAndTruncationText) {
  std::set<std::string> messages;
  for (const LegacyFixture& f : test::legacyFixtures()) {
    EXPECT_EQ(failureOf(f.reader, f.bytes), f.message) << test::fuzzTargetOf(f.reader) << " " << f.name;
    messages.insert(f.message);
  }
  // Each reader's count and truncation texts are all listed.
  for (const char* text : {"BSR bad material count",
                           "BSR bad mesh count",
                           "BSR bad animation count",
                           "BSR bad ani group count",
                           "BSR truncated",
                           "Invalid ModPalette count for sets",
                           "Invalid ModPalette count for records",
                           "ModPalette truncated reading data",
                           "ModPalette offset out of range",
                           "EFF truncated",
                           "BMS bad vertex count",
                           "BMS bad bone count",
                           "BMS truncated skin",
                           "BMS bad cloth count",
                           "BMS bad cloth edge count",
                           "BMS bad face count",
                           "BMS truncated",
                           "BMS bad face index",
                           "BMS bad cloth edge index",
                           "BSK bad count",
                           "BSK truncated",
                           "BAN bad time count",
                           "BAN bad bone count",
                           "BAN truncated",
                           "BMT bad count",
                           "BMT truncated",
                           "Unexpected DDJ signature",
                           "Not a DDS",
                           "DDS too large",
                           "Unsupported FourCC",
                           "Unsupported uncompressed DDS bpp",
                           "DDS truncated"})
    EXPECT_TRUE(messages.count(text)) << text;
}

}  // namespace
}  // namespace vantrel::legacy
