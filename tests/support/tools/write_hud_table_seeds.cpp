// Writes the seed corpus of the HUD tables fuzz target from the VHD1 writer:
// write_hud_table_seeds <folder> (fuzz/corpus/app_hud_tables).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/vhd_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const auto& [name, bytes] : vantrel::test::vhdSeedFiles()) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
