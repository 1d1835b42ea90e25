// Writes the seed corpora of the legacy resource fuzz targets from the test
// writers: every valid fixture and one file per refusal, under
// <corpus>/formats_resource, formats_effect, formats_mesh, formats_rig and
// formats_dds. The resource target also reads a ModPalette at an offset taken
// from the input's first four bytes; its palette seeds carry that prefix.
//
//   legacy_fuzz_seeds <repository>/fuzz/corpus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/legacy_fixtures.h"
#include "tests/support/legacy_resource_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

bool writeSeed(const fs::path& folder, std::string name, const std::vector<uint8_t>& bytes) {
  for (char& c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

std::vector<uint8_t> withOffset(uint32_t offset, const std::vector<uint8_t>& image) {
  std::vector<uint8_t> out = {uint8_t(offset), uint8_t(offset >> 8), uint8_t(offset >> 16),
                              uint8_t(offset >> 24)};
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <fuzz corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  size_t written = 0;
  for (const LegacyFixture& f : legacyFixtures()) {
    std::string prefix;
    switch (f.reader) {
      case LegacyReader::Palette:
        prefix = "palette_";
        break;
      case LegacyReader::Skeleton:
        prefix = "skeleton_";
        break;
      case LegacyReader::Animation:
        prefix = "animation_";
        break;
      case LegacyReader::Materials:
        prefix = "materials_";
        break;
      default:
        break;
    }
    if (!writeSeed(root / fuzzTargetOf(f.reader), prefix + f.name, f.bytes)) return 1;
    ++written;
  }
  // Palettes read straight at their offset: every item type, and one cut short.
  const BsrSpec full = fullResourceSpec();
  const LegacyBytes file = writeResourceFile(full);
  const uint32_t at = uint32_t(file.at("palette"));
  const fs::path resource = root / "formats_resource";
  if (!writeSeed(resource, "palette_at_offset", withOffset(at, file.bytes)) ||
      !writeSeed(resource, "palette_at_offset_cut", withOffset(at, file.cut(at + 40))) ||
      !writeSeed(resource, "palette_every_item_type",
                 withOffset(4, writeModPalette({everyItemTypeSet()}, {}).bytes)))
    return 1;
  written += 3;
  std::printf("wrote %zu seeds under %s\n", written, root.c_str());
  return 0;
}
