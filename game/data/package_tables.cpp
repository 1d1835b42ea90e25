#include "game/data/package_tables.h"

#include <filesystem>
#include <mutex>

#include "game/data/text_files.h"
#include "game/settings/number_text.h"

namespace vantrel::game {

namespace {

// A process-wide table with its once-only load.
template <class Table>
struct Shared {
  std::mutex mutex;
  bool loaded = false;
  Table table;
};

template <class Table>
const Table& loadOnce(Shared<Table>& shared, const std::string& folder, const char* file,
                      void (*parse)(std::string_view, Table&)) {
  std::lock_guard lock(shared.mutex);
  if (!shared.loaded && !folder.empty()) {
    shared.loaded = true;  // before reading: a missing or broken file is never retried
    std::string text;
    if (readWholeFile(std::filesystem::path(folder) / file, text)) parse(text, shared.table);
  }
  return shared.table;
}

// The text split at every `separator` (empty pieces count).
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  while (true) {
    const size_t at = text.find(separator);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

void parsePackageBlues(std::string_view text, PackageBluesTable& table) {
  table.clear();
  forEachLine(text, [&table](std::string_view line) {
    if (line.empty()) return;
    const size_t first = line.find('\t');
    const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) return;
    PackageBluesEntry entry;
    entry.displayName = std::string(line.substr(first + 1, second - first - 1));
    for (std::string_view option : split(line.substr(second + 1), ';')) {
      const std::vector<std::string_view> fields = split(option, ':');
      if (fields.size() < 5) continue;
      entry.options.push_back(MagicOption{leadingInt(fields[0]), std::string(fields[1]),
                                          std::string(fields[2]), leadingInt(fields[3]),
                                          leadingDouble(fields[4])});
    }
    table.insert_or_assign(std::string(line.substr(0, first)), std::move(entry));
  });
}

void parsePackageCurrency(std::string_view text, PackageCurrencyTable& table) {
  table.clear();
  forEachLine(text, [&table](std::string_view line) {
    if (line.empty()) return;
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() < 4 || fields[0].empty()) return;
    PackageCurrencyEntry entry;
    if (fields[1] == "honor") {
      entry.kind = 1;
    } else if (fields[1] == "coin") {
      entry.kind = 2;
    } else {
      return;
    }
    entry.price = leadingUint32(fields[2]);
    entry.count = leadingUint32(fields[3]);
    if (entry.price == 0) return;
    table.insert_or_assign(std::string(fields[0]), entry);
  });
}

const PackageBluesTable& packageBlues(const std::string& folder) {
  static Shared<PackageBluesTable> shared;
  return loadOnce(shared, folder, "package_blues.txt", parsePackageBlues);
}

const PackageCurrencyTable& packageCurrency(const std::string& folder) {
  static Shared<PackageCurrencyTable> shared;
  return loadOnce(shared, folder, "package_currency.txt", parsePackageCurrency);
}

}  // namespace vantrel::game
