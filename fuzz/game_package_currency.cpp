// Fuzz target: the package currency lines and lookups of every code they name.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/data/package_tables.h"
#include "game/data/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel::game::PackageCurrencyTable table;
  vantrel::game::parsePackageCurrency(text, table);
  vantrel::game::forEachLine(text, [&table](std::string_view line) {
    if (const auto* entry = vantrel::game::findPackageEntry(table, line.substr(0, line.find('\t')))) {
      if (entry->price == 0 || (entry->kind != 1 && entry->kind != 2)) __builtin_trap();
    }
  });
  return 0;
}
