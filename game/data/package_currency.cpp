#include "game/data/package_currency.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "core/log.h"

namespace vantrel::game {
namespace {

// A whole decimal field (optional sign), or false.
bool intField(std::string_view text, int32_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

struct Shared {
  std::mutex mutex;
  std::filesystem::path folder;
  bool folderKnown = false;
  bool loaded = false;
  PackageCurrencyTable table;
};

Shared& shared() {
  static Shared instance;
  return instance;
}

}  // namespace

void PackageCurrencyTable::parse(std::string_view text) {
  prices_.clear();
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() < 4 || fields[0].empty()) continue;
    PackagePrice price;
    if (fields[1] == "honor") {
      price.currency = 1;
    } else if (fields[1] == "coin") {
      price.currency = 2;
    } else {
      continue;
    }
    if (!intField(fields[2], price.price) || price.price == 0 || !intField(fields[3], price.extra)) continue;
    prices_.insert_or_assign(std::string(fields[0]), price);
  }
}

const PackagePrice* PackageCurrencyTable::find(std::string_view packageCode) const {
  auto it = prices_.find(packageCode);
  return it == prices_.end() ? nullptr : &it->second;
}

void setPackageCurrencyFolder(const std::filesystem::path& folder) {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  s.folder = folder;
  s.folderKnown = true;
}

const PackageCurrencyTable& packageCurrencyTable() {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  if (s.folderKnown && !s.loaded) {
    s.loaded = true;
    std::ifstream in(s.folder / "package_currency.txt", std::ios::binary);
    if (in) {
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      s.table.parse(text);
    } else {
      logPrint(kLogInfo, "game", "package_currency.txt not found; every package is priced in gold");
    }
  }
  return s.table;
}

}  // namespace vantrel::game
