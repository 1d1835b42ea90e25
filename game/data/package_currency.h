// Packages that the NPC shops price in another currency than gold, from the
// game data file "package_currency.txt": one tab-separated line per package of
// package code, currency word ("honor" or "coin"), price and a fourth number.
// The process-wide table is read once, on first use after the data folder is
// known.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/data/catalog.h"

namespace vantrel::game {

struct PackagePrice {
  uint8_t currency = 0;  // 1 honor, 2 coin
  int32_t price = 0;
  int32_t extra = 0;  // the fourth column
};

class PackageCurrencyTable {
 public:
  // Replaces the content with the lines of `text`. Lines with another currency
  // word, a price of 0 or too few fields are skipped; a CR before the line feed
  // is ignored.
  void parse(std::string_view text);
  const PackagePrice* find(std::string_view packageCode) const;
  size_t size() const { return prices_.size(); }

 private:
  std::unordered_map<std::string, PackagePrice, Fnv1a64, std::equal_to<>> prices_;
};

// Names the folder that holds the game data files. The table is read from it
// by the first packageCurrencyTable() call after this.
void setPackageCurrencyFolder(const std::filesystem::path& folder);
// The process-wide table; empty until the folder is known (or when its file is
// missing). Safe to call from any thread.
const PackageCurrencyTable& packageCurrencyTable();

}  // namespace vantrel::game
