// Texture block decoders on arbitrary bytes: byte 0 picks the format, bytes 1
// and 2 the width and height (1..64), the rest are the blocks.
// fuzz-links: vantrel_gfx
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/format.h"

// libsquish decodes with OpenMP, whose worker threads would each take a core
// and hide the input's cost: one thread here, whatever OMP_NUM_THREADS says.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using SetThreads = void (*)(int);
  if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static const gfx::TextureFormat kFormats[] = {
      gfx::TextureFormat::bc1,    gfx::TextureFormat::bc2,     gfx::TextureFormat::bc3,
      gfx::TextureFormat::etc1,   gfx::TextureFormat::etc2,    gfx::TextureFormat::etc2a,
      gfx::TextureFormat::etc2a1, gfx::TextureFormat::astc4x4, gfx::TextureFormat::astc6x6};
  gfx::TextureFormat format = kFormats[data[0] % std::size(kFormats)];
  uint32_t width = data[1] % 64 + 1, height = data[2] % 64 + 1;
  std::vector<uint8_t> out(size_t(width) * height * 4);
  gfx::decodeToRgba8(format, data + 3, size - 3, width, height, out.data());
  return 0;
}
