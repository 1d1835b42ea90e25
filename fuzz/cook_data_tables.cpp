// Fuzz target: the resource table, job weapon type and monster nest readers
// over the same text.
// fuzz-links: vantrel_cook
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/cook/data_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& row : vantrel::cook::parseTextTable(text))
    if (row.empty() || row.front().empty()) __builtin_trap();
  (void)vantrel::cook::parseJobWeaponTypes(text);
  for (const auto& nest : vantrel::cook::parseNestList(text))
    if (nest.code.empty()) __builtin_trap();
  return 0;
}
