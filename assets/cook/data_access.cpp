#include "assets/cook/data_access.h"

#include <filesystem>

#include "assets/cook/game_data.h"
#include "assets/cook/resource_paths.h"
#include "core/text_files.h"

namespace vantrel::cook {
namespace {

std::string readOrEmpty(const std::filesystem::path& path) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) return {};
  return bytes;
}

// A path below the data folder with "\" separators as "/".
std::filesystem::path dataPath(const std::string& root, const std::string& resourcePath) {
  return resolveResourcePath(std::filesystem::path(root) / "data", forwardSlashes(resourcePath));
}

bool isDigitChar(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

TextTable parseTextTable(std::string_view text) {
  TextTable table;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || (line.size() > 1 && line.substr(0, 2) == "//")) continue;
    std::vector<std::string> row;
    for (std::string_view field : splitTabs(line)) {
      while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
      while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
      row.emplace_back(field);
    }
    if (!row.front().empty()) table.push_back(std::move(row));
  }
  return table;
}

JobWeaponTypes parseJobWeaponTypes(std::string_view text) {
  JobWeaponTypes types;
  size_t pos = 0;
  while (true) {
    const size_t open = text.find('"', pos);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    const size_t colon = text.find(':', close);
    if (colon == std::string_view::npos) break;
    // A decimal integer as strtol reads it, clamped to 32 bits signed.
    size_t i = colon + 1;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && isDigitChar(text[i]); ++i) {
      magnitude = magnitude * 10 + (text[i] - '0');
      if (magnitude > int64_t{1} << 31) magnitude = int64_t{1} << 31;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) value = INT32_MAX;
    types[std::string(text.substr(open + 1, close - open - 1))] = static_cast<int32_t>(value);
    pos = close + 1;
  }
  return types;
}

std::vector<NestEntry> parseNestList(std::string_view text) {
  std::vector<NestEntry> nests;
  int depth = 0;
  NestEntry entry;
  int field = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '[') {
      if (++depth == 2) {
        entry = NestEntry();
        field = 0;
      }
      ++i;
    } else if (c == ']') {
      if (depth-- == 2 && !entry.code.empty()) nests.push_back(entry);
      ++i;
    } else if (depth == 2 && c == ',') {
      ++field;
      ++i;
    } else if (depth == 2 && c == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) break;  // the entry in progress is dropped
      if (field == 9) entry.code = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (depth == 2 && (c == '-' || isDigitChar(c))) {
      const size_t begin = i;
      while (i < text.size() && (isDigitChar(text[i]) || text[i] == '.' || text[i] == '-' || text[i] == 'e' ||
                                 text[i] == 'E' || text[i] == '+'))
        ++i;
      if (field == 0) entry.regionId = strtoul32(text.substr(begin, i - begin), 10);
    } else {
      ++i;
    }
  }
  return nests;
}

TextTable CookDataAccess::readTextTable(std::string_view relativePath) const {
  return parseTextTable(readOrEmpty(resolveResourcePath(root, forwardSlashes(relativePath))));
}

JobWeaponTypes CookDataAccess::readJobWeaponTypes(const std::string& path) const {
  if (path.empty()) return {};
  return parseJobWeaponTypes(readOrEmpty(path));
}

std::vector<NestEntry> CookDataAccess::readNestList(const std::string& path) const {
  return parseNestList(readOrEmpty(path));
}

bool CookDataAccess::dataFileExists(const std::string& resourcePath) const {
  if (fileExists) return fileExists(resourcePath);
  if (!isPlainRelativePath(resourcePath)) return false;
  std::error_code ec;
  return std::filesystem::exists(dataPath(root, resourcePath), ec);
}

std::string CookDataAccess::readDataFile(const std::string& resourcePath) const {
  if (readFile) return readFile(resourcePath);
  if (!isPlainRelativePath(resourcePath)) return {};
  return readOrEmpty(dataPath(root, resourcePath));
}

}  // namespace vantrel::cook
