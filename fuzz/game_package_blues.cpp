// Fuzz target: the package blues lines and lookups of every code they name.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/data/package_tables.h"
#include "game/data/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel::game::PackageBluesTable table;
  vantrel::game::parsePackageBlues(text, table);
  if (table.size() > size) __builtin_trap();
  vantrel::game::forEachLine(text, [&table](std::string_view line) {
    if (const auto* entry = vantrel::game::findPackageEntry(table, line.substr(0, line.find('\t')))) {
      for (const auto& option : entry->options) {
        volatile double sum = option.value + option.id + option.level;
        (void)sum;
      }
    }
  });
  return 0;
}
