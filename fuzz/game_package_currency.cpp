// Fuzz target: the package currency lines and lookups of every code they name.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/data/package_currency.h"
#include "game/data/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel::game::PackageCurrencyTable table;
  table.parse(text);
  vantrel::game::forEachLine(text, [&table](std::string_view line) {
    if (const vantrel::game::PackagePrice* price = table.find(line.substr(0, line.find('\t')))) {
      volatile int32_t sum = price->price + price->extra + price->currency;
      (void)sum;
    }
  });
  return 0;
}
