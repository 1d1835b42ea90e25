// Fuzz target: the buff text file ("bufftext_en.json") turned into its table.
// Every entry must keep its numbers non-negative.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/src/hud/buff_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::ui::BuffTextMap table;
  vantrel::ui::parseBuffTexts(std::string_view(reinterpret_cast<const char*>(data), size), table);
  for (const auto& [key, entry] : table) {
    if (entry.durationMs < 0) std::abort();
    for (int32_t p : entry.params)
      if (p < 0) std::abort();
  }
  return 0;
}
