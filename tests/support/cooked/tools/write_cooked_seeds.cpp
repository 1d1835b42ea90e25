// Writes the seed corpora of the cooked format fuzz targets from the test
// fixtures: every valid file and one file per refusal, under
// <corpus>/formats_actor_pack, formats_cooked_mesh, formats_cooked_effect and
// formats_cooked_texture (which also takes the bare texture references).
//
//   write_cooked_seeds <repository>/fuzz/corpus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/cooked/cooked_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

const char* folderOf(CookedFormat format) {
  switch (format) {
    case CookedFormat::actorPack:
      return "formats_actor_pack";
    case CookedFormat::effectMesh:
      return "formats_cooked_mesh";
    case CookedFormat::cookedEffect:
      return "formats_cooked_effect";
    case CookedFormat::effectTexture:
    case CookedFormat::textureRef:
      return "formats_cooked_texture";
  }
  return "unknown";
}

bool writeSeed(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  fs::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <fuzz corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  size_t written = 0;
  for (const CookedFixture& f : cookedFixtures()) {
    if (!writeSeed(root / folderOf(f.format) / f.name, f.bytes)) {
      std::fprintf(stderr, "cannot write %s\n", f.name.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("%zu seeds written\n", written);
  return 0;
}
