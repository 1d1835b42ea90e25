// The package tables the NPC shops read beside the catalog, from the game data
// folder: "package_blues.txt" (per package code name: the display name and the
// magic options it shows) and "package_currency.txt" (per package code name:
// the other currency it is sold for). Each is one process-wide table, keyed
// by code name (FNV-1a 64), loaded once on the first call that names a folder
// and never retried: a missing file leaves it empty for the rest of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/catalog.h"
#include "game/items/item_stack.h"

namespace vantrel::game {

struct PackageBluesEntry {
  std::string displayName;  // may be empty
  std::vector<MagicOption> options;
};

struct PackageCurrencyEntry {
  uint8_t kind = 0;    // 1 honor points, 2 coins
  uint32_t price = 0;  // never 0 in the table
  uint32_t count = 0;  // taken over by the shop entry unchanged
};

template <class Entry>
using PackageTable = std::unordered_map<std::string, Entry, Fnv1a64, std::equal_to<>>;
using PackageBluesTable = PackageTable<PackageBluesEntry>;
using PackageCurrencyTable = PackageTable<PackageCurrencyEntry>;

// The process-wide tables. The first call with a non-empty folder reads
// folder + "/package_blues.txt" (respectively "/package_currency.txt"); calls
// before that return the empty table, later calls the loaded one whatever
// folder they name. Safe from any thread.
const PackageBluesTable& packageBlues(const std::string& folder);
const PackageCurrencyTable& packageCurrency(const std::string& folder);

// The entry under exactly that code name, or null.
template <class Entry>
const Entry* findPackageEntry(const PackageTable<Entry>& table, std::string_view codeName) {
  auto it = table.find(codeName);
  return it == table.end() ? nullptr : &it->second;
}

// Replace `table` with the lines of a file's text ('\n' lines, one '\r' before
// it dropped, empty lines skipped; a later line for a code name replaces an
// earlier one).
//
// Blues lines: code name, tab, display name, tab, options ';'-separated, each
// "id:name:opcode:level:value" (further fields ignored, options of fewer fields
// skipped); lines with fewer than two tabs are skipped.
void parsePackageBlues(std::string_view text, PackageBluesTable& table);
// Currency lines: code name (not empty), "honor" or "coin", price, count, tab
// separated; numbers read like strtoul, clamped to 32 bits. Lines of another
// kind or a price of 0 are skipped.
void parsePackageCurrency(std::string_view text, PackageCurrencyTable& table);

}  // namespace vantrel::game
