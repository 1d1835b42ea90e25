// Fuzz target: a map tile table (VMT1) opened from the input as a file, and
// tile reads at the coordinates its index names and around them.
// fuzz-links: vantrel_ui
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/src/integration/minimap_tile_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("vmt", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += size_t(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  {
    vantrel::ui::MinimapTileTable table;
    table.open(path);
    std::vector<uint8_t> bytes;
    for (size_t at = 16; at + 8 <= size && at < 16 + 8 * 64; at += 8) {
      table.hasTile(data[at], data[at + 1]);
      table.readTile(data[at], data[at + 1], bytes);
    }
    for (int x : {-1, 0, 255, 256}) table.readTile(x, 0, bytes);
  }
  close(fd);
  return 0;
}
