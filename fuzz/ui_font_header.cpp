// Fuzz target: the table scan that decides whether a font file can be the
// colour emoji face, on the input as the file's first bytes (at most 4096, as
// the loader reads them).
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/src/integration/font_fallback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> header(data, size < 4096 ? size : 4096);
  if (vantrel::ui::fontfallback::headerHasColourTables(header) && header.size() < 28) __builtin_trap();
  return 0;
}
