// Fuzz target: the layout document read into the layout table, with the
// lookups a window makes afterwards.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/src/hud/layout_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::ui::LayoutTable table;
  const bool loaded = table.loadText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (loaded != (table.size() > 0)) std::abort();
  size_t listed = 0;
  (void)table.createEntry("ginterface.txt", "GDR_X");
  for (const auto& [id, control] : table.section("ginterface.txt", "Create")) {
    if (!control || !control->valid) std::abort();
    ++listed;
  }
  if (listed > table.size()) std::abort();
  return 0;
}
