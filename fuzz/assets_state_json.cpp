// Fuzz target: the asset store's "state.json" reader. Every record it hands out
// has the shape of an install record.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/store/store_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::assets::StateFileContents contents;
  if (!vantrel::assets::parseStateFile(std::string_view(reinterpret_cast<const char*>(data), size), contents))
    return 0;
  for (const auto& [path, record] : contents.records) {
    (void)path;
    for (const auto& chunk : record.chunks) (void)chunk.size();
  }
  return 0;
}
