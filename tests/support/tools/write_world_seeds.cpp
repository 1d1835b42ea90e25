// Writes the seed corpus of the world package fuzz target from the test
// fixtures: write_world_seeds <folder> (fuzz/corpus/formats_world_package).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/world_package_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const auto& fixture : vantrel::test::worldPackageFixtures()) {
    std::ofstream out(folder / fixture.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(fixture.bytes.data()), std::streamsize(fixture.bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", (folder / fixture.name).c_str());
      return 1;
    }
  }
  return 0;
}
