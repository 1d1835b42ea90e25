#include "game/data/package_currency.h"

#include <charconv>
#include <mutex>
#include <vector>

#include "core/log.h"
#include "game/data/text_files.h"

namespace vantrel::game {
namespace {

// A whole decimal field (optional sign), or false.
bool intField(std::string_view text, int32_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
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
  forEachLine(text, [this](std::string_view line) {
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() < 4 || fields[0].empty()) return;
    PackagePrice price;
    if (fields[1] == "honor") {
      price.currency = 1;
    } else if (fields[1] == "coin") {
      price.currency = 2;
    } else {
      return;
    }
    if (!intField(fields[2], price.price) || price.price == 0 || !intField(fields[3], price.extra)) return;
    prices_.insert_or_assign(std::string(fields[0]), price);
  });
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
    std::string text;
    if (readWholeFile(s.folder / "package_currency.txt", text)) {
      s.table.parse(text);
    } else {
      logPrint(kLogInfo, "game", "package_currency.txt not found; every package is priced in gold");
    }
  }
  return s.table;
}

}  // namespace vantrel::game
