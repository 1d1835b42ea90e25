// Fuzz target: the asset manifest reader. Whatever it accepts must hold the
// invariants the store relies on.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/store/release.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::assets;
  Manifest m;
  m.version = -77;
  if (parseManifest(std::string_view(reinterpret_cast<const char*>(data), size), m) != Outcome::Ok) {
    if (m.version != -77 || !m.files.empty()) __builtin_trap();
    return 0;
  }
  if (m.format != 1 || m.chunkSize < kMinChunkSize || m.chunkSize > kMaxChunkSize) __builtin_trap();
  if (m.fileIndex.size() != m.files.size() || m.groupIndex.size() != m.groups.size()) __builtin_trap();
  size_t listed = 0;
  for (size_t g = 0; g < m.groups.size(); ++g) {
    const ManifestGroup& group = m.groups[g];
    if (m.findGroup(group.id) != &group) __builtin_trap();
    for (int32_t index : group.files) {
      ++listed;
      if (index < 0 || static_cast<size_t>(index) >= m.files.size()) __builtin_trap();
      const ManifestFile& f = m.files[static_cast<size_t>(index)];
      if (f.group != static_cast<int32_t>(g) || m.findFile(f.path) != &f || !isSafeAssetPath(f.path))
        __builtin_trap();
      if (f.bundle >= 0) {
        if (!f.chunks.empty() || static_cast<size_t>(f.bundle) >= group.bundles.size()) __builtin_trap();
        if (uint64_t{f.bundleOffset} + static_cast<uint64_t>(f.size) > group.bundles[f.bundle].size)
          __builtin_trap();
      } else {
        uint64_t sum = 0;
        for (const BlobRef& c : f.chunks) {
          if (c.size > static_cast<uint32_t>(m.chunkSize)) __builtin_trap();
          if (!c.compressed && c.size != c.wireSize) __builtin_trap();
          sum += c.size;
        }
        if (f.chunks.empty() || sum != static_cast<uint64_t>(f.size)) __builtin_trap();
        if (f.chunks.size() == 1 && f.chunks[0].sha256 != f.sha256) __builtin_trap();
      }
    }
  }
  if (listed != m.files.size()) __builtin_trap();
  return 0;
}
